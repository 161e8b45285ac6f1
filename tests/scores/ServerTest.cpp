// The score server's requests against a real HTTP server on 127.0.0.1: the
// exact request, the enciphered body, the served table, and servers that
// misbehave.
#include "ScoreServer.h"
#include "ScoreTestSupport.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "scores/CScoreTable.h"

namespace qvxtest {
namespace {

using Clock = std::chrono::steady_clock;

// Drives the library's background send and fetch, and its blocking HttpRequest, against a
// ScoreServer on the loopback address. The fixture sets the key, short timeouts and Init(0) before
// each test, and PointAt then writes and reads settings that name the server. Tests hold the
// server's reply to look at the busy state, release it, and poll until the worker has ended. The
// parametrised suite repeats one fetch against a row of misbehaving servers.
const char kAgent[] = "Harrowfen score lib";
const char kTable[] = "<ScoreTable><Rec score=\"10\" name=\"A\" /><Rec score=\"7\" a=\"1\" name=\"B\" /></ScoreTable>";

class ScoreRequests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CScoreLibrary::SetKey(kTestKey), S_OK);
        CScoreLibrary::SetRequestTimeoutsForTesting(1000, 1000, 1500);
        ASSERT_TRUE(CScoreLibrary::Init(0));
    }
    void TearDown() override
    {
        // Shutting down waits for the workers, so none is still running when the timeouts are put
        // back. One test has already called Init(1) itself, so a second shutdown must do no harm.
        CScoreLibrary::Init(1);
        CScoreLibrary::SetRequestTimeoutsForTesting(5000, 10000, 20000);
    }

    // The port is known only once the server exists, so this comes after its construction. A
    // failed ASSERT here returns from this helper only; the calling test carries on, already
    // marked as failed.
    void PointAt(const ScoreServer& server)
    {
        ASSERT_TRUE(server.Listening());
        ASSERT_EQ(UseSettings(m_dir, std::string("Agent=\"") + kAgent + "\" HomeSite=\"" + server.HomeSite() +
                                         "\" SendScoreUrl=\"/score/send\" GetScoreUrl=\"/score/get\""),
                  S_OK);
    }

    // Waits for the fetch to end; its reply text.
    static std::string FetchResult(int ms = 5000)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        // Null means the fetch is still running, while an empty text is a finished result. The
        // marker returned after the time limit keeps a null out of std::string and makes the
        // caller's comparison fail.
        while (!CScoreLibrary::GetScoresResult() && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const char* text = CScoreLibrary::GetScoresResult();
        return text ? text : "<still busy>";
    }

    static void WaitForSend()
    {
        // Gives up silently after five seconds, so a caller that depends on the end of the send
        // has to check IsSending itself.
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (CScoreLibrary::IsSending() && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    TempDir m_dir;
};

TEST_F(ScoreRequests, ASendPostsExactlyTheRequestWithTheEncipheredQuery)
{
    ScoreServer server(ScoreServer::Answer("200 OK", "thanks"));
    PointAt(server);
    // Holding before the send starts ensures that the reply cannot end it before the busy checks
    // below.
    server.Hold();
    const std::string query = "name=Bob&score=1234&level=3&bat=0&tgt=1&tfc=1&fps=0&lpt=0&mln=1&mlt=0&vm=800x600"
                              "&opt=246&build=demo&version=ver%204.12&hID=0s1&e=e";
    // The query has 130 characters, two more than one padding step, so its body is 256 bytes.
    ASSERT_EQ(CScoreLibrary::SendScoreAsync(query.c_str()), S_OK);
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_TRUE(CScoreLibrary::IsSending());
    EXPECT_EQ(CScoreLibrary::SendScoreAsync("name=Two&e=e"), E_FAIL); // one send at a time
    server.Release();
    WaitForSend();
    ASSERT_FALSE(CScoreLibrary::IsSending());

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const ReceivedRequest& r = requests[0];
    EXPECT_EQ(r.requestLine, "POST /score/send HTTP/1.1");
    // Comparing the whole list fixes the order of the headers and rules out extra ones.
    EXPECT_EQ(r.headers, (std::vector<std::string>{"Host: " + server.HomeSite(), std::string("User-Agent: ") + kAgent,
                                                   "Content-Length: 256"}));
    ASSERT_EQ(r.body.size(), 256u);
    EXPECT_EQ(McryptDecipher(r.body), Padded(query));
}

TEST_F(ScoreRequests, BodiesAreSizedFromTheQuery)
{
    ScoreServer server(ScoreServer::Answer("200 OK", std::string(5000, 'r'))); // a reply longer than 512 bytes
    PointAt(server);
    for (const std::size_t length : {50u, 300u, 700u}) {
        // The five characters of "name=" count towards the length, so the queries are 50, 300 and
        // 700 long and pad to 128, 384 and 768 bytes.
        const std::string query = "name=" + std::string(length - 5, 'n');
        ASSERT_EQ(CScoreLibrary::SendScoreAsync(query.c_str()), S_OK);
        // Only one send may run at a time, so the next pass would be refused without this wait.
        WaitForSend();
    }
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].body.size(), 128u);
    EXPECT_EQ(requests[1].body.size(), 384u);
    EXPECT_EQ(requests[2].body.size(), 768u);
    EXPECT_EQ(McryptDecipher(requests[2].body), Padded("name=" + std::string(695, 'n')));
}

