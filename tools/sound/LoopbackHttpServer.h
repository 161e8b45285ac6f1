#pragma once
// A small HTTP server on 127.0.0.1 (an ephemeral port) that hands every
// connection to a handler on its own thread: serves test and demo radio
// streams. Stopping closes the listener and joins every connection thread.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvx::demoaudio {

class LoopbackHttpServer {
public:
    // fd is the connected socket, request the request head (up to the blank
    // line). The handler returns when it is done; the socket is then closed.
    using Handler = std::function<void(LoopbackHttpServer& server, int fd, const std::string& request)>;

    explicit LoopbackHttpServer(Handler handler, int port = 0);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool Listening() const { return m_listen >= 0; }
    int Port() const { return m_port; }
    std::string Url(const std::string& path) const;
    bool Stopping() const { return m_stop; }
    int Connections() const { return m_connections; }

    // Sends everything; false when the peer went away or the server stops.
    bool SendAll(int fd, const void* data, std::size_t size);
    bool SendAll(int fd, const std::string& text) { return SendAll(fd, text.data(), text.size()); }
    // Waits until the peer closes, the server stops or ms pass.
    void WaitForClose(int fd, int ms);

private:
    void AcceptLoop();

    Handler m_handler;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_workers;
};

// A handler that answers every request with an audio stream: the given
// bytes, with a title block after every metaInterval bytes when the client
// asks for titles (metaInterval 0: none), sent in pieces with pauseMs
// between them.
LoopbackHttpServer::Handler RadioHandler(std::string audio, unsigned metaInterval, std::string title, int pauseMs = 0);

} // namespace qvx::demoaudio
