// The display-mode table, the depth-stencil choice and device creation in a mode.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "render/CDirect3D.h"

namespace {

// One adapter list and the table it must produce. The last two fields of an expected row (0 and
// D3DFMT_UNKNOWN) are fillers: the test compares width, height and format only, and checks the
// flags and depth format against fixed values.
struct ModeCase {
    const char* name;
    std::vector<D3DDISPLAYMODE> adapter;
    std::vector<D3DFORMAT> rejected;
    std::vector<CVideoMode> expected; // width, height, format only
};

// The fake adapter's settings are made through free functions and outlive a test, so TearDown puts
// them back, even when an ASSERT has left the body early.
class ModeTable : public ::testing::TestWithParam<ModeCase> {
protected:
    void TearDown() override { d3d8test::ResetAdapter(); }
};

TEST_P(ModeTable, BuildsFromTheAdapterList)
{
    d3d8test::SetAdapterModes(GetParam().adapter);
    d3d8test::SetRejectedDisplayFormats(GetParam().rejected);
    CDirect3D d3d;
    // False asks for no stencil, which is why D16 is the depth format expected of each mode below.
    ASSERT_EQ(d3d.Create(false), S_OK);
    ASSERT_EQ(d3d.EnumerateModes(0), S_OK);
    // A fatal check, because the loop indexes the expected list with the table's own count.
    ASSERT_EQ(d3d.modeCount, GetParam().expected.size());
    for (UINT i = 0; i < d3d.modeCount; ++i) {
        EXPECT_EQ(d3d.modes[i].width, GetParam().expected[i].width) << i;
        EXPECT_EQ(d3d.modes[i].height, GetParam().expected[i].height) << i;
        EXPECT_EQ(d3d.modes[i].format, GetParam().expected[i].format) << i;
        EXPECT_EQ(d3d.modes[i].behaviourFlags, DWORD(D3DCREATE_HARDWARE_VERTEXPROCESSING));
        EXPECT_EQ(d3d.modes[i].depthFormat, D3DFMT_D16);
    }
}

const D3DFORMAT X8 = D3DFMT_X8R8G8B8, R565 = D3DFMT_R5G6B5, X1 = D3DFMT_X1R5G5B5, A1 = D3DFMT_A1R5G5B5;

// The sorting case relies on the numeric values of the formats: A1R5G5B5 is 25, X1R5G5B5 24,
// R5G6B5 23 and X8R8G8B8 22, so the 16-bit modes come before the 32-bit ones. Within X8R8G8B8
// width decides first, then height, which puts 1280x720 ahead of 1280x1024. The size limit
// includes its own bound: 800x600 stays while 799x600 goes. Modes that differ only in refresh rate
// become one entry.
INSTANTIATE_TEST_SUITE_P(
    Adapters, ModeTable,
    ::testing::Values(
        ModeCase{"RefreshRatesCollapse",
                 {{1024, 768, 60, X8}, {1024, 768, 75, X8}, {1024, 768, 85, X8}},
                 {},
                 {{1024, 768, X8, 0, D3DFMT_UNKNOWN}}},
        ModeCase{"SmallModesDropped",
                 {{640, 480, 60, X8}, {800, 600, 60, X8}, {799, 600, 60, X8}},
                 {},
                 {{800, 600, X8, 0, D3DFMT_UNKNOWN}}},
        ModeCase{"HigherFormatCodesFirstThenWidthThenHeight",
                 {{1024, 768, 60, X8}, {800, 600, 60, R565}, {1024, 768, 60, A1}, {800, 600, 60, X1},
                  {800, 600, 60, X8}, {1280, 720, 60, X8}, {1280, 1024, 60, X8}},
                 {},
                 {{1024, 768, A1, 0, D3DFMT_UNKNOWN},
                  {800, 600, X1, 0, D3DFMT_UNKNOWN},
                  {800, 600, R565, 0, D3DFMT_UNKNOWN},
                  {800, 600, X8, 0, D3DFMT_UNKNOWN},
                  {1024, 768, X8, 0, D3DFMT_UNKNOWN},
                  {1280, 720, X8, 0, D3DFMT_UNKNOWN},
                  {1280, 1024, X8, 0, D3DFMT_UNKNOWN}}},
        ModeCase{"OtherFormatsDropped", {{1024, 768, 60, D3DFMT_A8R8G8B8}, {1024, 768, 60, X8}}, {}, {{1024, 768, X8, 0, D3DFMT_UNKNOWN}}},
        ModeCase{"RefusedFormatDropped", {{1024, 768, 60, R565}, {1024, 768, 60, X8}}, {R565}, {{1024, 768, X8, 0, D3DFMT_UNKNOWN}}},
        ModeCase{"NoModes", {{640, 480, 60, X8}}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Offers 200 distinct widths, 800 to 999, so nothing collapses and only the table's capacity can
// cut the list.
TEST(ModeTableLimits, StopsAtOneHundredFiftyModes)
{
    std::vector<D3DDISPLAYMODE> many;
    for (UINT w = 800; w < 800 + 200; ++w)
        many.push_back({w, 600, 60, D3DFMT_X8R8G8B8});
    d3d8test::SetAdapterModes(many);
    CDirect3D d3d;
    ASSERT_EQ(d3d.Create(false), S_OK);
    ASSERT_EQ(d3d.EnumerateModes(0), S_OK);
    EXPECT_EQ(d3d.modeCount, CDirect3D::kMaxModes);
    // Widths rise by one from 800, so the last slot, index 149, holds 800 + 149 = 949. The 50
    // wider modes are left out.
    EXPECT_EQ(d3d.modes[149].width, 949u);
    // A plain TEST has no TearDown, so the adapter is put back by hand here and in the other tests
    // of this group.
    d3d8test::ResetAdapter();
}

// The table is sorted by format code, so R5G6B5 (23) takes index 0 and X8R8G8B8 (22) index 1. The
// 32-bit lookup must therefore give 1, which tells a real match from the fallback value 0.
TEST(ModeTableLimits, FindModeFallsBackToTheFirst)
{
    d3d8test::SetAdapterModes({{800, 600, 60, D3DFMT_R5G6B5}, {800, 600, 60, D3DFMT_X8R8G8B8}});
    CDirect3D d3d;
    ASSERT_EQ(d3d.Create(false), S_OK);
    d3d.EnumerateModes(0);
    EXPECT_EQ(d3d.FindMode(800, 600, 32), 1);
    EXPECT_EQ(d3d.FindMode(800, 600, 16), 0);
    // No 1024x768 entry exists, so the answer is index 0 and not an error value. A caller can't
    // tell this from a match on the first mode.
    EXPECT_EQ(d3d.FindMode(1024, 768, 32), 0);
    // Two modes are in the table, so 7 and -1 are out of range and become 0, while 1 comes back
    // unchanged.
    EXPECT_EQ(d3d.CheckedMode(7), 0);
    EXPECT_EQ(d3d.CheckedMode(-1), 0);
    EXPECT_EQ(d3d.CheckedMode(1), 1);
    d3d8test::ResetAdapter();
}

// The only mode is below the size limit, so the table is empty and even index 0 has nothing behind
// it. CreateDevice must fail and leave the device pointer null.
TEST(ModeTableLimits, NoModesMeansNoDevice)
{
    d3d8test::SetAdapterModes({{640, 480, 60, D3DFMT_X8R8G8B8}});
    CDirect3D d3d;
    ASSERT_EQ(d3d.Create(false), S_OK);
    d3d.EnumerateModes(0);
    EXPECT_EQ(d3d.CreateDevice(nullptr, false, 0), E_FAIL);
    EXPECT_EQ(d3d.device, nullptr);
    d3d8test::ResetAdapter();
}

// The expected format is compared only when found is true. The bit count reaches the code as a yes
// or no, since the test passes stencilBits > 0 to Create.
struct DepthCase {
    const char* name;
    UINT stencilBits;
    std::vector<D3DFORMAT> supported;
    bool found;
    D3DFORMAT expected;
};

// Puts the depth format list back after each case, as it is set outside the CDirect3D object.
class DepthChoice : public ::testing::TestWithParam<DepthCase> {
protected:
    void TearDown() override { d3d8test::ResetAdapter(); }
};

TEST_P(DepthChoice, FirstSupportedFormatThatFitsTheBits)
{
    d3d8test::SetDepthFormats(GetParam().supported);
    CDirect3D d3d;
    ASSERT_EQ(d3d.Create(GetParam().stencilBits > 0), S_OK);
    D3DFORMAT format = D3DFMT_UNKNOWN;
    EXPECT_EQ(d3d.ChooseDepthStencilFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, &format), GetParam().found);
    if (GetParam().found) {
        EXPECT_EQ(format, GetParam().expected);
    }
}

// With stencil wanted, D16 and D32 are passed over because they carry no stencil bits. D24S8 is
// preferred to D24X4S4 when both are supported, although 4 bits would do. Without stencil, D16
// wins over both.
INSTANTIATE_TEST_SUITE_P(
    Formats, DepthChoice,
    ::testing::Values(
        DepthCase{"DefaultsTakeD16", 0, {D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D24X4S4}, true, D3DFMT_D16},
        DepthCase{"StencilTakesD24S8", 4, {D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D24X4S4}, true, D3DFMT_D24S8},
        DepthCase{"StencilWithoutD24S8TakesD24X4S4", 4, {D3DFMT_D16, D3DFMT_D24X4S4}, true, D3DFMT_D24X4S4},
        DepthCase{"NothingUsable", 4, {D3DFMT_D16, D3DFMT_D32}, false, D3DFMT_UNKNOWN},
        DepthCase{"NothingAtAll", 0, {}, false, D3DFMT_UNKNOWN}),
    [](const auto& info) { return std::string(info.param.name); });

// The mode itself is large enough and in an accepted format. It is dropped because no depth format
// fits it, so the stencil choice made in Create affects which modes are listed.
TEST(ModeTableLimits, AFormatWithoutDepthIsRejected)
{
    d3d8test::SetAdapterModes({{800, 600, 60, D3DFMT_X8R8G8B8}});
    d3d8test::SetDepthFormats({D3DFMT_D16});
    CDirect3D d3d;
    ASSERT_EQ(d3d.Create(true), S_OK); // stencil asked: D16 does not do
    d3d.EnumerateModes(0);
    EXPECT_EQ(d3d.modeCount, 0u);
    d3d8test::ResetAdapter();
}

// SetUp has already created a windowed device in mode 0. Of the three standard modes 640x480 is
// filtered out, which leaves 800x600 at index 0 and 1024x768 at index 1.
class DeviceModes : public rendertest::RenderTest {};

TEST_F(DeviceModes, CreatesInTheModeWithItsDepthFormat)
{
    EXPECT_EQ(direct3D.currentMode, 0);
    // The fixture calls Create(true), so the depth format has to include stencil bits.
    EXPECT_EQ(direct3D.presentParams.AutoDepthStencilFormat, D3DFMT_D24S8);
    EXPECT_EQ(direct3D.presentParams.SwapEffect, D3DSWAPEFFECT_FLIP);
    EXPECT_EQ(direct3D.BackBufferWidth(), 800u);
    EXPECT_FLOAT_EQ(direct3D.desktopAspect, 1024.0f / 768.0f);
    // A stored index past the table falls back to mode 0 instead of reading past it.
    direct3D.Release();
    // Starting over takes the same order as the fixture's SetUp: Create, then the mode table, then
    // the device that picks from it.
    ASSERT_EQ(direct3D.Create(true), S_OK);
    direct3D.EnumerateModes(0);
    ASSERT_EQ(direct3D.CreateDevice(nullptr, true, 99), S_OK);
    EXPECT_EQ(direct3D.currentMode, 0);
    EXPECT_EQ(direct3D.BackBufferWidth(), 800u);
    // The second argument of CreateDevice asks for full screen, the opposite of the Windowed flag
    // in the present parameters.
    EXPECT_FALSE(direct3D.presentParams.Windowed);
}

// Goes to mode 1 and back, so that both the stored index and the back buffer size are seen to
// follow the request in each direction.
TEST_F(DeviceModes, ResetIntoAnotherModeRemembersIt)
{
    int mode = 1;
    bool fullscreen = true;
    ASSERT_EQ(direct3D.Reset(&mode, &fullscreen), S_OK);
    EXPECT_EQ(direct3D.currentMode, 1);
    EXPECT_EQ(direct3D.BackBufferWidth(), 1024u);
    mode = 0;
    ASSERT_EQ(direct3D.Reset(&mode, &fullscreen), S_OK);
    EXPECT_EQ(direct3D.currentMode, 0);
    EXPECT_EQ(direct3D.BackBufferWidth(), 800u);
}

} // namespace
