/*
 * Keeps one process-wide resolver and answers null when it or the handle is missing.
 */
#include "platform/d3d8/D3D8Window.h"

namespace d3d8 {

namespace {
WindowResolver g_resolver = nullptr;
}

void SetWindowResolver(WindowResolver resolver) { g_resolver = resolver; }

SDL_Window* ResolveWindow(HWND window) { return g_resolver && window ? g_resolver(window) : nullptr; }

} // namespace d3d8
