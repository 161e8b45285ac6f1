/*
 * Drives the main loop's timing with a clock moved by hand and checks what one pass does to the
 * global play state. Elapsed time gathers in an accumulator, whole multiples of the step unit are
 * played as one step, and the rest is carried to the next pass. Counted steps feed the play
 * totals, from which the automatic quality drop is decided. All of this lives in globals, so each
 * test sets the ones it depends on and puts the game mode back to Menu.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/AppFlags.h"
#include "app/MainLoop.h"
#include "app/Globals.h"
#include "ui/forms/kxFormDXManager.h"
#include "app/Settings.h"
#include "platform/runtime/Clock.h"

namespace {

struct SteppingCase {
    std::string name;
    // Milliseconds the clock moves before each pass; steps must have an entry for each of them.
    std::vector<DWORD> deltas;
    // For each pass: the step it ran (0 = none).
    std::vector<DWORD> steps;
    // Time still in g_stepAccumulator after the last pass.
    DWORD remainder;
};

class Stepping : public ::testing::TestWithParam<SteppingCase> {
protected:
    void SetUp() override
    {
        g_appFlags = AppFlag::StartValue | AppFlag::Active;
        g_gameMode = GameMode::Playing;
        g_stepAccumulator = 0;
        totalGT = totalFC = 0;
        // The clock member is built before SetUp runs, so this reset comes after it and the first
        // delta counts from the manual clock's start.
        ResetFrameClock();
    }
    void TearDown() override { g_gameMode = GameMode::Menu; }
    qvx::ManualClock clock;
};

TEST_P(Stepping, RunsOneStepOfTheWholeMultipleAndKeepsTheRest)
{
    const auto& c = GetParam();
    DWORD played = 0;
    for (std::size_t pass = 0; pass < c.deltas.size(); ++pass) {
        clock.Advance(c.deltas[pass]);
        const bool stepped = RunLoopPass();
        EXPECT_EQ(stepped, c.steps[pass] != 0) << "pass " << pass + 1;
        if (stepped) {
            EXPECT_EQ(g_frameStep, c.steps[pass]) << "pass " << pass + 1;
            played += c.steps[pass];
        }
        // The accumulator may equal a full unit, hence the + 1: a step runs only once more than
        // one unit has gathered.
        EXPECT_LT(g_stepAccumulator, kStepUnit + 1);
    }
    EXPECT_EQ(g_stepAccumulator, c.remainder);
    // Only whole steps reach the play time.
    EXPECT_EQ(totalGT, played);
}

// With a unit of 17, fives gather to 20 at the fourth pass, which steps 17 and keeps 3; 8, 13, 18
// then step again and leave 1. A delta of 100 gives 5 x 17 = 85 and leaves 15. A stall gives 3 +
// 5000 = 5003, stepped as 294 x 17 = 4998 with 5 left.
INSTANTIATE_TEST_SUITE_P(
    Table, Stepping,
    ::testing::Values(SteppingCase{"FivesStepAtTheFourthAndSeventhPass", {5, 5, 5, 5, 5, 5, 5}, {0, 0, 0, 17, 0, 0, 17}, 1},
                      SteppingCase{"OneLongDelta", {100}, {85}, 15},
                      SteppingCase{"ExactlyOneUnitWaits", {17}, {0}, 17},
                      SteppingCase{"OneUnitThenOne", {17, 1}, {0, 17}, 1},
                      SteppingCase{"TwoUnitsAtOnce", {34}, {34}, 0},
                      SteppingCase{"NoTimeNoStep", {0, 0}, {0, 0}, 0},
                      SteppingCase{"StallGivesOneLongStep", {3, 5000}, {0, 4998}, 5}),
    [](const ::testing::TestParamInfo<SteppingCase>& info) { return info.param.name; });

TEST(FrameClock, DeltaWrapsWithTheClockAndSkipsRepeats)
{
    qvx::ManualClock clock(0xFFFFFFF0u);
    ResetFrameClock();
    // 0xFFFFFFF0 + 0x20 wraps to 0x10, and the unsigned difference is still 0x20.
    clock.Advance(0x20);
    EXPECT_EQ(GetFrameDelta(), 0x20u);
    EXPECT_EQ(g_frameTime, 0x10u);
    EXPECT_EQ(GetFrameDelta(), 0u);
    EXPECT_EQ(g_lastFrameTime, 0x10u);
}

struct QualityCase {
    std::string name;
    DWORD frames;
    DWORD playMs;
    DWORD step;
    int mode;
    DWORD extraFlags;
    bool drops;
};

class QualityDrop : public ::testing::TestWithParam<QualityCase> {};

TEST_P(QualityDrop, DropsMirrorAndShadowsOnceBelowThirtyStepsPerSecond)
{
    const auto& c = GetParam();
    g_appFlags = AppFlag::StartValue | c.extraFlags;
    g_gameMode = c.mode;
    totalFC = c.frames;
    totalGT = c.playMs;
    // CountFrame adds this frame and its step to the totals before it judges the rate, so the
    // table's totals are one frame short of the case they name.
    CountFrame(c.step);
    const DWORD quality = AppFlag::Mirror | AppFlag::Shadows | AppFlag::AutoQuality;
    EXPECT_EQ((g_appFlags & quality) == 0, c.drops);
    if (!c.drops) {
        EXPECT_EQ(g_appFlags & quality, quality);
    }
    g_gameMode = GameMode::Menu;
}

// 2999 + 1 frames in 99983 + 17 = 100000 ms are exactly 30 per second and keep the quality; 2999
// frames in that time fall just below. 59983 + 17 gives exactly 60000 ms, which is still too early
// to judge.
INSTANTIATE_TEST_SUITE_P(
    Table, QualityDrop,
    ::testing::Values(QualityCase{"ExactlyThirtyKeeps", 2999, 99983, 17, GameMode::Playing, 0, false},
                      QualityCase{"JustBelowThirtyDrops", 2998, 99983, 17, GameMode::Playing, 0, true},
                      QualityCase{"NotBeforeAMinuteOfPlay", 10, 59983, 17, GameMode::Playing, 0, false},
                      QualityCase{"NotCountedInMenus", 10, 99983, 17, GameMode::Menu, 0, false},
                      QualityCase{"NotCountedWhilePaused", 10, 99983, 17, GameMode::Playing, AppFlag::Paused, false}),
    [](const ::testing::TestParamInfo<QualityCase>& info) { return info.param.name; });

TEST(QualityDrop, HappensOnlyOnceUntilTheOptionIsSetAgain)
{
    g_appFlags = AppFlag::StartValue;
    g_gameMode = GameMode::Playing;
    totalFC = 100;
    totalGT = 99983;
    // 101 frames in 100000 ms is about one per second, so the first call drops the quality and
    // clears AutoQuality with it. The second call finds that flag off and leaves the mirror alone,
    // though it still counts.
    CountFrame(17);
    EXPECT_FALSE(HasAppFlag(AppFlag::AutoQuality));
    SetAppFlag(AppFlag::Mirror, true); // the player turns the mirror back on
    CountFrame(17);
    EXPECT_TRUE(HasAppFlag(AppFlag::Mirror));
    EXPECT_EQ(totalFC, 102u);
    EXPECT_EQ(totalGT, 100017u);
    g_gameMode = GameMode::Menu;
}

TEST(MouseCamera, AButtonResumesAPausedGameUnlessStatisticsAreShown)
{
    g_gameMode = GameMode::Playing;
    MouseState mouse;
    mouse.buttons[0] = 0x80;
    g_appFlags = AppFlag::StartValue | AppFlag::Paused | AppFlag::StatisticsShown;
    UpdateMouseCamera(mouse);
    EXPECT_TRUE(HasAppFlag(AppFlag::Paused));
    SetAppFlag(AppFlag::StatisticsShown, false);
    // The same held button resumes the game now; only the statistics flag has changed since the
    // first call.
    UpdateMouseCamera(mouse);
    EXPECT_FALSE(HasAppFlag(AppFlag::Paused));
    g_gameMode = GameMode::Menu;
}

TEST(IntroFrame, EndsWhenNoIntroPlays)
{
    // Without a device the frame draws nothing and the forms alone decide:
    // no slide is queued, so the intro is over.
    ASSERT_FALSE(g_formManager.IntroPlaying());
    EXPECT_EQ(RunIntroFrame(17), S_FALSE);
    // An intro frame is no step of play: nothing is counted or carried, even
    // with a game under way.
    g_gameMode = GameMode::Playing;
    totalGT = totalFC = 0;
    g_stepAccumulator = 3;
    g_frameStep = 0;
    // A pass of play would have stepped here: 3 carried + 100 = 103 gives 6 x 17 = 102 and leaves
    // 1.
    RunIntroFrame(100);
    EXPECT_EQ(totalGT, 0u);
    EXPECT_EQ(totalFC, 0u);
    EXPECT_EQ(g_stepAccumulator, 3u);
    EXPECT_EQ(g_frameStep, 0u);
    g_gameMode = GameMode::Menu;
    g_stepAccumulator = 0;
}

} // namespace
