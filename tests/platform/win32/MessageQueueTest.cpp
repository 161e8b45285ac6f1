/*
 * Checks how SDL events turn into Win32-style messages, and how those are queued, translated and
 * dispatched. Tests push keyboard, text, mouse and window events and then either collect the
 * messages with TakeAll or run the peek and dispatch steps themselves. Dispatched messages reach
 * the fixture's window procedure, whose record is read from s_seen. Key state and focus follow the
 * events as they are processed, so they are queried after the queue has been drained.
 */
#include "WindowFixture.h"

#include <cstring>

#include "platform/win32/VirtualKeys.h"

namespace {

using MessageQueueTest = WindowFixture;

TEST_F(MessageQueueTest, KeyPressesCarryVirtualKeyAndRepeatBit)
{
    PushKey(SDLK_p, true);
    // The second flag marks this press as an auto-repeat of the one before.
    PushKey(SDLK_p, true, true);
    PushKey(SDLK_p, false);
    auto msgs = TakeAll();
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[0].message, WM_KEYDOWN);
    EXPECT_EQ(msgs[0].wParam, WPARAM('P'));
    EXPECT_EQ(msgs[0].hwnd, window);
    EXPECT_FALSE(IsKeyRepeat(msgs[0].lParam));
    EXPECT_TRUE(IsKeyRepeat(msgs[1].lParam));
    EXPECT_EQ(msgs[2].message, WM_KEYUP);
    // Bit 31 of lParam is the transition bit, which is set for a key being released.
    EXPECT_NE(static_cast<std::uintptr_t>(msgs[2].lParam) & (std::uintptr_t(1) << 31), 0u);
}

TEST_F(MessageQueueTest, HeldKeysHaveTheHighBitAndShiftFollowsItsSides)
{
    PushKey(SDLK_m, true);
    PushKey(SDLK_RSHIFT, true);
    auto msgs = TakeAll();
    ASSERT_EQ(msgs.size(), 2u);
    // The message names the generic shift key for the right one; the side can still be told apart
    // through GetAsyncKeyState.
    EXPECT_EQ(msgs[1].wParam, WPARAM(VK_SHIFT));
    EXPECT_NE(GetKeyState('M') & 0x8000, 0);
    EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_NE(GetAsyncKeyState(VK_RSHIFT) & 0x8000, 0);
    PushKey(SDLK_m, false);
    PushKey(SDLK_RSHIFT, false);
    // The releases must be processed before the state is read again, or both keys would still
    // count as held.
    TakeAll();
    EXPECT_EQ(GetKeyState('M') & 0x8000, 0);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
}

TEST_F(MessageQueueTest, TextWithoutAKeyBecomesPacketKeysAndUtf16Characters)
{
    PushText("a\xC3\xA9\xF0\x9F\x98\x80"); // a, e-acute, an emoji outside the BMP
    auto msgs = TakeAll();
    // The emoji U+1F600 needs a surrogate pair: 1F600 - 10000 = F600, whose upper ten bits 3D give
    // D83D and whose lower ten bits 200 give DE00.
    const std::vector<WPARAM> units = {u'a', 0x00E9, 0xD83D, 0xDE00};
    // Each UTF-16 unit yields a key-down and a character message, so four units make eight
    // messages.
    ASSERT_EQ(msgs.size(), 2 * units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        EXPECT_EQ(msgs[2 * i].message, WM_KEYDOWN);
        EXPECT_EQ(msgs[2 * i].wParam, WPARAM(VK_PACKET));
        EXPECT_EQ(msgs[2 * i].keyText, units[i]);
        EXPECT_EQ(msgs[2 * i + 1].message, WM_CHAR);
        EXPECT_EQ(msgs[2 * i + 1].wParam, units[i]);
    }
}

// The layout decides what a key types; the window procedure learns it while
// it handles the key-down, and only then.
TEST_F(MessageQueueTest, AKeyDownCarriesTheTextItTypedUnderTheLayout)
{
    PushKey(SDLK_2, true);
    PushText("\""); // Shift+2 on a German layout
    PushKey(SDLK_2, false);
    PushKey(0x444, true, false, SDL_SCANCODE_A); // the A key of a Cyrillic layout
    PushText("\xD1\x84");
    PushKey(SDLK_F1, true);
    PushKey(0xF6, true, false, SDL_SCANCODE_SEMICOLON); // a key the layer has no code for
    PushText("\xC3\xB6");
    MSG msg;
    // TranslateMessage is not called here, so the WM_CHAR messages expected below come from the
    // text events alone.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    std::vector<std::pair<UINT, WPARAM>> seen;
    std::vector<char16_t> typed;
    for (const MSG& m : s_seen) {
        seen.push_back({m.message, m.wParam});
        if (m.message == WM_KEYDOWN)
            typed.push_back(m.keyText);
    }
    // The Cyrillic key is named by its position, A, because its own code is not a Latin letter.
    // The key without a code becomes VK_PACKET. F1 gets no WM_CHAR because no text follows it.
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_KEYDOWN, '2'},         {WM_CHAR, u'"'},      {WM_KEYUP, '2'},
        {WM_KEYDOWN, 'A'},         {WM_CHAR, 0x0444},    {WM_KEYDOWN, VK_F1},
        {WM_KEYDOWN, VK_PACKET},   {WM_CHAR, 0x00F6},
    };
    EXPECT_EQ(seen, expected);
    // One entry for each key-down, in order; the zero belongs to F1, which typed nothing.
    EXPECT_EQ(typed, (std::vector<char16_t>{u'"', 0x0444, 0, 0x00F6}));
    EXPECT_EQ(qvx::TypedCharacter('2'), 0) << "outside the dispatch no key is being typed";
}

