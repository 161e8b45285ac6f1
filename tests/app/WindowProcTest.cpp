/*
 * Sends messages straight to the main window procedure and checks what it asks of the rest of the
 * game. The procedure reaches the game through a table of targets; the fixture replaces them with
 * recorders that count calls in g_calls, or answer from it, and puts the defaults back afterwards.
 * Game mode, flags, held keys and the message queue are shared by the whole process, so they are
 * reset around each test. The last tests call the return to the menu and the window centring
 * directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/AppFlags.h"
#include "app/MainWindow.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessageQueue.h"

namespace {

// What the window procedure asked of the rest of the game.
struct Calls {
    int pause = 0;
    int endLevel = 0;
    int leave = 0;
    int outputStart = 0;
    int outputPause = 0;
    int forms = 0;
    int editor = 0;
    // This and the next two are not counts but answers that a test sets beforehand, given out by
    // useCheats, shownFormCount and trackEditorOn.
    int cheats = 0;
    int formsShown = 0;
    bool editorOn = false;
};
Calls g_calls;

MainWindowTargets Recorders()
{
    MainWindowTargets t;
    // The recorder only counts. It does not set the Paused flag, so a test that needs a paused
    // game sets the flag itself.
    t.pauseGame = [](bool) { ++g_calls.pause; };
    t.endLevel = [](DWORD delay, bool won) {
        // The arguments are checked in here, so they are covered wherever a test makes the level
        // end.
        EXPECT_EQ(delay, 1000u);
        EXPECT_TRUE(won);
        ++g_calls.endLevel;
    };
    t.useCheats = [] { return g_calls.cheats; };
    t.leaveToMenu = [] { ++g_calls.leave; };
    t.outputStart = [] { ++g_calls.outputStart; return TRUE; };
    t.outputPause = [] { ++g_calls.outputPause; return TRUE; };
    t.shownFormCount = [] { return g_calls.formsShown; };
    t.formMessage = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { ++g_calls.forms; return 0; };
    t.trackEditorOn = [] { return g_calls.editorOn; };
    t.trackEditorMessage = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { ++g_calls.editor; return 0; };
    return t;
}

class WindowProc : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls = Calls{};
        GetMainWindowTargets() = Recorders();
        g_appFlags = AppFlag::StartValue | AppFlag::Active;
        g_gameMode = GameMode::Menu;
        qvx::ClearMessageQueue();
    }
    void TearDown() override
    {
        // The target table outlives the test, so the recorders must not stay in it.
        GetMainWindowTargets() = DefaultMainWindowTargets();
        qvx::SetKeyHeld(VK_SHIFT, false);
        g_appFlags = AppFlag::StartValue;
        g_gameMode = GameMode::Menu;
        qvx::ClearMessageQueue();
    }
    // The lowest part of the last argument is the repeat count, here 1; the repeat bit is added
    // for a key that was already down, as the system does for auto-repeat.
    static void Key(UINT vk, bool repeat = false)
    {
        MainWndProc(nullptr, WM_KEYDOWN, vk, repeat ? (LPARAM(1) | KF_REPEAT_BIT) : 1);
    }
};

// Pause and Leave are seen as calls to a target. Resume has no target: it shows only in the Paused
// flag being cleared.
enum class Effect { Nothing, Pause, Resume, Leave };

struct KeyCase {
    std::string name;
    int mode;
    // These are added to the flags from SetUp, so Active stays set in each case.
    DWORD flags;
    UINT key;
    Effect effect;
};

class KeyRouting : public WindowProc, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyRouting, KeysPauseResumeOrLeave)
{
    const auto& c = GetParam();
    g_gameMode = c.mode;
    g_appFlags |= c.flags;
    Key(c.key);
    // Both counts are checked in each case, so a key that does the wrong thing fails as surely as
    // one that does nothing.
    EXPECT_EQ(g_calls.pause, c.effect == Effect::Pause ? 1 : 0);
    EXPECT_EQ(g_calls.leave, c.effect == Effect::Leave ? 1 : 0);
    const bool stillPaused = HasAppFlag(AppFlag::Paused);
    // A game that was paused must stay so unless the case is a Resume. This holds for
    // EscapeWhilePausedLeaves too: the real way out clears the flag, but the recorder in its place
    // only counts.
    if (c.effect == Effect::Resume) {
        EXPECT_FALSE(stillPaused);
    } else if (c.flags & AppFlag::Paused) {
        EXPECT_TRUE(stillPaused);
    }
}

// The case names become test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyRouting,
    ::testing::Values(KeyCase{"EscapePauses", GameMode::Playing, 0, VK_ESCAPE, Effect::Pause},
                      KeyCase{"PPauses", GameMode::Playing, 0, 'P', Effect::Pause},
                      KeyCase{"SpacePauses", GameMode::Playing, 0, VK_SPACE, Effect::Pause},
                      KeyCase{"OtherKeyInPlayDoesNothing", GameMode::Playing, 0, 'A', Effect::Nothing},
                      KeyCase{"PResumes", GameMode::Playing, AppFlag::Paused, 'P', Effect::Resume},
                      KeyCase{"SpaceResumes", GameMode::Playing, AppFlag::Paused, VK_SPACE, Effect::Resume},
                      KeyCase{"AnyKeyResumes", GameMode::Playing, AppFlag::Paused, 'Q', Effect::Resume},
                      KeyCase{"StatisticsBlockResume", GameMode::Playing, AppFlag::Paused | AppFlag::StatisticsShown, 'P', Effect::Nothing},
                      KeyCase{"EscapeWhilePausedLeaves", GameMode::Playing, AppFlag::Paused, VK_ESCAPE, Effect::Leave},
                      KeyCase{"MenuKeysOnlyRoute", GameMode::Menu, 0, VK_ESCAPE, Effect::Nothing},
                      KeyCase{"MenuPauseFlagIgnored", GameMode::Menu, AppFlag::Paused, 'P', Effect::Nothing}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST_F(WindowProc, AutoRepeatNeitherPausesNorResumes)
{
    g_gameMode = GameMode::Playing;
    // The first half would pause the game if the key were fresh, the second half would resume it.
    Key('P', true);
    EXPECT_EQ(g_calls.pause, 0);
    SetAppFlag(AppFlag::Paused, true);
    Key('P', true);
    EXPECT_TRUE(HasAppFlag(AppFlag::Paused));
}

TEST_F(WindowProc, ShiftF11EndsTheLevelOnlyWithCheatsInPlay)
{
    g_gameMode = GameMode::Playing;
    qvx::SetKeyHeld(VK_SHIFT, true);
    Key(VK_F11);
    EXPECT_EQ(g_calls.endLevel, 0);
    // From here the one key press that counts has Shift, cheats, play and a fresh key together.
    // The presses after it drop one of these at a time, and the count stays at 1.
    g_calls.cheats = 1;
    Key(VK_F11);
    EXPECT_EQ(g_calls.endLevel, 1);
    Key(VK_F11, true);
    EXPECT_EQ(g_calls.endLevel, 1);
    qvx::SetKeyHeld(VK_SHIFT, false);
    Key(VK_F11);
    EXPECT_EQ(g_calls.endLevel, 1);
    qvx::SetKeyHeld(VK_SHIFT, true);
    g_gameMode = GameMode::Menu;
    Key(VK_F11);
    EXPECT_EQ(g_calls.endLevel, 1);
}

TEST_F(WindowProc, LosingActivationInPlayPausesTheGameAndTheOutput)
{
    g_gameMode = GameMode::Playing;
    // Losing the activation does three things at once: the Active flag goes, the output is paused
    // and the game is paused.
    MainWndProc(nullptr, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(HasAppFlag(AppFlag::Active));
    EXPECT_EQ(g_calls.outputPause, 1);
    EXPECT_EQ(g_calls.pause, 1);
    MainWndProc(nullptr, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_TRUE(HasAppFlag(AppFlag::Active));
    EXPECT_EQ(g_calls.outputStart, 1);
    EXPECT_EQ(g_calls.pause, 1); // the player resumes, not the activation
}

TEST_F(WindowProc, LosingActivationInMenusOrPausedDoesNotPauseAgain)
{
    MainWndProc(nullptr, WM_ACTIVATE, WA_INACTIVE, 0);
    // The window has already lost its activation here; the second message comes in play, but with
    // the game paused. Each message pauses the output, which makes 2, while the game is not paused
    // again.
    g_gameMode = GameMode::Playing;
    SetAppFlag(AppFlag::Paused, true);
    MainWndProc(nullptr, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(g_calls.pause, 0);
    EXPECT_EQ(g_calls.outputPause, 2);
}

TEST_F(WindowProc, MessagesGoToFormsElseTheTrackEditorElseNowhere)
{
    MainWndProc(nullptr, WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(g_calls.forms + g_calls.editor, 0);
    g_calls.editorOn = true;
    MainWndProc(nullptr, WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(g_calls.editor, 1);
    // The editor is still on, so this shows that forms come before it. Two forms are shown, yet
    // the message is passed on once.
    g_calls.formsShown = 2;
    MainWndProc(nullptr, WM_KEYDOWN, 'A', 1);
    EXPECT_EQ(g_calls.forms, 1);
    EXPECT_EQ(g_calls.editor, 1);
}

TEST_F(WindowProc, WhileLoadingInputIsRefusedButActivationAndDestroyAreTaken)
{
    g_gameMode = GameMode::Playing;
    // A form is shown and the game is in play, so without the Loading flag this key would reach
    // both the form and the pause.
    g_calls.formsShown = 1;
    SetAppFlag(AppFlag::Loading, true);
    EXPECT_EQ(MainWndProc(nullptr, WM_KEYDOWN, VK_ESCAPE, 1), E_FAIL);
    EXPECT_EQ(g_calls.pause, 0);
    EXPECT_EQ(g_calls.forms, 0);
    MainWndProc(nullptr, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(HasAppFlag(AppFlag::Active));
    EXPECT_EQ(g_calls.pause, 1);
    EXPECT_EQ(MainWndProc(nullptr, WM_DESTROY, 0, 0), 0);
    MSG msg;
    // SetUp emptied the queue, so the first message found is the one that WM_DESTROY posted.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 0u);
}

TEST_F(WindowProc, DestroySetsActiveAndPostsQuit)
{
    // The flag is cleared first, because SetUp sets it and the test would otherwise prove nothing.
    SetAppFlag(AppFlag::Active, false);
    MainWndProc(nullptr, WM_DESTROY, 0, 0);
    EXPECT_TRUE(HasAppFlag(AppFlag::Active));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
}

// This test has no fixture, so it sets the globals itself and puts the flags back at the end; the
// mode is left at Menu by the call under test.
TEST(LeaveGameForMenu, EndsPauseTransitionAndPlay)
{
    g_gameMode = GameMode::Playing;
    g_appFlags = AppFlag::StartValue | AppFlag::Paused | AppFlag::LevelTransition;
    LeaveGameForMenu();
    EXPECT_EQ(g_gameMode, GameMode::Menu);
    EXPECT_FALSE(HasAppFlag(AppFlag::Paused));
    EXPECT_FALSE(HasAppFlag(AppFlag::LevelTransition));
    g_appFlags = AppFlag::StartValue;
}

// The desktop's size goes in as right and bottom; x and y are the window's expected top left
// corner.
struct CentreCase {
    std::string name;
    LONG right, bottom;
    LONG x, y;
};
class WindowPlacement : public ::testing::TestWithParam<CentreCase> {};

TEST_P(WindowPlacement, CentredOnTheDesktop)
{
    const auto& c = GetParam();
    const POINT p = CentredWindowOrigin(c.right, c.bottom, 800, 600);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
}

// The corner is half of what the desktop has left over. For 1366 by 768 that is (1366 - 800) / 2 =
// 283 and (768 - 600) / 2 = 84. An odd rest loses its half: 225 / 2 gives 112. A desktop smaller
// than the window gives a negative corner, (640 - 800) / 2 = -80, which is not held at 0.
INSTANTIATE_TEST_SUITE_P(Table, WindowPlacement,
                         ::testing::Values(CentreCase{"Wide", 1366, 768, 283, 84},
                                           CentreCase{"OddSizesRoundDown", 1025, 769, 112, 84},
                                           CentreCase{"SmallerThanTheWindow", 640, 480, -80, -60}),
                         [](const ::testing::TestParamInfo<CentreCase>& info) { return info.param.name; });

} // namespace
