#include "platform/runtime/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<qvx::TimeSource> g_source{nullptr};
std::atomic<DWORD> g_manualNow{0};
std::atomic<bool> g_manualActive{false};

DWORD ManualNow() { return g_manualNow.load(); }

} // namespace

namespace qvx {

DWORD RealTimeGetTime()
{
    // CLOCK_MONOTONIC counts from boot, so the value is large and non-zero at
    // start, as the Windows clock is; a fixed offset keeps it away from 0 on
    // a machine that has just booted.
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    const DWORD value = static_cast<DWORD>(static_cast<std::uint64_t>(ms) + 0x01000000u);
    return value != 0 ? value : 1;
}

TimeSource SetTimeSource(TimeSource source) { return g_source.exchange(source); }

ManualClock::ManualClock(DWORD start)
{
    g_manualNow.store(start);
    m_previous = SetTimeSource(&ManualNow);
    g_manualActive.store(true);
}

ManualClock::~ManualClock()
{
    g_manualActive.store(false);
    SetTimeSource(m_previous);
}

void ManualClock::Set(DWORD now) { g_manualNow.store(now); }
void ManualClock::Advance(DWORD ms) { g_manualNow.fetch_add(ms); }
DWORD ManualClock::Now() const { return g_manualNow.load(); }

} // namespace qvx

DWORD timeGetTime()
{
    const qvx::TimeSource source = g_source.load();
    return source ? source() : qvx::RealTimeGetTime();
}

void Sleep(DWORD ms)
{
    if (g_manualActive.load() && g_source.load() == &ManualNow) {
        g_manualNow.fetch_add(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
