#include <gtest/gtest.h>

#include <cstring>

#include "foundation/VirtualKeyText.h"

namespace {

BYTE g_state[256];

bool FakeState(BYTE state[256])
{
    std::memcpy(state, g_state, 256);
    return true;
}

class KeyText : public testing::Test {
protected:
    void SetUp() override
    {
        std::memset(g_state, 0, sizeof g_state);
        SetKeyboardStateSource(&FakeState);
    }
    void TearDown() override { SetKeyboardStateSource(nullptr); }
};

TEST_F(KeyText, LettersDigitsAndShift)
{
    std::uint32_t flags = 99;
    EXPECT_EQ(VirtualKeyToChar('A', 0, &flags), u'a');
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(VirtualKeyToChar('7', 0, nullptr), u'7');
    g_state[0x10] = 0x80;
    EXPECT_EQ(VirtualKeyToChar('A', 0, &flags), u'A');
    EXPECT_EQ(flags, 1u);
    EXPECT_EQ(VirtualKeyToChar('1', 0, nullptr), u'!');
    EXPECT_EQ(VirtualKeyToChar(0xBD, 0, nullptr), u'_');
    g_state[0x10] = 0;
    g_state[0x14] = 0x01; // caps lock on
    EXPECT_EQ(VirtualKeyToChar('Q', 0, nullptr), u'Q');
    EXPECT_EQ(VirtualKeyToChar(0x08, 0, nullptr), 8);
    EXPECT_EQ(VirtualKeyToChar(0x0D, 0, nullptr), 13);
    EXPECT_EQ(VirtualKeyToChar(0x70, 0, nullptr), 0) << "F1 gives no character";
}

TEST_F(KeyText, ControlGivesNoCharacterButSetsItsFlag)
{
    g_state[0x11] = 0x80;
    std::uint32_t flags = 0;
    EXPECT_EQ(VirtualKeyToChar('C', 0, &flags), 0);
    EXPECT_EQ(flags, 2u);
}

TEST(KeyTextWithoutState, UnshiftedAndNoFlags)
{
    SetKeyboardStateSource(nullptr);
    std::uint32_t flags = 5;
    EXPECT_EQ(VirtualKeyToChar('B', 0, &flags), u'b');
    EXPECT_EQ(flags, 0u);
}

} // namespace
