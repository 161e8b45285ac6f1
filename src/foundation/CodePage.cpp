/*
 * Puts null and empty checks in front of the runtime's code-page converters, whose result is
 * passed on unchanged.
 */
#include "foundation/CodePage.h"

bool NarrowToWide(const char* text, WideString& out, UINT codePage)
{
    out.clear();
    if (!text || !*text)
        return false;
    return qvx::MultiByteToWide(codePage, text, out);
}

bool NarrowToWide(const std::string& text, WideString& out, UINT codePage)
{
    out.clear();
    if (text.empty())
        return false;
    return qvx::MultiByteToWide(codePage, text, out);
}

bool WideToNarrow(const WideString& text, std::string& out, UINT codePage)
{
    return qvx::WideToMultiByte(codePage, text, out);
}

bool WideToNarrow(const char16_t* text, std::string& out, UINT codePage)
{
    out.clear();
    if (!text)
        return false;
    return qvx::WideToMultiByte(codePage, WideStringView(text), out);
}

bool CharToWide(char byte, char16_t* out, UINT /*codePage*/)
{
    const unsigned char b = static_cast<unsigned char>(byte);
    // In UTF-8 a byte from 0x80 up is only part of a longer sequence. Below that the byte equals
    // its UTF-16 unit: 0x41 becomes U+0041.
    if (b >= 0x80)
        return false;
    if (out)
        *out = static_cast<char16_t>(b);
    return true;
}
