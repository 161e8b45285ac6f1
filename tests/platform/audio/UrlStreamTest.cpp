// Internet streams from a loopback server: the audio arrives with the title
// blocks taken out, and broken servers fail the connect within the timeout.
#include "AudioTestSupport.h"
#include "DemoAudio.h"
#include "LoopbackHttpServer.h"

#include <atomic>
#include <thread>

namespace qvxtest {
namespace {

using namespace qvx::demoaudio;
using Clock = std::chrono::steady_clock;

// Holds what the internet stream tests share: one encoded MP3, a marker for the end of the
// download, and a way to collect all a stream plays, so that radio and file can be compared.
class UrlStream : public PullDevice {
protected:
    static const std::string& Mp3()
    {
        // A local static, so the melody is encoded once, on first use, and later calls get the
        // very same bytes.
        static const std::string bytes = EncodeMp3(Melody({330, 440, 550, 660}, 150, 44100, 2, 0.4f));
        return bytes;
    }

    // Passed as the download callback with the object as user pointer. It is atomic because the
    // test polls it while the download goes on elsewhere.
    struct DownloadEnd {
        std::atomic<bool> done{false};
        static void Proc(const void* buffer, DWORD, void* user)
        {
            // Calls with a buffer carry downloaded data; a null buffer marks the end of the
            // download.
            if (!buffer)
                static_cast<DownloadEnd*>(user)->done = true;
        }
    };

