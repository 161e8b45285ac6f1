#pragma once
// The DirectInput-8-shaped system mouse: relative movement, the wheel and
// eight button bytes per read, taken while the window has the focus
// (foreground access). Result codes keep their DirectInput values.
#include "platform/base/WinTypes.h"
#include "platform/win32/WinWindow.h"

constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

constexpr HRESULT DI_OK = S_OK;
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DIERR_NOTINITIALIZED = static_cast<HRESULT>(0x80070015u);
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);

// Cooperative levels.
constexpr DWORD DISCL_EXCLUSIVE = 0x00000001;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x00000002;
constexpr DWORD DISCL_FOREGROUND = 0x00000004;
constexpr DWORD DISCL_BACKGROUND = 0x00000008;

// The extended mouse state: x, y (movement, y positive toward the user), z
// (the wheel, 120 per notch) and eight buttons (0x80 = pressed).
struct DIMOUSESTATE2 {
    LONG lX = 0;
    LONG lY = 0;
    LONG lZ = 0;
    BYTE rgbButtons[8] = {};
};
static_assert(sizeof(DIMOUSESTATE2) == 20, "the mouse state is 20 bytes");

struct DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwObjSize;
    DWORD dwFlags;
    DWORD dwDataSize;
    DWORD dwNumObjs;
};
// The extended mouse format (20 bytes of data, eight buttons).
extern const DIDATAFORMAT c_dfDIMouse2;

struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};
struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};
constexpr DWORD DIPH_DEVICE = 0;
// Property identifiers (DirectInput passes small integers in a GUID pointer).
enum class DIPROP : int { BUFFERSIZE = 1 };
constexpr DIPROP DIPROP_BUFFERSIZE = DIPROP::BUFFERSIZE;

// Device identifiers; only the system mouse exists here.
enum class DIDEVICE : int { SysMouse = 1, SysKeyboard = 2 };
constexpr DIDEVICE GUID_SysMouse = DIDEVICE::SysMouse;
constexpr DIDEVICE GUID_SysKeyboard = DIDEVICE::SysKeyboard;

class IDirectInputDevice8A {
public:
    HRESULT SetDataFormat(const DIDATAFORMAT* format);
    HRESULT SetCooperativeLevel(HWND window, DWORD flags);
    HRESULT SetProperty(DIPROP property, const DIPROPHEADER* header);
    // Foreground access: fails with DIERR_OTHERAPPHASPRIO while the window
    // lacks the focus. Movement starts counting from here.
    HRESULT Acquire();
    HRESULT Unacquire();
    // The movement and wheel since the last read, and the buttons now.
    // DIERR_INPUTLOST once the window has lost the focus (the device is then
    // no longer acquired), DIERR_NOTACQUIRED before an acquire.
    HRESULT GetDeviceState(DWORD size, void* data);
    ULONG Release();

private:
    friend class IDirectInput8A;
    IDirectInputDevice8A() = default;
    ~IDirectInputDevice8A() = default;

    bool m_formatSet = false;
    bool m_acquired = false;
    HWND m_window = nullptr;
    DWORD m_cooperative = 0;
};

class IDirectInput8A {
public:
    HRESULT CreateDevice(DIDEVICE device, IDirectInputDevice8A** out, void* outer);
    ULONG Release();

private:
    friend HRESULT DirectInput8Create(HINSTANCE, DWORD, IDirectInput8A**, void*);
    IDirectInput8A() = default;
    ~IDirectInput8A() = default;
};

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, IDirectInput8A** out, void* outer);
