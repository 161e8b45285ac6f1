/*
 * Decodes an audio file held in memory through libsndfile. The library sees the bytes as a file by
 * way of the Vio callbacks, which share one MemoryFile with the source; decoded frames of up to
 * eight channels are reduced to stereo. Open must succeed before Read or Seek is called, and
 * OpenSndfileSource takes care of that.
 */
#include "platform/audio/SndfileSource.h"

#include "platform/audio/StereoFrames.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace qvx::audio {
namespace {

struct MemoryFile {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    sf_count_t pos = 0;
};

sf_count_t VioLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size()); }

sf_count_t VioSeek(sf_count_t offset, int whence, void* user)
{
    auto* f = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(f->bytes->size());
    // SEEK_SET keeps this value. In a file of 100 bytes, SEEK_END with -10 gives 90; 100 itself is
    // allowed and means the end. A refused seek leaves pos alone.
    sf_count_t target = offset;
    if (whence == SEEK_CUR)
        target = f->pos + offset;
    else if (whence == SEEK_END)
        target = size + offset;
    if (target < 0 || target > size)
        return -1;
    f->pos = target;
    return f->pos;
}

sf_count_t VioRead(void* ptr, sf_count_t count, void* user)
{
    auto* f = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(f->bytes->size());
    // Cut to what is left: at 90 of 100 bytes, a request for 20 gets 10.
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - f->pos));
    if (n > 0)
        std::memcpy(ptr, f->bytes->data() + f->pos, static_cast<std::size_t>(n));
    f->pos += n;
    return n;
}

// The file is opened for reading only, so nothing is ever stored.
sf_count_t VioWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t VioTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

class SndfileSource final : public AudioSource {
public:
    explicit SndfileSource(std::shared_ptr<const std::vector<std::uint8_t>> bytes) { m_file.bytes = std::move(bytes); }
    ~SndfileSource() override
    {
        // Also closes a file that opened but had a format Open refused. It runs before m_file is
        // destroyed, which the callbacks still use.
        if (m_snd)
            sf_close(m_snd);
    }

    bool Open()
    {
        SF_VIRTUAL_IO vio{VioLength, VioSeek, VioRead, VioWrite, VioTell};
        // The library keeps the address of m_file for its callbacks, so this object must stay
        // where it is while the file is open.
        m_snd = sf_open_virtual(&vio, SFM_READ, &m_info, &m_file);
        return m_snd && IsPlayableFormat(m_info.samplerate, m_info.channels);
    }

    std::uint32_t Rate() const override { return static_cast<std::uint32_t>(m_info.samplerate); }
    std::uint32_t Channels() const override { return static_cast<std::uint32_t>(m_info.channels); }

    std::size_t Read(float* stereo, std::size_t frames) override
    {
        const auto channels = static_cast<std::uint32_t>(m_info.channels);
        m_scratch.resize(frames * channels);
        // The readf call counts frames, not single samples, so the buffer needs frames * channels
        // floats.
        const sf_count_t got = sf_readf_float(m_snd, m_scratch.data(), static_cast<sf_count_t>(frames));
        if (got <= 0)
            return 0;
        ToStereo(m_scratch.data(), channels, stereo, static_cast<std::size_t>(got));
        m_position += static_cast<std::uint64_t>(got);
        return static_cast<std::size_t>(got);
    }

    bool Seek(std::uint64_t frame) override
    {
        if (sf_seek(m_snd, static_cast<sf_count_t>(frame), SEEK_SET) < 0)
            return false;
        m_position = frame;
        return true;
    }
    std::uint64_t Tell() const override { return m_position; }

private:
    MemoryFile m_file;
    SF_INFO m_info{};
    SNDFILE* m_snd = nullptr;
    std::vector<float> m_scratch;
    std::uint64_t m_position = 0;
};

} // namespace

std::unique_ptr<AudioSource> OpenSndfileSource(std::shared_ptr<const std::vector<std::uint8_t>> bytes)
{
    auto source = std::make_unique<SndfileSource>(std::move(bytes));
    if (!source->Open())
        return nullptr;
    return source;
}

} // namespace qvx::audio
