/*
 * Exercises the text-to-number parsers with literal input and checks both the returned count and
 * the values stored. The list parsers return how many values they produced, the single-item ones
 * return S_OK or E_FAIL, and the colour parsers return a packed 32-bit value. Random tokens draw
 * from one process-wide generator, so tests that use them seed it first. Narrow and wide forms are
 * checked side by side where both appear.
 */
#include <gtest/gtest.h>

#include "foundation/TextParsers.h"
#include "platform/runtime/Random.h"

namespace {

TEST(ParseFloats, SeparatorsAreBlanksAndParentheses)
{
    float v[3] = {9, 9, 9};
    EXPECT_EQ(ParseFloats("(1 2) 3", v, 3), 3);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v[2], 3);
    // The whole of "1,2" is one token whose leading number is 1, so the count is 1 and the second
    // slot keeps the zero written before parsing began.
    EXPECT_EQ(ParseFloats("1,2", v, 2), 1) << "commas do not separate";
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 0) << "the output is zeroed first";
    EXPECT_EQ(ParseFloats("1\t2", v, 2), 1) << "nor do tabs";
    EXPECT_EQ(ParseFloats("  -1.5e1   .25  ", v, 3), 2);
    EXPECT_EQ(v[0], -15.0f);
    EXPECT_EQ(v[1], 0.25f);
    EXPECT_EQ(ParseFloats("1 2 3 4", v, 2), 2) << "stops at n";
}

TEST(ParseFloats, UnreadableTokensCountAsZero)
{
    float v[3];
    // An unreadable token still takes a slot: three tokens give a count of 3, and 3 lands in v[2]
    // rather than moving forward.
    EXPECT_EQ(ParseFloats("0x10 abc 3", v, 3), 3);
    EXPECT_EQ(v[0], 0) << "hexadecimal is not a decimal number";
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(v[2], 3);
    EXPECT_EQ(ParseFloats("inf nan", v, 2), 2);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(ParseFloats("1e999 -1e999 1e-999", v, 3), 3);
    EXPECT_EQ(v[0], 3.4028235e38f) << "saturates, never infinite";
    EXPECT_EQ(v[1], -3.4028235e38f);
    EXPECT_EQ(v[2], 0);
    EXPECT_EQ(ParseFloats(static_cast<const char*>(nullptr), v, 3), 0);
    EXPECT_EQ(ParseFloats("", v, 3), 0);
    EXPECT_EQ(ParseFloats("((  ))", v, 3), 0);
}

TEST(ParseInts, LeadingIntegerOfEachToken)
{
    std::int32_t v[4];
    // Each token is cut at its first character that cannot continue an integer, so 2.9 gives 2
    // without rounding. The last token exceeds 32 bits and saturates instead of wrapping.
    EXPECT_EQ(ParseInts("2.9 -7 +3 99999999999", v, 4), 4);
    EXPECT_EQ(v[0], 2);
    EXPECT_EQ(v[1], -7);
    EXPECT_EQ(v[2], 3);
    EXPECT_EQ(v[3], INT32_MAX);
    EXPECT_EQ(ParseIntsW(u"(5 6)", v, 2), 2);
    EXPECT_EQ(v[1], 6);
}

TEST(ParseRnd, BoundsGiveEachValueItsOwnRange)
{
    qvx_srand(11);
    // With n values, value i takes its minimum from bounds[i] and its maximum from bounds[n + i].
    // Here value 0 gets 10 to 20 and value 1 gets 100 to 200, both ends allowed.
    const std::int32_t bounds[4] = {10, 100, 20, 200}; // minima then maxima
    for (int i = 0; i < 200; ++i) {
        std::int32_t v[2];
        ASSERT_EQ(ParseInts("rnd RND", v, 2, bounds), 2);
        EXPECT_GE(v[0], 10);
        EXPECT_LE(v[0], 20);
        EXPECT_GE(v[1], 100);
        EXPECT_LE(v[1], 200);
    }
    std::int32_t v;
    // The lone 4 cannot form a range. The token still counts as one value, which is left at zero.
    EXPECT_EQ(ParseInts("rnd 4", &v, 1), 1);
    EXPECT_EQ(v, 0) << "without bounds one number is not enough";
    EXPECT_EQ(ParseInts("rnd", &v, 1), 1);
    EXPECT_EQ(v, 0);
}

