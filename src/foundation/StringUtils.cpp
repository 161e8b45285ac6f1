/*
 * Small text helpers that fold only ASCII letters, byte by byte, so the result does not depend on
 * a locale, and a sizing routine for glyph atlases. The narrow and wide boolean tests share one
 * template and the same two word lists.
 */
#include "foundation/StringUtils.h"

#include <cstring>

#include "platform/runtime/WideFormat.h"

namespace {

// Only text is folded, so word must be lower case. A text shorter than word fails at its
// terminator, before anything behind it is read.
template <typename Ch>
bool EqualsWord(const Ch* text, const char* word)
{
    std::size_t i = 0;
    for (; word[i]; ++i) {
        Ch c = text[i];
        if (c >= Ch('A') && c <= Ch('Z'))
            c = Ch(c + 32);
        if (c != Ch(word[i]))
            return false;
    }
    // Without this test a longer text such as "yesterday" would pass as "yes".
    return text[i] == Ch(0);
}

template <typename Ch>
bool AnyWord(const Ch* text, const char* const* words)
{
    if (!text)
        return false;
    for (; *words; ++words)
        if (EqualsWord(text, *words))
            return true;
    return false;
}

// AnyWord has no count and stops at the null, which must stay last in both lists.
const char* const kTrueWords[] = {"yes", "true", "1", "on", nullptr};
const char* const kFalseWords[] = {"no", "false", "0", "off", nullptr};

} // namespace

bool IsTrueString(const char* text) { return AnyWord(text, kTrueWords); }
bool IsTrueStringW(const char16_t* text) { return AnyWord(text, kTrueWords); }
bool IsFalseString(const char* text) { return AnyWord(text, kFalseWords); }
bool IsFalseStringW(const char16_t* text) { return AnyWord(text, kFalseWords); }

void MakeLowerCase(std::string& text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
}

void AssignLowerCase(const char* source, std::string& destination)
{
    destination = source ? source : "";
    MakeLowerCase(destination);
}

std::string ToLowerCase(const std::string& text)
{
    std::string lower = text;
    MakeLowerCase(lower);
    return lower;
}

HRESULT RemoveSubstring(std::string& text, const char* part)
{
    if (!part || !*part)
        return E_FAIL;
    const std::size_t at = text.find(part);
    if (at == std::string::npos)
        return E_FAIL;
    text.erase(at, std::strlen(part));
    return S_OK;
}

HRESULT ContainsSubstring(const std::string& text, const char* part)
{
    if (!part)
        return E_FAIL;
    // An empty part is found in every text, unlike in RemoveSubstring, which refuses it.
    return text.find(part) != std::string::npos ? S_OK : E_FAIL;
}

void SplitAtFirstOf(const char* text, const char* separators, std::string& left, std::string& right)
{
    // The copy lets text point into left or right, which are overwritten below.
    const std::string whole = text ? text : "";
    const std::size_t at = separators ? whole.find_first_of(separators) : std::string::npos;
    if (at == std::string::npos) {
        left = whole;
        right.clear();
        return;
    }
    left = whole.substr(0, at);
    // Later separators stay in right: "a=b=c" split at "=" gives "a" and "b=c".
    right = whole.substr(at + 1);
}

void AppendNumberW(WideString& text, std::int32_t number) { text += qvx::WFormat(u"%d", number); }

bool ComputeAtlasGrid(std::int32_t cellWidth, std::int32_t cellHeight, std::int32_t count, std::int32_t* side,
                      std::int32_t* rows, std::int32_t* columns)
{
    constexpr std::int32_t kMaxSide = 16384;
    std::int32_t s = 0, r = 0, c = 0;
    // A count of 0 needs no doubling: the grid of the smallest side that
    // holds one cell.
    bool ok = cellWidth > 0 && cellHeight > 0 && count >= 0;
    if (ok) {
        const std::int32_t larger = cellWidth > cellHeight ? cellWidth : cellHeight;
        s = 2;
        while (s < larger && s <= kMaxSide)
            s *= 2;
        r = s / cellHeight;
        c = s / cellWidth;
        // For 10 cells of 20 by 30, side 32 holds 1 and side 64 holds 2 rows of 3, so side 128
        // with 4 rows of 6 is taken. The product is 64-bit so that it cannot overflow.
        while (std::int64_t(r) * c < count && s <= kMaxSide) {
            s *= 2;
            r = s / cellHeight;
            c = s / cellWidth;
        }
        // Both loops stop once the side has passed the limit, at 32768 at most, and that side is
        // refused here.
        ok = s <= kMaxSide;
    }
    if (!ok)
        s = r = c = 0;
    if (side)
        *side = s;
    if (rows)
        *rows = r;
    if (columns)
        *columns = c;
    return ok;
}
