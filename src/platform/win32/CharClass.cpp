#include "platform/win32/WinCharClass.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace {

// The Unicode classes come from the C library's UTF-8 locale, whatever
// locale the process runs in.
locale_t UnicodeLocale()
{
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

} // namespace

BOOL IsCharAlphaNumericW(char16_t ch)
{
    if (ch >= 0xD800 && ch <= 0xDFFF)
        return FALSE;
    if (ch < 0x80)
        return ((ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z')) ? TRUE : FALSE;
    const locale_t locale = UnicodeLocale();
    if (!locale)
        return FALSE;
    return iswalnum_l(static_cast<wint_t>(ch), locale) ? TRUE : FALSE;
}
