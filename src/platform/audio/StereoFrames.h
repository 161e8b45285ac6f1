#pragma once
// Turning a decoder's interleaved frames of any channel count into stereo.
#include <cstddef>
#include <cstdint>

namespace qvx::audio {

// Mono is copied to both sides; more than two channels keep the first two.
inline void ToStereo(const float* in, std::uint32_t channels, float* out, std::size_t frames)
{
    for (std::size_t i = 0; i < frames; ++i) {
        const float* f = in + i * channels;
        out[2 * i] = f[0];
        out[2 * i + 1] = channels > 1 ? f[1] : f[0];
    }
}

// Rates and channel counts a decoder may report that the mixer accepts; a
// forged header outside them fails the load.
inline bool IsPlayableFormat(long rate, long channels)
{
    return rate >= 1000 && rate <= 384000 && channels >= 1 && channels <= 8;
}

} // namespace qvx::audio
