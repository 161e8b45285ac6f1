#include <gtest/gtest.h>

#include <cstring>

#include "foundation/VirtualKeyText.h"

namespace {

BYTE g_state[256];
UINT g_typedKey = 0;
char16_t g_typed = 0;

bool FakeState(BYTE state[256])
{
    std::memcpy(state, g_state, 256);
    return true;
}

// What the platform's text input made of the key being handled.
char16_t FakeText(UINT key, UINT) { return key == g_typedKey ? g_typed : 0; }

class KeyText : public testing::Test {
protected:
    void SetUp() override
    {
        std::memset(g_state, 0, sizeof g_state);
        g_typedKey = 0;
        g_typed = 0;
        SetKeyboardStateSource(&FakeState);
        SetKeyTextSource(&FakeText);
    }
    void TearDown() override
    {
        SetKeyboardStateSource(nullptr);
        SetKeyTextSource(nullptr);
    }
    void Type(UINT key, char16_t text)
    {
        g_typedKey = key;
        g_typed = text;
    }
};

TEST_F(KeyText, TheCharacterIsWhatTheLayoutTyped)
{
    g_state[0x10] = 0x80;
    Type('2', u'"'); // Shift+2 on a German layout
    std::uint32_t flags = 99;
    EXPECT_EQ(VirtualKeyToChar('2', 0, &flags), u'"');
    EXPECT_EQ(flags, 1u);
    g_state[0x10] = 0;
    Type('A', u'\u0444'); // the A key of a Cyrillic layout
    EXPECT_EQ(VirtualKeyToChar('A', 0, nullptr), u'\u0444');
    Type(0xBA, u'\u00F6'); // a German umlaut key
    EXPECT_EQ(VirtualKeyToChar(0xBA, 0, nullptr), u'\u00F6');
    Type(0xE7, u'\u00E9'); // text that came without a key of its own
    EXPECT_EQ(VirtualKeyToChar(0xE7, 0, nullptr), u'\u00E9');
}

TEST_F(KeyText, AKeyThatTypedNothingGivesNothingButItsControlCharacter)
{
    // No guess from a fixed table: a dead key or F1 types nothing.
    EXPECT_EQ(VirtualKeyToChar('A', 0, nullptr), 0);
    EXPECT_EQ(VirtualKeyToChar('1', 0, nullptr), 0);
    EXPECT_EQ(VirtualKeyToChar(0x70, 0, nullptr), 0);
    EXPECT_EQ(VirtualKeyToChar(0x08, 0, nullptr), 8);
    EXPECT_EQ(VirtualKeyToChar(0x09, 0, nullptr), 9);
    EXPECT_EQ(VirtualKeyToChar(0x0D, 0, nullptr), 13);
    EXPECT_EQ(VirtualKeyToChar(0x1B, 0, nullptr), 27);
}

TEST_F(KeyText, ControlWithALetterGivesItsControlCodeAndSetsItsFlag)
{
    g_state[0x11] = 0x80;
    std::uint32_t flags = 0;
    EXPECT_EQ(VirtualKeyToChar('C', 0, &flags), 3);
    EXPECT_EQ(flags, 2u);
    EXPECT_EQ(VirtualKeyToChar('A', 0, nullptr), 1);
    EXPECT_EQ(VirtualKeyToChar('Z', 0, nullptr), 26);
    g_state[0x12] = 0x80; // Ctrl+Alt stands for AltGr: no control code
    EXPECT_EQ(VirtualKeyToChar('Q', 0, nullptr), 0);
}

TEST(KeyTextWithoutSources, NoFlagsAndOnlyControlCharacters)
{
    SetKeyboardStateSource(nullptr);
    SetKeyTextSource(nullptr);
    std::uint32_t flags = 5;
    EXPECT_EQ(VirtualKeyToChar('B', 0, &flags), 0);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(VirtualKeyToChar(0x0D, 0, &flags), 13);
}

} // namespace
