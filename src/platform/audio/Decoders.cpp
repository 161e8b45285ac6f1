/*
 * Finds a decoder for a block of sound bytes and can decode a whole sound into shared SampleData.
 * OpenFileSource tries libsndfile first and the MP3 decoder second; DecodeSample drains the source
 * it returns. Each SampleSource then reads the same frames with a position of its own, so one
 * decoded sound can play several times at once.
 */
#include "platform/audio/Decoders.h"

#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/SndfileSource.h"

#include <algorithm>
#include <cstring>

namespace qvx::audio {
namespace {

// Ten minutes at 48 kHz: far beyond any sound effect, small enough that a
// forged length cannot exhaust memory.
constexpr std::size_t kMaxSampleFrames = 48000u * 600u;

class SampleSource final : public AudioSource {
public:
    explicit SampleSource(std::shared_ptr<const SampleData> data) : m_data(std::move(data)) {}

    std::uint32_t Rate() const override { return m_data->rate; }
    std::uint32_t Channels() const override { return m_data->channels; }

    std::size_t Read(float* stereo, std::size_t frames) override
    {
        // Cannot wrap: Seek refuses a frame past the end and Read never moves beyond it.
        const std::size_t left = m_data->FrameCount() - static_cast<std::size_t>(m_position);
        const std::size_t n = std::min(frames, left);
        std::memcpy(stereo, m_data->frames.data() + 2 * m_position, n * 2 * sizeof(float));
        m_position += n;
        return n;
    }

    bool Seek(std::uint64_t frame) override
    {
        if (frame > m_data->FrameCount())
            return false;
        m_position = frame;
        return true;
    }
    std::uint64_t Tell() const override { return m_position; }

private:
    std::shared_ptr<const SampleData> m_data;
    std::uint64_t m_position = 0;
};

} // namespace

std::unique_ptr<AudioSource> OpenFileSource(std::shared_ptr<const std::vector<std::uint8_t>> bytes)
{
    if (!bytes || bytes->empty())
        return nullptr;
    // Passed as a copy of the pointer, so the bytes are still here for the MP3 attempt.
    if (auto source = OpenSndfileSource(bytes))
        return source;
    return OpenMp3Source(std::move(bytes));
}

std::shared_ptr<const SampleData> DecodeSample(std::shared_ptr<const std::vector<std::uint8_t>> bytes)
{
    auto source = OpenFileSource(std::move(bytes));
    if (!source)
        return nullptr;
    auto data = std::make_shared<SampleData>();
    data->rate = source->Rate();
    data->channels = source->Channels();
    constexpr std::size_t kChunk = 4096;
    for (;;) {
        const std::size_t have = data->FrameCount();
        // Checked before each chunk, so the last one may run up to 4095 frames over the limit.
        if (have >= kMaxSampleFrames)
            break;
        data->frames.resize(2 * (have + kChunk));
        const std::size_t got = source->Read(data->frames.data() + 2 * have, kChunk);
        // Trimmed to what was read, because FrameCount is derived from the vector's size and sets
        // where the next chunk goes.
        data->frames.resize(2 * (have + got));
        if (got == 0)
            break;
    }
    if (data->FrameCount() == 0)
        return nullptr;
    data->frames.shrink_to_fit();
    return data;
}

std::unique_ptr<AudioSource> MakeSampleSource(std::shared_ptr<const SampleData> data)
{
    return std::make_unique<SampleSource>(std::move(data));
}

} // namespace qvx::audio
