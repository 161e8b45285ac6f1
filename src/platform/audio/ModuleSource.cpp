/*
 * Turns the bytes of a tracker module into a source that renders stereo floats at the rate the
 * caller picks. OpenModuleSource probes the header, loads the module and sets its looping before
 * handing the source out, so the other methods can rely on a loaded module. libopenmpt reports
 * errors by exception; loading, reading and seeking turn those into null, 0 or false.
 */
#include "platform/audio/ModuleSource.h"

#include <libopenmpt/libopenmpt.hpp>

#include <ostream>

namespace qvx::audio {
namespace {

class ModuleSource final : public AudioSource {
public:
    explicit ModuleSource(std::uint32_t rate) : m_rate(rate) {}

    // The player keeps the log stream for warnings while it plays, so the
    // stream that swallows them lives as long as the module.
    bool Load(const std::vector<std::uint8_t>& bytes)
    {
        m_module = std::make_unique<openmpt::module>(bytes, m_quiet);
        return m_module->get_num_orders() > 0;
    }

    std::uint32_t Rate() const override { return m_rate; }
    std::uint32_t Channels() const override { return 2; }

    std::size_t Read(float* stereo, std::size_t frames) override
    {
        try {
            const std::size_t got = m_module->read_interleaved_stereo(static_cast<std::int32_t>(m_rate), frames, stereo);
            m_frames += got;
            return got;
        } catch (const std::exception&) {
            return 0;
        }
    }

    // position: order in the low word, row in the high word.
    bool Seek(std::uint64_t position) override
    {
        // 0x00030002 means order 2, row 3.
        const auto order = static_cast<std::int32_t>(position & 0xFFFF);
        const auto row = static_cast<std::int32_t>((position >> 16) & 0xFFFF);
        try {
            if (order >= m_module->get_num_orders())
                return false;
            m_module->set_position_order_row(order, row);
            // Recomputed from the time the library reports for the new place: 1.5 s at 44100 Hz
            // gives frame 66150.
            m_frames = static_cast<std::uint64_t>(m_module->get_position_seconds() * m_rate);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    std::uint64_t Tell() const override { return m_frames; }

    // A repeat count of -1 plays forever, 0 plays once.
    void SetLooping(bool loop) override { m_module->set_repeat_count(loop ? -1 : 0); }
    bool LoopsItself() const override { return true; }

private:
    // Declared before m_module, so it is destroyed after it.
    std::ostream m_quiet{nullptr};
    std::unique_ptr<openmpt::module> m_module;
    std::uint32_t m_rate;
    std::uint64_t m_frames = 0;
};

} // namespace

std::unique_ptr<AudioSource> OpenModuleSource(const std::vector<std::uint8_t>& bytes, std::uint32_t rate, bool loop)
{
    if (bytes.empty())
        return nullptr;
    try {
        // The last size is the whole file's, which tells the probe that no more bytes will follow.
        // Every answer but success counts as not a module.
        const int probe = openmpt::probe_file_header(openmpt::probe_file_header_flags_default2, bytes.data(),
                                                     bytes.size(), bytes.size());
        if (probe != openmpt::probe_file_header_result_success)
            return nullptr;
        auto source = std::make_unique<ModuleSource>(rate);
        if (!source->Load(bytes))
            return nullptr;
        source->SetLooping(loop);
        return source;
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace qvx::audio
