/*
 * Runs a loopback listener with one accepting thread and one worker thread for each connection. A
 * worker collects the request head, calls the handler and closes the socket. RadioHandler makes a
 * handler that streams audio with optional titles in between. Socket waits are short polls that
 * recheck m_stop, which is how the destructor gets the threads to end before it joins them.
 */
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace qvx::demoaudio {

// If the socket cannot be set up, no thread starts and Listening() is false.
LoopbackHttpServer::LoopbackHttpServer(Handler handler, int port) : m_handler(std::move(handler))
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listen < 0)
        return;
    int yes = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t len = sizeof addr;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 16) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(m_listen);
        m_listen = -1;
        return;
    }
    // getsockname has filled in the real port, which matters when port 0 let the system choose
    // one.
    m_port = ntohs(addr.sin_port);
    // Started last, because AcceptLoop reads m_listen as soon as it runs.
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    m_stop = true;
    // The acceptor must end first: it is what adds workers, so after this join the list swapped
    // out below is complete. It also polls m_listen, which is why that is closed last.
    if (m_acceptor.joinable())
        m_acceptor.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        workers.swap(m_workers);
    }
    for (auto& worker : workers)
        worker.join();
    if (m_listen >= 0)
        ::close(m_listen);
}

std::string LoopbackHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

bool LoopbackHttpServer::SendAll(int fd, const void* data, std::size_t size)
{
    const auto* p = static_cast<const char*>(data);
    while (size > 0 && !m_stop) {
        pollfd pfd{fd, POLLOUT, 0};
        if (::poll(&pfd, 1, 50) <= 0)
            continue;
        // MSG_NOSIGNAL makes a vanished peer an error return instead of a SIGPIPE that would end
        // the process. A partial send is normal, and the loop goes on with the rest.
        const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        p += n;
        size -= std::size_t(n);
    }
    return size == 0;
}

void LoopbackHttpServer::WaitForClose(int fd, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    char buf[256];
    while (!m_stop && std::chrono::steady_clock::now() < end) {
        pollfd pfd{fd, POLLIN, 0};
        // Bytes that still arrive are read and dropped; a result of 0 or less means the peer has
        // closed or failed.
        if (::poll(&pfd, 1, 20) > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0)
            return;
    }
}

void LoopbackHttpServer::AcceptLoop()
{
    while (!m_stop) {
        pollfd pfd{m_listen, POLLIN, 0};
        if (::poll(&pfd, 1, 20) <= 0)
            continue;
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            continue;
        ++m_connections;
        std::lock_guard<std::mutex> lock(m_mutex);
        // The thread stays in m_workers after its work is done, until the destructor joins it.
        m_workers.emplace_back([this, fd] {
            std::string request;
            char buf[1024];
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            // Reading ends at the blank line, on a closed peer, after two seconds or once 65536
            // bytes are in. Unless the server is stopping, the handler runs in each case, so it
            // may get an incomplete head.
            while (request.find("\r\n\r\n") == std::string::npos && !m_stop &&
                   std::chrono::steady_clock::now() < end && request.size() < 65536) {
                pollfd in{fd, POLLIN, 0};
                if (::poll(&in, 1, 20) <= 0)
                    continue;
                const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                request.append(buf, std::size_t(n));
            }
            if (!m_stop)
                m_handler(*this, fd, request);
            ::close(fd);
        });
    }
}

LoopbackHttpServer::Handler RadioHandler(std::string audio, unsigned metaInterval, std::string title, int pauseMs)
{
    return [audio = std::move(audio), metaInterval, title = std::move(title), pauseMs](LoopbackHttpServer& server, int fd,
                                                                                         const std::string& request) {
        // Header names ignore case, so the search runs on a lower-case copy.
        std::string lower = request;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        const bool wantsMeta = metaInterval != 0 && lower.find("icy-metadata: 1") != std::string::npos;
        std::string head = "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nicy-name: Loopback\r\n";
        if (wantsMeta)
            head += "icy-metaint: " + std::to_string(metaInterval) + "\r\n";
        head += "\r\n";
        if (!server.SendAll(fd, head))
            return;
        std::string block;
        if (wantsMeta) {
            std::string text = "StreamTitle='" + title + "';";
            // The title block starts with a length byte counting units of 16 bytes, and the text
            // is padded to fill them. The title "Demo" makes 19 characters, so 2 units, and a
            // block of 1 + 32 bytes.
            const std::size_t units = (text.size() + 15) / 16;
            text.resize(units * 16, '\0');
            block = std::string(1, char(units)) + text;
        }
        std::size_t pos = 0;
        bool first = true;
        while (pos < audio.size() && !server.Stopping()) {
            const std::size_t piece = wantsMeta ? metaInterval : 4096;
            const std::size_t n = std::min(piece, audio.size() - pos);
            if (!server.SendAll(fd, audio.data() + pos, n))
                return;
            pos += n;
            // The client expects a block only after a full interval, so a shorter last piece gets
            // none. A skipped or extra block would make the client take audio for titles.
            if (wantsMeta && n == piece) {
                // Only the first block carries the title; later ones are empty, as servers do.
                const std::string meta = first ? block : std::string(1, '\0');
                first = false;
                if (!server.SendAll(fd, meta))
                    return;
            }
            if (pauseMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
    };
}

} // namespace qvx::demoaudio
