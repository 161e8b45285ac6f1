/*
 * Checks conversion between UTF-8 and UTF-16 in both directions, and case folding beyond ASCII.
 * Strict conversion of malformed UTF-8 fails as a whole, while the lenient form puts a replacement
 * character in the text. In the other direction an unpaired surrogate is replaced and the
 * conversion still succeeds.
 */
#include <gtest/gtest.h>

#include "platform/runtime/WideText.h"

namespace {

TEST(WideText, Utf8RoundTripsThroughUtf16IncludingSurrogatePairs)
{
    const std::string utf8 = "Gr\xC3\xBC\xC3\x9F \xD0\x96 \xE2\x82\xAC \xF0\x9F\x98\x80";
    WideString wide;
    ASSERT_TRUE(qvx::MultiByteToWide(CP_ACP, utf8, wide));
    // The last character lies above FFFF, so its four UTF-8 bytes become two UTF-16 units.
    EXPECT_EQ(wide, u"Gr\u00FC\u00DF \u0416 \u20AC \U0001F600");
    std::string back;
    ASSERT_TRUE(qvx::WideToMultiByte(CP_UTF8, wide, back));
    EXPECT_EQ(back, utf8);
}

struct InvalidCase {
    const char* name;
    std::string bytes;
};

class InvalidUtf8 : public testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidUtf8, FailsTheWholeConversion)
{
    // Starts with old text so that the empty check below proves a failed conversion clears its
    // output.
    WideString out = u"stale";
    // Valid text on both sides shows that not even the good prefix is kept.
    EXPECT_FALSE(qvx::MultiByteToWide(CP_ACP, "ok " + GetParam().bytes + " ok", out));
    EXPECT_TRUE(out.empty());
    EXPECT_NE(qvx::ToWide(GetParam().bytes).find(u'\uFFFD'), WideString::npos) << "the lenient form marks it";
}

INSTANTIATE_TEST_SUITE_P(Sequences, InvalidUtf8,
                         testing::Values(InvalidCase{"LoneContinuation", "\x80"}, InvalidCase{"Overlong", "\xC0\x80"},
                                         InvalidCase{"Truncated", "\xE2\x82"}, InvalidCase{"Surrogate", "\xED\xA0\x80"},
                                         InvalidCase{"AboveUnicode", "\xF4\x90\x80\x80"},
                                         InvalidCase{"Latin1Byte", "caf\xE9"}),
                         [](const testing::TestParamInfo<InvalidCase>& info) { return info.param.name; });

TEST(WideText, LoneSurrogateBecomesTheDefaultCharacter)
{
    std::string out;
    // D800 opens a surrogate pair, but b cannot close it, so that one unit becomes a question mark
    // and b survives.
    EXPECT_TRUE(qvx::WideToMultiByte(CP_ACP, WideString(u"a") + char16_t(0xD800) + u"b", out));
    EXPECT_EQ(out, "a?b");
    // Empty input is reported as false, unlike the replaced surrogate above.
    EXPECT_FALSE(qvx::WideToMultiByte(CP_ACP, u"", out));
}

TEST(WideText, CaseFoldingCoversLatinGreekAndCyrillic)
{
    EXPECT_EQ(qvx::WideToLower(u'A'), u'a');
    EXPECT_EQ(qvx::WideToLower(u'\u00C9'), u'\u00E9');
    EXPECT_EQ(qvx::WideToLower(u'\u00D7'), u'\u00D7') << "the multiplication sign has no case";
    EXPECT_EQ(qvx::WideToLower(u'\u0141'), u'\u0142');
    EXPECT_EQ(qvx::WideToLower(u'\u0416'), u'\u0436');
    EXPECT_EQ(qvx::WideToLower(u'\u0401'), u'\u0451');
    EXPECT_EQ(qvx::WideToUpper(u'\u03B1'), u'\u0391');
    EXPECT_EQ(qvx::WideCompareNoCase(u"\u0416ar", u"\u0436AR"), 0);
    // The first two letters match once case is ignored, so c against D decides the order.
    EXPECT_LT(qvx::WideCompareNoCase(u"abc", u"ABD"), 0);
    EXPECT_TRUE(qvx::EqualsNoCase("Data/Menu", "data/MENU"));
    EXPECT_FALSE(qvx::EqualsNoCase("data", "data2"));
    EXPECT_EQ(qvx::WideLength(nullptr), 0u);
    EXPECT_EQ(qvx::WideLength(u"four"), 4u);
}

} // namespace
