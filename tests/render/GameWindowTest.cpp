// The device on a window made by the window layer: drawing and presenting into
// it, and the loss of a full-screen device while its window is hidden.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/d3d8/D3D8Window.h"
#include "platform/win32/SdlWindow.h"
#include "platform/win32/WinMessageQueue.h"
#include "platform/win32/WinWindow.h"
#include "render/CDirect3D.h"

namespace {

LRESULT Procedure(HWND window, UINT message, WPARAM w, LPARAM l) { return DefWindowProcA(window, message, w, l); }

// Builds a real window and a Direct3D object on it, but leaves the device to each test, which
// picks windowed or full screen.
class GameWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The device layer gets from a window handle to its SDL window through this function, so
        // it is set before any device is made and taken away after the device is gone.
        d3d8::SetWindowResolver(qvx::GetSdlWindow);
        d3d8test::SetAdapterModes(rendertest::StandardModes());
        WNDCLASSEXA cls;
        cls.lpfnWndProc = Procedure;
        cls.lpszClassName = "QvxDeviceTest";
        RegisterClassExA(&cls);
        window = CreateWindowExA(0, "QvxDeviceTest", "device", 0, 0, 0, 320, 240, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(direct3D.Create(true), S_OK);
        ASSERT_EQ(direct3D.EnumerateModes(0), S_OK);
    }
    void TearDown() override
    {
        // The device goes before the window it draws into.
        direct3D.Release();
        // TearDown also runs when an assertion in SetUp failed, and the window may then be null.
        if (window)
            DestroyWindow(window);
        UnregisterClassA("QvxDeviceTest", nullptr);
        d3d8::SetWindowResolver(nullptr);
        d3d8test::ResetAdapter();
    }
    HWND window = nullptr;
    CDirect3D direct3D;
};

TEST_F(GameWindow, WindowedDeviceTakesTheClientSizeAndPresents)
{
    ASSERT_EQ(direct3D.CreateDevice(window, false, 0), S_OK);
    // A windowed back buffer follows the window, 320 by 240, and not one of the adapter's modes.
    EXPECT_EQ(direct3D.BackBufferWidth(), 320u);
    EXPECT_EQ(direct3D.BackBufferHeight(), 240u);
    IDirect3DDevice8* device = direct3D.device;
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF204060, 1.0f, 0),
              D3D_OK);
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(device->EndScene(), D3D_OK);
    // The window is as large as the back buffer: it is the back buffer, and Present copies nothing.
    EXPECT_TRUE(d3d8test::DrawsIntoWindow(device));
    // The clear colour 0xFF204060 holds alpha, red, green and blue from the top byte down, hence
    // 0x20, 0x40 and 0x60.
    EXPECT_EQ(rendertest::PixelAt(device, 100, 100), (std::vector<int>{0x20, 0x40, 0x60}));
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The picture must outlast Present, since no copy was made and the window itself holds the
    // pixels.
    EXPECT_EQ(rendertest::PixelAt(device, 100, 100), (std::vector<int>{0x20, 0x40, 0x60}));
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
}

TEST_F(GameWindow, FullScreenDeviceIsLostWhileItsWindowIsHidden)
{
    ASSERT_EQ(direct3D.CreateDevice(window, true, 0), S_OK);
    IDirect3DDevice8* device = direct3D.device;
    // Full screen takes its size from the display mode, so the width is 800 although the window
    // was made 320 wide.
    EXPECT_EQ(direct3D.BackBufferWidth(), 800u);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    // Hiding the window stands for the player switching away. The device is lost for as long as it
    // is hidden, and Present reports the same loss instead of drawing.
    ShowWindow(window, SW_HIDE);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    ShowWindow(window, SW_SHOW);
    // Showing the window only makes a reset possible; drawing works again after Reset has
    // succeeded.
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(direct3D.Reset(nullptr, nullptr), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

} // namespace
