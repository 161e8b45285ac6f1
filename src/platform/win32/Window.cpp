/*
 * Provides part of the Windows windowing API on top of SDL2. A registered class supplies a name,
 * procedure, style and icons; creating a window copies these into a record in g_windows, which
 * later calls search by handle to reach the SDL window. Messages go to the window procedure
 * through SendMessageA and PostMessageA. SDL video starts on demand in EnsureVideo, and a class
 * has to be registered before a window of it can be created.
 */
#include <SDL.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/win32/SdlWindow.h"
#include "platform/win32/WinIcon.h"
#include "platform/win32/WinMessageQueue.h"
#include "platform/win32/WinWindow.h"
#include "platform/win32/WindowRegistry.h"

namespace {

struct WindowClass {
    std::string name;
    WNDPROC proc = nullptr;
    UINT style = 0;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
};

std::vector<WindowClass> g_classes;
// Owns the records but not their SDL windows, which DestroyWindow frees separately. Holding
// pointers keeps a record's address stable while the vector grows; erasing its entry frees it.
std::vector<std::unique_ptr<qvx::win32::WindowRecord>> g_windows;
// Goes up by 0x10 per window and is never wound back, so the first handles are 0x10000 and 0x10010
// and a destroyed window's handle no longer matches a record.
std::uintptr_t g_nextHandle = 0x10000;
// A fixed handle value that no created window gets.
HWND const kDesktop = reinterpret_cast<HWND>(std::uintptr_t(0x10));

// The result points into g_classes, so registering or unregistering a class can invalidate it.
// Names are compared case-sensitively.
WindowClass* FindClass(const char* name)
{
    if (!name)
        return nullptr;
    for (auto& c : g_classes)
        if (c.name == name)
            return &c;
    return nullptr;
}

} // namespace

namespace qvx {

bool EnsureVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    // SDL reads this hint while it starts, so it has to be set before SDL_InitSubSystem.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A borderless game window must not vanish when it loses focus in full screen.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
}

SDL_Window* GetSdlWindow(HWND window)
{
    auto* record = win32::FindWindowRecord(window);
    return record ? record->sdl : nullptr;
}

bool SetWindowFullscreen(HWND window, bool fullscreen)
{
    SDL_Window* sdl = GetSdlWindow(window);
    if (!sdl)
        return false;
    return SDL_SetWindowFullscreen(sdl, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

HICON GetWindowIcon(HWND window)
{
    auto* record = win32::FindWindowRecord(window);
    return record ? record->icon : nullptr;
}

// Reads the record's flag, not SDL's state; ShowWindow can set it before SDL has reported any
// focus.
bool WindowHasFocus(HWND window)
{
    auto* record = win32::FindWindowRecord(window);
    return record && record->focused;
}

bool SetRelativeMouseMode(HWND window, bool relative)
{
    if (!win32::FindWindowRecord(window))
        return false;
    if ((SDL_GetRelativeMouseMode() == SDL_TRUE) == relative)
        return true;
    return SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE) == 0;
}

// Takes the newest window first and looks at the vector afresh each time, because DestroyWindow
// erases from it and runs the window procedure. Classes, icons and queued messages go only after
// the last WM_DESTROY has been delivered, and SDL is shut down last.
void DestroyAllWindows()
{
    while (!g_windows.empty())
        DestroyWindow(g_windows.back()->handle);
    g_classes.clear();
    FreeIcons();
    ClearMessageQueue();
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

namespace win32 {

WindowRecord* FindWindowRecord(HWND window)
{
    for (auto& w : g_windows)
        if (w->handle == window)
            return w.get();
    return nullptr;
}

WindowRecord* FindWindowBySdlId(std::uint32_t id)
{
    for (auto& w : g_windows)
        if (w->sdl && SDL_GetWindowID(w->sdl) == id)
            return w.get();
    return nullptr;
}

// Copies handles out, so the caller can destroy windows while going through them. Windows past
// capacity are left out: with room for 2 and 3 windows, the two oldest are returned.
void CollectWindows(HWND* out, int capacity, int& count)
{
    count = 0;
    for (auto& w : g_windows)
        if (count < capacity)
            out[count++] = w->handle;
}

MouseFeed& Mouse()
{
    static MouseFeed feed;
    return feed;
}

} // namespace win32
} // namespace qvx

// The result is the class count after adding, so the first class gets 1; nothing here looks a
// class up by that number.
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass)
{
    if (!windowClass || !windowClass->lpszClassName || !*windowClass->lpszClassName || FindClass(windowClass->lpszClassName))
        return 0;
    g_classes.push_back({windowClass->lpszClassName, windowClass->lpfnWndProc, windowClass->style, windowClass->hIcon,
                         windowClass->hIconSm});
    return static_cast<ATOM>(g_classes.size());
}

