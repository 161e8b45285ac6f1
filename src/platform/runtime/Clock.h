#pragma once
// The multimedia millisecond clock and Sleep. timeGetTime() is a 32-bit count
// of milliseconds of a monotonic clock; it starts large and non-zero (like a
// machine's uptime) so that 0 never stands for "now" in the clocks built on it.
// Tests replace the source with a ManualClock.
#include "platform/base/WinTypes.h"

// Milliseconds of the current time source, wrapping at 2^32.
DWORD timeGetTime();

// Sleeps the calling thread. With a manual clock installed it advances that
// clock by ms instead, so code that waits on the clock runs at once in tests.
void Sleep(DWORD ms);

namespace qvx {

// A replacement clock: a plain function returning milliseconds.
using TimeSource = DWORD (*)();

// Installs a time source (null restores the real one); returns the previous
// one (null when the real clock was in use). Thread-safe.
TimeSource SetTimeSource(TimeSource source);

// The real monotonic clock, whatever source is installed.
DWORD RealTimeGetTime();

// A settable clock for tests: while one exists it is the time source and Sleep
// advances it. Only one may exist at a time; the destructor restores the
// source that was installed before.
class ManualClock {
public:
    explicit ManualClock(DWORD start = 0x00A00000u);
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void Set(DWORD now);
    void Advance(DWORD ms);
    DWORD Now() const;

private:
    TimeSource m_previous;
};

} // namespace qvx
