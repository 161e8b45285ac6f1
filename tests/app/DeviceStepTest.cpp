#include <gtest/gtest.h>

#include "foundation/AppFlags.h"
#include "app/GraphicsDevice.h"
#include "app/Globals.h"
#include "app/MainLoop.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "platform/d3d8/D3D8Testing.h"
#include "platform/runtime/Clock.h"
#include "platform/win32/WinMessageQueue.h"
#include "render/CDirect3D.h"
#include "support/TestPaths.h"

namespace {

// The game's window with the real device, windowed.
class DeviceStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvx::ClearMessageQueue();
        g_settingsPath = (dir / "qvxsettings.xml").string();
        qvxtest::WriteFile(g_settingsPath, "<Settings Fullscreen=\"0\" />");
        d3d8test::SetAdapterModes({D3DDISPLAYMODE{800, 600, 60, D3DFMT_X8R8G8B8}});
        gfx::ConnectDeviceLayer();
        RegisterMainWindowClass(GetModuleHandleA(nullptr));
        ASSERT_TRUE(CreateMainWindow(GetModuleHandleA(nullptr), SW_SHOW));
        ASSERT_EQ(CreateGraphicsAndPhysics(), S_OK);
        ASSERT_TRUE(gfx::HasDevice());
        g_gameMode = GameMode::Menu;
        g_stepAccumulator = 0;
        ResetFrameClock();
    }
    void TearDown() override
    {
        DestroyGraphicsAndPhysics();
        qvx::DestroyAllWindows();
        d3d8test::ResetAdapter();
        g_appFlags = AppFlag::StartValue;
        g_settingsPath.clear();
    }

    // A red screen, so that a cleared one shows.
    void Paint()
    {
        g_direct3D->device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    }
    bool CentreIs(std::uint8_t grey)
    {
        d3d8test::Image image;
        if (!d3d8test::ReadBackBuffer(g_direct3D->device, image) || image.width == 0)
            return false;
        const std::uint8_t* p = image.Pixel(image.width / 2, image.height / 2);
        return p[0] == grey && p[1] == grey && p[2] == grey;
    }
    bool CentreIsBlack() { return CentreIs(0); }

    qvxtest::TempDir dir;
    qvx::ManualClock clock;
};

TEST_F(DeviceStep, EachStepShowsAFrameOfTheEmptyScene)
{
    EXPECT_EQ(g_direct3D->BackBufferWidth(), 800u);
    Paint();
    clock.Advance(5);
    EXPECT_FALSE(RunLoopPass());
    EXPECT_FALSE(CentreIs(0x7F));
    clock.Advance(15);
    EXPECT_TRUE(RunLoopPass());
    EXPECT_TRUE(CentreIs(0x7F)); // the frame's clear colour: nothing is in the scene
}

TEST_F(DeviceStep, ALostDeviceSkipsThePassAndAResetOneStepsAgain)
{
    d3d8test::SetDeviceLost(g_direct3D->device, true);
    clock.Advance(40);
    EXPECT_FALSE(RunLoopPass());
    EXPECT_FALSE(CheckDevice());
    d3d8test::SetDeviceLost(g_direct3D->device, false);
    // The first pass after the reset covers the whole time since the last read.
    EXPECT_TRUE(RunLoopPass());
    EXPECT_GT(g_frameStep, 1000u);
    EXPECT_TRUE(gfx::HasDevice());
}

TEST_F(DeviceStep, TheIntroFrameEndsWithoutAnIntroAndShutdownSaves)
{
    // A lost device keeps the intro going after half a second's rest, and
    // draws nothing.
    Paint();
    d3d8test::SetDeviceLost(g_direct3D->device, true);
    const DWORD before = timeGetTime();
    EXPECT_EQ(RunIntroFrame(17), 0);
    EXPECT_EQ(timeGetTime() - before, 500u);
    d3d8test::SetDeviceLost(g_direct3D->device, false);
    ASSERT_EQ(g_direct3D->device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // The next frame resets the device, clears the screen to black and shows
    // it; with no intro to play the forms end the intro.
    EXPECT_NE(RunIntroFrame(17), 0);
    EXPECT_EQ(g_direct3D->device->TestCooperativeLevel(), D3D_OK);
    Paint();
    EXPECT_NE(RunIntroFrame(17), 0);
    EXPECT_TRUE(CentreIsBlack());
    EXPECT_EQ(DestroyGraphicsAndPhysics(), S_OK);
    EXPECT_FALSE(gfx::HasDevice());
    EXPECT_NE(qvxtest::ReadFile(g_settingsPath).find("<Settings Fullscreen=\"0\""), std::string::npos);
}

} // namespace
