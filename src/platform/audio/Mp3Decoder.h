#pragma once
// MPEG audio (MP3) through libmpg123's feed interface: bytes go in as they
// arrive (a whole file, or an internet stream piece by piece), stereo float
// frames come out.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioSource.h"

struct mpg123_handle_struct;

namespace qvx::audio {

class Mp3Decoder {
public:
    enum class Status { Frames, NeedMore, Failed };

    // resyncLimit: how many bytes of junk the decoder may skip looking for a
    // frame (small for files, larger for streams joined mid-way).
    explicit Mp3Decoder(long resyncLimit);
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    bool Valid() const { return m_handle != nullptr; }
    bool Feed(const std::uint8_t* data, std::size_t size);
    // Decodes up to frames stereo frames into out; *produced says how many.
    Status Decode(float* out, std::size_t frames, std::size_t* produced);

    bool HasFormat() const { return m_rate != 0; }
    std::uint32_t Rate() const { return m_rate; }
    std::uint32_t Channels() const { return m_channels; }

private:
    mpg123_handle_struct* m_handle = nullptr;
    std::uint32_t m_rate = 0;
    std::uint32_t m_channels = 0;
    std::vector<float> m_scratch;
};

// True when the bytes start like an MP3 file: an ID3v2 tag or a frame header.
bool LooksLikeMp3(const std::uint8_t* data, std::size_t size);

// An MP3 file in memory as a source. Null when it holds no MPEG audio.
std::unique_ptr<AudioSource> OpenMp3Source(std::shared_ptr<const std::vector<std::uint8_t>> bytes);

} // namespace qvx::audio
