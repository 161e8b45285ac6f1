/*
 * Delivers queued syncs one by one on a thread of its own. Post adds to the queue under m_mutex,
 * Run takes the oldest event and calls its procedure with the mutex released, so the procedure may
 * post or stop.
 */
#include "platform/audio/SyncDispatcher.h"

namespace qvx::audio {

SyncDispatcher::SyncDispatcher(LiveCheck live) : m_live(std::move(live)) {}

SyncDispatcher::~SyncDispatcher() { Stop(); }

void SyncDispatcher::Start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_running)
        return;
    if (m_thread.joinable())
        m_thread.join();
    m_running = true;
    m_thread = std::thread([this] { Run(); });
}

void SyncDispatcher::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
        m_queue.clear();
    }
    m_wake.notify_all();
    m_idle.notify_all();
    if (!m_thread.joinable())
        return;
    // A thread cannot join itself; when a procedure calls Stop, the thread ends by itself
    // afterwards.
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

void SyncDispatcher::Post(const Event& event)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_running)
            return;
        m_queue.push_back(event);
    }
    m_wake.notify_one();
}

bool SyncDispatcher::WaitIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // From inside a procedure this can only time out, since its own delivery still counts.
    return m_idle.wait_for(lock, timeout, [this] { return m_queue.empty() && !m_delivering; });
}

void SyncDispatcher::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return !m_running || !m_queue.empty(); });
        if (!m_running)
            break;
        const Event event = m_queue.front();
        m_queue.pop_front();
        // Set before unlocking, or WaitIdle could take the emptied queue for idle while the
        // procedure still runs.
        m_delivering = true;
        lock.unlock();
        if (event.sync.proc && m_live(event))
            event.sync.proc(event.sync.handle, event.channel, 0, event.sync.user);
        lock.lock();
        m_delivering = false;
        if (m_queue.empty())
            m_idle.notify_all();
    }
    m_delivering = false;
    m_idle.notify_all();
}

} // namespace qvx::audio
