/*
 * Reads the system mouse through DirectInput as immediate state, not as buffered events. Create
 * makes the interface, InitMouse needs it to make and set up the device, and ReadMouse then polls
 * that device. Release undoes both and may be called repeatedly, as the pointers are cleared.
 */
#include "app/MouseInput.h"

#include <cstring>

#include "platform/win32/DirectInput.h"

CDirectInput::~CDirectInput()
{
    Release();
}

HRESULT CDirectInput::Create(HWND)
{
    if (m_input)
        return S_OK;
    return DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, &m_input, nullptr);
}

// Calling it again replaces the device, for instance to change the exclusive mode. A failure after
// CreateDevice leaves the new device in m_mouse, so ReadMouse can still try to acquire it.
HRESULT CDirectInput::InitMouse(HWND window, bool exclusive)
{
    if (!m_input)
        return DIERR_NOTINITIALIZED;
    if (m_mouse) {
        m_mouse->Unacquire();
        m_mouse->Release();
        m_mouse = nullptr;
    }
    HRESULT hr = m_input->CreateDevice(GUID_SysMouse, &m_mouse, nullptr);
    if (FAILED(hr))
        return hr;
    hr = m_mouse->SetDataFormat(&c_dfDIMouse2);
    if (FAILED(hr))
        return hr;
    hr = m_mouse->SetCooperativeLevel(window, DISCL_FOREGROUND | (exclusive ? DISCL_EXCLUSIVE : DISCL_NONEXCLUSIVE));
    if (FAILED(hr))
        return hr;
    // The value 0 is the buffer size: no events are queued.
    DIPROPDWORD prop{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 0};
    hr = m_mouse->SetProperty(DIPROP_BUFFERSIZE, &prop.diph);
    if (FAILED(hr))
        return hr;
    hr = m_mouse->Acquire();
    return FAILED(hr) ? hr : S_OK;
}

void CDirectInput::ReadMouse(MouseState& state)
{
    state = MouseState{};
    if (!m_mouse)
        return;
    DIMOUSESTATE2 raw;
    if (SUCCEEDED(m_mouse->GetDeviceState(sizeof raw, &raw))) {
        state.x = raw.lX;
        // DirectInput counts movement toward the player as positive; a raw -5 becomes 5.
        state.y = -raw.lY;
        state.z = raw.lZ;
        std::memcpy(state.buttons, raw.rgbButtons, sizeof state.buttons);
        return;
    }
    // Acquire once per read while the input stays lost: the next step tries
    // again, so a window without focus never holds up the loop.
    m_mouse->Acquire();
}

void CDirectInput::Release()
{
    if (m_mouse) {
        m_mouse->Unacquire();
        m_mouse->Release();
        m_mouse = nullptr;
    }
    if (m_input) {
        m_input->Release();
        m_input = nullptr;
    }
}
