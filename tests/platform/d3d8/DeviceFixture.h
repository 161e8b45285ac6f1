#pragma once
// A hidden-window device of a small back buffer, and helpers to draw and read
// pixels back, for the pixel tests of the device.
#include <gtest/gtest.h>

#include "support/device/DeviceExpect.h"

namespace d3d8fixture {

using qvxdevice::Rgb;

struct ScreenVertex { // XYZRHW | DIFFUSE | TEX1
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct LitVertex { // XYZ | NORMAL | TEX1
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
constexpr DWORD kLitFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

struct ColourVertex { // XYZ | DIFFUSE
    float x, y, z;
    D3DCOLOR colour;
};
constexpr DWORD kColourFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

class DeviceTest : public ::testing::Test {
protected:
    static constexpr UINT kWidth = 64;
    static constexpr UINT kHeight = 64;

    void SetUp() override;
    void TearDown() override;

    D3DPRESENT_PARAMETERS Params(D3DFORMAT depth = D3DFMT_D24S8) const;
    // Two triangles covering [x0, x1) x [y0, y1) in pixels, as fonts write them.
    void DrawScreenRect(float x0, float y0, float x1, float y1, D3DCOLOR colour, float z = 0.5f);
    void DrawColourQuadZ(float z, D3DCOLOR colour, float half = 1.0f);
    IDirect3DTexture8* SolidTexture(D3DCOLOR colour, UINT size = 4)
    {
        return qvxdevice::ExpectSolidTexture(device, colour, size);
    }
    d3d8test::Image Read() { return qvxdevice::ReadImage(device); }
    // The R, G, B bytes at a pixel (top-down).
    static Rgb At(const d3d8test::Image& image, unsigned x, unsigned y) { return qvxdevice::At(image, x, y); }

    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
};

inline ::testing::AssertionResult Near(const Rgb& got, const Rgb& want, int tolerance = 2)
{
    return qvxdevice::Near(got, want, tolerance);
}

} // namespace d3d8fixture