TEST_F(ScoreRequests, AFetchServesTheTableAndIsNullWhileItRuns)
{
    EXPECT_STREQ(CScoreLibrary::GetScoresResult(), ""); // before any fetch: the empty buffer
    ScoreServer server(ScoreServer::Answer("200 OK", kTable));
    PointAt(server);
    server.Hold();
    const std::string query = "timeago=7&tgt=1&e=e";
    ASSERT_EQ(CScoreLibrary::GetScoresAsync(query.c_str()), S_OK);
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_EQ(CScoreLibrary::GetScoresResult(), nullptr);
    // S_FALSE marks a running fetch, S_OK a reply that has arrived and E_FAIL one that failed.
    EXPECT_EQ(CScoreLibrary::GetScoresStatus(), S_FALSE);
    EXPECT_EQ(CScoreLibrary::GetScoresAsync(query.c_str()), E_FAIL);
    server.Release();
    EXPECT_EQ(FetchResult(), kTable);
    EXPECT_EQ(CScoreLibrary::GetScoresStatus(), S_OK);

    const ReceivedRequest r = server.Requests().at(0);
    EXPECT_EQ(r.requestLine, "POST /score/get HTTP/1.1");
    EXPECT_EQ(McryptDecipher(r.body), Padded(query));

    CScoreTable table;
    ASSERT_EQ(table.LoadXml(CScoreLibrary::GetScoresResult()), S_OK);
    EXPECT_EQ(table.First(), 10);
    EXPECT_EQ(table.Next(), 7);
    EXPECT_STREQ(table.GetAttribute("a"), "1");
}

TEST_F(ScoreRequests, AReplyThatFillsTheBufferExactlyFitsWithItsTerminator)
{
    // One byte is left for the terminator; a reply one byte longer is the LargerThanTheBuffer case
    // below.
    const std::string reply(CScoreLibrary::kReplyBufferSize - 1, 'x');
    ScoreServer server(ScoreServer::Answer("200 OK", reply));
    PointAt(server);
    ASSERT_EQ(CScoreLibrary::GetScoresAsync("timeago=1&e=e"), S_OK);
    EXPECT_EQ(FetchResult(), reply);
    EXPECT_EQ(CScoreLibrary::GetScoresStatus(), S_OK);
}

// The name becomes the suffix of the test's name, so it must be unique and made of letters and
// digits.
struct HostileServer {
    const char* name;
    ScoreServer::Reply reply;
};

class HostileReplies : public ScoreRequests, public ::testing::WithParamInterface<HostileServer> {};

