/*
 * Keeps a sorted, duplicate-free vector of UTF-16 units. Narrow text is converted in AddText and
 * wide text enters at AddCharacters; both end in Insert, which alone grows the set and raises the
 * two growth signals. An index is a position in the sorted vector, so an insertion shifts all
 * higher characters and makes their stored indices stale.
 */
#include "ui/text/kxCharset.h"

#include <tinyxml.h>

#include <algorithm>

#include "foundation/CodePage.h"

namespace {

constexpr int kFirstPrintableByte = 32;
constexpr int kLastByte = 255;
// Bytes 32 to 255 give at most 224 seed characters; the set may grow past this.
constexpr std::size_t kReservedCharacters = 224;

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

} // namespace

kxCharset::kxCharset()
{
    m_changed.Resize(1, false);
    m_characters.reserve(kReservedCharacters);
    for (int byte = kFirstPrintableByte; byte <= kLastByte; ++byte) {
        char16_t wide = 0;
        if (CharToWide(static_cast<char>(byte), &wide))
            Insert(wide);
    }
    // The seeding inserts raised both signals; resetting them makes a new set count as unchanged.
    m_changed.SetBit(0, false);
    m_growth = 0;
}

int kxCharset::IndexOf(char16_t character, bool wantInsertPosition, bool* notFound) const
{
    if (character == 0)
        character = u' ';
    const auto it = std::lower_bound(m_characters.begin(), m_characters.end(), character);
    const bool found = it != m_characters.end() && *it == character;
    if (notFound)
        *notFound = !found;
    // With A and C stored, looking up B gives 1 if the insert position is wanted, else -1.
    if (found || wantInsertPosition)
        return static_cast<int>(it - m_characters.begin());
    return -1;
}

void kxCharset::Insert(char16_t character)
{
    if (IsSurrogate(character))
        return;
    const auto it = std::lower_bound(m_characters.begin(), m_characters.end(), character);
    if (it != m_characters.end() && *it == character)
        return;
    m_characters.insert(it, character);
    m_changed.SetBit(0, true);
    ++m_growth;
}

bool kxCharset::AddText(const char* text, int encoding, WideString* out)
{
    // Converting into a local first means a failure leaves the set untouched and the output empty.
    WideString converted;
    if (out)
        out->clear();
    if (!text)
        return false;
    if (*text && !NarrowToWide(text, converted, encoding == kUtf8 ? CP_UTF8 : CP_ACP))
        return false;
    AddCharacters(converted);
    if (out)
        *out = std::move(converted);
    return true;
}

bool kxCharset::AddAttributeText(const TiXmlElement* element, int encoding, const char* attribute, WideString* out)
{
    if (out)
        out->clear();
    if (!element || !attribute)
        return false;
    const char* value = element->Attribute(attribute);
    if (!value)
        return false;
    return AddText(value, encoding, out);
}

void kxCharset::AddCharacters(WideStringView text)
{
    for (char16_t c : text)
        if (c != 0)
            Insert(c);
}

bool kxCharset::TestChanged(bool clear)
{
    const bool changed = m_changed.TestBit(0);
    // Clearing consumes the signal for every other caller; the growth count is unaffected.
    if (clear)
        m_changed.SetBit(0, false);
    return changed;
}
