/*
 * Exercises a DirectInput-style mouse device that is fed by SDL events. The fixture creates the
 * input object and a foreground, non-exclusive mouse for its window. Tests push SDL events, drain
 * them with TakeAll and then read the device, so the order is focus, Acquire, events, TakeAll,
 * GetDeviceState. Losing the focus takes the device away until it is acquired again.
 */
#include "WindowFixture.h"

#include "platform/win32/DirectInput.h"

namespace {

class DirectInputTest : public WindowFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the cooperative level below needs its window.
        WindowFixture::SetUp();
        ASSERT_EQ(DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, &input, nullptr), DI_OK);
        ASSERT_EQ(input->CreateDevice(GUID_SysMouse, &mouse, nullptr), DI_OK);
        ASSERT_EQ(mouse->SetDataFormat(&c_dfDIMouse2), DI_OK);
        ASSERT_EQ(mouse->SetCooperativeLevel(window, DISCL_FOREGROUND | DISCL_NONEXCLUSIVE), DI_OK);
        // The nested header gives the structure sizes and addresses the whole device; the final
        // zero asks for no event buffer, leaving immediate state reads.
        DIPROPDWORD prop{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 0};
        ASSERT_EQ(mouse->SetProperty(DIPROP_BUFFERSIZE, &prop.diph), DI_OK);
    }
    void TearDown() override
    {
        // Released in reverse order of creation, while the window the device is tied to still
        // exists.
        mouse->Release();
        input->Release();
        WindowFixture::TearDown();
    }

    void Focus(bool on)
    {
        // Pushing only queues the event; TakeAll processes it, so the new focus is in force when
        // this returns.
        PushWindowEvent(on ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
        TakeAll();
    }

    void Move(int dx, int dy)
    {
        // Only queues relative motion; the caller must run TakeAll before the device can report
        // it.
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = WindowId();
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        SDL_PushEvent(&e);
    }

    IDirectInput8A* input = nullptr;
    IDirectInputDevice8A* mouse = nullptr;
};

TEST_F(DirectInputTest, ForegroundAccessNeedsTheFocus)
{
    EXPECT_EQ(mouse->Acquire(), DIERR_OTHERAPPHASPRIO);
    DIMOUSESTATE2 state;
    EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), DIERR_NOTACQUIRED);
    Focus(true);
    EXPECT_EQ(mouse->Acquire(), DI_OK);
}

TEST_F(DirectInputTest, ReadsSumMovementSinceTheLastRead)
{
    Focus(true);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    Move(3, 5);
    Move(2, -1);
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.windowID = WindowId();
    w.wheel.y = 1;
    SDL_PushEvent(&w);
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.windowID = WindowId();
    b.button.button = SDL_BUTTON_RIGHT;
    b.button.clicks = 1;
    SDL_PushEvent(&b);
    TakeAll();
    DIMOUSESTATE2 state;
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
    // The two moves add up: 3 + 2 = 5 across and 5 - 1 = 4 down; one wheel step counts as
    // WHEEL_DELTA.
    EXPECT_EQ(state.lX, 5);
    EXPECT_EQ(state.lY, 4);
    EXPECT_EQ(state.lZ, WHEEL_DELTA);
    EXPECT_EQ(state.rgbButtons[0], 0);
    EXPECT_NE(state.rgbButtons[1], 0);
    // No events came in between, so the movement axes read zero, while buttons report their
    // current state.
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(state.lY, 0);
    EXPECT_EQ(state.lZ, 0);
    EXPECT_NE(state.rgbButtons[1], 0); // still held
}

TEST_F(DirectInputTest, LosingTheFocusLosesTheInputUntilReacquired)
{
    Focus(true);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    Focus(false);
    DIMOUSESTATE2 state;
    // A read after the loss gives DIERR_INPUTLOST, not the DIERR_NOTACQUIRED of a device that was
    // never acquired.
    EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), DIERR_INPUTLOST);
    EXPECT_EQ(mouse->Acquire(), DIERR_OTHERAPPHASPRIO);
    Focus(true);
    EXPECT_EQ(mouse->Acquire(), DI_OK);
    EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
}

TEST_F(DirectInputTest, RejectsWrongSizesAndDevices)
{
    IDirectInputDevice8A* keyboard = nullptr;
    EXPECT_EQ(input->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(keyboard, nullptr);
    Focus(true);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    // Eight bytes cannot hold the DIMOUSESTATE2 layout chosen in SetUp, so the size is refused
    // even though the device is acquired.
    char small[8];
    EXPECT_EQ(mouse->GetDeviceState(sizeof small, small), DIERR_INVALIDPARAM);
}

} // namespace
