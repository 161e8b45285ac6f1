#pragma once
// The system mouse as the bat and the camera read it, once per step.
#include "platform/base/WinTypes.h"

class IDirectInput8A;
class IDirectInputDevice8A;

// 20 bytes: movement (y negated, so away from the player is positive), the
// wheel, and eight buttons (non-zero = pressed; 0 left, 1 right, 2 middle).
struct MouseState {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    BYTE buttons[8] = {};
};
static_assert(sizeof(MouseState) == 20, "the mouse state is 20 bytes");

class CDirectInput {
public:
    CDirectInput() = default;
    ~CDirectInput();
    CDirectInput(const CDirectInput&) = delete;
    CDirectInput& operator=(const CDirectInput&) = delete;

    HRESULT Create(HWND window);
    HRESULT InitMouse(HWND window, bool exclusive);
    // All zero without a device or when the read fails (the device is then
    // acquired again for the next read).
    void ReadMouse(MouseState& state);
    void Release();

    bool HasMouse() const { return m_mouse != nullptr; }

private:
    IDirectInput8A* m_input = nullptr;
    IDirectInputDevice8A* m_mouse = nullptr;
};

extern CDirectInput g_mouse;
