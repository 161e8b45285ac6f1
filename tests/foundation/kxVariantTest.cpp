/*
 * Checks that a kxVariant set from one type can be read as every other: integer, float, bool,
 * narrow and wide text. The type records only which form it was set from. The cases look at the
 * conversions where information is lost or cannot be carried over, such as rounding, text without
 * a number and bytes that are not UTF-8.
 */
#include <gtest/gtest.h>

#include "foundation/kxVariant.h"

namespace {

TEST(kxVariant, FromTextFillsEveryForm)
{
    const kxVariant v("12 7");
    EXPECT_EQ(v.GetType(), kxVariant::String);
    // Reading stops after the first number, so the 7 survives only in the text forms.
    EXPECT_EQ(v.GetInt(), 12);
    EXPECT_FLOAT_EQ(v.GetFloat(), 12.0f);
    EXPECT_TRUE(v.GetBool());
    EXPECT_EQ(WideString(v.GetWString()), u"12 7");
    EXPECT_STREQ(v.GetString(), "12 7");
}

TEST(kxVariant, FromTextWithoutNumbers)
{
    const kxVariant v("abc");
    EXPECT_EQ(v.GetInt(), 0);
    EXPECT_EQ(v.GetFloat(), 0.0f);
    EXPECT_FALSE(v.GetBool());
}

TEST(kxVariant, EmptyOrNullTextClearsEveryForm)
{
    // Starts from 5 so that a form left over from the old value would show.
    kxVariant v(5);
    v.SetString("");
    EXPECT_EQ(v.GetType(), kxVariant::String);
    EXPECT_EQ(v.GetInt(), 0);
    EXPECT_STREQ(v.GetString(), "");
    EXPECT_EQ(WideString(v.GetWString()), u"");
    v.SetString(static_cast<const char*>(nullptr));
    EXPECT_FALSE(v.GetBool());
}

TEST(kxVariant, FromTextOfOnlySeparatorsReadsItAsAColour)
{
    const kxVariant v("( )");
    EXPECT_EQ(v.GetInt(), 0) << "nothing to read: the colour of an unreadable text is 0";
}

TEST(kxVariant, FromFloatRoundsTiesToEven)
{
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Adding 0.5 and cutting off
    // would give 3 for the first.
    EXPECT_EQ(kxVariant(2.5f).GetInt(), 2);
    EXPECT_EQ(kxVariant(3.5f).GetInt(), 4);
    EXPECT_EQ(kxVariant(-2.5f).GetInt(), -2);
    EXPECT_STREQ(kxVariant(2.5f).GetString(), "2.50000");
    // The integer form of 0.25 would be 0, so the bool has to come from the float.
    EXPECT_TRUE(kxVariant(0.25f).GetBool());
    EXPECT_EQ(kxVariant(1e20f).GetInt(), INT32_MAX) << "out of range saturates";
}

TEST(kxVariant, FromBoolAndInt)
{
    const kxVariant t(true);
    EXPECT_EQ(t.GetInt(), 1);
    EXPECT_FLOAT_EQ(t.GetFloat(), 1.0f);
    EXPECT_STREQ(t.GetString(), "true");
    EXPECT_EQ(WideString(kxVariant(false).GetWString()), u"false");
    const kxVariant i(-3);
    EXPECT_STREQ(i.GetString(), "-3");
    EXPECT_TRUE(i.GetBool());
    EXPECT_FLOAT_EQ(i.GetFloat(), -3.0f);
}

TEST(kxVariant, FromWideTextConvertsToNarrow)
{
    const kxVariant v(u"7.5 \u0416");
    EXPECT_EQ(v.GetType(), kxVariant::WString);
    EXPECT_EQ(v.GetInt(), 7);
    EXPECT_FLOAT_EQ(v.GetFloat(), 7.5f);
    EXPECT_STREQ(v.GetString(), "7.5 \xD0\x96");
}

TEST(kxVariant, NarrowTextThatIsNotUtf8KeepsItsBytesButNoWideForm)
{
    // In UTF-8 the byte E9 opens a sequence of three, and nothing follows it here, so there is no
    // wide form to give.
    const kxVariant v("caf\xE9");
    EXPECT_STREQ(v.GetString(), "caf\xE9");
    EXPECT_EQ(WideString(v.GetWString()), u"");
}

TEST(kxVariant, CopiesCarryEveryForm)
{
    kxVariant a("0x10 4");
    kxVariant b;
    b = a;
    EXPECT_EQ(b.GetType(), kxVariant::String);
    EXPECT_EQ(b.GetInt(), a.GetInt());
    EXPECT_STREQ(b.GetString(), "0x10 4");
}

} // namespace
