#pragma once
// The pull device for audio tests: the library is up for each test and down
// after it, and the test mixes frames itself.
#include "platform/audio/BassPull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace qvxtest {

// Mixes ms milliseconds (at 44.1 kHz) on the pull device and returns the
// interleaved frames.
inline std::vector<float> Mix(int ms)
{
    std::vector<float> out(std::size_t(44100) * std::size_t(ms) / 1000 * 2);
    BASS_MixPull(out.data(), DWORD(out.size() / 2));
    return out;
}

// Root mean square of one side (0 left, 1 right) of frames [from, to).
inline double Rms(const std::vector<float>& mix, int side, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    to = std::min(to, mix.size() / 2);
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(mix[2 * i + std::size_t(side)]) * mix[2 * i + std::size_t(side)];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

class PullDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BASS_InitPull(44100));
        // Settings outlive a free, as the library's do: start each test from the defaults.
        BASS_SetConfig(BASS_CONFIG_GVOL_SAMPLE, 100);
        BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 100);
        BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, 100);
        BASS_SetConfig(BASS_CONFIG_NET_TIMEOUT, 5000);
    }
    void TearDown() override { BASS_Free(); }

    static HSAMPLE LoadMemorySample(const std::string& bytes, DWORD max, DWORD flags = BASS_SAMPLE_OVER_POS)
    {
        return BASS_SampleLoad(TRUE, bytes.data(), 0, DWORD(bytes.size()), max, flags);
    }
};

} // namespace qvxtest
