#pragma once
// For the layers beneath the game that draw into the window (the device
// layer makes its GL context on it): the SDL window behind a window handle.
#include "platform/base/WinTypes.h"
#include "platform/win32/WinWindow.h"

struct SDL_Window;

namespace qvx {

// Null for an unknown handle or the desktop.
SDL_Window* GetSdlWindow(HWND window);

// Starts SDL's video and event subsystems once (SDL's own signal handlers
// stay off: the game handles SIGTERM and SIGINT itself). False when there is
// no video driver.
bool EnsureVideo();

// Shows a loaded icon as the window's icon; false for an unknown icon.
bool ShowIconOnWindow(SDL_Window* window, HICON icon);

} // namespace qvx