    // Mixes a stream from its start until it ends (at most two seconds).
    static std::vector<float> PlayToEnd(HSTREAM stream)
    {
        BASS_ChannelPlay(stream, FALSE);
        std::vector<float> all;
        // Mixes in 10 ms parts, so 200 rounds are the two seconds. The last part is kept whole
        // with its trailing silence, which rounds the length up to 10 ms for radio and file alike
        // and lets their sizes be compared. Stalled parts are kept too, so callers wait for the
        // data first.
        for (int i = 0; i < 200 && BASS_ChannelIsActive(stream) != BASS_ACTIVE_STOPPED; ++i) {
            const auto part = Mix(10);
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }
};

TEST_F(UrlStream, RadioWithTitleBlocksPlaysExactlyTheFileAudio)
{
    ASSERT_FALSE(Mp3().empty());
    // A title block comes after every 1000 bytes of audio. If one of its bytes reached the
    // decoder, or an audio byte were lost, the comparison with the file would differ.
    LoopbackHttpServer server(RadioHandler(Mp3(), 1000, "Loopback Song"));
    ASSERT_TRUE(server.Listening());
    DownloadEnd end;
    const HSTREAM radio = BASS_StreamCreateURL(server.Url("/stream").c_str(), 0, 0, &DownloadEnd::Proc, &end);
    ASSERT_NE(radio, 0u) << BASS_ErrorGetCode();
    const char* meta = BASS_ChannelGetTags(radio, BASS_TAG_META);
    ASSERT_NE(meta, nullptr);
    EXPECT_STREQ(meta, "StreamTitle='Loopback Song';");
    // Let the whole (short) stream arrive and decode, so no frame is a stall.
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    while (!end.done && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The flag tells that the bytes have arrived, not that they are decoded; this gives the
    // decoder time to finish.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto fromRadio = PlayToEnd(radio);
    BASS_StreamFree(radio);

    const HSTREAM file = BASS_StreamCreateFile(TRUE, Mp3().data(), 0, Mp3().size(), 0);
    const auto fromFile = PlayToEnd(file);
    // Rules out two silent results, which would be equal as well.
    ASSERT_GT(Rms(fromFile, 0), 0.1);
    ASSERT_EQ(fromRadio.size(), fromFile.size());
    EXPECT_EQ(fromRadio, fromFile);
}

// The same path with Ogg data and another block interval, but held to level and length within two
// percent rather than to identical samples.
TEST_F(UrlStream, OggRadioWithTitleBlocksPlaysTheFileAudio)
{
    const std::string ogg = EncodeOgg(Melody({330, 440, 550}, 200, 44100, 2, 0.4f));
    LoopbackHttpServer server(RadioHandler(ogg, 700, "Ogg Song"));
    DownloadEnd end;
    const HSTREAM radio = BASS_StreamCreateURL(server.Url("/ogg").c_str(), 0, 0, &DownloadEnd::Proc, &end);
    ASSERT_NE(radio, 0u) << BASS_ErrorGetCode();
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    while (!end.done && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto fromRadio = PlayToEnd(radio);
    const HSTREAM file = BASS_StreamCreateFile(TRUE, ogg.data(), 0, ogg.size(), 0);
    const auto fromFile = PlayToEnd(file);
    ASSERT_GT(Rms(fromFile, 0), 0.1);
    EXPECT_NEAR(Rms(fromRadio, 0), Rms(fromFile, 0), 0.002);
    EXPECT_NEAR(double(fromRadio.size()), double(fromFile.size()), fromFile.size() * 0.02);
}

TEST_F(UrlStream, RadioWithoutTitlesPlaysAndEndsWithAnEndSync)
{
    // An interval of 0 stands for a server that sends no title blocks, so the stream must have no
    // META tag at the end.
    LoopbackHttpServer server(RadioHandler(Mp3(), 0, ""));
    const HSTREAM radio = BASS_StreamCreateURL(server.Url("/").c_str(), 0, 0, nullptr, nullptr);
    ASSERT_NE(radio, 0u);
    std::atomic<int> ends{0};
    // A lambda without captures converts to the plain function pointer the library takes; the
    // counter travels through the user pointer instead.
    BASS_ChannelSetSync(radio, BASS_SYNC_END | BASS_SYNC_ONETIME, 0,
                        [](HSYNC, DWORD, DWORD, void* user) { ++*static_cast<std::atomic<int>*>(user); }, &ends);
    // Mixing runs far faster than real time, so on a loaded machine it can
    // catch up with the decoder: what is mixed while the stream waits for it
    // is silence that says nothing about the stream, and does not count.
    BASS_ChannelPlay(radio, FALSE);
    std::vector<float> mix;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (BASS_ChannelIsActive(radio) != BASS_ACTIVE_STOPPED && Clock::now() < deadline) {
        const auto part = Mix(10);
        // The state is read after mixing, so a part during which the stream ran dry is dropped
        // whole, and the short sleep lets the decoder get ahead again.
        if (BASS_ChannelIsActive(radio) == BASS_ACTIVE_STALLED) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        mix.insert(mix.end(), part.begin(), part.end());
    }
    EXPECT_GT(Rms(mix, 1), 0.1);
    BASS_WaitSyncsIdle(std::chrono::seconds(2));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(BASS_ChannelGetTags(radio, BASS_TAG_META), nullptr);
}

// A way for a server to misbehave, written as its connection handler, with the error code the
// connect must then report.
struct BrokenServer {
    const char* name;
    LoopbackHttpServer::Handler handler;
    int error;
};

class BrokenRadio : public UrlStream, public ::testing::WithParamInterface<BrokenServer> {};

TEST_P(BrokenRadio, FailsWithinTheTimeout)
{
    // Set before the connect, in milliseconds. The 3 second bound below leaves room for a slow
    // machine, yet is shorter than the 5000 the stalling handlers wait, so a client that merely
    // sat until the server gave up would fail.
    BASS_SetConfig(BASS_CONFIG_NET_TIMEOUT, 300);
    LoopbackHttpServer server(GetParam().handler);
    const auto start = Clock::now();
    EXPECT_EQ(BASS_StreamCreateURL(server.Url("/radio").c_str(), 0, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), GetParam().error);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrokenRadio,
    ::testing::Values(
        BrokenServer{"AcceptsThenStalls",
                     [](LoopbackHttpServer& s, int fd, const std::string&) { s.WaitForClose(fd, 5000); },
                     BASS_ERROR_TIMEOUT},
        BrokenServer{"HeadersThenStalls",
                     [](LoopbackHttpServer& s, int fd, const std::string&) {
                         // The reply is valid but no audio follows, so the timeout has to cover
                         // the wait for the body as well as the wait for the headers.
                         s.SendAll(fd, "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n");
                         s.WaitForClose(fd, 5000);
                     },
                     BASS_ERROR_TIMEOUT},
        BrokenServer{"SendsGarbage",
                     [](LoopbackHttpServer& s, int fd, const std::string&) {
                         // A run of one letter holds neither an MP3 sync byte of 0xFF nor a file
                         // signature, so the failure must be the format error and not a timeout.
                         std::string junk(100000, 'q');
                         s.SendAll(fd, "HTTP/1.0 200 OK\r\n\r\n" + junk);
                     },
                     BASS_ERROR_FILEFORM},
        BrokenServer{"NotFound",
                     [](LoopbackHttpServer& s, int fd, const std::string&) {
                         // The status alone must fail the open, before any format is looked at.
                         s.SendAll(fd, "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
                     },
                     BASS_ERROR_FILEOPEN}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UrlStream, OnlyWebAddressesAreOpened)
{
    // Local paths and other schemes must be refused as bad parameters, not tried and reported as
    // files that would not open.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x.mp3", "/etc/passwd", ""}) {
        EXPECT_EQ(BASS_StreamCreateURL(url, 0, 0, nullptr, nullptr), 0u) << url;
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    }
}

TEST_F(UrlStream, ClosedPortFailsAtOnce)
{
    int port = 0;
    {
        // The probe is opened just to learn a free port number; it closes at the end of the block,
        // so the connect is refused at once instead of timing out.
        LoopbackHttpServer probe([](LoopbackHttpServer&, int, const std::string&) {});
        port = probe.Port();
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
    EXPECT_EQ(BASS_StreamCreateURL(url.c_str(), 0, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
}

TEST_F(UrlStream, FreeingTheLibraryCutsAConnectShort)
{
    // Ten seconds of timeout against a server that never answers: returning within two can then
    // only be the work of BASS_Free.
    BASS_SetConfig(BASS_CONFIG_NET_TIMEOUT, 10000);
    LoopbackHttpServer server([](LoopbackHttpServer& s, int fd, const std::string&) { s.WaitForClose(fd, 10000); });
    // Starts as nonzero, so the 0 checked below must come from the connect call itself.
    std::atomic<HSTREAM> result{1};
    std::thread connect([&] { result = BASS_StreamCreateURL(server.Url("/").c_str(), 0, 0, nullptr, nullptr); });
    // Waits until the server has seen the connection, so that BASS_Free hits a connect already
    // under way and not one yet to begin.
    while (server.Connections() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto start = Clock::now();
    BASS_Free();
    connect.join();
    EXPECT_EQ(result, 0u);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    ASSERT_TRUE(BASS_InitPull(44100)); // for TearDown
}

} // namespace
} // namespace qvxtest
