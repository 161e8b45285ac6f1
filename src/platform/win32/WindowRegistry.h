#pragma once
// Shared by the window and message-queue code of this layer: the windows that
// exist, by handle, and the input fed from SDL events.
#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/win32/WinMessages.h"
#include "platform/win32/WinWindow.h"

namespace qvx::win32 {

struct WindowRecord {
    HWND handle = nullptr;
    SDL_Window* sdl = nullptr;
    std::string className;
    WNDPROC proc = nullptr;
    UINT classStyle = 0;
    HICON icon = nullptr;
    bool focused = false;
};

// Null for unknown handles.
WindowRecord* FindWindowRecord(HWND window);
WindowRecord* FindWindowBySdlId(std::uint32_t id);

// Every window, in creation order, for close requests.
void CollectWindows(HWND* out, int capacity, int& count);

// The system mouse's feed: the pump adds movement and wheel notches of the
// focused window and keeps the button states; a read takes the sums.
struct MouseFeed {
    long dx = 0;
    long dy = 0;
    long wheel = 0;
    unsigned char buttons[8] = {};
};
MouseFeed& Mouse();

} // namespace qvx::win32
