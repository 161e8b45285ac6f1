#pragma once
// The engine's clock: a pausable millisecond stopwatch on timeGetTime(), with
// one countdown and timed events that fire after a number of milliseconds of
// the clock's own time (paused time does not count). Unsigned arithmetic
// throughout, so the clock wraps with timeGetTime().
#include <cstdint>
#include <map>

#include "foundation/kxBitArray.h"

// Called with the event's id and user pointer; returning true repeats it.
using kxTimedEventCallback = bool (*)(std::int32_t id, void* user);

struct kxTimedEvent {
    static constexpr std::uint32_t FlagRepeat = 1u << 0;
    static constexpr std::uint32_t FlagCancelled = 1u << 1;

    std::int32_t id = 0;
    std::uint32_t interval = 0;
    std::uint32_t remaining = 0;
    kxTimedEventCallback callback = nullptr;
    void* user = nullptr;
    std::uint32_t flags = 0;
};

class kxTimer {
public:
    // Operations of Control.
    enum ControlOp : std::uint32_t {
        Restart = 0,       // start = now; a paused clock stays paused at elapsed 0
        ResumeOp = 1,      // resume a paused clock; paused time is not counted
        RestartPaused = 2, // start = now, paused
        Pause = 3,         // pause a running clock
        Now = 4,           // returns now
        Elapsed = 5,       // returns now - start
    };
    // Bits of the state array.
    static constexpr std::int32_t StatePaused = 2;
    static constexpr std::int32_t StateCountdown = 3;

    // A new clock is paused but not frozen: Tick returns 0 and SetEvent
    // refuses until Resume, while its elapsed time already counts.
    kxTimer();
    ~kxTimer() = default;

    std::uint32_t Control(std::uint32_t op);
    void Resume() { Control(ResumeOp); }
    // start = frozen now = now; paused; countdown cleared.
    void Reset();
    // Milliseconds since the previous tick (0 while paused); with events, runs
    // the event pass over that time first. A callback must not destroy the
    // clock that calls it.
    std::uint32_t Tick(bool withEvents);

    bool IsPaused() const { return state.TestBit(StatePaused); }
    std::uint32_t GetLastDelta() const { return lastDelta; }

    // Reset, Resume, then a countdown of ms from now.
    void StartCountdown(std::uint32_t ms);
    bool IsCountdownRunning() const { return state.TestBit(StateCountdown); }
    // True when the countdown is over. While it runs, *out (when given) gets
    // the fraction done, 0 to 1. When it ends, *out gets 1, the clock is reset
    // (paused) and the countdown cleared. Without a countdown: true, out untouched.
    bool GetCountdownProgress(float* out);

    // interval 0 or a paused clock: false, nothing changes. An existing id:
    // its interval and remaining time restart at the new interval (callback,
    // user and flags stay), true. A new id with a callback: inserted, true.
    // A new id without one: false.
    bool SetEvent(std::int32_t id, std::uint32_t interval, bool repeat, kxTimedEventCallback callback, void* user);
    // Marks the event cancelled (the next event pass drops it without calling
    // it); false when there is none.
    bool CancelEvent(std::int32_t id);
    bool HasEvent(std::int32_t id) const;
    const kxTimedEvent* FindEvent(std::int32_t id) const;
    std::size_t GetEventCount() const { return events.size(); }

    // Six display digits of ms: tens of hours (not reduced: 10 from 100 hours),
    // hours, tens of minutes, minutes, tens of seconds, seconds. *mask (when
    // given and ms is not 0) is set to 0 and gets 0x20 ... 0x01 for each
    // non-zero digit in that order.
    static void SplitTime(std::uint32_t ms, std::int32_t digits[6], std::uint16_t* mask);
    void GetElapsedDigits(std::int32_t digits[6], std::uint16_t* mask);
    // Digits of the event's elapsed part (interval - remaining); all 0 with the
    // mask untouched when there is no such event.
    void GetEventElapsedDigits(std::int32_t digits[6], std::int32_t id, std::uint16_t* mask);

private:
    std::uint32_t ReadNow() const;
    void RunEvents(std::uint32_t dt);

    std::uint32_t start = 0;
    std::uint32_t frozenNow = 0;
    std::uint32_t countdownEnd = 0;
    std::uint32_t countdownLength = 0;
    std::uint32_t lastDelta = 0;
    std::uint32_t lastTick = 0;
    kxBitArray state;
    // Keyed by the id as an unsigned number, so the pass visits ids in
    // ascending unsigned order.
    std::map<std::uint32_t, kxTimedEvent> events;
};

// The clock of menus and screens, and the clock of play (paused with the game).
extern kxTimer g_uiTimer;
extern kxTimer g_gameTimer;
