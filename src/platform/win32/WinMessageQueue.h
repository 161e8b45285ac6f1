#pragma once
// The message queue: input and window events become Windows-shaped messages
// for the window they belong to, queued in the order they happened.
#include "platform/base/WinTypes.h"
#include "platform/win32/WinMessages.h"

// Takes the next message for the window (any window of the thread when null)
// whose number lies in [filterMin, filterMax] (both 0 = every message).
// WM_QUIT comes once every posted message before it has been taken.
BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);

// Blocks until a message is waiting (or a close request arrives).
BOOL WaitMessage();

// Turns key presses that stand for characters the text input does not
// deliver (Backspace, Tab, Return, Escape) into WM_CHAR messages.
BOOL TranslateMessage(const MSG* msg);

// Calls the window procedure of the message's window; 0 without one.
LRESULT DispatchMessageA(const MSG* msg);

// Queues a message; a null window makes it a thread message.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Calls the window procedure at once.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// WM_QUIT with the exit code, after the messages already posted.
void PostQuitMessage(int exitCode);

// WM_CLOSE destroys the window; every other message returns 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace qvx {

// A close request from outside the message loop (a signal handler): the next
// pass of the pump sends WM_CLOSE to every window. Async-signal-safe.
void RequestCloseAllWindows();

// Runs at each pump, on the main thread, before the queue is read; the
// single-instance listener uses it to hear a second start.
using PumpHook = void (*)();
void SetPumpHook(PumpHook hook);

// Drops every queued message and the pending quit (between tests).
void ClearMessageQueue();

// The character typed by the WM_KEYDOWN of virtualKey that DispatchMessageA is
// handing to a window procedure right now, 0 when that key typed nothing or
// no such message is being dispatched.
char16_t TypedCharacter(UINT virtualKey);

} // namespace qvx
