// Music playlists: modules, streamed files advancing on their end, stop,
// unknown names, fades, and internet radio from a loopback server.
#include "LoopbackHttpServer.h"
#include "SoundTestSupport.h"

#include <atomic>
#include <thread>

namespace qvxtest {
namespace {

using namespace qvx::demoaudio;
using Clock = std::chrono::steady_clock;

// Loads playlists of small generated modules and constant-level WAV files, then tells which track
// is sounding by the level and sign of the samples or by the channel handle. Streams are mixed
// past their length to make them end, and MixAndSync is used where the follow-up track must have
// started before the checks go on. The track counter stands at 0x80000000 after PlayMusic and goes
// up by one with each stream end that is handled. Radio tests talk to a local server and call
// WaitForRadio before they rely on the outcome of a connection.
class MusicTest : public SoundManagerTest {
protected:
    void WriteModule(const std::string& name, int transpose)
    {
        Write("Data/Musics/" + name, DemoModule(name, transpose));
    }
    void WriteStream(const std::string& name, float level, int ms)
    {
        // The length is in frames: 50 ms gives 44100 * 50 / 1000 = 2205. The integer division
        // drops a remainder, so 3 ms gives 132.
        Write("Data/Musics/" + name, EncodeWav(Constant(level, 44100 * ms / 1000, 44100, 2)));
    }
    // Waits (bounded) for the radio connect thread to finish.
    bool WaitForRadio()
    {
        // The steady clock keeps the bound at five seconds even if the system time is changed
        // meanwhile.
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (m_manager->IsRadioConnecting() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Asks again instead of assuming success, so a timeout returns false and the caller's
        // ASSERT ends the test.
        return !m_manager->IsRadioConnecting();
    }
};

TEST_F(MusicTest, TwoStreamedFilesAlternateFromTheFirstAndStopEndsTheList)
{
    WriteStream("a.wav", 0.3f, 50);
    WriteStream("b.wav", -0.3f, 50);
    ASSERT_EQ(LoadList(R"(<root><Music name="M"><Stream filename="a.wav"/><Stream filename="b.wav"/></Music></root>)"),
              S_OK);
    const DWORD first = m_manager->PlayMusic("M");
    ASSERT_NE(first, 0u);
    EXPECT_EQ(m_manager->GetCurrentMusic(), "M");
    // The track lasts 50 ms, so 60 ms runs past its end. The first sample still belongs to a.wav,
    // hence the positive level.
    auto mix = MixAndSync(60);
    EXPECT_NEAR(mix[0], 0.3f, 1e-3);
    // The end of a.wav started b.wav.
    EXPECT_EQ(m_manager->GetTrackCounter(), 0x80000001u);
    EXPECT_NE(m_manager->GetCurrentChannel(), first);
    // This mix begins inside b.wav and runs past its end too, which hands the list back to a.wav
    // and brings the counter to 0x80000002.
    mix = MixAndSync(60);
    EXPECT_NEAR(mix[0], -0.3f, 1e-3);
    // Only 20 of the 50 ms are used up here, so StopMusic below catches a.wav in the middle of
    // playing.
    mix = Mix(20);
    EXPECT_NEAR(mix[0], 0.3f, 1e-3);
    m_manager->StopMusic();
    mix = MixAndSync(100);
    EXPECT_EQ(Rms(mix, 0), 0.0);
    // The 100 ms mixed after the stop would have covered further track ends. An unchanged counter
    // shows that the list itself was stopped, not just the audible channel.
    EXPECT_EQ(m_manager->GetTrackCounter(), 0x80000002u);
}

TEST_F(MusicTest, LateEndOfAReplacedStreamDoesNotAdvanceTheNewMusic)
{
    WriteStream("a.wav", 0.3f, 50);
    WriteStream("b.wav", -0.3f, 50);
    ASSERT_EQ(LoadList(R"(<root><Music name="M"><Stream filename="a.wav"/><Stream filename="b.wav"/></Music></root>)"),
              S_OK);
    const DWORD old = m_manager->PlayMusic("M");
    const DWORD current = m_manager->PlayMusic("M");
    // A restarted stream gets a new handle. The manager can tell a stale end from a real one by
    // that handle, so the test means nothing if the two are equal.
    ASSERT_NE(current, old);
    // An end sync of the first stream that was already on its way.
    CSoundManager::OnMusicTrackEnd(0, old, 0, m_manager.get());
    // Had the stale end been accepted, the counter would read 0x80000001 and b.wav would have
    // replaced the current channel.
    EXPECT_EQ(m_manager->GetTrackCounter(), 0x80000000u);
    EXPECT_EQ(m_manager->GetCurrentChannel(), current);
}

TEST_F(MusicTest, MainThreadAndSyncThreadChangeTheMusicTogetherSafely)
{
    // Very short tracks end all the time, so the sync thread keeps starting
    // the next one while the main thread starts and stops the music.
    WriteStream("a.wav", 0.3f, 3);
    WriteStream("b.wav", -0.3f, 3);
    WriteModule("m.mod", 0);
    ASSERT_EQ(LoadList(R"(<root><Music name="M"><Stream filename="a.wav"/><Stream filename="b.wav"/></Music>
        <Music name="Menu"><Module filename="m.mod"/></Music></root>)"),
              S_OK);
    // Written by the main thread while the mixer thread reads it, so it has to be atomic.
    std::atomic<bool> mixing{true};
    // Mixing on a second thread makes tracks reach their ends while the main thread is inside
    // PlayMusic or StopMusic.
    std::thread mixer([&mixing] {
        while (mixing)
            Mix(5);
    });
    for (int i = 0; i < 300; ++i) {
        // Of the 300 rounds, 180 start the stream list, 60 start the module and 60 stop the music,
        // so streams are replaced both by their own kind and by a module.
        switch (i % 5) {
        case 0:
        case 1:
        case 2:
            m_manager->PlayMusic("M");
            break;
        case 3:
            m_manager->PlayMusic("Menu");
            break;
        default:
            m_manager->StopMusic();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    // The order matters: first no more samples are pulled, then the syncs already queued are
    // waited for. Otherwise a late track end could still change the music during the checks.
    mixing = false;
    mixer.join();
    BASS_WaitSyncsIdle(std::chrono::seconds(2));
    // How many ends fall between the calls depends on timing, so only a counter above its start
    // value can be expected.
    EXPECT_GT(m_manager->GetTrackCounter(), 0x80000000u);
    // The last round is 299, and 299 % 5 is 4, so the loop left the music stopped. Starting it
    // again shows that the manager still works after the contention.
    const DWORD current = m_manager->PlayMusic("M");
    EXPECT_EQ(BASS_ChannelIsActive(current), BASS_ACTIVE_PLAYING);
}

TEST_F(MusicTest, ThreeModulePlaylistStartsWithItsThirdAndModulesLoop)
{
    WriteModule("one.mod", 0);
    WriteModule("two.mod", 2);
    WriteModule("three.mod", 4);
    ASSERT_EQ(LoadList(R"(<root><Music name="Level"><Module filename="one.mod"/><Module filename="two.mod"/>
        <Module filename="three.mod" pos="1"/></Music></root>)"),
              S_OK);
    const DWORD channel = m_manager->PlayMusic("Level");
    // The third module is expected here, whereas a list of two streams begins with its first.
    EXPECT_EQ(channel, m_manager->GetModule("three.mod"));
    EXPECT_GT(Rms(MixAndSync(300), 0), 0.01);
    // A module that is still playing does not count as a track end, so the counter keeps its start
    // value.
    EXPECT_EQ(m_manager->GetTrackCounter(), 0x80000000u);
}

TEST_F(MusicTest, UnknownMusicKeepsThePlayingOneAudibleAndStoppable)
{
    WriteModule("menu.mod", 0);
    ASSERT_EQ(LoadList(R"(<root><Music name="Menu"><Module filename="menu.mod"/></Music><Music name="Empty"/></root>)"),
              S_OK);
    const DWORD menu = m_manager->PlayMusic("Menu");
    ASSERT_NE(menu, 0u);
    // Three ways to get no music: a name that is not defined, one in the wrong case, and a defined
    // list without tracks. Each returns 0 and must leave the current channel and name alone.
    EXPECT_EQ(m_manager->PlayMusic("Unknown"), 0u);
    EXPECT_EQ(m_manager->PlayMusic("menu"), 0u); // music names keep their case
    EXPECT_EQ(m_manager->PlayMusic("Empty"), 0u);
    EXPECT_EQ(m_manager->GetCurrentChannel(), menu);
    EXPECT_EQ(m_manager->GetCurrentMusic(), "Menu");
    EXPECT_GT(Rms(Mix(200), 0), 0.01);
    // This would miss the module if one of the failed calls had overwritten the current channel.
    m_manager->StopMusic();
    EXPECT_EQ(Rms(Mix(50), 0), 0.0);
}

TEST_F(MusicTest, MusicFadedOutPlaysAudiblyWhenStartedAgain)
{
    WriteModule("menu.mod", 0);
    ASSERT_EQ(LoadList(R"(<root><Music name="Menu"><Module filename="menu.mod"/></Music></root>)"), S_OK);
    const DWORD menu = m_manager->PlayMusic("Menu");
    Mix(50);
    // What the level end does: fade the current music out and stop it.
    ASSERT_TRUE(BASS_ChannelSlideAttributes(m_manager->GetCurrentChannel(), -1, -2, -101, 100));
    // The slide takes 100 ms, so 150 ms carries it to its end, where the target volume of -2 stops
    // the channel.
    Mix(150);
    EXPECT_EQ(BASS_ChannelIsActive(menu), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(Rms(Mix(50), 0), 0.0);
    // The module keeps its handle between plays, so the volume that the fade left at zero would
    // stay with it unless PlayMusic sets it again.
    ASSERT_EQ(m_manager->PlayMusic("Menu"), menu);
    EXPECT_GT(Rms(Mix(300), 0), 0.01);
}

TEST_F(MusicTest, GlobalMusicAndStreamVolumesScaleTheirTracks)
{
    WriteStream("s.wav", 0.5f, 500);
    ASSERT_EQ(LoadList(R"(<root><Music name="S"><Stream filename="s.wav"/></Music></root>)"), S_OK);
    BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 40);
    BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, 40);
    m_manager->PlayMusic("S");
    // The RMS of a constant signal is its level, and 0.5 at 40 percent gives 0.2.
    EXPECT_NEAR(Rms(Mix(50), 0), 0.2, 0.001);
}

TEST_F(MusicTest, StreamsComeFromTheMusicPackFirst)
{
    // The packed file is at 0.4 and the loose one at 0.1, so the level tells which was used. The
    // entry's different letter case must not hide it.
    Write("musics.dat", MakeStoredZip({{"Theme.WAV", EncodeWav(Constant(0.4f, 4410, 44100, 1))}}));
    WriteStream("theme.wav", 0.1f, 100);
    ASSERT_EQ(LoadList(R"(<root><Music name="T"><Stream filename="theme.wav"/></Music>
        <Music name="Gone"><Stream filename="missing.ogg"/></Music>
        <Music name="Escape"><Stream filename="../../etc/passwd"/></Music></root>)"),
              S_OK);
    ASSERT_NE(m_manager->PlayMusic("T"), 0u);
    EXPECT_NEAR(Rms(Mix(50), 0), 0.4, 0.001);
    EXPECT_EQ(m_manager->PlayMusic("Gone"), 0u);
    EXPECT_EQ(m_manager->PlayMusic("Escape"), 0u);
    // Unlike an unknown name, a defined list whose track cannot be opened does end the music
    // before it: the theme still had 50 of its 100 ms left.
    EXPECT_EQ(Rms(Mix(20), 0), 0.0);
}

// Adds the MP3 bytes that the radio servers send.
class RadioTest : public MusicTest {
protected:
    static const std::string& Mp3()
    {
        // Encoded on first use and then shared by the radio tests. The initialization of a local
        // static is thread-safe, which matters because a request handler calls this too.
        static const std::string bytes = EncodeMp3(Melody({440, 550, 660}, 300, 44100, 2, 0.4f));
        return bytes;
    }
};

TEST_F(RadioTest, RadioTrackConnectsOnItsThreadAndPlays)
{
    LoopbackHttpServer server(RadioHandler(Mp3(), 2000, "Demo"));
    ASSERT_EQ(LoadList("<root><Music name=\"Radio\"><Radio url=\"" + server.Url("/live") + "\"/></Music></root>"), S_OK);
    // Zero is no failure here: the connection is made in the background, so there is no channel to
    // return yet.
    EXPECT_EQ(m_manager->PlayMusic("Radio"), 0u);
    ASSERT_TRUE(WaitForRadio());
    const DWORD radio = m_manager->GetCurrentChannel();
    ASSERT_NE(radio, 0u);
    // Real time has to pass, not only mixed time, for data to arrive over the connection.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Mix(50); // past the decoder's start
    EXPECT_GT(Rms(Mix(200), 1), 0.05);
    m_manager->StopMusic();
    EXPECT_FALSE(BASS_ChannelPlay(radio, FALSE)); // the stream was freed
}

TEST_F(RadioTest, LateConnectionNeverReplacesNewerMusicAndOneThreadConnects)
{
    // The server takes its time to answer.
    LoopbackHttpServer server([](LoopbackHttpServer& s, int fd, const std::string& request) {
        // Holds the connect phase open long enough for the calls below to fall inside it.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        RadioHandler(Mp3(), 0, "")(s, fd, request);
    });
    WriteModule("menu.mod", 0);
    ASSERT_EQ(LoadList("<root><Music name=\"Radio\"><Radio url=\"" + server.Url("/a") +
                       "\"/></Music><Music name=\"Other\"><Radio url=\"" + server.Url("/b") +
                       "\"/></Music><Music name=\"Menu\"><Module filename=\"menu.mod\"/></Music></root>"),
              S_OK);
    // Returns once the server has counted n connections, so the next PlayMusic is sure to meet an
    // attempt under way. The count covers the whole test and is not reset.
    const auto waitForConnections = [&server](int n) {
        const auto deadline = Clock::now() + std::chrono::seconds(3);
        while (server.Connections() < n && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    m_manager->PlayMusic("Radio");
    waitForConnections(1);
    // Asking again for the radio that is already connecting must not open a second connection,
    // which the count of 1 below confirms.
    m_manager->PlayMusic("Radio");
    EXPECT_TRUE(m_manager->IsRadioConnecting());
    const DWORD menu = m_manager->PlayMusic("Menu");
    ASSERT_TRUE(WaitForRadio());
    EXPECT_EQ(server.Connections(), 1);
    EXPECT_EQ(m_manager->GetCurrentChannel(), menu);
    EXPECT_EQ(BASS_ChannelIsActive(menu), BASS_ACTIVE_PLAYING);

    // A newer radio asked for while one connects is the one that plays.
    m_manager->PlayMusic("Radio");
    // The second connection in total. Without this wait, Other could be asked for before the
    // attempt for Radio had reached the server.
    waitForConnections(2);
    m_manager->PlayMusic("Other");
    ASSERT_TRUE(WaitForRadio());
    // One connection from the first part, one for the outdated Radio request and one for Other.
    EXPECT_EQ(server.Connections(), 3);
    EXPECT_NE(m_manager->GetCurrentChannel(), 0u);
    EXPECT_EQ(BASS_ChannelIsActive(menu), BASS_ACTIVE_STOPPED);
}

TEST_F(RadioTest, StalledRadioLeavesSilenceAndALaterRadioMayConnect)
{
    // In milliseconds, and far below the 3000 that the server holds the connection, so it is the
    // client that gives up.
    BASS_SetConfig(BASS_CONFIG_NET_TIMEOUT, 200);
    LoopbackHttpServer stalled([](LoopbackHttpServer& s, int fd, const std::string&) { s.WaitForClose(fd, 3000); });
    LoopbackHttpServer good(RadioHandler(Mp3(), 0, ""));
    ASSERT_EQ(LoadList("<root><Music name=\"Dead\"><Radio url=\"" + stalled.Url("/") + "\"/></Music>" +
                       "<Music name=\"Live\"><Radio url=\"" + good.Url("/") + "\"/></Music></root>"),
              S_OK);
    const auto start = Clock::now();
    m_manager->PlayMusic("Dead");
    ASSERT_TRUE(WaitForRadio());
    // Two seconds is less than the server's hold of three, so passing shows that the timeout ended
    // the attempt and not the server closing.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(m_manager->GetCurrentChannel(), 0u);
    // Fails if the dead attempt left the manager believing that it is still connecting.
    m_manager->PlayMusic("Live");
    ASSERT_TRUE(WaitForRadio());
    EXPECT_NE(m_manager->GetCurrentChannel(), 0u);
}

TEST_F(RadioTest, ShutdownWhileConnectingJoinsTheThreadPromptly)
{
    // Both the timeout and the server's hold are ten seconds, so an end within two can only come
    // from Shutdown breaking off the attempt.
    BASS_SetConfig(BASS_CONFIG_NET_TIMEOUT, 10000);
    LoopbackHttpServer stalled([](LoopbackHttpServer& s, int fd, const std::string&) { s.WaitForClose(fd, 10000); });
    ASSERT_EQ(LoadList("<root><Music name=\"Dead\"><Radio url=\"" + stalled.Url("/") + "\"/></Music></root>"), S_OK);
    m_manager->PlayMusic("Dead");
    // Shutdown has to meet a connection in progress; without the wait it could run before the
    // thread had reached the server.
    while (stalled.Connections() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto start = Clock::now();
    m_manager->Shutdown();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(m_manager->IsRadioConnecting());
}

} // namespace
} // namespace qvxtest
