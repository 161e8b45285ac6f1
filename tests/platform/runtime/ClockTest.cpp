/*
 * Checks the millisecond clock, first on the real source and then on replacements installed for a
 * while. A replacement has to be taken out again, or later tests would read it.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Clock.h"

namespace {

TEST(Clock, RealClockIsLargeNonZeroAndMonotonic)
{
    const DWORD a = timeGetTime();
    const DWORD b = timeGetTime();
    EXPECT_GE(a, 0x01000000u);
    EXPECT_GE(b, a);
}

TEST(Clock, ManualClockReplacesTheSourceAndSleepAdvancesIt)
{
    {
        // The inner block ends this clock's life, which brings the real one back for the last
        // check.
        qvx::ManualClock clock(5000);
        EXPECT_EQ(timeGetTime(), 5000u);
        clock.Advance(17);
        EXPECT_EQ(timeGetTime(), 5017u);
        Sleep(500);
        EXPECT_EQ(timeGetTime(), 5517u);
        clock.Set(0xFFFFFFF0u);
        clock.Advance(0x20);
        EXPECT_EQ(timeGetTime(), 0x10u) << "the count wraps at 2^32";
    }
    EXPECT_GE(timeGetTime(), 0x01000000u) << "the real clock is back";
}

DWORD FixedTime() { return 1234; }

TEST(Clock, SetTimeSourceReturnsThePreviousSource)
{
    const qvx::TimeSource before = qvx::SetTimeSource(&FixedTime);
    EXPECT_EQ(before, nullptr);
    EXPECT_EQ(timeGetTime(), 1234u);
    EXPECT_EQ(qvx::SetTimeSource(before), &FixedTime);
    EXPECT_NE(timeGetTime(), 1234u);
}

} // namespace
