// Samples through the mixer: levels at the channel's volume and pan, the
// playback limit, frequency, global volumes and slides.
#include "AudioTestSupport.h"
#include "DemoAudio.h"

namespace qvxtest {
namespace {

using qvx::demoaudio::Constant;
using qvx::demoaudio::EncodeWav;

// One row: the volume and pan set on the channel, and the RMS expected on each side from a
// constant 0.5 source. A constant signal's RMS is its level, so the numbers follow directly:
// volume 80 at pan 100 gives 0.5 * 0.8 = 0.4 on the right and nothing on the left.
struct PanCase {
    const char* name;
    int volume;
    int pan;
    double left;
    double right;
};

class SamplePan : public PullDevice, public ::testing::WithParamInterface<PanCase> {};

TEST_P(SamplePan, EnergyAppearsAtItsPanAndVolume)
{
    const PanCase& c = GetParam();
    const std::string wav = EncodeWav(Constant(0.5f, 44100, 44100, 1));
    const HSAMPLE sample = LoadMemorySample(wav, 1);
    ASSERT_NE(sample, 0u);
    const HCHANNEL ch = BASS_SampleGetChannel(sample, FALSE);
    ASSERT_NE(ch, 0u);
    // The -1 leaves the frequency alone. Pan only turns down the side it moves away from: pan 50
    // halves the left to 0.25 and keeps the right at 0.5.
    ASSERT_TRUE(BASS_ChannelSetAttributes(ch, -1, c.volume, c.pan));
    ASSERT_TRUE(BASS_ChannelPlay(ch, FALSE));
    const auto mix = Mix(50);
    EXPECT_NEAR(Rms(mix, 0), c.left, 0.002);
    EXPECT_NEAR(Rms(mix, 1), c.right, 0.002);
}

// The row's name becomes the suffix of the test name, so it may hold only letters, digits and
// underscores and must be unique in the table.
INSTANTIATE_TEST_SUITE_P(Table, SamplePan,
                         ::testing::Values(PanCase{"Centre", 100, 0, 0.5, 0.5}, PanCase{"HalfVolume", 50, 0, 0.25, 0.25},
                                           PanCase{"FullLeft", 100, -100, 0.5, 0.0},
                                           PanCase{"FullRight", 80, 100, 0.0, 0.4},
                                           PanCase{"HalfRight", 100, 50, 0.25, 0.5}, PanCase{"Silent", 0, 0, 0.0, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

using SampleMix = PullDevice;

// The sample allows two playbacks at once, so asking for a third channel has to end one of them
// and hand out a new handle.
TEST_F(SampleMix, PlaybackLimitTakesOverTheLongestPlayingChannel)
{
    const HSAMPLE sample = LoadMemorySample(EncodeWav(Constant(0.1f, 44100, 44100, 1)), 2);
    const HCHANNEL first = BASS_SampleGetChannel(sample, FALSE);
    BASS_ChannelPlay(first, FALSE);
    // Gives the first channel a head start: at the third request it has played 20 ms and the
    // second 10 ms, which decides which one is replaced.
    Mix(10);
    const HCHANNEL second = BASS_SampleGetChannel(sample, FALSE);
    BASS_ChannelPlay(second, FALSE);
    Mix(10);
    const HCHANNEL third = BASS_SampleGetChannel(sample, FALSE);
    ASSERT_NE(third, 0u);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    // The first playback's handle is dead: every call refuses it quietly.
    EXPECT_FALSE(BASS_ChannelSetAttributes(first, -1, 10, -101));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    EXPECT_FALSE(BASS_ChannelStop(first));
    EXPECT_EQ(BASS_ChannelIsActive(second), BASS_ACTIVE_PLAYING);
    ASSERT_TRUE(BASS_ChannelPlay(third, FALSE));
    // Two playbacks of 0.1 mix to 0.2.
    EXPECT_NEAR(Rms(Mix(20), 0), 0.2, 0.002);
}

// With a limit of one and flags 0, a playing channel is not displaced. Nothing is mixed between
// the two requests, so the 100 ms sound cannot have ended by itself.
TEST_F(SampleMix, WithoutOverPosAFullSampleGivesNoChannel)
{
    const HSAMPLE sample = LoadMemorySample(EncodeWav(Constant(0.1f, 4410, 44100, 1)), 1, 0);
    BASS_ChannelPlay(BASS_SampleGetChannel(sample, FALSE), FALSE);
    EXPECT_EQ(BASS_SampleGetChannel(sample, FALSE), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOCHAN);
}

TEST_F(SampleMix, FrequencyAttributeResamples)
{
    // 100 ms at 22050 Hz played at 44100 Hz lasts 50 ms.
    const HSAMPLE sample = LoadMemorySample(EncodeWav(Constant(0.5f, 2205, 22050, 1)), 1);
    BASS_SAMPLE info;
    ASSERT_TRUE(BASS_SampleGetInfo(sample, &info));
    EXPECT_EQ(info.freq, 22050u);
    const HCHANNEL ch = BASS_SampleGetChannel(sample, FALSE);
    // Changes the frequency only; -1 and -101 are the values that leave volume and pan as they
    // are.
    BASS_ChannelSetAttributes(ch, 44100, -1, -101);
    DWORD freq = 0;
    BASS_ChannelGetAttributes(ch, &freq, nullptr, nullptr);
    EXPECT_EQ(freq, 44100u);
    BASS_ChannelPlay(ch, FALSE);
    const auto mix = Mix(100);
    // The sound should end at frame 2205 of the 4410 mixed. The windows stop at 2150 and start
    // again at 2300, so the resampler's edge falls in neither of them.
    EXPECT_NEAR(Rms(mix, 0, 0, 2150), 0.5, 0.01);
    EXPECT_EQ(Rms(mix, 0, 2300), 0.0);
    EXPECT_EQ(BASS_ChannelIsActive(ch), BASS_ACTIVE_STOPPED);
}

TEST_F(SampleMix, LoopFlagKeepsASamplePlaying)
{
    // 441 frames are 10 ms, so 100 ms of mix needs ten passes; a channel that ignored the flag
    // would be silent for nine tenths of it.
    const HSAMPLE sample = LoadMemorySample(EncodeWav(Constant(0.3f, 441, 44100, 1)), 1);
    const HCHANNEL ch = BASS_SampleGetChannel(sample, FALSE);
    ASSERT_TRUE(BASS_ChannelSetFlags(ch, BASS_SAMPLE_LOOP));
    BASS_ChannelPlay(ch, FALSE);
    EXPECT_NEAR(Rms(Mix(100), 0, 100), 0.3, 0.001);
    EXPECT_EQ(BASS_ChannelIsActive(ch), BASS_ACTIVE_PLAYING);
    BASS_ChannelStop(ch);
    EXPECT_EQ(Rms(Mix(10), 0), 0.0);
}

// A global volume setting and the value to give it. One test body serves the sample, stream and
// music settings alike.
struct VolumeCase {
    const char* name;
    DWORD option;
    DWORD value;
};

class GlobalVolume : public PullDevice, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(GlobalVolume, ScalesItsClassAndReadsBack)
{
    const VolumeCase& c = GetParam();
    EXPECT_EQ(BASS_SetConfig(c.option, c.value), c.value);
    EXPECT_EQ(BASS_GetConfig(c.option), c.value);
    const HSAMPLE sample = LoadMemorySample(EncodeWav(Constant(0.5f, 44100, 44100, 1)), 1);
    BASS_ChannelPlay(BASS_SampleGetChannel(sample, FALSE), FALSE);
    // Only the sample setting may change a sample's level: 30 gives 0.5 * 30 / 100 = 0.15, while
    // the stream and music rows must still measure 0.5.
    const double expected = c.option == BASS_CONFIG_GVOL_SAMPLE ? 0.5 * c.value / 100.0 : 0.5;
    EXPECT_NEAR(Rms(Mix(20), 0), expected, 0.002);
}

INSTANTIATE_TEST_SUITE_P(Table, GlobalVolume,
                         ::testing::Values(VolumeCase{"Sample30", BASS_CONFIG_GVOL_SAMPLE, 30},
                                           VolumeCase{"SampleOff", BASS_CONFIG_GVOL_SAMPLE, 0},
                                           VolumeCase{"StreamLeavesSamples", BASS_CONFIG_GVOL_STREAM, 30},
                                           VolumeCase{"MusicLeavesSamples", BASS_CONFIG_GVOL_MUSIC, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SampleMix, GlobalVolumeAboveOneHundredIsRefused)
{
    // A known value goes in first, so the last check can tell that the refused 101 neither
    // replaced it nor was clamped to 100.
    BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 40);
    EXPECT_EQ(BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 101), DWORD(-1));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_GVOL_STREAM), 40u);
}

TEST_F(SampleMix, PauseHoldsTheMixAndStartResumesIt)
{
    const HSAMPLE sample = LoadMemorySample(EncodeWav(Constant(0.5f, 4410, 44100, 1)), 1);
    const HCHANNEL ch = BASS_SampleGetChannel(sample, FALSE);
    BASS_ChannelPlay(ch, FALSE);
    ASSERT_TRUE(BASS_Pause());
    // Mixes 200 ms, twice the sound's length: if the position moved on during the pause, nothing
    // would be left to hear after BASS_Start.
    EXPECT_EQ(Rms(Mix(200), 0), 0.0);
    EXPECT_EQ(BASS_ChannelIsActive(ch), BASS_ACTIVE_PAUSED);
    ASSERT_TRUE(BASS_Start());
    // All 100 ms are still to come.
    const auto mix = Mix(120);
    // The sound is 4410 frames long, so the two windows close in on its end from both sides: still
    // at full level up to 4400, silent from 4420.
    EXPECT_NEAR(Rms(mix, 0, 0, 4400), 0.5, 0.001);
    EXPECT_EQ(Rms(mix, 0, 4420), 0.0);
}

} // namespace
} // namespace qvxtest
