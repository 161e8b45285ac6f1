/*
 * Runs a millisecond clock that reads the time through ReadNow, where a non-zero frozenNow stands
 * in for timeGetTime() and holds the clock still. Control and Reset change start, frozenNow and
 * the paused bit, and elapsed time is always now minus start. Tick turns the time since lastTick
 * into a delta and can hand it to RunEvents, which counts down the events in the map. The
 * countdown is separate from those events: it is an end time that GetCountdownProgress compares
 * with now when it is called.
 */
#include "foundation/kxTimer.h"

#include "platform/runtime/Clock.h"

kxTimer::kxTimer()
{
    state.Resize(5, false);
    start = timeGetTime();
    lastTick = start;
    countdownEnd = start;
    // frozenNow stays 0 here, so ReadNow follows the live clock although the paused bit is set.
    // ResumeOp then finds a non-zero start above frozenNow and leaves it alone.
    state.SetBit(StatePaused, true);
}

std::uint32_t kxTimer::ReadNow() const { return frozenNow != 0 ? frozenNow : timeGetTime(); }

std::uint32_t kxTimer::Control(std::uint32_t op)
{
    const std::uint32_t now = ReadNow();
    switch (op) {
    case Restart:
        start = now;
        if (IsPaused())
            frozenNow = now;
        return 0;
    case ResumeOp: {
        if (!IsPaused())
            return 0;
        const std::uint32_t t = timeGetTime();
        // Moving start forward by the length of the pause keeps elapsed time unbroken: start 1000,
        // frozen at 1500 and resumed at 4000 gives start 3500, so elapsed is 500 before and after.
        if (start == frozenNow)
            start = t;
        else if (start < frozenNow)
            start = start + (t - frozenNow);
        // A countdown does not run while its clock is paused either.
        if (IsCountdownRunning() && frozenNow != 0)
            countdownEnd += t - frozenNow;
        // Keeps the pause out of the delta that the next Tick computes.
        lastTick = t;
        frozenNow = 0;
        state.SetBit(StatePaused, false);
        return 0;
    }
    case RestartPaused:
        start = now;
        frozenNow = now;
        state.SetBit(StatePaused, true);
        return 0;
    case Pause:
        if (!IsPaused()) {
            frozenNow = now;
            state.SetBit(StatePaused, true);
        }
        return 0;
    case Now:
        return now;
    case Elapsed:
        return now - start;
    default:
        return 0;
    }
}

void kxTimer::Reset()
{
    const std::uint32_t now = ReadNow();
    start = now;
    frozenNow = now;
    state.SetBit(StatePaused, true);
    state.SetBit(StateCountdown, false);
}

std::uint32_t kxTimer::Tick(bool withEvents)
{
    const std::uint32_t now = ReadNow();
    // Updated even while paused, so GetLastDelta can be non-zero after a Tick that returned 0.
    lastDelta = now - lastTick;
    lastTick = now;
    if (IsPaused())
        return 0;
    if (withEvents)
        RunEvents(lastDelta);
    return lastDelta;
}

void kxTimer::RunEvents(std::uint32_t dt)
{
    if (dt == 0)
        return;
    for (auto it = events.begin(); it != events.end();) {
        kxTimedEvent& event = it->second;
        if (event.flags & kxTimedEvent::FlagCancelled) {
            it = events.erase(it);
            continue;
        }
        bool finished = false;
        if (event.interval == 0) {
            finished = true;
        } else {
            // Clamped at 0 because the unsigned subtraction would wrap. Overshoot is dropped and
            // an event fires at most once per pass: interval 100 with dt 250 gives one call, and a
            // repeating event then waits a full 100 again.
            event.remaining = (event.remaining < dt || event.remaining > event.interval) ? 0 : event.remaining - dt;
            if (event.remaining == 0) {
                const bool again = event.callback ? event.callback(event.id, event.user) : false;
                // The callback may have cancelled or re-set this very event.
                if (again || (event.flags & kxTimedEvent::FlagRepeat)) {
                    event.remaining = event.interval;
                } else {
                    event.interval = 0;
                    event.remaining = 0;
                    finished = true;
                }
            }
        }
        it = finished ? events.erase(it) : std::next(it);
    }
}

