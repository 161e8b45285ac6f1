/*
 * Turns SDL events into Windows-shaped messages, keeps them in one deque and hands them to window
 * procedures. Pump runs inside PeekMessageA and WaitMessage: it drains SDL's queue through
 * TranslateEvent, which updates the shared key and mouse state and posts messages. The caller
 * takes a message, may pass it to TranslateMessage, and gives it to DispatchMessageA, which calls
 * the window's procedure. Quitting is a flag beside the deque, so it surfaces only when no queued
 * message matches. Apart from the atomic close request, the state here has no locking.
 */
#include <SDL.h>

#include <atomic>
#include <deque>

#include "platform/runtime/Clock.h"
#include "platform/runtime/WideText.h"
#include "platform/win32/KeyMap.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessageQueue.h"
#include "platform/win32/WinWindow.h"
#include "platform/win32/WindowRegistry.h"

namespace {

std::deque<MSG> g_queue;
bool g_quitPending = false;
int g_quitCode = 0;
std::atomic<bool> g_closeRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the close request is set from a signal handler");
qvx::PumpHook g_pumpHook = nullptr;

// The key-down being dispatched, for the character it typed.
struct DispatchedKey {
    UINT virtualKey = 0;
    char16_t text = 0;
};
DispatchedKey g_dispatchedKey;

using qvx::win32::WindowRecord;

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam, char16_t keyText = 0)
{
    MSG msg;
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = timeGetTime();
    msg.keyText = keyText;
    g_queue.push_back(msg);
}

void PostCharacters(HWND window, const std::u16string& text)
{
    for (char16_t unit : text)
        Post(window, WM_CHAR, unit, 1);
}

// SDL delivers what a key typed under the current layout as a text event
// right after the key's own event: take it along when it is there.
std::u16string TextOfKeyDown(Uint32 windowId)
{
    SDL_Event next;
    // Peeks at the very front of SDL's queue without removing anything, so a text event behind
    // some other event is not credited to this key.
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 || next.type != SDL_TEXTINPUT ||
        next.text.windowID != windowId)
        return {};
    // The first text event in the queue is the one just seen at its front, so this removes exactly
    // that one.
    SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    return qvx::ToWide(next.text.text);
}

// The window an event belongs to; events without one go to the focused
// window, else to the first window.
WindowRecord* TargetWindow(Uint32 windowId)
{
    if (windowId)
        if (auto* record = qvx::win32::FindWindowBySdlId(windowId))
            return record;
    // Only the first 16 windows are considered.
    HWND windows[16];
    int count = 0;
    qvx::win32::CollectWindows(windows, 16, count);
    WindowRecord* first = nullptr;
    for (int i = 0; i < count; ++i) {
        auto* record = qvx::win32::FindWindowRecord(windows[i]);
        if (record && record->focused)
            return record;
        if (!first)
            first = record;
    }
    return first;
}

WPARAM MouseKeyFlags()
{
    const auto& mouse = qvx::win32::Mouse();
    WPARAM flags = 0;
    if (mouse.buttons[0])
        flags |= MK_LBUTTON;
    if (mouse.buttons[1])
        flags |= MK_RBUTTON;
    if (mouse.buttons[2])
        flags |= MK_MBUTTON;
    // The high-order bit alone means held; bit 0 is the toggle and must not count.
    if (GetKeyState(VK_SHIFT) & 0x8000)
        flags |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) & 0x8000)
        flags |= MK_CONTROL;
    return flags;
}

// SDL's button number to DirectInput's button index (left, right, middle, ...).
int ButtonIndex(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
    }
}

UINT GenericKey(UINT vk)
{
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return vk;
    }
}

void ReleaseInput()
{
    qvx::ReleaseAllKeys();
    auto& mouse = qvx::win32::Mouse();
    for (auto& b : mouse.buttons)
        b = 0;
    // Motion and wheel travel not yet read is dropped too, so none of it carries over to the next
    // focus.
    mouse.dx = mouse.dy = mouse.wheel = 0;
}

