#pragma once
// The character a key gives, for text typed into the interface.
#include <cstdint>

#include "platform/base/WinTypes.h"

// Reads the 256 key-state bytes (high bit: down; low bit: toggled) as the
// Windows keyboard state; false when it cannot. The window layer installs it.
using kxKeyboardStateSource = bool (*)(BYTE state[256]);
void SetKeyboardStateSource(kxKeyboardStateSource source);

// The UTF-16 character that the virtual key gives with the current keyboard
// state on a US layout, 0 when none. When flags is given it is set to 0 and,
// when the keyboard state could be read, gets bit 0 for Shift and bit 1 for Ctrl.
char16_t VirtualKeyToChar(UINT virtualKey, UINT scanCode, std::uint32_t* flags);
