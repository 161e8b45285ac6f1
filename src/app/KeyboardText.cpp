/*
 * Installs two adapters: one turns the key-state call's BOOL into bool, the other ignores its
 * second argument.
 */
#include "app/KeyboardText.h"

#include "foundation/VirtualKeyText.h"
#include "platform/win32/WinMessageQueue.h"
#include "platform/win32/VirtualKeys.h"

void ConnectKeyboardText()
{
    SetKeyboardStateSource([](BYTE state[256]) { return GetKeyboardState(state) != FALSE; });
    SetKeyTextSource([](UINT virtualKey, UINT) { return qvx::TypedCharacter(virtualKey); });
}