void kxTimer::StartCountdown(std::uint32_t ms)
{
    // Reset leaves the clock paused, so that Resume really acts and clears frozenNow; the end time
    // is then taken from the live clock. The countdown bit comes last because Reset clears it.
    Reset();
    Resume();
    countdownLength = ms;
    countdownEnd = ReadNow() + ms;
    state.SetBit(StateCountdown, true);
}

bool kxTimer::GetCountdownProgress(float* out)
{
    if (!IsCountdownRunning())
        return true;
    const std::uint32_t now = ReadNow();
    // The signed difference keeps the test right when timeGetTime() wraps, for countdowns shorter
    // than 2^31 ms. With length 1000 and 250 left the fraction is 0.75.
    if (countdownLength != 0 && static_cast<std::int32_t>(countdownEnd - now) > 0) {
        if (out)
            *out = 1.0f - static_cast<float>(countdownEnd - now) / static_cast<float>(countdownLength);
        return false;
    }
    // Over (a zero-length countdown at once): the last fraction is 1, and the
    // countdown ends the same way in both cases.
    if (out)
        *out = 1.0f;
    Reset();
    return true;
}

bool kxTimer::SetEvent(std::int32_t id, std::uint32_t interval, bool repeat, kxTimedEventCallback callback, void* user)
{
    if (interval == 0 || IsPaused())
        return false;
    const auto found = events.find(static_cast<std::uint32_t>(id));
    if (found != events.end()) {
        found->second.interval = interval;
        found->second.remaining = interval;
        return true;
    }
    if (!callback)
        return false;
    kxTimedEvent event;
    event.id = id;
    event.interval = interval;
    event.remaining = interval;
    event.callback = callback;
    event.user = user;
    event.flags = repeat ? kxTimedEvent::FlagRepeat : 0u;
    events.emplace(static_cast<std::uint32_t>(id), event);
    return true;
}

bool kxTimer::CancelEvent(std::int32_t id)
{
    const auto found = events.find(static_cast<std::uint32_t>(id));
    if (found == events.end())
        return false;
    // Only marked, not erased, because a callback may cancel events while RunEvents is iterating
    // over the map. Until that pass drops it, HasEvent still reports the event.
    found->second.flags |= kxTimedEvent::FlagCancelled;
    return true;
}

bool kxTimer::HasEvent(std::int32_t id) const { return events.count(static_cast<std::uint32_t>(id)) != 0; }

const kxTimedEvent* kxTimer::FindEvent(std::int32_t id) const
{
    const auto found = events.find(static_cast<std::uint32_t>(id));
    return found == events.end() ? nullptr : &found->second;
}

// 3725000 ms is 1 h 2 min 5 s: the digits are 0 1 0 2 0 5 and the mask is 0x10 | 0x04 | 0x01 =
// 0x15.
void kxTimer::SplitTime(std::uint32_t ms, std::int32_t digits[6], std::uint16_t* mask)
{
    const std::uint32_t h = ms / 3600000u;
    const std::uint32_t m = ms / 60000u;
    const std::uint32_t s = ms / 1000u;
    const std::uint32_t minutes = m - 60u * h;
    const std::uint32_t seconds = s - 60u * m;
    digits[0] = static_cast<std::int32_t>(ms / 36000000u);
    digits[1] = static_cast<std::int32_t>(h % 10u);
    digits[2] = static_cast<std::int32_t>(minutes / 10u);
    digits[3] = static_cast<std::int32_t>(minutes % 10u);
    digits[4] = static_cast<std::int32_t>(seconds / 10u);
    digits[5] = static_cast<std::int32_t>(seconds % 10u);
    if (!mask || ms == 0)
        return;
    *mask = 0;
    for (int k = 0; k < 6; ++k)
        if (digits[k] != 0)
            *mask = static_cast<std::uint16_t>(*mask | (0x20u >> k));
}

void kxTimer::GetElapsedDigits(std::int32_t digits[6], std::uint16_t* mask) { SplitTime(Control(Elapsed), digits, mask); }

void kxTimer::GetEventElapsedDigits(std::int32_t digits[6], std::int32_t id, std::uint16_t* mask)
{
    const kxTimedEvent* event = FindEvent(id);
    if (!event) {
        for (int k = 0; k < 6; ++k)
            digits[k] = 0;
        return;
    }
    // remaining changes only in the event pass and in SetEvent, so these digits advance with ticks
    // rather than with the live clock.
    SplitTime(event->interval - event->remaining, digits, mask);
}
