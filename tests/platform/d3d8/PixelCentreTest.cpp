/*
 * Clears and draws through the fixture's device, then reads colour and depth back to check which
 * pixels changed.
 */
#include "DeviceFixture.h"

using namespace d3d8fixture;

namespace {

class PixelCentres : public DeviceTest {};

TEST_F(PixelCentres, ClearGivesBlackAndFarDepth)
{
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0),
              D3D_OK);
    const auto image = Read();
    EXPECT_TRUE(Near(At(image, 0, 0), {0, 0, 0}));
    EXPECT_TRUE(Near(At(image, 63, 63), {0, 0, 0}));
    EXPECT_FLOAT_EQ(d3d8test::ReadDepth(device, 5, 5), 1.0f);
}

// Compares the whole target, so a rectangle shifted by half a pixel fails at its edges.
TEST_F(PixelCentres, ScreenQuadLightsExactlyItsPixels)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    DrawScreenRect(10, 20, 20, 30, 0xFFFFFFFF);
    const auto image = Read();
    int lit = 0;
    for (unsigned y = 0; y < kHeight; ++y)
        for (unsigned x = 0; x < kWidth; ++x) {
            // Left and top edges are included, right and bottom ones are not, giving 10 x 10 = 100
            // pixels.
            const bool inside = x >= 10 && x < 20 && y >= 20 && y < 30;
            const bool on = image.Pixel(x, y)[0] > 128;
            EXPECT_EQ(on, inside) << x << "," << y;
            lit += on;
        }
    EXPECT_EQ(lit, 100);
}

} // namespace
