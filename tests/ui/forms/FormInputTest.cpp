// Input as window messages through the manager: hover, press, click, double
// click, drag, keys, focus, capture, overlapping forms, and event handlers
// that show, hide and load forms while the manager dispatches.
#include "FormTestKit.h"
#include "foundation/VirtualKeyText.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/SdlWindow.h"
#include "platform/win32/WinMessageQueue.h"
#include "platform/win32/WinWindow.h"

#include <SDL.h>

#include <cstring>

namespace {

// On an 800 x 600 screen: "ok" covers x 80..240, y 480..540; "top" and
// "under" overlap on x 400..480.
const char kDialog[] = R"(<forms>
  <form name="main" pos="0 0" size="1 1">
    <button name="ok" pos="0.1 0.1" size="0.2 0.1" mouse_over_offset="3"/>
    <button name="under" pos="0.4 0.5" size="0.2 0.1"/>
    <button name="top" pos="0.5 0.5" size="0.2 0.1"/>
    <checkbox name="check" pos="0.1 0.3" size="0.05 0.05"/>
    <textedit name="field" pos="0.1 0.7" size="0.1 0.05" text_offset="4"/>
    <label name="drag" pos="0.8 0.8" size="0.1 0.1" drag_enable="yes"><label name="inner" pos="0.82 0.82" size="0.02 0.02"/></label>
  </form>
  <form name="other" pos="0 0" size="1 1"><button name="b" pos="0.1 0.1" size="0.2 0.1"/></form>
</forms>)";

// Shows the main form of the dialog and feeds it window messages at pixel positions. Each test
// then compares the events an element received, in order, with the expected list.
class FormInput : public formtest::FormTest {
protected:
    FormInput()
    {
        // What a US layout types for the keys these tests press.
        previousKeyText = GetKeyTextSource();
        // The source is shared by the whole program, so the old one is kept and the destructor
        // puts it back. Key codes of letters and digits equal their ASCII capitals and digits;
        // letters come out in lower case, and a zero means that the key types nothing.
        SetKeyTextSource([](UINT vk, UINT) -> char16_t {
            if (vk >= 'A' && vk <= 'Z')
                return static_cast<char16_t>(vk - 'A' + 'a');
            if (vk >= '0' && vk <= '9')
                return static_cast<char16_t>(vk);
            return vk == VK_OEM_MINUS ? u'-' : u'\0';
        });
        WriteForm("dialog.xml", kDialog);
        form = manager.GetForm("dialog\\main");
        manager.Show(form, true);
        // Drops whatever showing the form reported, so that the tests start from an empty log.
        events.clear();
    }
    // Runs even when an assertion ends a test early, and also undoes the source that the keyboard
    // layout test installs.
    ~FormInput() override { SetKeyTextSource(previousKeyText); }
    kxFormDXElement* E(const char* path) { return form->FindChild(path); }
    void Key(UINT vk, bool down = true) { Message(down ? WM_KEYDOWN : WM_KEYUP, 0, 0, vk); }
    kxFormDX* form = nullptr;
    kxKeyTextSource previousKeyText = nullptr;
};

TEST_F(FormInput, PressMoveOffAndReleaseStillClicks)
{
    kxFormDXElement* ok = E("ok");
    Message(WM_MOUSEMOVE, 100, 500);
    Message(WM_LBUTTONDOWN, 100, 500);
    // This point is outside the button. The button still gets the click because the press began on
    // it, and the mouse-out comes before the click.
    Message(WM_MOUSEMOVE, 700, 100);
    Message(WM_LBUTTONUP, 700, 100);
    EXPECT_EQ(EventsOf(ok), (std::vector<int>{EventMouseIn, EventPressed, EventMouseOut, EventClicked}));
    EXPECT_EQ(ok->visualState, VisualState::Up);
    EXPECT_FALSE(ok->HasFlag(kxFormDXElementFlag::Pressed));
}

