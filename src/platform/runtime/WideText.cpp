/*
 * Converts text between UTF-8 and UTF-16 and folds or compares case. Both directions work one code
 * point at a time: DecodeUtf8 feeds AppendUtf16, while EncodeUtf8 joins surrogate pairs and feeds
 * AppendUtf8. The strict and lenient calls share these helpers and differ over a bad UTF-8
 * sequence: MultiByteToWide gives up, ToWide puts in U+FFFD. No state is kept between calls, and
 * the code page arguments are ignored.
 */
#include "platform/runtime/WideText.h"

#include <algorithm>

namespace {

// Decodes one UTF-8 sequence at text[i]; returns the code point and advances
// i, or returns -1 (i advanced by one byte) for an invalid sequence.
long DecodeUtf8(std::string_view text, std::size_t& i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int length = 0;
    long cp = 0;
    long minimum = 0;
    // C0 and C1 could start only overlong forms, and F5 upward only values above U+10FFFF, so they
    // fail here together with stray continuation bytes. The masks keep the payload bits of the
    // lead byte.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
        minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
        minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
        minimum = 0x10000;
    } else {
        ++i;
        return -1;
    }
    // Must come before the loop, which reads length bytes without looking for the end of text.
    if (i + static_cast<std::size_t>(length) > text.size()) {
        ++i;
        return -1;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        // For E2 82 AC, cp goes from 2 to 0x82 to 0x20AC, the euro sign.
        cp = (cp << 6) | (b & 0x3F);
    }
    // A well-formed pattern can still hold a forbidden value: E0 80 80 decodes to 0, below the
    // 0x800 that three bytes must reach.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return -1;
    }
    i += static_cast<std::size_t>(length);
    return cp;
}

// Expects a valid code point and checks nothing itself. Beyond U+FFFF it writes a pair: U+1F600
// less 0x10000 is 0xF600, whose upper bits 0x3D give D83D and lower ten bits 0x200 give DE00.
void AppendUtf16(WideString& out, long cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// The caller must filter out surrogates: a value from D800 to DFFF would be written as three
// bytes.
void AppendUtf8(std::string& out, unsigned long cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Converts UTF-16 to UTF-8, putting substitute in place of lone surrogates.
std::string EncodeUtf8(WideStringView text, char substitute)
{
    std::string out;
    // A lower bound: each unit yields at least one byte, and text beyond ASCII can make the string
    // grow.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            const unsigned long cp = 0x10000ul + ((static_cast<unsigned long>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            AppendUtf8(out, cp);
            // Skips the low half as well; otherwise the next round would take it for a lone
            // surrogate.
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            out.push_back(substitute);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

} // namespace

namespace qvx {

bool MultiByteToWide(UINT /*codePage*/, std::string_view text, WideString& out)
{
    out.clear();
    // Built apart from out, so that a failure halfway leaves out empty instead of holding a
    // prefix.
    WideString result;
    // Enough for any input, as a code point never takes more UTF-16 units than UTF-8 bytes.
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const long cp = DecodeUtf8(text, i);
        if (cp < 0)
            return false;
        AppendUtf16(result, cp);
    }
    out = std::move(result);
    return true;
}

bool WideToMultiByte(UINT /*codePage*/, WideStringView text, std::string& out, char defaultChar)
{
    out.clear();
    // Empty text counts as failure here, whereas MultiByteToWide accepts it.
    if (text.empty())
        return false;
    out = EncodeUtf8(text, defaultChar);
    return true;
}

WideString ToWide(std::string_view utf8)
{
    WideString out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const long cp = DecodeUtf8(utf8, i);
        // A bad sequence costs one U+FFFD for each byte skipped: a text ending in E2 82 gets two.
        AppendUtf16(out, cp < 0 ? 0xFFFD : cp);
    }
    return out;
}

std::string ToNarrow(WideStringView text) { return EncodeUtf8(text, '?'); }

std::size_t WideLength(const char16_t* text)
{
    if (!text)
        return 0;
    std::size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

char16_t WideToLower(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return static_cast<char16_t>(c + 32);
    if (c < 0xC0)
        return c;
    // 0xD7 is the multiplication sign, which has no case.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 32);
    if (c >= 0x100 && c <= 0x17F) {
        // Latin Extended-A alternates upper/lower, with a shift in 0x139-0x148 and 0x179-0x17E.
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
            return (c & 1) ? static_cast<char16_t>(c + 1) : c;
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        return (c & 1) ? c : static_cast<char16_t>(c + 1);
    }
    // 0x3A2 is unassigned, the gap opposite the final sigma 0x3C2.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return static_cast<char16_t>(c + 32);
    if (c >= 0x410 && c <= 0x42F)
        return static_cast<char16_t>(c + 32);
    // The small letters of this row lie 80 further on: 0x401 becomes 0x451.
    if (c >= 0x400 && c <= 0x40F)
        return static_cast<char16_t>(c + 80);
    return c;
}

char16_t WideToUpper(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return static_cast<char16_t>(c - 32);
    if (c < 0xE0)
        return c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<char16_t>(c - 32);
    if (c >= 0x100 && c <= 0x17F) {
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
            return (c & 1) ? c : static_cast<char16_t>(c - 1);
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        return (c & 1) ? static_cast<char16_t>(c - 1) : c;
    }
    // The final sigma 0x3C2 stays as it is, since 32 less would be the unassigned 0x3A2.
    if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2)
        return static_cast<char16_t>(c - 32);
    if (c >= 0x430 && c <= 0x44F)
        return static_cast<char16_t>(c - 32);
    if (c >= 0x450 && c <= 0x45F)
        return static_cast<char16_t>(c - 80);
    return c;
}

// Orders by lowered unit value, not by any language's alphabet. When one text is a prefix of the
// other, the shorter comes first.
int WideCompareNoCase(WideStringView a, WideStringView b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = WideToLower(a[i]);
        const char16_t y = WideToLower(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

int CompareNoCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) {
        // Unsigned, so that UTF-8 bytes from 0x80 up sort after ASCII even where char is signed.
        const unsigned char u = static_cast<unsigned char>(c);
        return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + 32) : u;
    };
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = lower(a[i]);
        const unsigned char y = lower(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// Differing sizes are settled without reading the text.
bool EqualsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareNoCase(a, b) == 0; }

} // namespace qvx
