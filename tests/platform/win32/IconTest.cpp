// Window icons: the shipped resources load with their drawn pixels, and a
// window of a class with an icon shows it to the window system.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/SdlWindow.h"
#include "platform/win32/WinIcon.h"
#include "platform/win32/WinMessageQueue.h"
#include "support/TestPaths.h"

// Last: X11's macros (None, Success, ...) would break the headers above.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Runs its tests from the data directory so that icon resources are found there, then returns to
// the previous directory so that other tests are unaffected.
class Icons : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        // The game's data root, where its icon resources are shipped.
        std::filesystem::current_path(qvxtest::DataDir().parent_path().parent_path() / "data");
    }
    void TearDown() override
    {
        // Also runs after a failed assertion, so a window left open by an aborted test does not
        // reach the next one.
        qvx::DestroyAllWindows();
        std::filesystem::current_path(m_previous);
    }

    // Returns the icon's pixels row by row and sets width and height to its real size.
    static std::vector<std::uint32_t> Pixels(HICON icon, int& width, int& height)
    {
        // Room for icons up to 64 by 64; the vector is cut to the reported size after the read.
        std::vector<std::uint32_t> pixels(64 * 64);
        EXPECT_TRUE(qvx::ReadIconPixels(icon, width, height, pixels.data(), static_cast<int>(pixels.size())));
        pixels.resize(std::size_t(width) * std::size_t(height));
        return pixels;
    }

    std::filesystem::path m_previous;
};

TEST_F(Icons, TheShippedResourcesHoldTheDrawnIcon)
{
    const HICON large = LoadIconA(nullptr, MAKEINTRESOURCEA(107));
    const HICON small = LoadIconA(nullptr, MAKEINTRESOURCEA(108));
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(107)), large) << "a resource loads once";
    // An unknown number and a textual name both yield null instead of a substitute icon.
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(999)), nullptr);
    EXPECT_EQ(LoadIconA(nullptr, "named"), nullptr);

    int width = 0, height = 0;
    auto pixels = Pixels(large, width, height);
    ASSERT_EQ(width, 32);
    ASSERT_EQ(height, 32);
    // The top byte of a pixel is its alpha, so zero means fully transparent.
    EXPECT_EQ(pixels[0] >> 24, 0u) << "transparent corner";
    // The index is row * width + column: 17 * 32 + 16 = 560 is row 17, column 16.
    EXPECT_EQ(pixels[17 * 32 + 16], 0xFFF4F4F4u) << "the ball";
    EXPECT_EQ(pixels[5 * 32 + 3], 0xFFE04030u) << "the first brick, top left";
    EXPECT_EQ(pixels[26 * 32 + 16], 0xFF9098A8u) << "the bat, at the bottom";
    pixels = Pixels(small, width, height);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
    EXPECT_EQ(pixels[8 * 16 + 8], 0xFFF4F4F4u);
}

// The icon reaches the window system: X11's _NET_WM_ICON of the window holds
// its size and pixels.
TEST_F(Icons, AWindowOfAClassWithAnIconShowsIt)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display";
    // Copied into a string because the pointer from getenv may stop being valid once setenv
    // changes the variable.
    const std::string previousDriver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    qvx::DestroyAllWindows();
    // SDL reads this variable when its video subsystem starts, so it has to be set before the
    // window is created.
    setenv("SDL_VIDEODRIVER", "x11", 1);

    WNDCLASSEXA cls;
    cls.lpfnWndProc = &DefWindowProcA;
    cls.lpszClassName = "IconClass";
    cls.hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(107));
    cls.hIconSm = LoadIconA(nullptr, MAKEINTRESOURCEA(108));
    ASSERT_NE(RegisterClassExA(&cls), 0);
    HWND window = CreateWindowExA(0, "IconClass", "icon", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(qvx::GetWindowIcon(window), cls.hIcon) << "the large icon stands for both";

    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo checks this version to know which structure layout the caller was built
    // with, so it must be filled in first.
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(qvx::GetSdlWindow(window), &info));
    // The x11 member of the union is meaningful only under this subsystem, so it is checked before
    // the display is read.
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    Display* display = info.info.x11.display;
    // Waits until the X server has handled the requests sent so far, so that the property is in
    // place when queried.
    XSync(display, False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length limit counts 32-bit units; 4096 leaves ample room for the 2 + 32 * 32 = 1026
    // values of this icon.
    ASSERT_EQ(XGetWindowProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_ICON", False), 0, 4096,
                                 False, XA_CARDINAL, &type, &format, &count, &after, &data),
              Success);
    ASSERT_NE(data, nullptr);
    // Xlib delivers 32-bit property items as an array of long, which is 64 bits wide on 64-bit
    // Linux, so a 32-bit pointer would step wrongly.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    ASSERT_GE(count, 2u + 32u * 32u);
    EXPECT_EQ(values[0], 32u);
    EXPECT_EQ(values[1], 32u);
    // Skips the width and height, then indexes as above; the mask keeps the 32 bits that hold the
    // colour.
    EXPECT_EQ(values[2 + 17 * 32 + 16] & 0xFFFFFFFFu, 0xFFF4F4F4u);
    // Xlib allocated the property data, so it must be freed with XFree.
    XFree(data);

    // The X11 window goes away before the driver setting is put back.
    qvx::DestroyAllWindows();
    if (previousDriver.empty())
        unsetenv("SDL_VIDEODRIVER");
    else
        setenv("SDL_VIDEODRIVER", previousDriver.c_str(), 1);
}

} // namespace
