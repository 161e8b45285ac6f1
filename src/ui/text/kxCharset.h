#pragma once
// The characters every font atlas holds: a sorted set of UTF-16 units that
// starts with the printable bytes of the ANSI code page and grows with every
// localized text read and every text set at run time.
//
// Rules: the set only grows, kept in ascending order; the character 0 is
// looked up as a space; surrogate halves never join the set (a glyph of half
// a character would draw a box), so characters beyond the first plane are
// simply not drawn. Two signals of growth: the changed flag, which the form
// manager tests and clears, and a growth count that never resets, by which a
// font knows its atlas is older than the set.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/kxBitArray.h"
#include "platform/runtime/WideText.h"

class TiXmlElement;

class kxCharset {
public:
    // Encodings of AddText: 1 UTF-8, anything else the ANSI code page.
    static constexpr int kUtf8 = 1;

    kxCharset();

    // Binary search. Found: its index, *notFound false. Absent: *notFound true
    // and the index it would be inserted at when wantInsertPosition, else -1.
    int IndexOf(char16_t character, bool wantInsertPosition = false, bool* notFound = nullptr) const;

    // Converts the narrow text (false, out emptied, when the conversion fails
    // or the text is null) and adds its characters. An empty text converts to
    // an empty text: a translation may be empty.
    bool AddText(const char* text, int encoding, WideString* out);
    // AddText of the attribute's value; false when the element or the
    // attribute is missing.
    bool AddAttributeText(const TiXmlElement* element, int encoding, const char* attribute, WideString* out);
    // Adds the characters of a text the game already holds in UTF-16.
    void AddCharacters(WideStringView text);

    // The changed flag; cleared when asked.
    bool TestChanged(bool clear);
    // How many times the set has grown since it was built.
    std::uint32_t GetGrowthCount() const { return m_growth; }

    std::size_t GetCount() const { return m_characters.size(); }
    const std::vector<char16_t>& GetCharacters() const { return m_characters; }

private:
    void Insert(char16_t character);

    std::vector<char16_t> m_characters;
    kxBitArray m_changed;
    std::uint32_t m_growth = 0;
};
