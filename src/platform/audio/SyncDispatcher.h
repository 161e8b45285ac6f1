#pragma once
// The thread that delivers end syncs. The mixer only queues them, so a sync
// procedure may call back into the library (start the next track, free the
// ended stream) without ever running inside the audio callback.
#include "platform/audio/Channel.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace qvx::audio {

class SyncDispatcher {
public:
    struct Event {
        SyncEntry sync;
        DWORD channel = 0;
    };
    // Asked just before delivery: is the channel (and its sync) still alive?
    // Syncs of channels freed in the meantime are dropped.
    using LiveCheck = std::function<bool(const Event&)>;

    explicit SyncDispatcher(LiveCheck live);
    ~SyncDispatcher();
    SyncDispatcher(const SyncDispatcher&) = delete;
    SyncDispatcher& operator=(const SyncDispatcher&) = delete;

    void Start();
    // Drops what is queued and joins the thread (not when called from a sync
    // procedure itself, which the thread then ends after).
    void Stop();
    void Post(const Event& event);
    bool WaitIdle(std::chrono::milliseconds timeout);

private:
    void Run();

    LiveCheck m_live;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Event> m_queue;
    bool m_running = false;
    bool m_delivering = false;
    std::thread m_thread;
};

} // namespace qvx::audio
