/*
 * Runs kxTimer on a clock moved by hand, so every expected time is exact. A timer starts paused;
 * once resumed, Tick reports the time since the last mark and works through the events set with
 * SetEvent, whose callbacks write to a Log. Pausing freezes elapsed time, events and countdowns
 * alike. The event tests call Tick(true) once before setting an event, so that the interval is
 * measured from a fresh mark. The last part checks how milliseconds are split into six clock
 * digits.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/kxTimer.h"
#include "platform/runtime/Clock.h"

namespace {

class Timer : public testing::Test {
protected:
    // The timers take no clock argument but follow this one, so it must exist before a test makes
    // its kxTimer. As a fixture member it does.
    qvx::ManualClock clock{100000};
};

// Both the record of what fired and the orders for Record: what to return, and which event to
// cancel on which timer. An id of 0 means cancel nothing.
struct Log {
    std::vector<std::int32_t> fired;
    bool again = false;
    kxTimer* timer = nullptr;
    std::int32_t cancel = 0;
};

// Returning true keeps the event and starts its interval again; returning false lets it end.
bool Record(std::int32_t id, void* user)
{
    auto* log = static_cast<Log*>(user);
    log->fired.push_back(id);
    if (log->cancel && log->timer)
        log->timer->CancelEvent(log->cancel);
    return log->again;
}

TEST_F(Timer, ANewClockIsPausedButCountsElapsedTimeFromConstruction)
{
    kxTimer timer;
    EXPECT_TRUE(timer.IsPaused());
    clock.Advance(300);
    EXPECT_EQ(timer.Tick(true), 0u);
    EXPECT_EQ(timer.Control(kxTimer::Elapsed), 300u);
    Log log;
    EXPECT_FALSE(timer.SetEvent(1, 100, false, &Record, &log)) << "a paused clock refuses events";
    timer.Resume();
    EXPECT_EQ(timer.Control(kxTimer::Elapsed), 300u) << "resume keeps the start";
    clock.Advance(50);
    EXPECT_EQ(timer.Control(kxTimer::Elapsed), 350u);
    // Elapsed says 350 because it counts from construction, but the tick mark was set by Resume,
    // so only the last 50 ms are reported.
    EXPECT_EQ(timer.Tick(false), 50u) << "measured from the resume";
}

TEST_F(Timer, PausedTimeIsNotCounted)
{
    kxTimer timer;
    timer.Resume();
    clock.Advance(1000);
    timer.Control(kxTimer::Pause);
    clock.Advance(5000);
    EXPECT_EQ(timer.Control(kxTimer::Elapsed), 1000u);
    // The clock stood at 100000 + 1000 when it was paused; the 5000 ms after that must not show.
    EXPECT_EQ(timer.Control(kxTimer::Now), 101000u) << "now is frozen while paused";
    EXPECT_EQ(timer.Tick(true), 0u);
    timer.Resume();
    clock.Advance(20);
    EXPECT_EQ(timer.Control(kxTimer::Elapsed), 1020u);
    EXPECT_EQ(timer.Tick(true), 20u) << "the first tick after resuming measures only from there";
    // No time has passed since the tick above, which moved the mark. Without that move this would
    // report 20 again.
    EXPECT_EQ(timer.Tick(true), 0u);
}

TEST_F(Timer, ControlOperations)
{
    kxTimer timer;
    timer.Resume();
    clock.Advance(400);
    EXPECT_EQ(timer.Control(kxTimer::Restart), 0u);
    EXPECT_EQ(timer.Control(kxTimer::Elapsed), 0u);
    EXPECT_FALSE(timer.IsPaused());
    clock.Advance(10);
    timer.Control(kxTimer::RestartPaused);
    EXPECT_TRUE(timer.IsPaused());
    clock.Advance(10);
    EXPECT_EQ(timer.Control(kxTimer::Elapsed), 0u);
    timer.Control(kxTimer::Restart);
    EXPECT_TRUE(timer.IsPaused()) << "a paused clock stays paused on restart";
    // An unknown operation returns 0.
    EXPECT_EQ(timer.Control(99), 0u);
    timer.Reset();
    EXPECT_TRUE(timer.IsPaused());
}

TEST_F(Timer, AnEventFiresOnTheSixthTickOfSeventeenMilliseconds)
{
    kxTimer timer;
    timer.Resume();
    timer.Tick(true);
    Log log;
    EXPECT_TRUE(timer.SetEvent(7, 100, false, &Record, &log));
    // Five ticks make 85 ms, short of 100, and the sixth makes 102, so the event fires there and
    // not again in the remaining six.
    for (int tick = 1; tick <= 12; ++tick) {
        clock.Advance(17);
        timer.Tick(true);
        EXPECT_EQ(log.fired.size(), tick >= 6 ? 1u : 0u) << "tick " << tick;
    }
    EXPECT_FALSE(timer.HasEvent(7)) << "a one-shot event is gone";
}

TEST_F(Timer, ARepeatingEventRestartsAndDropsTheOvershoot)
{
    kxTimer timer;
    timer.Resume();
    timer.Tick(true);
    Log log;
    log.again = true;
    timer.SetEvent(3, 100, false, &Record, &log);
    std::vector<int> fireTicks;
    for (int tick = 1; tick <= 12; ++tick) {
        clock.Advance(17);
        const std::size_t before = log.fired.size();
        timer.Tick(true);
        if (log.fired.size() != before)
            fireTicks.push_back(tick);
    }
    // The second interval is a full 100 ms counted from tick 6, so it again takes six ticks of 17
    // ms.
    EXPECT_EQ(fireTicks, (std::vector<int>{6, 12}));
}

TEST_F(Timer, EventsFireInAscendingUnsignedIdOrder)
{
    kxTimer timer;
    timer.Resume();
    timer.Tick(true);
    Log log;
    // As an unsigned number -1 is the largest id, so it fires last although it was set first.
    timer.SetEvent(-1, 10, false, &Record, &log);
    timer.SetEvent(5, 10, false, &Record, &log);
    timer.SetEvent(2, 10, false, &Record, &log);
    clock.Advance(10);
    timer.Tick(true);
    EXPECT_EQ(log.fired, (std::vector<std::int32_t>{2, 5, -1}));
}

TEST_F(Timer, SetEventRulesAndUpdatesOfAnExistingId)
{
    kxTimer timer;
    timer.Resume();
    timer.Tick(true);
    Log log, other;
    EXPECT_FALSE(timer.SetEvent(1, 0, false, &Record, &log)) << "interval 0";
    EXPECT_FALSE(timer.SetEvent(1, 50, false, nullptr, &log)) << "a new id needs a callback";
    EXPECT_TRUE(timer.SetEvent(1, 50, false, &Record, &log));
    clock.Advance(40);
    timer.Tick(true);
    // Only 10 of the 50 ms were left, and the update gives back all 50. The new flag, callback and
    // user are ignored for an id that exists; the checks below depend on that.
    EXPECT_TRUE(timer.SetEvent(1, 50, true, &Record, &other)) << "updating restarts the interval";
    EXPECT_EQ(timer.FindEvent(1)->remaining, 50u);
    clock.Advance(40);
    timer.Tick(true);
    EXPECT_TRUE(log.fired.empty());
    clock.Advance(10);
    timer.Tick(true);
    EXPECT_EQ(log.fired.size(), 1u) << "the callback and user stay as they were";
    EXPECT_TRUE(other.fired.empty());
    EXPECT_FALSE(timer.HasEvent(1)) << "and so do the flags: no repeat";
}

TEST_F(Timer, CancelInsideACallbackRemovesTheEventOnTheNextPass)
{
    kxTimer timer;
    timer.Resume();
    timer.Tick(true);
    Log log;
    log.again = true;
    log.timer = &timer;
    // The event cancels itself from its own callback while also asking to be repeated.
    log.cancel = 4;
    timer.SetEvent(4, 10, true, &Record, &log);
    clock.Advance(10);
    timer.Tick(true);
    EXPECT_EQ(log.fired.size(), 1u);
    // Cancelling only marks the event, so the list does not change under the pass that is calling
    // the callback. The event can still be found until the next tick with time in it removes it.
    EXPECT_TRUE(timer.HasEvent(4));
    clock.Advance(10);
    timer.Tick(true);
    EXPECT_EQ(log.fired.size(), 1u) << "not called again";
    EXPECT_FALSE(timer.HasEvent(4));
    EXPECT_FALSE(timer.CancelEvent(4));
}

TEST_F(Timer, ATickOfZeroRunsNoEvents)
{
    kxTimer timer;
    timer.Resume();
    timer.Tick(true);
    Log log;
    timer.SetEvent(1, 1, false, &Record, &log);
    timer.CancelEvent(1);
    timer.Tick(true);
    EXPECT_TRUE(timer.HasEvent(1)) << "dt 0: not even cancelled events are dropped";
}

TEST_F(Timer, CountdownReportsRisingFractionsThenEndsOnce)
{
    kxTimer timer;
    // Starting a countdown also resumes the paused clock.
    timer.StartCountdown(1000);
    EXPECT_TRUE(timer.IsCountdownRunning());
    EXPECT_FALSE(timer.IsPaused());
    float fraction = -1;
    EXPECT_FALSE(timer.GetCountdownProgress(&fraction));
    EXPECT_FLOAT_EQ(fraction, 0.0f);
    clock.Advance(200);
    EXPECT_FALSE(timer.GetCountdownProgress(&fraction));
    EXPECT_FLOAT_EQ(fraction, 0.2f);
    clock.Advance(300);
    EXPECT_FALSE(timer.GetCountdownProgress(&fraction));
    EXPECT_FLOAT_EQ(fraction, 0.5f);
    clock.Advance(500);
    // The call that reaches the end reports 1, returns true, clears the countdown and pauses the
    // clock. Later calls still return true but write no fraction, so a caller must not rely on the
    // value after the end.
    EXPECT_TRUE(timer.GetCountdownProgress(&fraction));
    EXPECT_FLOAT_EQ(fraction, 1.0f);
    EXPECT_FALSE(timer.IsCountdownRunning());
    EXPECT_TRUE(timer.IsPaused());
    fraction = -1;
    EXPECT_TRUE(timer.GetCountdownProgress(&fraction));
    EXPECT_FLOAT_EQ(fraction, -1.0f) << "no countdown: untouched";
}

TEST_F(Timer, AZeroCountdownIsOverAtOnce)
{
    kxTimer timer;
    timer.StartCountdown(0);
    float fraction = 0;
    // A length of 0 must give 1 at once and not the result of 0 / 0.
    EXPECT_TRUE(timer.GetCountdownProgress(&fraction));
    EXPECT_FLOAT_EQ(fraction, 1.0f);
    EXPECT_FALSE(timer.IsCountdownRunning());
}

TEST_F(Timer, ACountdownDoesNotRunWhileItsClockIsPaused)
{
    kxTimer timer;
    timer.StartCountdown(1000);
    clock.Advance(400);
    timer.Control(kxTimer::Pause);
    clock.Advance(5000);
    float fraction = 0;
    // Only 400 of the 1000 ms ran before the pause. The 5000 ms spent paused are left out, so 100
    // more after the resume give 0.5.
    EXPECT_FALSE(timer.GetCountdownProgress(&fraction));
    EXPECT_FLOAT_EQ(fraction, 0.4f);
    timer.Resume();
    clock.Advance(100);
    EXPECT_FALSE(timer.GetCountdownProgress(&fraction));
    EXPECT_FLOAT_EQ(fraction, 0.5f);
}

TEST_F(Timer, TheClockWrapsWithTheMillisecondCount)
{
    // Adding 0x200 carries the 32-bit count past its end to 0x100. Unsigned subtraction still
    // yields 0x200, so the wrap needs no special case.
    clock.Set(0xFFFFFF00u);
    kxTimer timer;
    timer.Resume();
    timer.Tick(true);
    clock.Advance(0x200);
    EXPECT_EQ(timer.Tick(true), 0x200u);
    EXPECT_EQ(timer.Control(kxTimer::Elapsed), 0x200u);
}

// The digits run from tens of hours to single seconds. The mask has one bit for each digit that is
// not zero, with bit 5 for the first digit and bit 0 for the last.
struct SplitCase {
    std::uint32_t ms;
    std::vector<std::int32_t> digits;
    std::uint16_t mask;
};

class SplitTime : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTime, GivesSixDigitsAndTheirMask)
{
    std::int32_t digits[6];
    // A start value no case could produce, which shows whether the mask was written at all.
    std::uint16_t mask = 0xABCD;
    kxTimer::SplitTime(GetParam().ms, digits, &mask);
    EXPECT_EQ(std::vector<std::int32_t>(digits, digits + 6), GetParam().digits);
    EXPECT_EQ(mask, GetParam().mask);
}

// 3723000 ms is 1 h 2 min 3 s, digits 0 1 0 2 0 3; the second, fourth and sixth are set, giving
// bits 4, 2 and 0, or 0x15. At 100 hours the first digit becomes 10 instead of wrapping. A time of
// 0 leaves the mask alone, but 999 ms, which also has no whole second, sets it to 0.
INSTANTIATE_TEST_SUITE_P(Table, SplitTime,
                         testing::Values(SplitCase{3723000, {0, 1, 0, 2, 0, 3}, 0x15},
                                         SplitCase{0, {0, 0, 0, 0, 0, 0}, 0xABCD},
                                         SplitCase{359999000, {9, 9, 5, 9, 5, 9}, 0x3F},
                                         SplitCase{360000000, {10, 0, 0, 0, 0, 0}, 0x20},
                                         SplitCase{999, {0, 0, 0, 0, 0, 0}, 0x00}));

TEST_F(Timer, ElapsedDigitsOfTheClockAndOfAnEvent)
{
    kxTimer timer;
    timer.Resume();
    timer.Tick(true);
    Log log;
    timer.SetEvent(9, 120000, false, &Record, &log);
    clock.Advance(61000);
    timer.Tick(true);
    std::int32_t digits[6];
    std::uint16_t mask = 0;
    timer.GetElapsedDigits(digits, &mask);
    EXPECT_EQ(std::vector<std::int32_t>(digits, digits + 6), (std::vector<std::int32_t>{0, 0, 0, 1, 0, 1}));
    // The event has 59000 of its 120000 ms left, so 61000 have passed: one minute and one second,
    // the same as the clock.
    timer.GetEventElapsedDigits(digits, 9, &mask);
    EXPECT_EQ(digits[3], 1);
    EXPECT_EQ(digits[5], 1);
    mask = 0x77;
    // No event has id 10: the digits are cleared and the mask stays as it was.
    timer.GetEventElapsedDigits(digits, 10, &mask);
    EXPECT_EQ(std::vector<std::int32_t>(digits, digits + 6), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(mask, 0x77);
}

TEST(GlobalTimers, BothStartPaused)
{
    // Code that uses these timers must resume them before they count.
    EXPECT_TRUE(g_uiTimer.IsPaused());
    EXPECT_TRUE(g_gameTimer.IsPaused());
}

} // namespace