void TranslateWindowEvent(const SDL_WindowEvent& e)
{
    WindowRecord* record = qvx::win32::FindWindowBySdlId(e.windowID);
    if (!record)
        return;
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // The flag lets one WM_ACTIVATE through per real change, even if SDL repeats the event.
        if (!record->focused) {
            record->focused = true;
            Post(record->handle, WM_ACTIVATE, WA_ACTIVE, 0);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (record->focused) {
            record->focused = false;
            ReleaseInput();
            Post(record->handle, WM_ACTIVATE, WA_INACTIVE, 0);
        }
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Post(record->handle, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        Post(record->handle, WM_SIZE, 0, MAKELPARAM(e.data1, e.data2));
        break;
    default:
        break;
    }
}

void TranslateKey(const SDL_KeyboardEvent& e)
{
    WindowRecord* record = TargetWindow(e.windowID);
    const UINT vk = qvx::win32::VirtualKeyFromSdl(e.keysym.sym, e.keysym.scancode);
    // A key without a code of its own still types: its text comes as
    // VK_PACKET key-downs.
    if (!vk)
        return;
    const bool down = e.type == SDL_KEYDOWN;
    // The text has to leave SDL's queue here; otherwise TranslateText would deliver it a second
    // time as VK_PACKET.
    const std::u16string text = down ? TextOfKeyDown(e.windowID) : std::u16string();
    // The key state changes when the event is translated, not when its message is taken, so it can
    // run ahead of messages still queued.
    qvx::SetKeyHeld(vk, down);
    if (!record)
        return;
    // Layout of lParam: repeat count 1 in the low word, the low byte of SDL's scancode in bits
    // 16-23, bit 30 for a key that was already down, bit 31 for a release. SDL's scancode 4 (the A
    // key) gives 0x00040001 when pressed, 0x40040001 when repeated and 0xC0040001 when released.
    std::uintptr_t bits = 1 | (std::uintptr_t(e.keysym.scancode & 0xFF) << 16);
    if (!down)
        bits |= (std::uintptr_t(1) << 30) | (std::uintptr_t(1) << 31);
    else if (e.repeat)
        bits |= std::uintptr_t(1) << 30;
    // The message names the generic key, while SetKeyHeld above was given the left or right one.
    // The key-down carries only the first UTF-16 unit; the WM_CHAR messages that follow carry all
    // of them.
    Post(record->handle, down ? WM_KEYDOWN : WM_KEYUP, GenericKey(vk), static_cast<LPARAM>(bits), text.empty() ? 0 : text[0]);
    PostCharacters(record->handle, text);
}

// Text that came without a key-down of ours (a key the layer has no code
// for, an input method): one VK_PACKET key-down per UTF-16 unit, as Windows
// delivers it, each followed by its character.
void TranslateText(const SDL_TextInputEvent& e)
{
    WindowRecord* record = TargetWindow(e.windowID);
    if (!record)
        return;
    for (char16_t unit : qvx::ToWide(e.text)) {
        Post(record->handle, WM_KEYDOWN, VK_PACKET, 1, unit);
        Post(record->handle, WM_CHAR, unit, 1);
    }
}

void TranslateMotion(const SDL_MouseMotionEvent& e)
{
    // SDL also reports touches as mouse events under this id; they are ignored here and in the
    // button and wheel handlers.
    if (e.which == SDL_TOUCH_MOUSEID)
        return;
    WindowRecord* record = TargetWindow(e.windowID);
    auto& mouse = qvx::win32::Mouse();
    // Relative motion adds up until someone reads or clears it, whether or not a window receives
    // the message.
    mouse.dx += e.xrel;
    mouse.dy += e.yrel;
    if (record)
        Post(record->handle, WM_MOUSEMOVE, MouseKeyFlags(), MAKELPARAM(e.x, e.y));
}

void TranslateButton(const SDL_MouseButtonEvent& e)
{
    if (e.which == SDL_TOUCH_MOUSEID)
        return;
    const int index = ButtonIndex(e.button);
    if (index < 0)
        return;
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    qvx::win32::Mouse().buttons[index] = down ? 0x80 : 0;
    // The two extra buttons have code 0 here, which SetKeyHeld ignores; they live on only in the
    // mouse state.
    static const UINT keys[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, 0, 0};
    qvx::SetKeyHeld(keys[index], down);
    WindowRecord* record = TargetWindow(e.windowID);
    if (!record || index > 2)
        return;
    static const UINT downMessages[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static const UINT upMessages[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    static const UINT doubleMessages[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
    UINT message = down ? downMessages[index] : upMessages[index];
    // SDL counts clicks in a row: 1 and 3 give a plain down message, 2 and 4 a double-click, and
    // only for classes with CS_DBLCLKS. A double-click replaces the down message rather than
    // following it.
    if (down && e.clicks >= 2 && e.clicks % 2 == 0 && (record->classStyle & CS_DBLCLKS))
        message = doubleMessages[index];
    Post(record->handle, message, MouseKeyFlags(), MAKELPARAM(e.x, e.y));
}

void TranslateWheel(const SDL_MouseWheelEvent& e)
{
    if (e.which == SDL_TOUCH_MOUSEID)
        return;
    // A flipped direction means SDL's sign is reversed, so it is undone to keep positive as away
    // from the user.
    int notches = e.y;
    if (e.direction == SDL_MOUSEWHEEL_FLIPPED)
        notches = -notches;
    if (notches == 0)
        return;
    const int delta = notches * WHEEL_DELTA;
    qvx::win32::Mouse().wheel += delta;
    WindowRecord* record = TargetWindow(e.windowID);
    if (!record)
        return;
    int x = 0, y = 0;
    // The wheel message carries desktop coordinates, unlike the motion and button messages, which
    // carry the window's own.
    SDL_GetGlobalMouseState(&x, &y);
    // The low word holds the button flags, the high word the signed delta. With Windows'
    // WHEEL_DELTA of 120, one notch back is -120, stored as 0xFF88; readers must take the high
    // word as a signed short.
    const WPARAM wp = MAKELONG(static_cast<WORD>(MouseKeyFlags()), static_cast<WORD>(static_cast<short>(delta)));
    Post(record->handle, WM_MOUSEWHEEL, wp, MAKELPARAM(x, y));
}

void CloseAllWindows()
{
    HWND windows[16];
    int count = 0;
    qvx::win32::CollectWindows(windows, 16, count);
    for (int i = 0; i < count; ++i)
        Post(windows[i], WM_CLOSE, 0, 0);
}

void TranslateEvent(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_WINDOWEVENT: TranslateWindowEvent(e.window); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKey(e.key); break;
    case SDL_TEXTINPUT: TranslateText(e.text); break;
    case SDL_MOUSEMOTION: TranslateMotion(e.motion); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: TranslateButton(e.button); break;
    case SDL_MOUSEWHEEL: TranslateWheel(e.wheel); break;
    case SDL_QUIT: CloseAllWindows(); break;
    default: break;
    }
}

void Pump()
{
    // Reading and clearing in one step means a request that arrives just afterwards stays set for
    // the next pass.
    if (g_closeRequested.exchange(false))
        CloseAllWindows();
    // The hook comes before the SDL check, so it runs even while SDL's event subsystem is not
    // started.
    if (g_pumpHook)
        g_pumpHook();
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        TranslateEvent(e);
}

bool Matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (window && msg.hwnd != window)
        return false;
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

} // namespace

BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    Pump();
    // The oldest matching message wins; those skipped over stay queued in their order. A null msg
    // with PM_REMOVE discards the match.
    for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
        if (!Matches(*it, window, filterMin, filterMax))
            continue;
        if (msg)
            *msg = *it;
        // Erasing invalidates the iterator, which is why the function returns straight after.
        if (removeFlags & PM_REMOVE)
            g_queue.erase(it);
        return TRUE;
    }
    // Reached only when nothing queued matches. The window filter plays no part, but a message
    // range must include WM_QUIT.
    const bool quitWanted = (filterMin == 0 && filterMax == 0) || (WM_QUIT >= filterMin && WM_QUIT <= filterMax);
    if (g_quitPending && quitWanted) {
        if (msg) {
            *msg = MSG{};
            msg->message = WM_QUIT;
            msg->wParam = static_cast<WPARAM>(g_quitCode);
            msg->time = timeGetTime();
        }
        // Without PM_REMOVE the quit stays pending and is reported again at the next call.
        if (removeFlags & PM_REMOVE)
            g_quitPending = false;
        return TRUE;
    }
    return FALSE;
}

