#pragma once
// A score server for the tests: the loopback HTTP server of the sound kit,
// with a handler that reads each whole request (head and body), keeps it for
// the test, and then answers as the test says.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "LoopbackHttpServer.h"

namespace qvxtest {

using qvx::demoaudio::LoopbackHttpServer;

struct ReceivedRequest {
    std::string requestLine;
    std::vector<std::string> headers; // in the order sent
    std::string body;
};

class ScoreServer {
public:
    // Answers a request on the socket; the request has been read whole.
    using Reply = std::function<void(LoopbackHttpServer& server, int fd, const ReceivedRequest& request)>;

    explicit ScoreServer(Reply reply)
        : m_reply(std::move(reply)),
          m_server([this](LoopbackHttpServer& server, int fd, const std::string& head) { Serve(server, fd, head); })
    {
    }

    bool Listening() const { return m_server.Listening(); }
    std::string HomeSite() const { return "127.0.0.1:" + std::to_string(m_server.Port()); }
    int Port() const { return m_server.Port(); }
    int Connections() const { return m_server.Connections(); }

    std::vector<ReceivedRequest> Requests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

    // Waits until n requests have been read whole (false after ms).
    bool WaitForRequests(std::size_t n, int ms = 3000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_arrived.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_requests.size() >= n; });
    }

    // Holds every reply until Release() (or the server's end).
    void Hold()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = true;
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_held = false;
        }
        m_gate.notify_all();
    }

    ~ScoreServer() { Release(); }

    // A complete reply with a status line and the body.
    static std::string Response(const std::string& status, const std::string& body)
    {
        return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }

    static Reply Answer(const std::string& status, const std::string& body)
    {
        const std::string whole = Response(status, body);
        return [whole](LoopbackHttpServer& server, int fd, const ReceivedRequest&) { server.SendAll(fd, whole); };
    }

private:
    void Serve(LoopbackHttpServer& server, int fd, const std::string& head)
    {
        ReceivedRequest request;
        const std::size_t end = head.find("\r\n\r\n");
        if (end == std::string::npos)
            return;
        std::size_t lineStart = 0;
        std::size_t contentLength = 0;
        while (lineStart < end) {
            const std::size_t lineEnd = head.find("\r\n", lineStart);
            const std::string line = head.substr(lineStart, lineEnd - lineStart);
            if (request.requestLine.empty()) {
                request.requestLine = line;
            } else {
                request.headers.push_back(line);
                if (line.rfind("Content-Length: ", 0) == 0)
                    contentLength = std::stoul(line.substr(16));
            }
            lineStart = lineEnd + 2;
        }
        request.body = head.substr(end + 4);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        char buffer[4096];
        while (request.body.size() < contentLength && std::chrono::steady_clock::now() < deadline) {
            pollfd in{fd, POLLIN, 0};
            if (::poll(&in, 1, 20) <= 0)
                continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.body.append(buffer, std::size_t(n));
        }
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_requests.push_back(request);
            m_arrived.notify_all();
            m_gate.wait_for(lock, std::chrono::seconds(10), [&] { return !m_held || server.Stopping(); });
        }
        m_reply(server, fd, request);
    }

    Reply m_reply;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::condition_variable m_gate;
    std::vector<ReceivedRequest> m_requests;
    bool m_held = false;
    LoopbackHttpServer m_server; // last: stopped first, while the rest still exists
};

} // namespace qvxtest