TEST_F(FormInput, HoverGrowsTheButtonAndHidingShrinksItBack)
{
    kxFormDXElement* ok = E("ok");
    // A copy, because hovering changes the element's own rectangle.
    const kxFormRect before = ok->rect;
    Message(WM_MOUSEMOVE, 100, 500);
    EXPECT_FLOAT_EQ(ok->rect.left, before.left - 3);
    EXPECT_FLOAT_EQ(ok->rect.bottom, before.bottom + 3);
    Message(WM_MOUSEMOVE, 300, 300);
    EXPECT_FLOAT_EQ(ok->rect.left, before.left);
    Message(WM_MOUSEMOVE, 100, 500);
    // The mouse is still over the button when the form goes. Unless hiding takes back the 3
    // pixels, the next hover would add them to an already grown rectangle.
    manager.Show(form, false);
    EXPECT_FLOAT_EQ(ok->rect.left, before.left);
}

TEST_F(FormInput, OnlyTheTopmostOfOverlappingButtonsHoldsTheMouse)
{
    kxFormDXElement* under = E("under");
    kxFormDXElement* top = E("top");
    // Both buttons cover this point: "under" spans x 320 to 480 and "top" 400 to 560, at y 240 to
    // 300. The later one in the form wins. At x 350 only "under" is left, so the hover passes to
    // it.
    Message(WM_MOUSEMOVE, 450, 270);
    EXPECT_TRUE(top->HasFlag(kxFormDXElementFlag::MouseOver));
    EXPECT_FALSE(under->HasFlag(kxFormDXElementFlag::MouseOver));
    Message(WM_MOUSEMOVE, 350, 270);
    EXPECT_EQ(EventsOf(top), (std::vector<int>{EventMouseIn, EventMouseOut}));
    EXPECT_EQ(EventsOf(under), (std::vector<int>{EventMouseIn}));
}

TEST_F(FormInput, DoubleClickGivesNoPressAndCheckBoxTogglesOnRelease)
{
    kxFormDXElement* ok = E("ok");
    Message(WM_LBUTTONDBLCLK, 100, 500);
    EXPECT_EQ(EventsOf(ok), (std::vector<int>{EventDoubleClick}));
    kxFormDXElement* check = E("check");
    Message(WM_LBUTTONDOWN, 90, 400);
    // On a checkbox, Pressed means checked and not that a mouse button is held, so it must not
    // change before the release.
    EXPECT_FALSE(check->HasFlag(kxFormDXElementFlag::Pressed));
    Message(WM_LBUTTONUP, 90, 400);
    EXPECT_TRUE(check->HasFlag(kxFormDXElementFlag::Pressed));
    // The right button toggles as well, and here its release arrives without a press before it.
    Message(WM_RBUTTONUP, 90, 400);
    EXPECT_FALSE(check->HasFlag(kxFormDXElementFlag::Pressed));
}

TEST_F(FormInput, DraggingALabelMovesItAndItsChildren)
{
    kxFormDXElement* drag = E("drag");
    kxFormDXElement* inner = E("drag/inner");
    const float left = drag->rect.left, innerLeft = inner->rect.left;
    // The label covers x 640 to 720 and y 60 to 120, so the grab point is inside it but clear of
    // the inner label.
    Message(WM_LBUTTONDOWN, 700, 70);
    Message(WM_MOUSEMOVE, 710, 60);
    Message(WM_LBUTTONUP, 710, 60);
    EXPECT_FLOAT_EQ(drag->rect.left, left + 10);
    EXPECT_FLOAT_EQ(inner->rect.left, innerLeft + 10);
    EXPECT_EQ(EventsOf(drag), (std::vector<int>{EventPressed, EventDragged, EventClicked}));
    // The position is kept as a fraction next to the pixel rectangle and follows the drag: 0.8 +
    // 10 / 800 = 0.8125.
    EXPECT_NEAR(drag->posX, 0.8125f, 1e-5f);
}

