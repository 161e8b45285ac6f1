// The game's typed characters: a window procedure handling a key-down asks
// VirtualKeyToChar and gets what the platform's text input typed for it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/KeyboardText.h"
#include "foundation/VirtualKeyText.h"
#include "platform/win32/SdlWindow.h"
#include "platform/win32/WinMessageQueue.h"
#include "platform/win32/WinWindow.h"

namespace {

// Gets one entry for each WM_KEYDOWN in dispatch order, so the comparison at the end also catches
// a lost, doubled or swapped character.
std::vector<char16_t> g_typed;

LRESULT TypingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Bits 16 to 23 of a key-down's lParam hold the scan code, which the shift and the 0xFF mask
    // cut out.
    if (message == WM_KEYDOWN)
        g_typed.push_back(VirtualKeyToChar(static_cast<UINT>(wParam), static_cast<UINT>(lParam >> 16) & 0xFF, nullptr));
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(KeyboardText, KeyDownsTypeWhatTheLayoutGives)
{
    WNDCLASSEXA cls;
    cls.lpfnWndProc = &TypingProc;
    cls.lpszClassName = "TypingClass";
    ASSERT_NE(RegisterClassExA(&cls), 0);
    HWND window = CreateWindowExA(0, "TypingClass", "typing", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Creating the window may queue events of its own. They are dropped from SDL's queue and from
    // the message queue, so that only the keys pushed below are typed.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    qvx::ClearMessageQueue();
    ConnectKeyboardText();

    const Uint32 id = SDL_GetWindowID(qvx::GetSdlWindow(window));
    auto key = [id](SDL_Keycode sym, SDL_Scancode scancode) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = id;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        SDL_PushEvent(&e);
    };
    auto text = [id](const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = id;
        std::strcpy(e.text.text, utf8);
        SDL_PushEvent(&e);
    };
    // Each text event directly follows the key-down it belongs to; the order is what pairs them.
    key(SDLK_2, SDL_SCANCODE_2);
    text("\"");
    key(SDLK_q, SDL_SCANCODE_Q);
    text("@"); // AltGr+Q
    key(0xDF, SDL_SCANCODE_MINUS); // German sharp s: no code of ours, still typed
    // The two UTF-8 bytes C3 9F decode to the single character 0x00DF.
    text("\xC3\x9F");
    // Return has no text event, yet it must still give 13, the carriage return.
    key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_EQ(g_typed, (std::vector<char16_t>{u'"', u'@', 0x00DF, 13}));
    SetKeyTextSource(nullptr);
    SetKeyboardStateSource(nullptr);
    qvx::DestroyAllWindows();
}

} // namespace
