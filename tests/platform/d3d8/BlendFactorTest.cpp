// The blend factors, as a table read back by pixels: one half-transparent
// colour drawn over a cleared target with each pair of factors, the result
// worked out by hand from the factors' definitions.
#include <algorithm>
#include <cmath>

#include "DeviceFixture.h"

using namespace d3d8fixture;

namespace {

// Source and destination, 0..255 per channel.
constexpr int kSource[3] = {200, 100, 50};
constexpr int kSourceAlpha = 128;
constexpr int kDest[3] = {40, 80, 160};
// The target has no alpha channel (X8R8G8B8), where the destination's alpha
// reads as one: the clear keeps it opaque so that it does under any reading.
constexpr int kDestAlpha = 255;

// Factor f for channel c: s and d are source and destination colours, as, ad
// their alphas, all in 0..1.
double Factor(DWORD factor, double s, double d, double as, double ad)
{
    switch (factor) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_ONE: return 1;
    case D3DBLEND_SRCCOLOR: return s;
    case D3DBLEND_INVSRCCOLOR: return 1 - s;
    case D3DBLEND_SRCALPHA: return as;
    case D3DBLEND_INVSRCALPHA: return 1 - as;
    case D3DBLEND_DESTALPHA: return ad;
    case D3DBLEND_INVDESTALPHA: return 1 - ad;
    case D3DBLEND_DESTCOLOR: return d;
    case D3DBLEND_INVDESTCOLOR: return 1 - d;
    case D3DBLEND_SRCALPHASAT: return std::min(as, 1 - ad);
    default: return -1;
    }
}

struct BlendCase {
    const char* name;
    DWORD source, dest;
};

class BlendFactors : public DeviceTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendFactors, ResultIsSourceTimesItsFactorPlusDestinationTimesItsFactor)
{
    const BlendCase& c = GetParam();
    const double ad = kDestAlpha / 255.0;

    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER,
                  D3DCOLOR_ARGB(kDestAlpha, kDest[0], kDest[1], kDest[2]), 1.0f, 0);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, c.source);
    device->SetRenderState(D3DRS_DESTBLEND, c.dest);
    DrawScreenRect(0, 0, 32, 64, D3DCOLOR_ARGB(kSourceAlpha, kSource[0], kSource[1], kSource[2]));

    int expected[3];
    const double as = kSourceAlpha / 255.0;
    for (int i = 0; i < 3; ++i) {
        const double s = kSource[i] / 255.0, d = kDest[i] / 255.0;
        const double fs = Factor(c.source, s, d, as, ad), fd = Factor(c.dest, s, d, as, ad);
        ASSERT_GE(fs, 0.0);
        ASSERT_GE(fd, 0.0);
        expected[i] = static_cast<int>(std::lround(std::min(1.0, s * fs + d * fd) * 255.0));
    }
    const auto image = Read();
    EXPECT_TRUE(Near(At(image, 16, 32), {static_cast<std::uint8_t>(expected[0]), static_cast<std::uint8_t>(expected[1]),
                                         static_cast<std::uint8_t>(expected[2])}));
    EXPECT_TRUE(Near(At(image, 48, 32), {kDest[0], kDest[1], kDest[2]})) << "outside the quad nothing is drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Table, BlendFactors,
    ::testing::Values(BlendCase{"OneZero", D3DBLEND_ONE, D3DBLEND_ZERO},
                      BlendCase{"ZeroOne", D3DBLEND_ZERO, D3DBLEND_ONE},
                      BlendCase{"Additive", D3DBLEND_ONE, D3DBLEND_ONE},
                      BlendCase{"SourceAlphaAdditive", D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                      BlendCase{"SourceColour", D3DBLEND_SRCCOLOR, D3DBLEND_ZERO},
                      BlendCase{"InverseSourceColour", D3DBLEND_INVSRCCOLOR, D3DBLEND_ONE},
                      BlendCase{"AlphaOver", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                      BlendCase{"DestinationColour", D3DBLEND_DESTCOLOR, D3DBLEND_ZERO},
                      BlendCase{"DestinationColourSquared", D3DBLEND_ZERO, D3DBLEND_DESTCOLOR},
                      BlendCase{"InverseDestinationColour", D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO},
                      BlendCase{"Modulate2x", D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR},
                      BlendCase{"DestinationAlpha", D3DBLEND_DESTALPHA, D3DBLEND_ZERO},
                      BlendCase{"InverseDestinationAlpha", D3DBLEND_INVDESTALPHA, D3DBLEND_ONE},
                      BlendCase{"SourceAlphaSaturate", D3DBLEND_SRCALPHASAT, D3DBLEND_ONE},
                      BlendCase{"InverseSourceAlphaOnDestination", D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
