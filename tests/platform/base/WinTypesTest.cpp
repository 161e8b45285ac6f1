/*
 * Pins Windows result codes, coordinate macros and Direct3D colour packing to their real values.
 */
#include <gtest/gtest.h>

#include "platform/base/D3DTypes.h"

TEST(WinTypes, ResultCodesKeepTheirRealValues)
{
    EXPECT_EQ(static_cast<std::uint32_t>(E_FAIL), 0x80004005u);
    EXPECT_TRUE(FAILED(E_FAIL));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

TEST(WinTypes, MessageCoordinatesAreSigned)
{
    // -5 is stored as 0xFFFB; reading it unsigned would give 65531.
    LPARAM lp = static_cast<LPARAM>(MAKELONG(static_cast<WORD>(-5), 600));
    EXPECT_EQ(GET_X_LPARAM(lp), -5);
    EXPECT_EQ(GET_Y_LPARAM(lp), 600);
}

TEST(D3DTypes, ColourPacksAsArgb)
{
    EXPECT_EQ(D3DCOLOR_ARGB(0x80, 0x11, 0x22, 0x33), 0x80112233u);
}