// Existing windows keep working, since each record holds its own copy of the name, procedure and
// style.
BOOL UnregisterClassA(const char* className, HINSTANCE)
{
    auto it = std::find_if(g_classes.begin(), g_classes.end(), [&](const WindowClass& c) { return className && c.name == className; });
    if (it == g_classes.end())
        return FALSE;
    g_classes.erase(it);
    return TRUE;
}

HWND CreateWindowExA(DWORD, const char* className, const char* title, DWORD style, int x, int y, int width,
                     int height, HWND, void*, HINSTANCE, void*)
{
    WindowClass* cls = FindClass(className);
    if (!cls || width <= 0 || height <= 0 || !qvx::EnsureVideo())
        return nullptr;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (style & WS_POPUP)
        flags |= SDL_WINDOW_BORDERLESS;
    // The device layer draws with GL into this window; the visual (and so the
    // depth and stencil bits) is chosen when the window is made.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", x, y, width, height, flags | SDL_WINDOW_OPENGL);
    // If no window can be made with OpenGL support, a plain one is tried with the same geometry.
    if (!sdl)
        sdl = SDL_CreateWindow(title ? title : "", x, y, width, height, flags);
    if (!sdl)
        return nullptr;
    auto record = std::make_unique<qvx::win32::WindowRecord>();
    record->handle = reinterpret_cast<HWND>(g_nextHandle);
    g_nextHandle += 0x10;
    record->sdl = sdl;
    record->className = cls->name;
    record->proc = cls->proc;
    record->classStyle = cls->style;
    // The system keeps one icon per window here and scales it for its task
    // bar and title: the large one serves both, the small one stands in.
    const HICON icon = cls->icon ? cls->icon : cls->smallIcon;
    if (qvx::ShowIconOnWindow(sdl, icon))
        record->icon = icon;
    HWND handle = record->handle;
    // The record has to be in the list before WM_CREATE, so that calls the procedure makes with
    // its new handle find the window. The procedure's answer is not looked at.
    g_windows.push_back(std::move(record));
    SendMessageA(handle, WM_CREATE, 0, 0);
    if (style & WS_VISIBLE)
        ShowWindow(handle, SW_SHOW);
    return handle;
}

BOOL DestroyWindow(HWND window)
{
    auto* record = qvx::win32::FindWindowRecord(window);
    if (!record)
        return FALSE;
    SendMessageA(window, WM_DESTROY, 0, 0);
    // The procedure may have destroyed the window itself.
    auto it = std::find_if(g_windows.begin(), g_windows.end(), [&](const auto& w) { return w->handle == window; });
    if (it == g_windows.end())
        return TRUE;
    SDL_Window* sdl = (*it)->sdl;
    g_windows.erase(it);
    // Relative mode is global in SDL, so destroying any window turns it off and gives the pointer
    // back.
    if (SDL_GetRelativeMouseMode())
        SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_DestroyWindow(sdl);
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    return qvx::win32::FindWindowRecord(window) ? TRUE : FALSE;
}

