// The family-name reader on the fixture, on a font with only UTF-16 names,
// and on damaged files that point past their own end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FontFixture.h"
#include "ui/fonts/TrueTypeFamilyName.h"

namespace {

// Appends the low 16 bits with the high byte first, as sfnt files store them: 0x1234 becomes 0x12,
// 0x34.
void Be16(std::string& s, unsigned v)
{
    s += char(v >> 8);
    s += char(v & 0xFF);
}
void Be32(std::string& s, unsigned v)
{
    Be16(s, v >> 16);
    Be16(s, v & 0xFFFF);
}

// An sfnt file of one "name" table with one family record.
std::string OneNameFont(unsigned platform, const std::string& name, unsigned lengthField, unsigned offsetField,
                        unsigned tableOffset = 28)
{
    std::string s;
    Be32(s, 0x00010000);
    Be16(s, 1);
    Be16(s, 0), Be16(s, 0), Be16(s, 0);
    s += "name";
    Be32(s, 0);
    // The default of 28 is the 12 byte header plus one 16 byte table record, so the table follows
    // directly.
    Be32(s, tableOffset);
    // The table length stays zero and the name is still read, so the reader does not depend on it.
    Be32(s, 0);
    Be16(s, 0); // format
    Be16(s, 1); // count
    // Strings start after the 6 byte table header and its single 12 byte record.
    Be16(s, 6 + 12);
    Be16(s, platform), Be16(s, platform == 3 ? 1 : 0), Be16(s, 0), Be16(s, 1);
    // Both fields come from the caller, so a test can make them disagree with the bytes that
    // follow.
    Be16(s, lengthField), Be16(s, offsetField);
    return s + name;
}

std::string Utf16Be(const std::u16string& text)
{
    std::string s;
    for (char16_t c : text)
        Be16(s, c);
    return s;
}

bool Read(const std::string& bytes, std::string& out)
{
    return TrueTypeFamilyNameFromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), out);
}

TEST(TrueTypeFamilyName, ReadsTheFixturesFamily)
{
    std::string family;
    ASSERT_TRUE(TrueTypeFamilyName(fonttest::FixtureFolder() + "/" + fonttest::kFixtureFont, family));
    EXPECT_EQ(family, "DejaVu Sans Mono");
    EXPECT_FALSE(TrueTypeFamilyName(fonttest::FixtureFolder() + "/none.ttf", family));
}

TEST(TrueTypeFamilyName, TakesTheEightBitRecordAndElseTheUtf16One)
{
    std::string family;
    ASSERT_TRUE(Read(OneNameFont(1, "Plain", 5, 0), family));
    EXPECT_EQ(family, "Plain");
    // Six UTF-16 units make the length of 12 bytes; the result comes back as UTF-8, where U+00C9
    // takes two bytes.
    ASSERT_TRUE(Read(OneNameFont(3, Utf16Be(u"Wide \u00C9"), 12, 0), family));
    EXPECT_EQ(family, "Wide \xC3\x89");
}

TEST(TrueTypeFamilyName, RefusesWhatPointsPastTheFile)
{
    std::string family;
    const std::string good = OneNameFont(1, "Plain", 5, 0);
    // The large values also test the arithmetic: a table offset of 0xFFFFFFF0 would wrap round in
    // 32 bits once more is added to it.
    for (const std::string& bad : {OneNameFont(1, "Plain", 500, 0), OneNameFont(1, "Plain", 5, 60000),
                                   OneNameFont(1, "Plain", 0xFFFF, 0xFFFF), OneNameFont(1, "Plain", 5, 0, 0xFFFFFFF0u),
                                   std::string("\x00\x01\x00\x00\xFF\xFF", 6), std::string()}) {
        EXPECT_FALSE(Read(bad, family));
    }
    // The good file ends with its name, so every shorter prefix must be refused.
    for (std::size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(Read(good.substr(0, cut), family)) << cut;
    std::string wrongVersion = good;
    wrongVersion[1] = 2;
    EXPECT_FALSE(Read(wrongVersion, family));
}

} // namespace
