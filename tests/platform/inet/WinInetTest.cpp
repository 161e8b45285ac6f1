// The WinINet-shaped layer against a loopback server: status and body as
// WinINet hands them out, a large body through the small read window,
// timeouts, refused connections and handle rules.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "LoopbackHttpServer.h"
#include "platform/inet/WinInet.h"
#include "platform/runtime/LastError.h"

namespace {

using qvx::demoaudio::LoopbackHttpServer;
using Clock = std::chrono::steady_clock;

// Runs the WinINet-style calls over loopback connections: a test starts a server with a canned
// reply or a scripted handler, opens session, connection and request, sends, and checks the
// results together with GetLastError. The handles have to be made in that order, because each is
// the parent argument of the next. Exchange does this and closes whatever it still holds when it
// leaves scope. Tests declare the server before the Exchange, so the handles close before the
// server goes.
LoopbackHttpServer::Handler Reply(std::string whole)
{
    // The reply is captured by value because the handler outlives this call. The request text is
    // ignored, so any path or verb gets the same bytes.
    return [whole](LoopbackHttpServer& s, int fd, const std::string&) { s.SendAll(fd, whole); };
}

// A session, connection and request to the server's path.
struct Exchange {
    HINTERNET session = nullptr, connection = nullptr, request = nullptr;
    Exchange(const LoopbackHttpServer& server, const char* path, const char* verb = "GET", DWORD receiveMs = 0)
    {
        session = InternetOpenA("layer test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
        // Set on the session before the connection and request are made from it.
        // ASilentServerTimesOutTheRead depends on the value reaching the request's reads; 0 leaves
        // the layer's own timeout in place.
        if (receiveMs)
            InternetSetOptionA(session, INTERNET_OPTION_RECEIVE_TIMEOUT, &receiveMs, sizeof receiveMs);
        connection = InternetConnectA(session, "127.0.0.1", static_cast<INTERNET_PORT>(server.Port()), nullptr,
                                      nullptr, INTERNET_SERVICE_HTTP, 0, 0);
        request = HttpOpenRequestA(connection, verb, path, nullptr, nullptr, nullptr, 0, 0);
    }
    ~Exchange()
    {
        // Children close before their parents. A test that closes one of these handles itself must
        // null the member, or it is closed a second time here.
        for (HINTERNET h : {request, connection, session})
            if (h)
                InternetCloseHandle(h);
    }
    // Reads the whole body in steps of the given size; false on a failed read.
    bool ReadAll(std::string& out, DWORD step = 1024)
    {
        std::vector<char> buffer(step);
        // The end of the body is a successful read of zero bytes, so only that returns true; a
        // short read is appended and the loop goes on. When a later read fails, the bytes already
        // received stay in out.
        for (;;) {
            DWORD got = 0;
            if (!InternetReadFile(request, buffer.data(), step, &got))
                return false;
            if (got == 0)
                return true;
            out.append(buffer.data(), got);
        }
    }
};

TEST(WinInet, AnErrorStatusIsNoFailureOfTheSendAndItsBodyReads)
{
    LoopbackHttpServer server(Reply("HTTP/1.1 404 Not Found\r\nContent-Length: 5\r\n\r\nnope!"));
    Exchange x(server, "/missing");
    ASSERT_TRUE(x.request);
    // A 404 is still a completed exchange, so the send succeeds and the status has to be asked
    // for.
    ASSERT_TRUE(HttpSendRequestA(x.request, nullptr, 0, nullptr, 0));
    DWORD status = 0, size = sizeof status;
    // The number flag makes the query fill a DWORD; the same query without it, below, yields text.
    ASSERT_TRUE(HttpQueryInfoA(x.request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr));
    EXPECT_EQ(status, 404u);
    char text[8] = {};
    DWORD textSize = sizeof text;
    ASSERT_TRUE(HttpQueryInfoA(x.request, HTTP_QUERY_STATUS_CODE, text, &textSize, nullptr));
    EXPECT_STREQ(text, "404");
    std::string body;
    ASSERT_TRUE(x.ReadAll(body));
    EXPECT_EQ(body, "nope!");
    // Starts at a non-zero value, so the check below proves that the call wrote the 0.
    DWORD got = 7;
    char more[4];
    EXPECT_TRUE(InternetReadFile(x.request, more, sizeof more, &got)); // the end stays the end
    EXPECT_EQ(got, 0u);
}

TEST(WinInet, ALargeBodyArrivesWholeThroughTheReadWindow)
{
    std::string big(8 << 20, '\0');
    // Keeps the low eight bits of the product shifted right by 24: i = 1 gives 0x9E, i = 2 gives
    // 0x3C. Neighbouring bytes differ, so lost or shifted data shows in the comparison.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 2654435761u >> 24);
    LoopbackHttpServer server(Reply("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(big.size()) + "\r\n\r\n" + big));
    Exchange x(server, "/big");
    ASSERT_TRUE(HttpSendRequestA(x.request, nullptr, 0, nullptr, 0));
    std::string body;
    // 3000 does not divide the 8388608 bytes (2796 full steps leave 608), so the steps do not line
    // up with power-of-two buffer sizes.
    ASSERT_TRUE(x.ReadAll(body, 3000));
    // Compared as a bool, so a mismatch prints the received length and not megabytes of data.
    EXPECT_TRUE(body == big) << body.size();
}

TEST(WinInet, HandlesCloseInAnyOrder)
{
    LoopbackHttpServer server(Reply("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    Exchange x(server, "/");
    // The parents close first, while the request is open; the request must still send and read
    // without them.
    ASSERT_TRUE(InternetCloseHandle(x.session));
    ASSERT_TRUE(InternetCloseHandle(x.connection));
    EXPECT_FALSE(InternetCloseHandle(x.connection));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // Cleared so that the destructor closes only the request.
    x.session = x.connection = nullptr;
    // A header length of DWORD(-1) lets the call measure the zero-terminated string itself.
    ASSERT_TRUE(HttpSendRequestA(x.request, "X-Test: 1\r\n", DWORD(-1), "body", 4));
    std::string body;
    ASSERT_TRUE(x.ReadAll(body));
    EXPECT_EQ(body, "ok");
}

TEST(WinInet, RefusesWrongHandlesHostsPathsAndHeaders)
{
    LoopbackHttpServer server(Reply("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
    Exchange x(server, "/");
    DWORD got = 0;
    char c;
    // The session is a live handle of the wrong kind, so the error concerns its type and not its
    // validity.
    EXPECT_FALSE(InternetReadFile(x.session, &c, 1, &got));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    for (const char* host : {"", "a b", "x/y", "user@host", "[zz::1]"}) {
        EXPECT_EQ(InternetConnectA(x.session, host, 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0), nullptr) << host;
        EXPECT_EQ(GetLastError(), ERROR_INTERNET_INVALID_URL);
    }
    // The last path would end the request line early and start a header of its own.
    for (const char* path : {"no-slash", "/a b", "/a\r\nX: y"}) {
        EXPECT_EQ(HttpOpenRequestA(x.connection, "GET", path, nullptr, nullptr, nullptr, 0, 0), nullptr) << path;
        EXPECT_EQ(GetLastError(), ERROR_INTERNET_INVALID_URL);
    }
    EXPECT_EQ(HttpOpenRequestA(x.connection, "DELETE", "/", nullptr, nullptr, nullptr, 0, 0), nullptr);
    EXPECT_FALSE(HttpSendRequestA(x.request, "no colon here", DWORD(-1), nullptr, 0));
    // Refusals come before any network use, the refused send included.
    EXPECT_EQ(server.Connections(), 0);
}

TEST(WinInet, ASilentServerTimesOutTheRead)
{
    LoopbackHttpServer server([](LoopbackHttpServer& s, int fd, const std::string&) {
        // Sends two of the ten promised bytes and then holds the connection, so the client waits
        // for data and does not see an end.
        s.SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nab");
        s.WaitForClose(fd, 5000);
    });
    Exchange x(server, "/", "GET", 300);
    ASSERT_TRUE(HttpSendRequestA(x.request, nullptr, 0, nullptr, 0));
    const auto start = Clock::now();
    std::string body;
    // The first read delivers "ab"; a later one runs into the 300 ms limit, and ReadAll keeps what
    // it had.
    EXPECT_FALSE(x.ReadAll(body));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_TIMEOUT);
    EXPECT_EQ(body, "ab");
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

TEST(WinInet, AClosedPortFailsTheSend)
{
    int port = 0;
    {
        // Serves only to obtain a port number. The server is gone at the end of the block, so the
        // send below should find nothing listening there.
        LoopbackHttpServer probe([](LoopbackHttpServer&, int, const std::string&) {});
        port = probe.Port();
    }
    HINTERNET session = InternetOpenA("t", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET connection = InternetConnectA(session, "127.0.0.1", static_cast<INTERNET_PORT>(port), nullptr, nullptr,
                                            INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestA(connection, "POST", "/", nullptr, nullptr, nullptr, 0, 0);
    // Opening the three handles does not connect; the refused connection shows up here.
    EXPECT_FALSE(HttpSendRequestA(request, nullptr, 0, "x", 1));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_CANNOT_CONNECT);
    for (HINTERNET h : {request, connection, session})
        InternetCloseHandle(h);
}

} // namespace
