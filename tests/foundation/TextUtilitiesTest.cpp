/*
 * Checks the small text and number helpers: boolean words, lower-casing and splitting, atlas
 * sizing, UTF-8 conversion, the constant table, random ranges and encoding detection. Most cases
 * pass a literal and compare the result, including what an output parameter holds after a failure.
 * The random test seeds the shared generator before it draws. The encoding test writes its own
 * files into a temporary directory.
 */
#include <gtest/gtest.h>

#include "foundation/CodePage.h"
#include "foundation/ConstantTable.h"
#include "foundation/RandomNumbers.h"
#include "foundation/StringUtils.h"
#include "foundation/TextEncoding.h"
#include "platform/runtime/Random.h"
#include "support/TestPaths.h"

namespace {

TEST(BooleanWords, TrueAndFalseWordsInAnyCase)
{
    // Each word goes through both functions, since neither is the negation of the other: a word
    // outside both lists, such as "2", is false for both.
    for (const char* word : {"yes", "TRUE", "1", "On"}) {
        EXPECT_TRUE(IsTrueString(word)) << word;
        EXPECT_FALSE(IsFalseString(word)) << word;
    }
    for (const char* word : {"no", "False", "0", "OFF"}) {
        EXPECT_TRUE(IsFalseString(word)) << word;
        EXPECT_FALSE(IsTrueString(word)) << word;
    }
    for (const char* word : {"2", "", "yess", "o"}) {
        EXPECT_FALSE(IsTrueString(word)) << word;
        EXPECT_FALSE(IsFalseString(word)) << word;
    }
    EXPECT_FALSE(IsTrueString(nullptr));
    EXPECT_FALSE(IsFalseString(nullptr));
    EXPECT_TRUE(IsTrueStringW(u"ON"));
    EXPECT_TRUE(IsFalseStringW(u"No"));
}

TEST(StringHelpers, LowerCaseAndSubstrings)
{
    // The last two bytes are a capital A umlaut in UTF-8. Lowering them one at a time would
    // corrupt the character, so only ASCII letters may change.
    std::string s = "Data\\Textures\\Ball.PNG \xC3\x84";
    MakeLowerCase(s);
    EXPECT_EQ(s, "data\\textures\\ball.png \xC3\x84") << "bytes outside A-Z stay";
    std::string d;
    AssignLowerCase("MiXeD", d);
    EXPECT_EQ(d, "mixed");
    // A null source clears the destination instead of leaving the previous "mixed" in it.
    AssignLowerCase(nullptr, d);
    EXPECT_EQ(d, "");

    std::string text = "one two one";
    // Only the first occurrence goes. The blank after it and the second "one" remain.
    EXPECT_EQ(RemoveSubstring(text, "one"), S_OK);
    EXPECT_EQ(text, " two one");
    EXPECT_EQ(RemoveSubstring(text, "three"), E_FAIL);
    EXPECT_EQ(ContainsSubstring(text, "two"), S_OK);
    EXPECT_EQ(ContainsSubstring(text, "four"), E_FAIL);

    std::string left, right;
    // The second argument is a set of characters, not a sequence. The earliest match, here the
    // equals sign, is dropped, and later ones such as the semicolon stay in the right part.
    SplitAtFirstOf("key=value;x", "=;", left, right);
    EXPECT_EQ(left, "key");
    EXPECT_EQ(right, "value;x");
    SplitAtFirstOf("key=", "=", left, right);
    EXPECT_EQ(right, "");
    // Without a separator the whole text goes left, and right is emptied rather than keeping an
    // earlier result.
    SplitAtFirstOf("plain", "=", left, right);
    EXPECT_EQ(left, "plain");
    EXPECT_EQ(right, "");

    WideString w = u"Level ";
    AppendNumberW(w, -42);
    EXPECT_EQ(w, u"Level -42");
}

TEST(AtlasGrid, GrowsUntilEveryCellFits)
{
    std::int32_t side, rows, columns;
    // A side of 256 holds 8 rows of 30 and 12 columns of 20, which is 96 cells and too few.
    // Doubling to 512 gives 17 rows and 25 columns, enough for 100.
    EXPECT_TRUE(ComputeAtlasGrid(20, 30, 100, &side, &rows, &columns));
    EXPECT_EQ(side, 512);
    EXPECT_EQ(rows, 17);
    EXPECT_EQ(columns, 25);
    // A single 1 by 1 cell gets a side of 2, although 1 would hold it.
    EXPECT_TRUE(ComputeAtlasGrid(1, 1, 1, &side, &rows, &columns));
    EXPECT_EQ(side, 2);
    // Failure also resets the side to 0, so the 2 from the previous call cannot be mistaken for a
    // result.
    EXPECT_FALSE(ComputeAtlasGrid(0, 10, 5, &side, &rows, &columns)) << "no division by zero";
    EXPECT_EQ(side, 0);
    EXPECT_FALSE(ComputeAtlasGrid(100, 100, INT32_MAX, &side, &rows, &columns)) << "no endless doubling";
    // Nothing to place still gives the grid of the first side.
    EXPECT_TRUE(ComputeAtlasGrid(20, 30, 0, &side, &rows, &columns));
    EXPECT_EQ(side, 32);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(columns, 1);
    EXPECT_FALSE(ComputeAtlasGrid(20, 30, -1, &side, &rows, &columns));
}

TEST(CodePage, AnsiIsUtf8AndInvalidTextFails)
{
    WideString w = u"stale";
    // C3 A9 is the two-byte UTF-8 form of the accented e. The lone E9 below is its Latin-1 form,
    // which is incomplete as UTF-8; the conversion fails and clears the stale output.
    EXPECT_TRUE(NarrowToWide("caf\xC3\xA9", w));
    EXPECT_EQ(w, u"caf\u00E9");
    EXPECT_FALSE(NarrowToWide("caf\xE9", w));
    EXPECT_TRUE(w.empty());
    EXPECT_FALSE(NarrowToWide(static_cast<const char*>(nullptr), w));
    // Empty input also returns false, so a false result alone does not mean that the text was
    // malformed.
    EXPECT_FALSE(NarrowToWide("", w));
    std::string n = "stale";
    EXPECT_TRUE(WideToNarrow(WideString(u"\u0416"), n));
    EXPECT_EQ(n, "\xD0\x96");
    EXPECT_FALSE(WideToNarrow(WideString(), n));
    EXPECT_TRUE(n.empty());
    char16_t c = 0;
    EXPECT_TRUE(CharToWide('A', &c));
    EXPECT_EQ(c, u'A');
    // A single char can hold only an ASCII character. C3 is the first byte of a two-byte sequence
    // and has no meaning by itself.
    EXPECT_FALSE(CharToWide('\xC3', &c));
}

TEST(ConstantTable, HasAllRowsWithTheirPlatformValues)
{
    EXPECT_EQ(GetConstantTableSize(), 213u);
    // The rows sample different groups of the table and show that case is ignored. Several names
    // may share a value, as FIXED and NX_JOINT_FIXED do with 8. Plain numbers are names too, but
    // 31 is not among them and gives -1, the same answer as for an unknown name.
    const struct {
        const char* name;
        std::int32_t value;
    } sample[] = {
        {"d3drs_lighting", 137}, {"0", 0}, {"30", 30}, {"31", -1}, {"TRUE", 1}, {"false", 0},
        {"D3DBLEND_INVSRCALPHA", 6}, {"D3DBLEND_BOTHINVSRCALPHA", 13}, {"D3DRS_ZENABLE", 7}, {"D3DRS_CULLMODE", 22},
        {"D3DRS_STENCILWRITEMASK", 59}, {"D3DRS_WRAP7", 135}, {"D3DRS_AMBIENT", 139}, {"D3DRS_COLORWRITEENABLE", 168},
        {"D3DRS_NORMALORDER", 173}, {"D3DTSS_TEXCOORDINDEX", 11}, {"D3DTSS_ADDRESSU", 13}, {"D3DTSS_RESULTARG", 28},
        {"D3DTOP_MODULATE", 4}, {"D3DTOP_LERP", 26}, {"D3DTADDRESS_CLAMP", 3}, {"NX_JOINT_PRISMATIC", 0},
        {"NX_JOINT_FIXED", 8}, {"nx_joint_d6", 9}, {"revolute", 1}, {"FIXED", 8}, {"NX_JF_VISUALIZATION", 2},
        {"CHARSET", 1}, {"ANSI_CHARSET", 0}, {"hangul_charset", 129}, {"OEM_CHARSET", 255}, {"RUSSIAN_CHARSET", 204},
        {"bogus", -1}, {"", -1},
    };
    for (const auto& row : sample)
        EXPECT_EQ(LookupConstant(row.name), row.value) << row.name;
    EXPECT_EQ(LookupConstant(nullptr), -1);
    EXPECT_STREQ(GetConstantTable()[0].name, "0");
    EXPECT_STREQ(GetConstantTable()[212].name, "RUSSIAN_CHARSET");
}

TEST(RandomNumbers, FloatsStayInTheHalfOpenRangeAndIntsReachTheTop)
{
    qvx_srand(99);
    bool seen[3] = {false, false, false};
    for (int i = 0; i < 100000; ++i) {
        const float f = RandomFloat(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LT(f, 3.0f);
        const std::int32_t n = RandomInt(0, 2);
        // Both bounds are asserted before n is used as an index into seen, which has just three
        // elements. ASSERT leaves the test at once, where EXPECT would go on to write outside the
        // array.
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 2);
        seen[n] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    qvx_srand(1);
    EXPECT_FLOAT_EQ(RandomFloat(0, 32768), 41.0f);
    // INT32_MAX has no exact single-precision form and rounds up to 2^31, one past the largest
    // 32-bit integer. The result has to be clamped before conversion, because an out-of-range
    // float-to-int cast is undefined.
    EXPECT_EQ(RandomInt(INT32_MAX, INT32_MAX), INT32_MAX) << "2^31 in single precision saturates";
    EXPECT_EQ(RandomInt(INT32_MIN, INT32_MIN), INT32_MIN);
}

TEST(TextEncoding, SniffsTheMarkAndTheDeclaration)
{
    qvxtest::TempDir dir;
    qvxtest::WriteFile(dir / "bom.xml", "\xEF\xBB\xBF<a/>");
    qvxtest::WriteFile(dir / "decl.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a/>\n");
    // No byte order mark and no XML declaration here: the bare word is enough, in mixed case and
    // without a hyphen.
    qvxtest::WriteFile(dir / "utf8word.txt", "charset Utf8 here plus padding");
    qvxtest::WriteFile(dir / "ascii.xml", "<?xml version=\"1.0\"?>\n<a/>\n");
    qvxtest::WriteFile(dir / "late.xml", std::string(2000, ' ') + "utf-8");
    qvxtest::WriteFile(dir / "tail.txt", "xxutf8");
    EXPECT_EQ(DetectTextEncoding((dir / "bom.xml").string()), kxTextEncodingUtf8);
    EXPECT_EQ(DetectTextEncoding((dir / "decl.xml").string()), kxTextEncodingUtf8);
    EXPECT_EQ(DetectTextEncoding((dir / "utf8word.txt").string()), kxTextEncodingUtf8);
    EXPECT_EQ(DetectTextEncoding((dir / "ascii.xml").string()), kxTextEncodingAnsi);
    EXPECT_EQ(DetectTextEncoding((dir / "late.xml").string()), kxTextEncodingAnsi) << "past the first 1023 bytes";
    EXPECT_EQ(DetectTextEncoding((dir / "tail.txt").string()), kxTextEncodingAnsi) << "a short file's last three bytes stay unexamined";
    // A file that cannot be opened and a null name both give the ANSI answer, so the result does
    // not tell a caller whether the file exists.
    EXPECT_EQ(DetectTextEncoding((dir / "missing.xml").string()), kxTextEncodingAnsi);
    EXPECT_EQ(DetectTextEncoding(static_cast<const char*>(nullptr)), kxTextEncodingAnsi);
    EXPECT_EQ(DetectTextEncoding((dir / "BOM.XML").string()), kxTextEncodingUtf8) << "found without regard to case";
}

} // namespace
