/*
 * Serves relative mouse reads from the record behind qvx::win32::Mouse(). A caller creates the
 * interface, then the device, sets the data format and cooperative level, acquires, and polls
 * GetDeviceState. The record is shared by all devices, so a read through one also uses up the
 * movement for the others.
 */
#include "platform/win32/DirectInput.h"

#include <cstring>

#include "platform/win32/WindowRegistry.h"

const DIDATAFORMAT c_dfDIMouse2 = {24, 16, 2 /* relative axes */, sizeof(DIMOUSESTATE2), 11};

namespace {

// Leaves the buttons alone: they are a current state, not a sum since the last read.
void ClearMovement()
{
    auto& mouse = qvx::win32::Mouse();
    mouse.dx = mouse.dy = mouse.wheel = 0;
}

} // namespace

HRESULT IDirectInputDevice8A::SetDataFormat(const DIDATAFORMAT* format)
{
    if (!format || format->dwDataSize != sizeof(DIMOUSESTATE2))
        return DIERR_INVALIDPARAM;
    m_formatSet = true;
    return DI_OK;
}

HRESULT IDirectInputDevice8A::SetCooperativeLevel(HWND window, DWORD flags)
{
    // Exactly one flag of each pair must be set: foreground with nonexclusive (6) passes, while
    // adding exclusive (7) is refused. A refused call keeps the earlier window and flags.
    const bool oneAccess = ((flags & DISCL_EXCLUSIVE) != 0) != ((flags & DISCL_NONEXCLUSIVE) != 0);
    const bool oneScope = ((flags & DISCL_FOREGROUND) != 0) != ((flags & DISCL_BACKGROUND) != 0);
    if (!oneAccess || !oneScope || !IsWindow(window))
        return DIERR_INVALIDPARAM;
    m_window = window;
    m_cooperative = flags;
    return DI_OK;
}

HRESULT IDirectInputDevice8A::SetProperty(DIPROP property, const DIPROPHEADER* header)
{
    if (!header || header->dwHeaderSize != sizeof(DIPROPHEADER))
        return DIERR_INVALIDPARAM;
    if (property == DIPROP_BUFFERSIZE && header->dwSize == sizeof(DIPROPDWORD))
        return DI_OK; // immediate data is all this device gives
    return DIERR_INVALIDPARAM;
}

HRESULT IDirectInputDevice8A::Acquire()
{
    if (!m_formatSet)
        return DIERR_INVALIDPARAM;
    // Returns before ClearMovement, so a repeated acquire does not throw away movement already
    // counted.
    if (m_acquired)
        return S_FALSE;
    if ((m_cooperative & DISCL_FOREGROUND) && !qvx::WindowHasFocus(m_window))
        return DIERR_OTHERAPPHASPRIO;
    ClearMovement();
    m_acquired = true;
    return DI_OK;
}

HRESULT IDirectInputDevice8A::Unacquire()
{
    if (!m_acquired)
        return S_FALSE;
    m_acquired = false;
    return DI_OK;
}

HRESULT IDirectInputDevice8A::GetDeviceState(DWORD size, void* data)
{
    if (!data || size != sizeof(DIMOUSESTATE2))
        return DIERR_INVALIDPARAM;
    if (!m_acquired)
        return DIERR_NOTACQUIRED;
    if ((m_cooperative & DISCL_FOREGROUND) && !qvx::WindowHasFocus(m_window)) {
        // Only this read reports the loss; later ones give DIERR_NOTACQUIRED until Acquire
        // succeeds again.
        m_acquired = false;
        return DIERR_INPUTLOST;
    }
    auto& mouse = qvx::win32::Mouse();
    DIMOUSESTATE2 state;
    state.lX = static_cast<LONG>(mouse.dx);
    state.lY = static_cast<LONG>(mouse.dy);
    state.lZ = static_cast<LONG>(mouse.wheel);
    std::memcpy(state.rgbButtons, mouse.buttons, sizeof state.rgbButtons);
    // Cleared only on a successful read, so the next one reports just what came after it.
    ClearMovement();
    std::memcpy(data, &state, sizeof state);
    return DI_OK;
}

// There is no reference count: the first call destroys the object, and the pointer is dead
// afterwards.
ULONG IDirectInputDevice8A::Release()
{
    delete this;
    return 0;
}

HRESULT IDirectInput8A::CreateDevice(DIDEVICE device, IDirectInputDevice8A** out, void*)
{
    if (!out)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (device != GUID_SysMouse)
        return DIERR_DEVICENOTREG;
    *out = new IDirectInputDevice8A();
    return DI_OK;
}

// Devices hold no link back to this object, so they may outlive it.
ULONG IDirectInput8A::Release()
{
    delete this;
    return 0;
}

HRESULT DirectInput8Create(HINSTANCE, DWORD version, IDirectInput8A** out, void*)
{
    if (!out)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (version < DIRECTINPUT_VERSION)
        return DIERR_INVALIDPARAM;
    *out = new IDirectInput8A();
    return DI_OK;
}
