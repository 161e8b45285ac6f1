// Broken, truncated and mislabelled files, ranges outside their file, and the
// library used before it is up: clear failures, never a crash.
#include "AudioTestSupport.h"
#include "DemoAudio.h"
#include "support/TestPaths.h"

namespace qvxtest {
namespace {

using namespace qvx::demoaudio;

// Gives the audio library damaged or misplaced input and checks the refusal and, in places, the
// error code left behind. One table of broken files goes through the sample, stream and music
// loaders; the BadInput tests cover partial data, file ranges and handles. Both use the pull
// device fixture, which starts and frees the library around each test. The AudioLifecycle tests
// have no fixture, so one that starts the library must also free it. Garbage supplies bytes from a
// fixed seed, the same on each run.
std::string Garbage(std::size_t n)
{
    std::string out(n, '\0');
    std::uint32_t state = 12345;
    for (char& c : out) {
        state = state * 1103515245u + 12345u;
        // Bits 16 to 23 are taken because the low bits of such a generator repeat after short
        // cycles.
        c = char(state >> 16);
    }
    return out;
}

// make is a plain function pointer, so the lambdas in the table can capture nothing; a file is
// built when its test runs, not when the table is.
struct BadFile {
    const char* name;
    std::string (*make)();
};

class BadSoundFile : public PullDevice, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadSoundFile, FailsEveryLoadCleanly)
{
    const std::string bytes = GetParam().make();
    const auto size = DWORD(bytes.size());
    EXPECT_EQ(BASS_SampleLoad(TRUE, bytes.data(), 0, size, 2, BASS_SAMPLE_OVER_POS), 0u);
    // Read before the next load, which may replace the code.
    EXPECT_NE(BASS_ErrorGetCode(), BASS_OK);
    EXPECT_EQ(BASS_StreamCreateFile(TRUE, bytes.data(), 0, size, 0), 0u);
    EXPECT_EQ(BASS_MusicLoad(TRUE, bytes.data(), 0, size, BASS_MUSIC_RAMP | BASS_SAMPLE_LOOP, 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadSoundFile,
    ::testing::Values(BadFile{"Garbage", [] { return Garbage(5000); }},
                      BadFile{"WavHeaderOnly", [] { return EncodeWav(Constant(0.5f, 100, 22050, 1)).substr(0, 40); }},
                      BadFile{"OggCutShort", [] { return EncodeOgg(Tone(440, 300, 22050, 1, 0.5f)).substr(0, 60); }},
                      BadFile{"ModuleCutShort", [] { return DemoModule("x", 0).substr(0, 100); }},
                      BadFile{"RiffWithGarbage", [] { return "RIFF" + Garbage(400); }},
                      BadFile{"SyncBytesThenGarbage", [] { return "\xFF\xFB\x90\x00" + Garbage(800); }}),
    [](const auto& info) { return std::string(info.param.name); });

using BadInput = PullDevice;

TEST_F(BadInput, TruncatedWavPlaysWhatItHolds)
{
    // 44 header bytes and 8820 of sound make 8864; the half keeps 4432, of which 4388 are sound.
    const std::string wav = EncodeWav(Constant(0.5f, 4410, 44100, 1));
    const std::string cut = wav.substr(0, wav.size() / 2);
    const HSAMPLE sample = LoadMemorySample(cut, 1);
    ASSERT_NE(sample, 0u);
    BASS_SAMPLE info;
    ASSERT_TRUE(BASS_SampleGetInfo(sample, &info));
    // The header claims 4410 frames; the bytes after it hold 2194 of them.
    const DWORD heldFrames = DWORD(cut.size() - 44) / 2;
    EXPECT_EQ(info.length, heldFrames * 2) << "16-bit mono bytes of what the file holds";
    // What it holds plays at its level, and silence follows it.
    ASSERT_TRUE(BASS_ChannelPlay(BASS_SampleGetChannel(sample, FALSE), FALSE));
    // 100 ms is 4410 frames, about twice what the cut file holds, so the mix has a silent tail to
    // measure.
    const auto mix = Mix(100);
    // The checks leave out the ten frames on either side of the end.
    EXPECT_NEAR(Rms(mix, 0, 0, heldFrames - 10), 0.5, 0.01);
    EXPECT_NEAR(Rms(mix, 1, 0, heldFrames - 10), 0.5, 0.01);
    EXPECT_EQ(Rms(mix, 0, heldFrames + 10), 0.0);
}

TEST_F(BadInput, MislabelledFilesAreDecodedByTheirContent)
{
    TempDir dir;
    WriteFile(dir / "really_ogg.wav", EncodeOgg(Tone(440, 200, 22050, 1, 0.5f)));
    WriteFile(dir / "really_module.ogg", DemoModule("m", 0));
    EXPECT_NE(BASS_SampleLoad(FALSE, (dir / "really_ogg.wav").c_str(), 0, 0, 1, 0), 0u);
    EXPECT_NE(BASS_MusicLoad(FALSE, (dir / "really_module.ogg").c_str(), 0, 0, BASS_SAMPLE_LOOP, 0), 0u);
    // A module is no sound file.
    EXPECT_EQ(BASS_SampleLoad(FALSE, (dir / "really_module.ogg").c_str(), 0, 0, 1, 0), 0u);
}

TEST_F(BadInput, RangesInsideAFileLoadAndRangesPastItsEndFail)
{
    TempDir dir;
    const std::string wav = EncodeWav(Constant(0.5f, 441, 44100, 1));
    // 100 + 926 + 20 bytes make 1046, with the sound at offset 100.
    const std::string pack = std::string(100, 'x') + wav + std::string(20, 'y');
    WriteFile(dir / "pack.dat", pack);
    const std::string path = (dir / "pack.dat").string();
    EXPECT_NE(BASS_SampleLoad(FALSE, path.c_str(), 100, DWORD(wav.size()), 1, 0), 0u);
    EXPECT_NE(BASS_StreamCreateFile(FALSE, path.c_str(), 100, wav.size(), 0), 0u);
    // This range would end at 1146, 100 bytes past the end of the file.
    EXPECT_EQ(BASS_SampleLoad(FALSE, path.c_str(), 100, DWORD(pack.size()), 1, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, path.c_str(), pack.size() + 1, 10, 0), 0u);
    // Offset plus length needs more than 32 bits: a 32-bit sum would wrap to 9 and seem to lie
    // inside the file.
    EXPECT_EQ(BASS_MusicLoad(FALSE, path.c_str(), 0xFFFFFFFFull, 10, 0, 0), 0u);
    EXPECT_EQ(BASS_SampleLoad(FALSE, (dir / "missing.wav").c_str(), 0, 0, 1, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
}

TEST_F(BadInput, StaleAndUnknownHandlesAreRefusedQuietly)
{
    // The loop runs before the test loads anything, so it holds no handle yet.
    for (DWORD handle : {0u, 1u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(BASS_ChannelPlay(handle, FALSE));
        EXPECT_FALSE(BASS_ChannelSetAttributes(handle, -1, 50, 0));
        EXPECT_FALSE(BASS_ChannelSlideAttributes(handle, -1, -2, -101, 100));
        EXPECT_EQ(BASS_ChannelSetSync(handle, BASS_SYNC_END, 0, [](HSYNC, DWORD, DWORD, void*) {}, nullptr), 0u);
        EXPECT_FALSE(BASS_StreamFree(handle));
        EXPECT_EQ(BASS_SampleGetChannel(handle, FALSE), 0u);
        // This is the code of the last call, BASS_SampleGetChannel.
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    }
    // A sample channel is no stream to free.
    const HSAMPLE sample = LoadMemorySample(EncodeWav(Constant(0.5f, 441, 44100, 1)), 1);
    const HCHANNEL ch = BASS_SampleGetChannel(sample, FALSE);
    EXPECT_FALSE(BASS_StreamFree(ch));
    BASS_SampleFree(sample);
    // Freeing the sample ends its channel too, so ch is now stale.
    EXPECT_FALSE(BASS_ChannelPlay(ch, FALSE));
}

TEST(AudioLifecycle, CallsBeforeInitFailWithoutHarm)
{
    const std::string wav = EncodeWav(Constant(0.5f, 441, 44100, 1));
    EXPECT_EQ(BASS_SampleLoad(TRUE, wav.data(), 0, DWORD(wav.size()), 1, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    EXPECT_FALSE(BASS_ChannelPlay(12345, FALSE));
    EXPECT_FALSE(BASS_Start());
    // BASS_Free fails as well, which shows that no earlier test left the library up.
    EXPECT_FALSE(BASS_Free());
    float frames[8];
    EXPECT_EQ(BASS_MixPull(frames, 4), 0u);
}

TEST(AudioLifecycle, VersionIsTwoPointThree)
{
    // Only the high word is compared; the low word may be anything.
    EXPECT_EQ(HIWORD(BASS_GetVersion()), 0x0203);
}

TEST(AudioLifecycle, SilentDeviceLoadsAndPlaysWithoutOutput)
{
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    // The refused second start leaves the first in place, and the load below depends on it.
    EXPECT_FALSE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
    const std::string wav = EncodeWav(Constant(0.5f, 441, 44100, 1));
    const HSAMPLE sample = BASS_SampleLoad(TRUE, wav.data(), 0, DWORD(wav.size()), 1, 0);
    ASSERT_NE(sample, 0u);
    const HCHANNEL ch = BASS_SampleGetChannel(sample, FALSE);
    EXPECT_TRUE(BASS_ChannelPlay(ch, FALSE));
    EXPECT_TRUE(BASS_ChannelSlideAttributes(ch, -1, -2, -101, 10));
    EXPECT_TRUE(BASS_Pause());
    EXPECT_TRUE(BASS_Start());
    // No fixture frees the library here, and CallsBeforeInitFailWithoutHarm would fail if it ran
    // with the library still up.
    EXPECT_TRUE(BASS_Free());
}

} // namespace
} // namespace qvxtest
