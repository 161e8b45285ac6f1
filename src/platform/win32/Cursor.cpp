/*
 * Keeps a running show count; SDL shows the pointer while it is not negative.
 */
#include <SDL.h>

#include "platform/win32/WinCursor.h"

namespace {
int g_showCount = 0;
}

int ShowCursor(BOOL show)
{
    g_showCount += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(g_showCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return g_showCount;
}