TEST(ParseRnd, WithoutBoundsTheNextTwoNumbersAreTheRange)
{
    qvx_srand(3);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 500; ++i) {
        float v[2];
        // Parentheses are plain separators, so this reads as rnd, 1, 5, 7. The first value uses up
        // 1 and 5 as its range and the second is 7, which makes a count of 2 from four tokens.
        ASSERT_EQ(ParseFloats("rnd(1 5) 7", v, 2), 2);
        EXPECT_GE(v[0], 1.0f);
        EXPECT_LT(v[0], 5.0f);
        EXPECT_EQ(v[1], 7.0f) << "the range is consumed";
        // The two outer bands are each an eighth of the range from 1 to 5. Reaching both within
        // 500 draws shows that the results spread over the range instead of sticking at one end.
        sawLow |= v[0] < 1.5f;
        sawHigh |= v[0] > 4.5f;
        ASSERT_EQ(ParseFloats("Rnd 1 5", v, 1), 1);
        EXPECT_GE(v[0], 1.0f);
        EXPECT_LT(v[0], 5.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
}

TEST(ParseRnd, SeededDrawsAreExact)
{
    qvx_srand(1);
    float v;
    // A range of width 32768 starting at 0 makes the scaled result equal the raw draw, so exact
    // comparison is possible. Any change to the generator or to the number of draws per value
    // shows up here.
    ParseFloats("rnd 0 32768", &v, 1);
    EXPECT_EQ(v, 41.0f) << "the first draw of seed 1 is 41";
}

TEST(ParseCursor, StopsJustPastTheSeparatorThatEndedTheLastToken)
{
    const char* text = "1 2 (3 4)";
    const char* cursor = text;
    float v[2];
    EXPECT_EQ(ParseFloats(&cursor, v, 2), 2);
    // Offset 4 is the opening parenthesis: parsing ended at the 2, took the blank after it and
    // went no further. The next call can therefore carry on from the same cursor.
    EXPECT_EQ(cursor, text + 4);
    EXPECT_EQ(ParseFloats(&cursor, v, 2), 2);
    EXPECT_EQ(v[0], 3);
    EXPECT_EQ(v[1], 4);
    EXPECT_EQ(cursor, text + 9);
    // The cursor now stands on the terminator, so a further call finds no token and returns 0. A
    // caller can loop until that happens.
    EXPECT_EQ(ParseFloats(&cursor, v, 2), 0);
    EXPECT_STREQ(text, "1 2 (3 4)") << "the text reads as unchanged";
    const char16_t* wide = u"10 20";
    const char16_t* wideCursor = wide;
    std::int32_t n;
    EXPECT_EQ(ParseIntsW(&wideCursor, &n, 1), 1);
    EXPECT_EQ(wideCursor, wide + 3);
}

TEST(ParseVector3, ReadsThreeFloatsAndKeepsWhatIsMissing)
{
    D3DVECTOR v;
    v.x = v.y = v.z = 9;
    // Only two numbers are given, so z keeps its 9. This differs from ParseFloats, which zeroes
    // its output first; callers can preset defaults here.
    EXPECT_EQ(ParseVector3("1.5 -2", &v), S_OK);
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.y, -2.0f);
    EXPECT_EQ(v.z, 9.0f);
    // Tabs and line breaks separate numbers here, although ParseFloats does not split at tabs.
    EXPECT_EQ(ParseVector3W(u" 4\t5\n6", &v), S_OK);
    EXPECT_EQ(v.z, 6.0f);
    EXPECT_EQ(ParseVector3(nullptr, &v), E_FAIL);
    // Text without a number is still S_OK, and x keeps the 4 from the previous call. Success
    // therefore does not prove that anything was stored; only the null text fails.
    EXPECT_EQ(ParseVector3("garbage", &v), S_OK);
    EXPECT_EQ(v.x, 4.0f);
}

TEST(ParseColourValue, TextOrderIsAlphaRedGreenBlue)
{
    D3DCOLORVALUE c;
    EXPECT_EQ(ParseColourValue("0.5 1 0.25 0", &c), S_OK);
    EXPECT_EQ(c.a, 0.5f);
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 0.25f);
    EXPECT_EQ(c.b, 0.0f);
    EXPECT_EQ(ParseColourValue(nullptr, &c), E_FAIL);
}

TEST(ParseIntW, ReadsOneInteger)
{
    std::int32_t v = 5;
    EXPECT_EQ(ParseIntW(u"  -12x", &v), S_OK);
    EXPECT_EQ(v, -12);
    // As with the vector, no digits means S_OK with the old value untouched.
    EXPECT_EQ(ParseIntW(u"x", &v), S_OK);
    EXPECT_EQ(v, -12);
    EXPECT_EQ(ParseIntW(nullptr, &v), E_FAIL);
}

// One row of the colour table. The text may be null, and the name becomes part of the test's name,
// so it has to be unique and made of letters and digits.
struct ColourCase {
    const char* name;
    const char* text;
    std::uint32_t value;
};

class ParseColourTable : public testing::TestWithParam<ColourCase> {};

TEST_P(ParseColourTable, Reads)
{
    EXPECT_EQ(ParseColour(GetParam().text), GetParam().value);
    // Taking the length of a null pointer is undefined, so the null row is checked in the narrow
    // form only. Widening copies byte by byte, which is right because the rows are plain ASCII.
    if (GetParam().text) {
        std::u16string wide(GetParam().text, GetParam().text + std::char_traits<char>::length(GetParam().text));
        EXPECT_EQ(ParseColourW(wide.c_str()), GetParam().value);
    }
}

// Four integers pack as alpha, red, green, blue: 255 16 32 48 becomes FF 10 20 30. Components are
// not masked, so a green of 256 shifted left by 8 carries into red as 0x00010000. Six hex digits
// give 0, while eight characters after the prefix are accepted and read up to the first non-digit,
// giving 0xFF.
INSTANTIATE_TEST_SUITE_P(Table, ParseColourTable,
                         testing::Values(ColourCase{"Hex", "0x80FF0010", 0x80FF0010u},
                                         ColourCase{"HexUpperX", "0X80ff0010", 0x80FF0010u},
                                         ColourCase{"FourInts", "255 16 32 48", 0xFF102030u},
                                         ColourCase{"ShortHex", "0xABCDEF", 0u}, ColourCase{"Null", nullptr, 0u},
                                         ColourCase{"ThreeInts", "1 2 3", 0u},
                                         ColourCase{"HexStopsAtNonDigit", "0xFFZZ0000", 0xFFu},
                                         ColourCase{"Unmasked", "0 1 256 0", 0x00010000u}),
                         [](const testing::TestParamInfo<ColourCase>& info) { return info.param.name; });

TEST(ParseColour, RndServesInTheIntegerForm)
{
    qvx_srand(5);
    // The tokens after 255 are one random red from 0 to 10, then green 0 and blue 0. The range
    // counts towards red, so the text still yields the required four components.
    const std::uint32_t c = ParseColour("255 rnd 0 10 0 0");
    EXPECT_EQ(c >> 24, 255u);
    EXPECT_LE((c >> 16) & 0xFF, 10u);
}

} // namespace