TEST_P(HostileReplies, FailTheFetchWithAnEmptyReplyWithinTheTimeouts)
{
    ScoreServer server(GetParam().reply);
    PointAt(server);
    const auto start = Clock::now();
    ASSERT_EQ(CScoreLibrary::GetScoresAsync("timeago=7&e=e"), S_OK);
    EXPECT_EQ(FetchResult(), "");
    EXPECT_EQ(CScoreLibrary::GetScoresStatus(), E_FAIL);
    // The longest timeout from SetUp is 1500 ms, so four seconds leave slack, yet waiting out the
    // Silent server (5 s) or SlowTrickle (100 bytes at 100 ms, 10 s) would fail.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(4));
    // The kind is free again at once.
    EXPECT_EQ(CScoreLibrary::GetScoresAsync("timeago=8&e=e"), S_OK);
    // Lets the second fetch end while the server still exists; its text does not matter.
    FetchResult();
}

// ServerError and NotFound send a well-formed table, so the status alone has to fail the fetch.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileReplies,
    ::testing::Values(
        HostileServer{"Garbage",
                      [](LoopbackHttpServer& s, int fd, const ReceivedRequest&) {
                          s.SendAll(fd, std::string(3000, '\x9c') + "\r\n\r\n<ScoreTable />");
                      }},
        HostileServer{"LargerThanTheBuffer",
                      ScoreServer::Answer("200 OK", std::string(CScoreLibrary::kReplyBufferSize, 'x'))},
        HostileServer{"LargerThanTheBufferWithoutALength",
                      [](LoopbackHttpServer& s, int fd, const ReceivedRequest&) {
                          s.SendAll(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
                          // Without a length the body ends when the connection closes, so the
                          // excess can only be noticed while reading.
                          s.SendAll(fd, std::string(3 * CScoreLibrary::kReplyBufferSize, 'x'));
                      }},
        HostileServer{"SlowTrickle",
                      [](LoopbackHttpServer& s, int fd, const ReceivedRequest&) {
                          s.SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
                          // A byte arrives every 100 ms, so a limit on the wait for each read
                          // would not trip; only a limit on the whole request ends this.
                          for (int i = 0; i < 100 && !s.Stopping(); ++i) {
                              if (!s.SendAll(fd, "<"))
                                  return;
                              std::this_thread::sleep_for(std::chrono::milliseconds(100));
                          }
                      }},
        HostileServer{"Silent",
                      [](LoopbackHttpServer& s, int fd, const ReceivedRequest&) { s.WaitForClose(fd, 5000); }},
        HostileServer{"ClosedBeforeReplying", [](LoopbackHttpServer&, int, const ReceivedRequest&) {}},
        HostileServer{"ClosedInsideTheBody",
                      [](LoopbackHttpServer& s, int fd, const ReceivedRequest&) {
                          // 12 of the promised 1000 bytes arrive, and a cut body must count as a
                          // failure, not as a short table.
                          s.SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n<ScoreTable>");
                          ::shutdown(fd, SHUT_RDWR);
                      }},
        HostileServer{"ServerError", ScoreServer::Answer("500 Internal Server Error", kTable)},
        HostileServer{"NotFound", ScoreServer::Answer("404 Not Found", kTable)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScoreRequests, NoServerNamedMeansNoRequest)
{
    ScoreServer server(ScoreServer::Answer("200 OK", kTable));
    // Without a listening server the zero connections checked at the end would prove nothing.
    ASSERT_TRUE(server.Listening());
    // The sites have no host, a port that is zero, above 65535 or not a number, or a path, user or
    // space mixed in. The second one carries the real server's port, so falling back to a default
    // host would show up as a connection.
    for (const std::string& site : std::vector<std::string>{"", ":" + std::to_string(server.Port()), "127.0.0.1:0", "127.0.0.1:99999",
                                   "127.0.0.1:port", "127.0.0.1/evil", "user@127.0.0.1", "127.0.0.1 x"}) {
        ASSERT_EQ(UseSettings(m_dir, "HomeSite=\"" + site + "\" GetScoreUrl=\"/get\""), S_OK);
        char buffer[256] = "query";
        DWORD length = 5;
        EXPECT_EQ(CScoreLibrary::HttpRequest("/get", buffer, &length, sizeof buffer), E_FAIL) << site;
        EXPECT_EQ(length, 5u) << site;
        // The fetch still starts; the bad site only shows in its result, which ends up empty.
        ASSERT_EQ(CScoreLibrary::GetScoresAsync("timeago=1&e=e"), S_OK);
        EXPECT_EQ(FetchResult(), "") << site;
    }
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(ScoreRequests, APathFromTheSettingsCannotRewriteTheRequest)
{
    ScoreServer server(ScoreServer::Answer("200 OK", kTable));
    PointAt(server);
    char buffer[256] = "query";
    // The three paths carry a line break with an extra header, lack the leading slash, and contain
    // a space that would split the request line.
    for (const char* path : {"/get HTTP/1.0\r\nX-Evil: 1", "no-slash", "/a b"}) {
        DWORD length = 5;
        EXPECT_EQ(CScoreLibrary::HttpRequest(path, buffer, &length, sizeof buffer), E_FAIL) << path;
    }
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(ScoreRequests, AGetWithoutABodyReadsTheReplyIntoTheBuffer)
{
    ScoreServer server(ScoreServer::Answer("200 OK", kTable));
    PointAt(server);
    char buffer[512] = {};
    // The length goes in as the body's size and comes out as the reply's; zero asks for a GET,
    // which sends no Content-Length.
    DWORD length = 0;
    ASSERT_EQ(CScoreLibrary::HttpRequest("/plain", buffer, &length, sizeof buffer), S_OK);
    EXPECT_EQ(length, std::strlen(kTable));
    EXPECT_STREQ(buffer, kTable);
    const ReceivedRequest r = server.Requests().at(0);
    EXPECT_EQ(r.requestLine, "GET /plain HTTP/1.1");
    EXPECT_EQ(r.headers, (std::vector<std::string>{"Host: " + server.HomeSite(), std::string("User-Agent: ") + kAgent}));
    // A reply of the buffer's whole size has no room for its terminator.
    char small[16] = {};
    // The first call left the reply's length here, which would otherwise be taken as the size of a
    // body to send.
    length = 0;
    EXPECT_EQ(CScoreLibrary::HttpRequest("/plain", small, &length, sizeof small), E_FAIL);
}

TEST_F(ScoreRequests, ShutdownWaitsForTheWorkersOfAHungServer)
{
    ScoreServer server([](LoopbackHttpServer& s, int fd, const ReceivedRequest&) { s.WaitForClose(fd, 5000); });
    PointAt(server);
    ASSERT_EQ(CScoreLibrary::GetScoresAsync("timeago=1&e=e"), S_OK);
    ASSERT_EQ(CScoreLibrary::SendScoreAsync("name=a&e=e"), S_OK);
    // Both requests must have reached the server, so that shutdown meets two workers waiting for
    // replies.
    ASSERT_TRUE(server.WaitForRequests(2));
    const auto start = Clock::now();
    CScoreLibrary::Init(1);
    // The handlers keep their connections open for up to five seconds, so staying under three
    // shows that shutdown does not rely on the server closing them.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_FALSE(CScoreLibrary::IsSending());
    EXPECT_STREQ(CScoreLibrary::GetScoresResult(), "");
    EXPECT_EQ(CScoreLibrary::GetScoresAsync("timeago=1&e=e"), E_FAIL); // no reply buffer after shutdown
}

TEST_F(ScoreRequests, AQueryTooLongForTheReplyBufferIsRefused)
{
    const std::string query(CScoreLibrary::kReplyBufferSize, 'q'); // its padding would need 0x80 bytes more
    // The refusal comes from the call itself and no worker starts, so the result below is the
    // empty text and not null.
    EXPECT_EQ(CScoreLibrary::GetScoresAsync(query.c_str()), E_FAIL);
    EXPECT_STREQ(CScoreLibrary::GetScoresResult(), "");
}

} // namespace
} // namespace qvxtest