TEST_F(MessageQueueTest, TranslateMessageMakesCharactersOfEditingKeys)
{
    PushKey(SDLK_BACKSPACE, true);
    PushKey(SDLK_a, true);
    MSG msg;
    // Takes only the backspace; the press of a stays queued behind it.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(TranslateMessage(&msg));
    // The character made by TranslateMessage comes out ahead of the key press that was already
    // waiting.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_CHAR);
    EXPECT_EQ(msg.wParam, WPARAM(VK_BACK));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    // A letter is not translated here, since its character arrives with a text event and would
    // otherwise appear twice.
    EXPECT_FALSE(TranslateMessage(&msg));
}

TEST_F(MessageQueueTest, MouseButtonsMovesDoubleClicksAndWheel)
{
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = WindowId();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 1;
    e.button.x = 10;
    e.button.y = 20;
    SDL_PushEvent(&e);
    // The same event is sent again with a click count of two, which is what turns it into a
    // double-click message.
    e.button.clicks = 2;
    SDL_PushEvent(&e);
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.windowID = WindowId();
    m.motion.x = 30;
    m.motion.y = 40;
    SDL_PushEvent(&m);
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.windowID = WindowId();
    w.wheel.y = -1;
    SDL_PushEvent(&w);
    auto msgs = TakeAll();
    ASSERT_EQ(msgs.size(), 4u);
    EXPECT_EQ(msgs[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(GET_X_LPARAM(msgs[0].lParam), 10);
    EXPECT_EQ(GET_Y_LPARAM(msgs[0].lParam), 20);
    EXPECT_EQ(msgs[1].message, WM_LBUTTONDBLCLK);
    EXPECT_EQ(msgs[2].message, WM_MOUSEMOVE);
    // No button release was pushed, so the move still reports the left button as held.
    EXPECT_EQ(msgs[2].wParam & MK_LBUTTON, MK_LBUTTON);
    EXPECT_EQ(GET_X_LPARAM(msgs[2].lParam), 30);
    EXPECT_EQ(msgs[3].message, WM_MOUSEWHEEL);
    // The delta is signed: a wheel step of -1 becomes minus one WHEEL_DELTA.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(msgs[3].wParam), -WHEEL_DELTA);
}

TEST_F(MessageQueueTest, FocusBecomesActivation)
{
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    auto msgs = TakeAll();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].message, WM_ACTIVATE);
    EXPECT_EQ(LOWORD(msgs[0].wParam), WA_ACTIVE);
    EXPECT_EQ(msgs[1].message, WM_ACTIVATE);
    EXPECT_EQ(LOWORD(msgs[1].wParam), WA_INACTIVE);
    EXPECT_FALSE(qvx::WindowHasFocus(window));
}

TEST_F(MessageQueueTest, CloseDestroysThroughTheDefaultProcedure)
{
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_CLOSE);
    // The default handling of WM_CLOSE destroys the window within this call, so WM_DESTROY is
    // recorded without another peek.
    DispatchMessageA(&msg);
    EXPECT_FALSE(IsWindow(window));
    // Guards the two indexed reads below; further messages may follow these.
    ASSERT_GE(s_seen.size(), 2u);
    EXPECT_EQ(s_seen[0].message, WM_CLOSE);
    EXPECT_EQ(s_seen[1].message, WM_DESTROY);
}

TEST_F(MessageQueueTest, CloseRequestFromOutsideReachesEveryWindow)
{
    qvx::RequestCloseAllWindows();
    auto msgs = TakeAll();
    // The fixture has a single window, so one request gives one message.
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].message, WM_CLOSE);
    EXPECT_EQ(msgs[0].hwnd, window);
}

TEST_F(MessageQueueTest, QuitComesAfterPostedMessagesWithItsCode)
{
    // Posted before the user message yet delivered after it: quitting waits until the posted
    // messages are gone.
    PostQuitMessage(7);
    PostMessageA(window, WM_USER, 1, 2);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    // Peeking without removal must leave WM_QUIT in place, so the next peek sees it again.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
    // Once removed, the quit message is not produced a second time.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, WaitMessageReturnsWhenSomethingIsQueued)
{
    // Something must be queued first, because WaitMessage blocks while there is nothing to handle.
    PostMessageA(window, WM_USER, 0, 0);
    EXPECT_TRUE(WaitMessage());
}

TEST_F(MessageQueueTest, FindWindowByClassAndDesktopRectangle)
{
    // A null title matches any window of the class.
    EXPECT_EQ(FindWindowA("TestClass", nullptr), window);
    EXPECT_EQ(FindWindowA("Other", nullptr), nullptr);
    RECT desk;
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &desk));
    EXPECT_EQ(desk.left, 0);
    EXPECT_GE(desk.right, 0);
    RECT client;
    ASSERT_TRUE(GetClientRect(window, &client));
    // A client rectangle starts at 0, 0, so right and bottom are the width and height.
    EXPECT_EQ(client.right, 64);
    EXPECT_EQ(client.bottom, 48);
}

} // namespace
