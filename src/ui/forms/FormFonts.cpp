#include "ui/forms/FormFonts.h"

namespace {
kxFormFontCalls g_calls;
} // namespace

kxFormFontCalls& FormFonts()
{
    return g_calls;
}

void ResetFormFonts()
{
    g_calls = kxFormFontCalls{};
}

namespace {
kxFormTextCalls g_textCalls;
} // namespace

kxFormTextCalls& FormTexts()
{
    return g_textCalls;
}