BOOL WaitMessage()
{
    for (;;) {
        Pump();
        // Any queued message ends the wait, including one that the caller's next filtered peek
        // would skip.
        if (!g_queue.empty() || g_quitPending)
            return TRUE;
        // Bounded waits, so that close requests from signals and a second
        // start are heard without an input event.
        if (SDL_WasInit(SDL_INIT_EVENTS))
            SDL_WaitEventTimeout(nullptr, 50);
        else
            SDL_Delay(10);
    }
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || msg->message != WM_KEYDOWN)
        return FALSE;
    // These four key codes equal their ASCII control characters (VK_RETURN is 0x0D, carriage
    // return), so wParam can stay as it is when the message becomes WM_CHAR.
    switch (msg->wParam) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE: {
        MSG ch = *msg;
        ch.message = WM_CHAR;
        ch.lParam = msg->lParam;
        // Goes to the front so that the character is taken before anything queued after its
        // key-down.
        g_queue.push_front(ch);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg)
        return 0;
    auto* record = qvx::win32::FindWindowRecord(msg->hwnd);
    if (!record || !record->proc)
        return 0;
    if (msg->message != WM_KEYDOWN)
        return record->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    // A procedure may dispatch further messages itself; each key-down keeps
    // its own character while its procedure runs.
    const DispatchedKey outer = g_dispatchedKey;
    // Holds the generic code from wParam, so TypedCharacter must be asked with VK_SHIFT, not
    // VK_LSHIFT.
    g_dispatchedKey = {static_cast<UINT>(msg->wParam), msg->keyText};
    const LRESULT result = record->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    // After the outermost dispatch this restores the empty key, and TypedCharacter returns 0
    // again.
    g_dispatchedKey = outer;
    return result;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A quit for the thread becomes the pending flag instead of a queue entry, so it cannot
    // overtake matching messages.
    if (message == WM_QUIT && !window) {
        PostQuitMessage(static_cast<int>(wParam));
        return TRUE;
    }
    Post(window, message, wParam, lParam);
    return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* record = qvx::win32::FindWindowRecord(window);
    if (!record || !record->proc)
        return 0;
    // The dispatched key is left alone, so a WM_KEYDOWN sent this way brings no character of its
    // own.
    return record->proc(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    // There is one flag and one code: a second call before the quit is taken replaces the first
    // exit code.
    g_quitPending = true;
    g_quitCode = exitCode;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE)
        DestroyWindow(window);
    return 0;
}

namespace qvx {

void RequestCloseAllWindows()
{
    // Only a lock-free store happens here, as a signal handler may not touch the queue; Pump does
    // the posting later.
    g_closeRequested.store(true);
}

void SetPumpHook(PumpHook hook)
{
    g_pumpHook = hook;
}

char16_t TypedCharacter(UINT virtualKey)
{
    return g_dispatchedKey.virtualKey == virtualKey ? g_dispatchedKey.text : 0;
}

void ClearMessageQueue()
{
    // The pump hook, the dispatched key and the key and mouse states are left as they are.
    g_queue.clear();
    g_quitPending = false;
    g_quitCode = 0;
    g_closeRequested.store(false);
}

} // namespace qvx
