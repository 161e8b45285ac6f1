/*
 * Compares a printf-style formatter with fixed expected text, first in its narrow form, then in
 * its UTF-16 form and in the forms that write to a caller's buffer. The narrow cases are a table
 * of finished results that one parameterized test compares. Later tests cover truncation,
 * oversized widths and out-of-range numbers, where the result must stay bounded.
 */
#include <gtest/gtest.h>

#include "platform/runtime/WideFormat.h"
#include "platform/runtime/WideText.h"

namespace {

struct FormatCase {
    const char* name;
    std::string expected;
    // Already formatted when the table is built, so the formatter runs during suite instantiation
    // and the test body only compares two strings.
    std::string actual;
};

class Formats : public testing::TestWithParam<FormatCase> {};

TEST_P(Formats, MatchPrintf) { EXPECT_EQ(GetParam().actual, GetParam().expected); }

// The lambda turns the case name into the test name, so names must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Narrow, Formats,
    testing::Values(FormatCase{"Int", "x=-42;", qvx::Format("x=%d;", -42)},
                    FormatCase{"IntI", "7", qvx::Format("%i", 7)},
                    FormatCase{"Width", "   42|42   |", qvx::Format("%5d|%-5d|", 42, 42)},
                    FormatCase{"ZeroPad", "00042", qvx::Format("%05d", 42)},
                    FormatCase{"Plus", "+5", qvx::Format("%+d", 5)},
                    FormatCase{"Hex", "ff FF 000000FF", qvx::Format("%x %X %08X", 255, 255, 255)},
                    FormatCase{"UnsignedOfNegative", "4294967295", qvx::Format("%u", -1)},
                    FormatCase{"Float", "2.50000", qvx::Format("%.5f", 2.5f)},
                    FormatCase{"FloatWidth", "  3.14", qvx::Format("%6.2f", 3.14159)},
                    FormatCase{"FloatDefault", "0.100000", qvx::Format("%f", 0.1)},
                    FormatCase{"StarWidth", "   7", qvx::Format("%*d", 4, 7)},
                    FormatCase{"Strings", "a-b-c", qvx::Format("%s-%s-%S", "a", std::string("b"), u"c")},
                    FormatCase{"StringPrecision", "abc", qvx::Format("%.3s", "abcdef")},
                    FormatCase{"Char", "[x]", qvx::Format("[%c]", 'x')},
                    FormatCase{"Percent", "100%", qvx::Format("%d%%", 100)},
                    FormatCase{"LengthModifiers", "5 6 7", qvx::Format("%ld %lld %I64d", 5, 6LL, 7LL)},
                    FormatCase{"MissingArgument", "a= b=", qvx::Format("a=%d b=%s")},
                    FormatCase{"NumberUnderS", "12", qvx::Format("%s", 12)},
                    FormatCase{"NullText", "[]", qvx::Format("[%s]", static_cast<const char*>(nullptr))},
                    FormatCase{"DataTextIsNeverAFormat", "%s%n%d", qvx::Format("%s", "%s%n%d")},
                    FormatCase{"HugeFloat", "1.000000e+300", qvx::Format("%f", 1e300)}),
    [](const testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

TEST(WideFormat, WideFormattingTakesWideAndNarrowText)
{
    EXPECT_EQ(qvx::WFormat(u"%s%d", u"Level ", 3), u"Level 3");
    // The narrow argument is read as UTF-8: bytes C3 A9 become the single unit 00E9.
    EXPECT_EQ(qvx::WFormat(u"%s / %s", "caf\xC3\xA9", WideString(u"\u0416")), u"caf\u00E9 / \u0416");
    EXPECT_EQ(qvx::WFormat(u"%c%c", u'\u20AC', 'a'), u"\u20ACa");
    EXPECT_EQ(qvx::WFormat(u"%02d:%02d", 5, 7), u"05:07");
}

TEST(WideFormat, BoundedFormattingTruncatesAndReportsIt)
{
    char16_t buffer[8];
    // Seven digits and the terminator fill the eight units exactly, so this still counts as a fit.
    EXPECT_EQ(qvx::WFormatTo(buffer, 8, u"%d", 1234567), 7);
    EXPECT_EQ(WideString(buffer), u"1234567");
    EXPECT_EQ(qvx::WFormatTo(buffer, 8, u"%s", u"0123456789"), -1);
    EXPECT_EQ(WideString(buffer), u"0123456") << "truncated and terminated";
    char narrow[4];
    EXPECT_EQ(qvx::FormatTo(narrow, sizeof narrow, "%d", 99), 2);
    // With size zero there is no room even for a terminator, so the call reports failure.
    EXPECT_EQ(qvx::FormatTo(narrow, 0, "%d", 99), -1);
}

TEST(WideFormat, AbsurdWidthsAndPrecisionsStayBounded)
{
    EXPECT_LE(qvx::Format("%999999999d", 1).size(), 5000u);
    EXPECT_LE(qvx::Format("%.999999f", 1.0).size(), 5000u);
    EXPECT_LE(qvx::Format("%*s", -100000000, "x").size(), 5000u);
    // INT32_MIN has no positive counterpart in 32 bits, so taking its absolute value as a
    // left-aligned width needs care.
    EXPECT_LE(qvx::Format("%*d", INT32_MIN, 1).size(), 5000u);
    // 1e30 is beyond the signed 64-bit range, so the largest such value, 2^63 - 1, is printed.
    EXPECT_EQ(qvx::Format("%d", 1e30), "9223372036854775807") << "a float under %d saturates";
}

} // namespace
