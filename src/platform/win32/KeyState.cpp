/*
 * Keeps two tables indexed by virtual-key code, one for what is down and one for a bit that flips
 * at each press, and answers the Windows key-state calls from them. SetKeyHeld and ReleaseAllKeys
 * write the tables; the query functions only read them. Nothing is locked.
 */
#include <array>
#include <cstring>

#include "platform/win32/VirtualKeys.h"

namespace {

std::array<bool, 256> g_held{};
std::array<bool, 256> g_toggled{};

bool Held(UINT vk)
{
    return vk < g_held.size() && g_held[vk];
}

void UpdateGeneric(UINT generic, UINT left, UINT right)
{
    g_held[generic] = g_held[left] || g_held[right];
}

} // namespace

namespace qvx {

void SetKeyHeld(UINT virtualKey, bool held)
{
    if (virtualKey == 0 || virtualKey >= g_held.size())
        return;
    // Only a change from up to down flips the bit, so auto-repeat leaves it alone; this must come
    // before the held state is overwritten.
    if (held && !g_held[virtualKey])
        g_toggled[virtualKey] = !g_toggled[virtualKey];
    g_held[virtualKey] = held;
    // A generic key set directly stands for its left key.
    if (virtualKey == VK_SHIFT)
        g_held[VK_LSHIFT] = held;
    else if (virtualKey == VK_CONTROL)
        g_held[VK_LCONTROL] = held;
    else if (virtualKey == VK_MENU)
        g_held[VK_LMENU] = held;
    // Releasing right Shift while left Shift is down leaves VK_SHIFT held.
    UpdateGeneric(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
    UpdateGeneric(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
    UpdateGeneric(VK_MENU, VK_LMENU, VK_RMENU);
}

void ReleaseAllKeys()
{
    g_held.fill(false);
}

} // namespace qvx

SHORT GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey >= int(g_held.size()))
        return 0;
    const UINT vk = UINT(virtualKey);
    int state = Held(vk) ? 0x8000 : 0;
    if (g_toggled[vk])
        state |= 1;
    return static_cast<SHORT>(state);
}

SHORT GetAsyncKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey >= int(g_held.size()))
        return 0;
    return static_cast<SHORT>(Held(UINT(virtualKey)) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* keyState)
{
    if (!keyState)
        return FALSE;
    for (std::size_t i = 0; i < g_held.size(); ++i)
        keyState[i] = static_cast<BYTE>((g_held[i] ? 0x80 : 0) | (g_toggled[i] ? 1 : 0));
    return TRUE;
}
