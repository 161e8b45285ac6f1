#pragma once
// One running game per user: the first start holds a lock in the per-user
// folder and listens on a local socket beside it; a second start finds the
// lock taken and asks the running game, through the socket, to come forward.
#include <functional>
#include <string>

#include "platform/base/WinTypes.h"

namespace qvx {

class SingleInstance {
public:
    enum class Result { First, AnotherRunning, Failed };

    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock in the folder (which must exist) and, when it is ours,
    // starts listening for later starts.
    Result Acquire(const std::string& folder);

    // A second start: asks the game that holds the folder's lock to come
    // forward. True when it was reached.
    static bool AskRunningInstanceForward(const std::string& folder);

    // Runs the handler once for each request heard since the last poll
    // (non-blocking; main thread).
    void Poll();
    void SetForwardHandler(std::function<void()> handler) { m_handler = std::move(handler); }

    // Lets the lock go and stops listening.
    void Release();

private:
    int m_lockFd = -1;
    int m_listenFd = -1;
    std::string m_socketPath;
    std::function<void()> m_handler;
};

// What the running game does when asked: its window is shown maximised and
// made the foreground, active and focused window.
void BringWindowForward(HWND window);

} // namespace qvx
