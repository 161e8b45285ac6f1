#include "foundation/VirtualKeyText.h"

#include <atomic>

namespace {

std::atomic<kxKeyboardStateSource> g_keyboardState{nullptr};
std::atomic<kxKeyTextSource> g_keyText{nullptr};

constexpr UINT kBack = 0x08, kTab = 0x09, kReturn = 0x0D, kEscape = 0x1B;
constexpr UINT kShift = 0x10, kControl = 0x11, kMenu = 0x12;

} // namespace

void SetKeyboardStateSource(kxKeyboardStateSource source) { g_keyboardState.store(source); }

void SetKeyTextSource(kxKeyTextSource source) { g_keyText.store(source); }

kxKeyTextSource GetKeyTextSource() { return g_keyText.load(); }

char16_t VirtualKeyToChar(UINT key, UINT scanCode, std::uint32_t* flags)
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
    // What the layout made of the key: a German Shift+2 is '"', a Cyrillic
    // letter key its own letter; only the platform knows.
    if (const kxKeyTextSource text = g_keyText.load())
        if (const char16_t typed = text(key, scanCode))
            return typed;
    // Keys that type control characters, which the text input leaves out.
    switch (key) {
    case kBack:
    case kTab:
    case kReturn:
    case kEscape: return static_cast<char16_t>(key);
    default: break;
    }
    const bool control = haveState && (state[kControl] & 0x80);
    const bool alt = haveState && (state[kMenu] & 0x80);
    if (control && !alt && key >= 'A' && key <= 'Z')
        return static_cast<char16_t>(key - 'A' + 1);
    return 0;
}
