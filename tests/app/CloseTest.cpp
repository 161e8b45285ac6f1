/*
 * Tests how the main window opens and closes, and how the main and intro loops end. Each test gets
 * a newly created window and reset flags from the fixture, feeds in messages or events, and checks
 * the loop's result. RunIntroLoop is expected to return false when the window was closed and true
 * when the intro ended by itself, with the exit code in its argument.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "foundation/AppFlags.h"
#include "app/Globals.h"
#include "app/MainLoop.h"
#include "app/MainWindow.h"
#include "platform/runtime/Clock.h"
#include "platform/win32/SdlWindow.h"
#include "platform/win32/WinMessageQueue.h"

namespace {

class MainWindowLife : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before the window is made, so that messages left by an earlier test are dropped
        // while the new window's activation stays queued.
        qvx::ClearMessageQueue();
        g_appFlags = AppFlag::StartValue;
        RegisterMainWindowClass(GetModuleHandleA(nullptr));
        ASSERT_TRUE(CreateMainWindow(GetModuleHandleA(nullptr), SW_SHOW));
    }
    void TearDown() override
    {
        qvx::DestroyAllWindows();
        g_appFlags = AppFlag::StartValue;
    }
};

TEST_F(MainWindowLife, ThePopupIs800By600AndShowingItActivatesIt)
{
    RECT client;
    ASSERT_TRUE(GetClientRect(g_mainWindow, &client));
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    EXPECT_EQ(FindWindowA("Quorvexallin", nullptr), g_mainWindow);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_ACTIVATE);
    DispatchMessageA(&msg);
    EXPECT_TRUE(HasAppFlag(AppFlag::Active));
}

TEST_F(MainWindowLife, ClosingTheWindowEndsTheLoopWithStatusZero)
{
    // The close request enters as an SDL event carrying the window's SDL id, not as a posted
    // WM_CLOSE.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID(qvx::GetSdlWindow(g_mainWindow));
    SDL_PushEvent(&e);
    EXPECT_EQ(RunMainLoop(), 0);
    EXPECT_FALSE(IsWindow(FindWindowA("Quorvexallin", nullptr)));
}

TEST_F(MainWindowLife, ACloseRequestFromASignalEndsTheLoopToo)
{
    qvx::RequestCloseAllWindows();
    EXPECT_EQ(RunMainLoop(), 0);
}

} // namespace

namespace {

TEST_F(MainWindowLife, ClosingTheWindowDuringTheIntroEndsIt)
{
    SetAppFlag(AppFlag::Active, true);
    PostMessageA(g_mainWindow, WM_CLOSE, 0, 0);
    // Starts at -1 so that the 0 checked below must come from the loop.
    int exitCode = -1;
    EXPECT_FALSE(RunIntroLoop(exitCode));
    EXPECT_EQ(exitCode, 0);
}

TEST_F(MainWindowLife, TheIntroRunsOnTheSharedFrameClock)
{
    qvx::ClearMessageQueue(); // no activation message reads the clock for it
    qvx::ManualClock clock(5000);
    // Both times start at 17, so the 5000 checked below can't be a leftover value.
    g_frameTime = g_lastFrameTime = 17;
    SetAppFlag(AppFlag::Active, true);
    int exitCode = -1;
    EXPECT_TRUE(RunIntroLoop(exitCode));
    EXPECT_EQ(g_frameTime, 5000u);
    EXPECT_EQ(g_lastFrameTime, 5000u);
}

TEST_F(MainWindowLife, TheIntroEndsWhenTheFormsHaveNoIntroToPlay)
{
    // Inactive, the loop runs no frame: the waiting activation is handled
    // first, and only then does a frame end the intro.
    qvx::ClearMessageQueue();
    SetAppFlag(AppFlag::Active, false);
    PostMessageA(g_mainWindow, WM_ACTIVATE, WA_ACTIVE, 0);
    int exitCode = -1;
    EXPECT_TRUE(RunIntroLoop(exitCode));
    EXPECT_TRUE(HasAppFlag(AppFlag::Active));
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "the activation was taken";
}

} // namespace