TEST_F(FormInput, TheFocusedFieldTakesKeysUntilItIsFull)
{
    kxFormDXElement* field = E("field");
    Key('A');
    EXPECT_TRUE(field->text.empty()); // no focus yet
    // The field covers x 80 to 160 and y 150 to 180; pressing inside it gives it the focus.
    Message(WM_LBUTTONDOWN, 90, 165);
    Message(WM_LBUTTONUP, 90, 165);
    ASSERT_EQ(form->GetFocus(), field);
    Key('A');
    Key('B', false);
    Key(VK_OEM_MINUS);
    EXPECT_EQ(field->text, u"a-");
    // The code is 0x135. If it were cut to one byte it would turn into the 5 key and type a digit.
    Key('5' + 0x100); // not a key with a character
    // The field is 80 pixels wide with 4 pixels each side: 8 characters
    // and the caret fill it.
    for (int i = 0; i < 10; ++i)
        Key('X');
    // The field has 72 usable pixels, or nine places of 8, and the caret takes one. After "a-" six
    // more characters fit, and the other four key presses are dropped.
    EXPECT_EQ(field->text.size(), 8u);
    Key(VK_BACK);
    EXPECT_EQ(field->text.size(), 7u);
    events.clear();
    Key(VK_RETURN);
    EXPECT_EQ(field->text.size(), 7u);
    ASSERT_EQ(EventsOf(field), (std::vector<int>{EventTextInput}));
    // Return adds no character but is still reported as text input, with its key code 13 in
    // lastKey.
    EXPECT_EQ(field->lastKey, 13);
}

// The whole way of a typed character in the game: SDL's key and text events
// become a key-down that the window procedure hands to the forms, and the
// field takes what the layout typed, not what a US keyboard would.
kxFormDXManager* g_typingManager = nullptr;

// A window procedure has no parameter for the manager, so it reaches it through the global. The
// default handling follows in either case.
LRESULT ToTheForms(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The pointer is null while the window is being created and again when it is destroyed, and
    // messages may arrive at both times.
    if (g_typingManager)
        g_typingManager->HandleWindowMessage(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(FormInput, TheFieldTypesWhatTheKeyboardLayoutTyped)
{
    WNDCLASSEXA cls;
    cls.lpfnWndProc = &ToTheForms;
    cls.lpszClassName = "FormTyping";
    ASSERT_NE(RegisterClassExA(&cls), 0);
    HWND window = CreateWindowExA(0, "FormTyping", "typing", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Creating the window leaves events of its own. They are pumped into SDL's queue first so that
    // the flush catches them, and then the messages already made from them are dropped too.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    qvx::ClearMessageQueue();
    // Replaces the fixture's US table, so the characters now come from the text events pushed
    // below.
    SetKeyTextSource([](UINT virtualKey, UINT) { return qvx::TypedCharacter(virtualKey); });
    g_typingManager = &manager;

    kxFormDXElement* field = E("field");
    Message(WM_LBUTTONDOWN, 90, 165);
    Message(WM_LBUTTONUP, 90, 165);
    ASSERT_EQ(form->GetFocus(), field);
    const Uint32 id = SDL_GetWindowID(qvx::GetSdlWindow(window));
    // Pushes a key-down followed by the text it typed, or the key-down alone when there is no
    // text, as for Backspace. Both carry the window's id, which ties them to the window made
    // above.
    auto type = [id](SDL_Keycode sym, SDL_Scancode scancode, const char* text) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = id;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        SDL_PushEvent(&e);
        if (!text)
            return;
        SDL_Event t{};
        t.type = SDL_TEXTINPUT;
        t.text.windowID = id;
        std::strcpy(t.text.text, text);
        SDL_PushEvent(&t);
    };
    type(0x436, SDL_SCANCODE_SEMICOLON, "\xD0\xB6"); // a Cyrillic letter on an OEM key
    type(0x444, SDL_SCANCODE_A, "\xD1\x84");         // the A key of that layout
    type(0xF6, SDL_SCANCODE_APOSTROPHE, "\xC3\xB6"); // a key without a code of ours
    // Removes the o with umlaut typed just before. Had that key typed nothing, this would have
    // removed the second Cyrillic letter, and the final text would show it.
    type(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, nullptr);
    type(SDLK_z, SDL_SCANCODE_Y, "z"); // the German Z key
    MSG msg;
    // Messages must be removed as they are read, or the loop would never end. Dispatching them
    // calls ToTheForms, which hands them to the manager.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(field->text, u"\u0436\u0444z");
    // Cleared before the windows go, so that messages sent while they are destroyed no longer
    // reach the forms.
    g_typingManager = nullptr;
    qvx::DestroyAllWindows();
}

TEST_F(FormInput, EveryDrawnFormSeesEveryMessageTopFirst)
{
    kxFormDX* other = manager.GetForm("dialog\\other");
    // Shown last, so it is on top, and its button covers the same rectangle as "ok". The press
    // reaches it first and still goes on to the form below.
    manager.Show(other, true);
    events.clear();
    Message(WM_LBUTTONDOWN, 100, 500);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].element, other->FindChild("b"));
    EXPECT_EQ(events[1].element, E("ok"));
}

