#include "foundation/VirtualKeyText.h"

#include <atomic>

namespace {

std::atomic<kxKeyboardStateSource> g_keyboardState{nullptr};

constexpr UINT kShift = 0x10, kControl = 0x11, kMenu = 0x12, kCapital = 0x14;

// US layout: the unshifted and shifted characters of the OEM keys.
struct OemKey {
    UINT key;
    char16_t plain, shifted;
};
constexpr OemKey kOemKeys[] = {
    {0xBA, u';', u':'}, {0xBB, u'=', u'+'}, {0xBC, u',', u'<'}, {0xBD, u'-', u'_'}, {0xBE, u'.', u'>'},
    {0xBF, u'/', u'?'}, {0xC0, u'`', u'~'}, {0xDB, u'[', u'{'}, {0xDC, u'\\', u'|'}, {0xDD, u']', u'}'},
    {0xDE, u'\'', u'"'},
};
constexpr char16_t kShiftedDigits[] = u")!@#$%^&*(";

} // namespace

void SetKeyboardStateSource(kxKeyboardStateSource source) { g_keyboardState.store(source); }

char16_t VirtualKeyToChar(UINT key, UINT /*scanCode*/, std::uint32_t* flags)
{
    if (flags)
        *flags = 0;
    BYTE state[256] = {};
    const kxKeyboardStateSource source = g_keyboardState.load();
    const bool haveState = source && source(state);
    if (haveState && flags) {
        if (state[kShift])
            *flags |= 1u;
        if (state[kControl])
            *flags |= 2u;
    }
    const bool shift = haveState && (state[kShift] & 0x80);
    const bool control = haveState && (state[kControl] & 0x80);
    const bool alt = haveState && (state[kMenu] & 0x80);
    const bool caps = haveState && (state[kCapital] & 0x01);
    if (control || alt)
        return 0;
    if (key >= 'A' && key <= 'Z')
        return static_cast<char16_t>((shift != caps) ? key : key + 32);
    if (key >= '0' && key <= '9')
        return shift ? kShiftedDigits[key - '0'] : static_cast<char16_t>(key);
    if (key >= 0x60 && key <= 0x69) // numeric keypad digits
        return static_cast<char16_t>(u'0' + (key - 0x60));
    switch (key) {
    case 0x08: return 8;  // Backspace
    case 0x09: return 9;  // Tab
    case 0x0D: return 13; // Enter
    case 0x1B: return 27; // Escape
    case 0x20: return u' ';
    case 0x6A: return u'*';
    case 0x6B: return u'+';
    case 0x6D: return u'-';
    case 0x6E: return u'.';
    case 0x6F: return u'/';
    default: break;
    }
    for (const OemKey& oem : kOemKeys)
        if (oem.key == key)
            return shift ? oem.shifted : oem.plain;
    return 0;
}
