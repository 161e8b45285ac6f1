#pragma once
// How the device finds the SDL window behind a window handle. The window layer
// owns its windows; it installs a resolver at start-up. The window must have
// been created with SDL_WINDOW_OPENGL. A null handle (or no resolver) makes the
// device open a hidden window of its own, which is how tests and tools draw.
#include "platform/base/WinTypes.h"

struct SDL_Window;

namespace d3d8 {

using WindowResolver = SDL_Window* (*)(HWND window);
void SetWindowResolver(WindowResolver resolver);
SDL_Window* ResolveWindow(HWND window);

} // namespace d3d8
