#pragma once
// What a channel plays: a decoder that hands out stereo float frames at its
// own rate. The mixer resamples, pans and scales them.
#include <cstddef>
#include <cstdint>

namespace qvx::audio {

class AudioSource {
public:
    virtual ~AudioSource() = default;

    // Frames per second of the frames Read returns.
    virtual std::uint32_t Rate() const = 0;
    // The decoded file's own channel count (what positions count in).
    virtual std::uint32_t Channels() const = 0;

    // Writes up to frames interleaved stereo frames; returns how many. 0 means
    // the source has ended. A source that waits for data (a stalled internet
    // stream) returns silence instead and reports Stalled().
    virtual std::size_t Read(float* stereo, std::size_t frames) = 0;

    // Moves to a frame (or, for modules, to a packed order and row). False
    // when the source cannot move there.
    virtual bool Seek(std::uint64_t position) = 0;
    // The frame reached so far.
    virtual std::uint64_t Tell() const = 0;

    virtual bool Stalled() const { return false; }
    // Modules loop by themselves; other sources are rewound by the channel.
    virtual void SetLooping(bool) {}
    virtual bool LoopsItself() const { return false; }
};

} // namespace qvx::audio
