#pragma once
// Window classes and windows, Windows-shaped, on SDL2 windows. A window is
// created hidden and appears at ShowWindow; its messages reach the class's
// window procedure through DispatchMessage and SendMessage.
#include <string>

#include "platform/base/WinTypes.h"
#include "platform/win32/WinMessages.h"

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
struct HICON__;
using HICON = HICON__*;
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

// Window styles.
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_VISIBLE = 0x10000000u;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000u;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

constexpr int COLOR_WINDOW = 5;

struct WNDCLASSEXA {
    UINT cbSize = sizeof(WNDCLASSEXA);
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
    HICON hIconSm = nullptr;
};

// Registers a class by name; 0 when the name is missing or already taken.
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
BOOL UnregisterClassA(const char* className, HINSTANCE instance);

// Creates a window of a registered class; null when the class is unknown or
// the system cannot make a window. WS_POPUP makes a window without a caption
// or border. The window starts hidden unless WS_VISIBLE is given; WM_CREATE
// reaches the window procedure before this returns.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style,
                     int x, int y, int width, int height, HWND parent, void* menu,
                     HINSTANCE instance, void* param);

// Sends WM_DESTROY to the window procedure, then destroys the window.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);
BOOL SetForegroundWindow(HWND window);
HWND SetActiveWindow(HWND window);
HWND SetFocus(HWND window);
HWND GetForegroundWindow();
BOOL SetWindowTextA(HWND window, const char* title);

// The window of that class (and title, when one is given) in this process;
// null when there is none. The running game in another process is found
// through the single-instance lock (SingleInstance.h).
HWND FindWindowA(const char* className, const char* title);

// The desktop stands for the primary display: its rectangle is the display's
// current mode, at (0, 0).
HWND GetDesktopWindow();
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
// The system pointer in screen coordinates, and a screen point made relative
// to the window's client area.
BOOL GetCursorPos(POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);

// The process's module handle (any non-null value; nothing reads it).
HINSTANCE GetModuleHandleA(const char* name);

namespace qvx {

// Desktop full screen on or off for the window (the display mode is left as
// it is). True when the system accepted the change.
bool SetWindowFullscreen(HWND window, bool fullscreen);

// True while the window has the keyboard focus.
bool WindowHasFocus(HWND window);

// Relative mouse mode: the pointer is hidden and held in the window, and
// movement keeps coming at the screen edge. Used while the bat follows the
// mouse; the forms need the absolute pointer.
bool SetRelativeMouseMode(HWND window, bool relative);

// Destroys every window and shuts the window system down (at exit and
// between tests).
void DestroyAllWindows();

} // namespace qvx