TEST_F(FormInput, CaptureReceivesTheReleaseAnywhere)
{
    kxFormDXElement* ok = E("ok");
    Message(WM_LBUTTONDOWN, 100, 500);
    // Flag and capture are set by hand, so the test does not depend on what the press itself set
    // up.
    ok->SetFlag(kxFormDXElementFlag::Pressed, true);
    form->SetCapture(ok);
    events.clear();
    // Far outside the button: capture alone brings the release here, and that release also ends
    // the capture.
    Message(WM_LBUTTONUP, 790, 10);
    EXPECT_EQ(EventsOf(ok), (std::vector<int>{EventClicked}));
    EXPECT_EQ(form->GetCapture(), nullptr);
}

TEST_F(FormInput, HandlersMayHideShowLoadAndRemoveDuringADispatch)
{
    WriteForm("late.xml", R"(<forms><form name="x" size="1 1"><button name="b" size="1 1"/></form></forms>)");
    kxFormDX* other = manager.GetForm("dialog\\other");
    manager.Show(other, true);
    // Runs in the middle of the dispatch and does the worst it can to it: it hides a form, loads
    // and shows a new one, hides them all and removes the very element that reported.
    onEvent = [&](const formtest::Event& e) {
        if (e.event != EventPressed)
            return;
        manager.Show(form, false);
        manager.Show(manager.GetForm("late\\x"), true);
        manager.HideAllForms();
        if (e.element->GetParent())
            e.element->GetParent()->RemoveChild(e.element);
    };
    Message(WM_LBUTTONDOWN, 100, 500);
    Message(WM_MOUSEMOVE, 110, 510);
    Message(WM_LBUTTONUP, 110, 510);
    // Updating and drawing afterwards would touch any pointer still kept to a removed element.
    manager.Update(16);
    manager.Render();
    // The press reached "b" in the upper form first, and its handler hid this form. That "ok" is
    // gone too shows that the message still went to a form hidden halfway through.
    EXPECT_EQ(form->FindChild("ok"), nullptr);
    EXPECT_EQ(other->FindChild("b"), nullptr);
}

TEST_F(FormInput, AnUpdateHandlerMayRemoveTheElementThatReported)
{
    kxFormDXElement* ok = E("ok");
    // One pixel at 100 per second takes 10 ms, so the first update of 20 ms finishes the effect
    // and calls the handler during the walk over the elements.
    ok->QueueEffect(kxFormDXEffectType::MoveX, 100, 0, 1);
    onEvent = [&](const formtest::Event& e) {
        if (e.event == EventEffectsDone)
            form->RemoveChild(e.element);
    };
    manager.Update(20);
    EXPECT_EQ(form->FindChild("ok"), nullptr);
    // A second walk, now without the button, would run into any reference the first one left
    // behind.
    manager.Update(20);
}

} // namespace
