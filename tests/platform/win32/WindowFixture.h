/*
 * Gives each test a fresh 64 by 48 popup window, ways to feed it SDL events, and two places to see
 * the window messages that result. The Push helpers queue SDL events addressed to that window;
 * TakeAll drains what PeekMessageA hands out, while messages that reach the window procedure are
 * recorded in the static s_seen. SetUp clears both after creation, so a test starts with nothing
 * left from making the window.
 */
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/win32/SdlWindow.h"
#include "platform/win32/WinMessageQueue.h"
#include "platform/win32/WinWindow.h"

// One window of a registered class whose procedure records every message.
class WindowFixture : public ::testing::Test {
protected:
    // Static because a window procedure is a plain function with no fixture object to write to. It
    // outlives each test, so SetUp has to empty it.
    static inline std::vector<MSG> s_seen;

    static LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        MSG msg;
        msg.hwnd = window;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        // What the procedure can learn of the character its key-down typed.
        msg.keyText = message == WM_KEYDOWN ? qvx::TypedCharacter(static_cast<UINT>(wParam)) : 0;
        s_seen.push_back(msg);
        return DefWindowProcA(window, message, wParam, lParam);
    }

    void SetUp() override
    {
        s_seen.clear();
        WNDCLASSEXA cls;
        cls.style = CS_DBLCLKS;
        cls.lpfnWndProc = &RecordingProc;
        cls.lpszClassName = "TestClass";
        ASSERT_NE(RegisterClassExA(&cls), 0);
        window = CreateWindowExA(0, "TestClass", "test", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // Pump first, so that events still pending from the window's creation are in the queue
        // when it is flushed.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        qvx::ClearMessageQueue();
        s_seen.clear();
    }

    void TearDown() override { qvx::DestroyAllWindows(); }

    Uint32 WindowId() const { return SDL_GetWindowID(qvx::GetSdlWindow(window)); }

    void PushWindowEvent(Uint8 event)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = WindowId();
        e.window.event = event;
        SDL_PushEvent(&e);
    }

    void PushText(const char* utf8)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = WindowId();
        // The event starts zeroed and the last byte is never written, so the text stays
        // terminated; longer text is cut off.
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    }

    void PushKey(SDL_Keycode key, bool down, bool repeat = false, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = WindowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = key;
        // Without an explicit scancode it is looked up from the key code through SDL's current
        // layout.
        e.key.keysym.scancode = scancode != SDL_SCANCODE_UNKNOWN ? scancode : SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&e);
    }

    // Every message waiting now, removed from the queue.
    std::vector<MSG> TakeAll()
    {
        std::vector<MSG> out;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            out.push_back(msg);
        return out;
    }

    HWND window = nullptr;
};
