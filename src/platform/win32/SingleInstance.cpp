/*
 * Lets one process per folder count as the first by holding a file lock, and lets later starts
 * signal it over a Unix stream socket. Acquire takes the lock and then tries to listen;
 * AskRunningInstanceForward connects from the other process, and Poll turns each connection into a
 * handler call. MakeAddress gives both sides the same address for the same folder. Poll must be
 * called regularly, since nothing here runs by itself.
 */
#include "platform/win32/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <functional>

#include "platform/win32/WinWindow.h"

namespace {

const char kLockName[] = "/instance.lock";
const char kSocketName[] = "/instance.sock";

// A socket address for the folder: the socket file itself when its path fits,
// else a name in the abstract namespace derived from the folder.
bool MakeAddress(const std::string& folder, sockaddr_un& addr, socklen_t& length, std::string& filePath)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    filePath = folder + kSocketName;
    // Strictly less leaves room for the terminating null.
    if (filePath.size() < sizeof addr.sun_path) {
        std::memcpy(addr.sun_path, filePath.c_str(), filePath.size() + 1);
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + filePath.size() + 1);
        return true;
    }
    const std::string name = "quorvexallin-" + std::to_string(std::hash<std::string>{}(folder));
    // On Linux a leading null byte marks an abstract name. It has no file, so filePath is emptied
    // to tell callers there is nothing to unlink, and the length must count the exact bytes used.
    addr.sun_path[0] = '\0';
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    filePath.clear();
    return true;
}

} // namespace

namespace qvx {

SingleInstance::~SingleInstance()
{
    Release();
}

SingleInstance::Result SingleInstance::Acquire(const std::string& folder)
{
    Release();
    const std::string lockPath = folder + kLockName;
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return Result::Failed;
    // The lock belongs to the open descriptor, so the system drops it when the process ends, even
    // after a crash; the lock file itself stays behind.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before close, which may change errno.
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Result::AnotherRunning : Result::Failed;
    }
    m_lockFd = fd;

    // Listening is a courtesy to later starts; the lock alone decides.
    sockaddr_un addr;
    socklen_t length = 0;
    std::string filePath;
    MakeAddress(folder, addr, length, filePath);
    int listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd >= 0) {
        // bind fails when the socket file already exists, so it is removed first, and only once
        // the lock is held.
        if (!filePath.empty())
            ::unlink(filePath.c_str()); // left by a game that crashed; the lock is ours
        if (::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), length) == 0 && ::listen(listenFd, 4) == 0) {
            m_listenFd = listenFd;
            m_socketPath = filePath;
        } else {
            ::close(listenFd);
        }
    }
    return Result::First;
}

bool SingleInstance::AskRunningInstanceForward(const std::string& folder)
{
    sockaddr_un addr;
    socklen_t length = 0;
    std::string filePath;
    MakeAddress(folder, addr, length, filePath);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool reached = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), length) == 0;
    if (reached) {
        const char request[] = "forward\n";
        // The running game may already have closed the connection; MSG_NOSIGNAL turns the SIGPIPE
        // into an ignored error.
        ssize_t written = ::send(fd, request, sizeof request - 1, MSG_NOSIGNAL);
        (void)written;
    }
    ::close(fd);
    return reached;
}

void SingleInstance::Poll()
{
    if (m_listenFd < 0)
        return;
    // The listening socket is non-blocking, so accept4 fails once no connection waits. Three
    // waiting starts run the handler three times.
    for (;;) {
        int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        // Any connection is a request; what it says does not matter.
        ::close(client);
        if (m_handler)
            m_handler();
    }
}

void SingleInstance::Release()
{
    // The socket file goes before the lock does; in the other order a new holder's fresh socket
    // could be unlinked.
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        if (!m_socketPath.empty())
            ::unlink(m_socketPath.c_str());
        m_socketPath.clear();
    }
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

void BringWindowForward(HWND window)
{
    ShowWindow(window, SW_SHOWMAXIMIZED);
    SetForegroundWindow(window);
    SetActiveWindow(window);
    SetFocus(window);
}

} // namespace qvx
