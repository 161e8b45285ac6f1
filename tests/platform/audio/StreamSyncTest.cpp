// Streams, modules, end syncs and slides.
#include "AudioTestSupport.h"
#include "DemoAudio.h"

#include <atomic>

namespace qvxtest {
namespace {

using namespace qvx::demoaudio;

// Records the calls of a sync. The library hands the object back through the user pointer, so it
// must outlive the sync; the fields are atomic because the callback need not run on the test's
// thread.
struct SyncCounter {
    std::atomic<int> calls{0};
    std::atomic<DWORD> channel{0};
    static void Proc(HSYNC, DWORD ch, DWORD, void* user)
    {
        auto* self = static_cast<SyncCounter*>(user);
        // The channel is stored before the count goes up, so a reader that sees the new count also
        // sees the channel belonging to it.
        self->channel = ch;
        ++self->calls;
    }
};

using StreamSync = PullDevice;

// Opens a whole encoded file held in memory. Flags 0 ask for neither looping nor automatic
// freeing, which is why EndSyncFiresOnceAtTheNaturalEnd can play the same handle a second time.
HSTREAM MemoryStream(const std::string& bytes)
{
    return BASS_StreamCreateFile(TRUE, bytes.data(), 0, bytes.size(), 0);
}

TEST_F(StreamSync, EndSyncFiresOnceAtTheNaturalEnd)
{
    // 2205 frames are 50 ms, so mixing 100 ms runs well past the natural end.
    const std::string wav = EncodeWav(Constant(0.25f, 2205, 44100, 2));
    const HSTREAM stream = MemoryStream(wav);
    ASSERT_NE(stream, 0u);
    SyncCounter counter;
    ASSERT_NE(BASS_ChannelSetSync(stream, BASS_SYNC_END | BASS_SYNC_ONETIME, 0, &SyncCounter::Proc, &counter), 0u);
    BASS_ChannelPlay(stream, FALSE);
    const auto mix = Mix(100);
    EXPECT_NEAR(Rms(mix, 1, 0, 2200), 0.25, 0.001);
    // The callback may still be pending when Mix returns, so the counters are read only after the
    // syncs have gone idle.
    ASSERT_TRUE(BASS_WaitSyncsIdle(std::chrono::seconds(2)));
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(counter.channel, stream);
    // Played again it ends again, but the one-time sync is gone.
    BASS_ChannelPlay(stream, FALSE);
    Mix(100);
    BASS_WaitSyncsIdle(std::chrono::seconds(2));
    EXPECT_EQ(counter.calls, 1);
}

// Three 100 ms streams share one counter and are each cut off early in a different way, so a
// single zero at the end covers all of them.
TEST_F(StreamSync, StopFreeAndFadeRaiseNoEndSync)
{
    const std::string wav = EncodeWav(Constant(0.25f, 4410, 44100, 1));
    SyncCounter counter;
    const HSTREAM stopped = MemoryStream(wav);
    const HSTREAM freed = MemoryStream(wav);
    const HSTREAM faded = MemoryStream(wav);
    for (HSTREAM s : {stopped, freed, faded}) {
        BASS_ChannelSetSync(s, BASS_SYNC_END | BASS_SYNC_ONETIME, 0, &SyncCounter::Proc, &counter);
        BASS_ChannelPlay(s, FALSE);
    }
    Mix(20);
    BASS_ChannelStop(stopped);
    BASS_StreamFree(freed);
    // The fade starts at 20 ms and lasts 30 ms, ending before the natural end at 100 ms. If it
    // only silenced the stream without stopping it, the 200 ms mix below would reach that end and
    // raise the sync.
    BASS_ChannelSlideAttributes(faded, -1, BASS_SLIDE_FADEOUT, -101, 30);
    Mix(200);
    BASS_WaitSyncsIdle(std::chrono::seconds(2));
    EXPECT_EQ(counter.calls, 0);
    EXPECT_EQ(BASS_ChannelIsActive(faded), BASS_ACTIVE_STOPPED);
    EXPECT_FALSE(BASS_ChannelPlay(freed, FALSE));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST_F(StreamSync, SyncProcMayStartTheNextStream)
{
    // What a playlist does: the end of one stream frees it and starts another.
    struct Chain {
        std::string next;
        std::atomic<HSTREAM> started{0};
        static void Proc(HSYNC, DWORD ch, DWORD, void* user)
        {
            auto* self = static_cast<Chain*>(user);
            // The callback frees the very channel whose sync is being served and opens another, so
            // both calls have to work from inside a sync.
            BASS_StreamFree(ch);
            const HSTREAM s = BASS_StreamCreateFile(TRUE, self->next.data(), 0, self->next.size(), 0);
            BASS_ChannelPlay(s, FALSE);
            // Stored last, so a nonzero value tells the test that the new stream has already been
            // told to play.
            self->started = s;
        }
    } chain;
    // The second stream has the opposite sign, because an RMS or an absolute level could not tell
    // it from the first.
    chain.next = EncodeWav(Constant(-0.5f, 4410, 44100, 1));
    // 441 frames are 10 ms, so the first 20 ms mix passes the end and sets the chain going.
    const std::string first = EncodeWav(Constant(0.5f, 441, 44100, 1));
    const HSTREAM a = MemoryStream(first);
    BASS_ChannelSetSync(a, BASS_SYNC_END | BASS_SYNC_ONETIME, 0, &Chain::Proc, &chain);
    BASS_ChannelPlay(a, FALSE);
    Mix(20);
    ASSERT_TRUE(BASS_WaitSyncsIdle(std::chrono::seconds(2)));
    ASSERT_NE(chain.started.load(), 0u);
    const auto mix = Mix(20);
    EXPECT_NEAR(mix[0], -0.5f, 1e-3);
    EXPECT_EQ(BASS_ChannelIsActive(a), BASS_ACTIVE_STOPPED);
}

TEST_F(StreamSync, VolumeSlideFadesLinearlyAndMinusTwoStops)
{
    // One second of sound, far longer than the 150 ms mixed, so only the fade can be what stops
    // the channel.
    const HSTREAM stream = MemoryStream(EncodeWav(Constant(0.5f, 44100, 44100, 1)));
    BASS_ChannelPlay(stream, FALSE);
    ASSERT_TRUE(BASS_ChannelSlideAttributes(stream, -1, BASS_SLIDE_FADEOUT, -101, 100));
    EXPECT_EQ(BASS_ChannelIsSliding(stream), BASS_SLIDE_VOL);
    const auto mix = Mix(150);
    // Half way through the fade the level is half; at its end the channel stops.
    EXPECT_NEAR(std::abs(mix[2 * 2205]), 0.25, 0.01);
    EXPECT_EQ(Rms(mix, 0, 4420), 0.0);
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ChannelIsSliding(stream), 0u);
    // Starts at a value that is not expected, so a call that wrote nothing would fail the check
    // for 0.
    DWORD volume = 99;
    BASS_ChannelGetAttributes(stream, nullptr, &volume, nullptr);
    EXPECT_EQ(volume, 0u);
}

TEST_F(StreamSync, PanSlideAndSettingAnAttributeEndsItsSlide)
{
    const HSTREAM stream = MemoryStream(EncodeWav(Constant(0.5f, 44100, 44100, 1)));
    BASS_ChannelPlay(stream, FALSE);
    // Over 1000 ms the volume goes from 100 to 20 and the pan from 0 to 100. After 100 ms a tenth
    // is done: volume 100 - 8 = 92, pan 10.
    BASS_ChannelSlideAttributes(stream, -1, 20, 100, 1000);
    Mix(100);
    int pan = 0;
    DWORD volume = 0;
    BASS_ChannelGetAttributes(stream, nullptr, &volume, &pan);
    EXPECT_NEAR(pan, 10, 1);
    EXPECT_NEAR(int(volume), 92, 1);
    // Sets the volume and leaves the pan alone with -101, so only the volume's slide ends; the
    // pan's runs on until the stop.
    BASS_ChannelSetAttributes(stream, -1, 100, -101);
    EXPECT_EQ(BASS_ChannelIsSliding(stream), BASS_SLIDE_PAN);
    BASS_ChannelStop(stream);
    EXPECT_EQ(BASS_ChannelIsSliding(stream), 0u);
}

// A codec under test, given as the function that encodes the same PCM tone into its format.
struct FormatCase {
    const char* name;
    std::string (*encode)(const Pcm&);
};

class StreamFormat : public PullDevice, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(StreamFormat, DecodesToTheTone)
{
    const std::string bytes = GetParam().encode(Tone(441.0, 500, 44100, 2, 0.5f));
    ASSERT_FALSE(bytes.empty());
    // Samples and streams decode the same files.
    const HSAMPLE sample = LoadMemorySample(bytes, 1);
    ASSERT_NE(sample, 0u);
    const HSTREAM stream = MemoryStream(bytes);
    ASSERT_NE(stream, 0u);
    BASS_ChannelPlay(stream, FALSE);
    // The tone is measured from frame 4410 to 11025, 100 to 250 ms in, which keeps clear of the
    // delay and ramp that lossy codecs put at the start.
    const auto mix = Mix(300);
    // A sine of amplitude 0.5 has an RMS of 0.354 (lossy codecs come close).
    EXPECT_NEAR(Rms(mix, 0, 4410, 11025), 0.354, 0.03);
}

INSTANTIATE_TEST_SUITE_P(Table, StreamFormat,
                         ::testing::Values(FormatCase{"Wav", EncodeWav}, FormatCase{"Ogg", EncodeOgg},
                                           FormatCase{"Flac", EncodeFlac}, FormatCase{"Mp3", EncodeMp3}),
                         [](const auto& info) { return std::string(info.param.name); });

using Modules = PullDevice;

TEST_F(Modules, ModulePlaysFromItsPositionAndLoops)
{
    const std::string mod = DemoModule("test", 0);
    const HMUSIC music = BASS_MusicLoad(TRUE, mod.data(), 0, DWORD(mod.size()), BASS_MUSIC_RAMP | BASS_SAMPLE_LOOP, 0);
    ASSERT_NE(music, 0u);
    // Position is order and row: order 1 exists and order 9 does not. The refused call must not
    // keep the module from playing afterwards.
    ASSERT_TRUE(BASS_ChannelSetPosition(music, MAKEMUSICPOS(1, 0)));
    EXPECT_FALSE(BASS_ChannelSetPosition(music, MAKEMUSICPOS(9, 0)));
    ASSERT_TRUE(BASS_ChannelPlay(music, FALSE));
    const auto mix = Mix(200);
    EXPECT_GT(Rms(mix, 0), 0.01);
    // Set while the module is playing: the global volume has to reach running channels, not just
    // those started later.
    BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, 0);
    EXPECT_EQ(Rms(Mix(50), 0), 0.0);
    EXPECT_TRUE(BASS_MusicFree(music));
    EXPECT_FALSE(BASS_MusicFree(music));
}

} // namespace
} // namespace qvxtest