// Returns whether the window was visible before the call, not whether the command worked.
BOOL ShowWindow(HWND window, int command)
{
    auto* record = qvx::win32::FindWindowRecord(window);
    if (!record)
        return FALSE;
    const bool wasVisible = (SDL_GetWindowFlags(record->sdl) & SDL_WINDOW_SHOWN) != 0;
    switch (command) {
    case SW_HIDE:
        SDL_HideWindow(record->sdl);
        break;
    case SW_SHOWMAXIMIZED:
        SDL_ShowWindow(record->sdl);
        SDL_MaximizeWindow(record->sdl);
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        SDL_ShowWindow(record->sdl);
        SDL_MinimizeWindow(record->sdl);
        break;
    case SW_RESTORE:
        SDL_ShowWindow(record->sdl);
        SDL_RestoreWindow(record->sdl);
        break;
    default:
        SDL_ShowWindow(record->sdl);
        break;
    }
    // Showing a window the first time activates it, as it does on Windows; a
    // desktop without a window manager never reports the focus otherwise.
    const bool activates = command != SW_HIDE && command != SW_SHOWMINIMIZED && command != SW_MINIMIZE;
    // Setting the flag first keeps a second ShowWindow from posting another WM_ACTIVATE. The
    // message is posted, not sent, so the procedure does not run inside this call.
    if (!wasVisible && activates && !record->focused) {
        record->focused = true;
        PostMessageA(window, WM_ACTIVATE, WA_ACTIVE, 0);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window)
{
    return qvx::win32::FindWindowRecord(window) ? TRUE : FALSE;
}

BOOL SetForegroundWindow(HWND window)
{
    auto* record = qvx::win32::FindWindowRecord(window);
    if (!record)
        return FALSE;
    SDL_RaiseWindow(record->sdl);
    return TRUE;
}

HWND SetActiveWindow(HWND window)
{
    HWND previous = GetForegroundWindow();
    SetForegroundWindow(window);
    return previous;
}

HWND SetFocus(HWND window)
{
    HWND previous = GetForegroundWindow();
    if (auto* record = qvx::win32::FindWindowRecord(window))
        SDL_SetWindowInputFocus(record->sdl);
    return previous;
}

HWND GetForegroundWindow()
{
    for (auto& w : g_windows)
        if (w->focused)
            return w->handle;
    return nullptr;
}

BOOL SetWindowTextA(HWND window, const char* title)
{
    auto* record = qvx::win32::FindWindowRecord(window);
    if (!record)
        return FALSE;
    SDL_SetWindowTitle(record->sdl, title ? title : "");
    return TRUE;
}

// A null argument matches anything, so two nulls give the oldest window. Titles are read from SDL,
// so a change made by SetWindowTextA counts.
HWND FindWindowA(const char* className, const char* title)
{
    for (auto& w : g_windows) {
        if (className && w->className != className)
            continue;
        if (title && std::string(SDL_GetWindowTitle(w->sdl)) != title)
            continue;
        return w->handle;
    }
    return nullptr;
}

HWND GetDesktopWindow()
{
    return kDesktop;
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    if (!rect)
        return FALSE;
    if (window == kDesktop) {
        if (!qvx::EnsureVideo())
            return FALSE;
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
            return FALSE;
        *rect = RECT{0, 0, mode.w, mode.h};
        return TRUE;
    }
    auto* record = qvx::win32::FindWindowRecord(window);
    if (!record)
        return FALSE;
    int x = 0, y = 0, w = 0, h = 0;
    // SDL's position and size leave out caption and border, so this is the client area in screen
    // coordinates: a window at (100, 50) of 800 by 600 gives {100, 50, 900, 650}.
    SDL_GetWindowPosition(record->sdl, &x, &y);
    SDL_GetWindowSize(record->sdl, &w, &h);
    *rect = RECT{x, y, x + w, y + h};
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    if (!GetWindowRect(window, rect))
        return FALSE;
    // Width and height are worked out before the corner is cleared: {100, 50, 900, 650} becomes
    // {0, 0, 800, 600}.
    rect->right -= rect->left;
    rect->bottom -= rect->top;
    rect->left = rect->top = 0;
    return TRUE;
}

BOOL GetCursorPos(POINT* point)
{
    if (!point || !qvx::EnsureVideo())
        return FALSE;
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    *point = POINT{x, y};
    return TRUE;
}

// Relies on GetWindowRect giving the client area's corner: for a window at (100, 50), screen point
// (150, 80) becomes (50, 30).
BOOL ScreenToClient(HWND window, POINT* point)
{
    RECT rect;
    if (!point || window == kDesktop || !GetWindowRect(window, &rect))
        return FALSE;
    point->x -= rect.left;
    point->y -= rect.top;
    return TRUE;
}

HINSTANCE GetModuleHandleA(const char*)
{
    static char module;
    return reinterpret_cast<HINSTANCE>(&module);
}
