// The real output path: SDL's disk driver writes what the mixer produced to
// a file, so a played sound shows up in its bytes.
#include "DemoAudio.h"
#include "support/TestPaths.h"
#include "platform/audio/Bass.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace qvxtest {
namespace {

TEST(DeviceOutput, DiskDriverReceivesTheMixedSound)
{
    TempDir dir;
    const std::string file = (dir / "out.raw").string();
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    const BOOL up = BASS_Init(1, 44100, 0, nullptr, nullptr);
    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(up);

    const std::string wav = qvx::demoaudio::EncodeWav(qvx::demoaudio::Constant(0.5f, 44100, 44100, 1));
    const HSAMPLE sample = BASS_SampleLoad(TRUE, wav.data(), 0, DWORD(wav.size()), 1, 0);
    const HCHANNEL ch = BASS_SampleGetChannel(sample, FALSE);
    BASS_ChannelSetAttributes(ch, -1, 100, -100);
    ASSERT_TRUE(BASS_ChannelPlay(ch, FALSE));
    // The driver writes at real-time pace: a few buffers are enough.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    std::string raw;
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        raw = ReadFile(file);
        if (raw.size() >= 8 * 4096)
            break;
    }
    BASS_Free();
    ASSERT_GE(raw.size(), 8u * 1024u);
    // Float frames: the left side carries 0.5 from the first buffer on, the right nothing.
    bool sawLeft = false;
    for (std::size_t i = 0; i + 8 <= raw.size(); i += 8) {
        float frame[2];
        std::memcpy(frame, raw.data() + i, 8);
        ASSERT_EQ(frame[1], 0.0f);
        sawLeft = sawLeft || frame[0] == 0.5f;
    }
    EXPECT_TRUE(sawLeft);
}

} // namespace
} // namespace qvxtest
