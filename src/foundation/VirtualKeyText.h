#pragma once
// The character a key gives, for text typed into the interface.
#include <cstdint>

#include "platform/base/WinTypes.h"

// Reads the 256 key-state bytes (high bit: down; low bit: toggled) as the
// Windows keyboard state; false when it cannot. The window layer installs it.
using kxKeyboardStateSource = bool (*)(BYTE state[256]);
void SetKeyboardStateSource(kxKeyboardStateSource source);

// The character that the key-down of virtualKey now being handled typed under
// the current keyboard layout, 0 when it typed none. The window layer, which
// hears the platform's text input, installs it.
using kxKeyTextSource = char16_t (*)(UINT virtualKey, UINT scanCode);
void SetKeyTextSource(kxKeyTextSource source);
kxKeyTextSource GetKeyTextSource();

// The UTF-16 character that the virtual key gives under the current layout
// and keyboard state, 0 when none: the typed text where the key typed any,
// else the control characters Backspace 8, Tab 9, Enter 13, Escape 27 and
// Ctrl with a letter 1 to 26. When flags is given it is set to 0 and, when the
// keyboard state could be read, gets bit 0 for Shift and bit 1 for Ctrl.
char16_t VirtualKeyToChar(UINT virtualKey, UINT scanCode, std::uint32_t* flags);
