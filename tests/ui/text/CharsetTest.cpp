// The character set: its first characters, sorted growth, the changed flag,
// and the characters it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <tinyxml.h>

#include "ui/text/kxCharset.h"

namespace {

// The starting set holds 127 - 32 + 1 = 96 characters, so a starting character sits at its code
// minus 32. The other tests take 96 as their base count.
TEST(Charset, StartsWithThePrintableBytesOfTheCodePageInOrder)
{
    kxCharset set;
    // The "ANSI" code page is UTF-8: of the bytes 32-255 only 32-127 stand alone.
    ASSERT_EQ(set.GetCount(), 96u);
    EXPECT_EQ(set.GetCharacters().front(), u' ');
    EXPECT_EQ(set.GetCharacters().back(), char16_t(0x7F));
    EXPECT_TRUE(std::is_sorted(set.GetCharacters().begin(), set.GetCharacters().end()));
    // Filling the set at construction counts neither as a change nor as growth.
    EXPECT_FALSE(set.TestChanged(false));
    EXPECT_EQ(set.GetGrowthCount(), 0u);
}

TEST(Charset, IndexOfFindsByBinarySearchAndTakesZeroAsASpace)
{
    kxCharset set;
    bool notFound = true;
    EXPECT_EQ(set.IndexOf(u' ', false, &notFound), 0);
    EXPECT_FALSE(notFound);
    EXPECT_EQ(set.IndexOf(0), set.IndexOf(u' '));
    EXPECT_EQ(set.IndexOf(u'A'), 'A' - ' ');
    EXPECT_EQ(set.IndexOf(u'\u0416'), -1);
    // With true as the second argument a miss gives the place where the character would go: 96,
    // past the end, for U+0416, and 0 for the tab, which sorts before the space. Since 0 is also
    // the index of the space itself, only the flag tells this miss from a hit.
    EXPECT_EQ(set.IndexOf(u'\u0416', true, &notFound), 96);
    EXPECT_TRUE(notFound);
    EXPECT_EQ(set.IndexOf(u'\t', true, &notFound), 0);
    EXPECT_TRUE(notFound);
}

TEST(Charset, GrowsInOrderAndSaysSoOnce)
{
    kxCharset set;
    WideString out;
    ASSERT_TRUE(set.AddText("\xD0\x96\xC3\xA9 A", kxCharset::kUtf8, &out)); // "Жé A"
    EXPECT_EQ(out, u"\u0416\u00E9 A");
    EXPECT_EQ(set.GetCount(), 98u);
    EXPECT_TRUE(std::is_sorted(set.GetCharacters().begin(), set.GetCharacters().end()));
    // The space and the A were held already, so two characters joined. U+00E9 sorts first and
    // pushes U+0416 to 97, though the text has them the other way round; an index is good only
    // until the set grows.
    EXPECT_EQ(set.IndexOf(u'\u00E9'), 96);
    EXPECT_EQ(set.IndexOf(u'\u0416'), 97);
    // Passing true clears the flag once it is read, so the second call finds nothing new.
    EXPECT_TRUE(set.TestChanged(true));
    EXPECT_FALSE(set.TestChanged(true));
    const auto grown = set.GetGrowthCount();
    EXPECT_GT(grown, 0u);

    // Characters already held change nothing.
    ASSERT_TRUE(set.AddText("A\xD0\x96", kxCharset::kUtf8, &out));
    EXPECT_FALSE(set.TestChanged(false));
    EXPECT_EQ(set.GetGrowthCount(), grown);

    // Text the game holds in UTF-16 already (typed names) grows it too.
    set.AddCharacters(u"\u00FC");
    EXPECT_NE(set.IndexOf(u'\u00FC'), -1);
    EXPECT_TRUE(set.TestChanged(false));
}

TEST(Charset, RefusesTextThatDoesNotConvertAndAcceptsAnEmptyOne)
{
    kxCharset set;
    // Starts filled, so that an empty result proves the failed call cleared it. The byte C3 opens
    // a two-byte sequence and "(" cannot continue it.
    WideString out = u"old";
    EXPECT_FALSE(set.AddText("\xC3(", kxCharset::kUtf8, &out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(set.GetCount(), 96u);
    EXPECT_FALSE(set.AddText(nullptr, kxCharset::kUtf8, &out));
    // An empty translation is a translation.
    EXPECT_TRUE(set.AddText("", kxCharset::kUtf8, &out));
    EXPECT_TRUE(out.empty());
}

TEST(Charset, SurrogateHalvesNeverJoin)
{
    kxCharset set;
    WideString out;
    ASSERT_TRUE(set.AddText("a\xF0\x9F\x98\x80", kxCharset::kUtf8, &out)); // "a" and U+1F600
    // U+1F600 becomes the pair D83D DE00, so the text has 1 + 2 = 3 units. The converted text
    // keeps the halves; only the set leaves them out.
    EXPECT_EQ(out.size(), 3u);
    EXPECT_EQ(set.GetCount(), 96u);
    set.AddCharacters(u"\xD83D");
    EXPECT_EQ(set.GetCount(), 96u);
    EXPECT_FALSE(set.TestChanged(false));
}

TEST(Charset, AttributeTextNeedsTheElementAndTheAttribute)
{
    kxCharset set;
    TiXmlElement element("String");
    element.SetAttribute("text", "\xC3\xA4");
    WideString out;
    EXPECT_FALSE(set.AddAttributeText(nullptr, kxCharset::kUtf8, "text", &out));
    // The element carries only "text", so asking for "value" is a missing attribute and not an
    // empty one.
    EXPECT_FALSE(set.AddAttributeText(&element, kxCharset::kUtf8, "value", &out));
    EXPECT_TRUE(set.AddAttributeText(&element, kxCharset::kUtf8, "text", &out));
    EXPECT_EQ(out, u"\u00E4");
}

} // namespace
