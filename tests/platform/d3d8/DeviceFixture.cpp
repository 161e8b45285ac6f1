#include "DeviceFixture.h"

#include <cstdlib>
#include <sstream>

namespace d3d8fixture {

void DeviceTest::SetUp()
{
    d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp = Params();
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device), D3D_OK);
    ASSERT_NE(device, nullptr);
}

void DeviceTest::TearDown()
{
    SafeRelease(device);
    SafeRelease(d3d);
    d3d8test::ResetAdapter();
}

D3DPRESENT_PARAMETERS DeviceTest::Params(D3DFORMAT depth) const
{
    D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = kWidth;
    pp.BackBufferHeight = kHeight;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_FLIP;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = depth != D3DFMT_UNKNOWN;
    pp.AutoDepthStencilFormat = depth;
    return pp;
}

void DeviceTest::DrawScreenRect(float x0, float y0, float x1, float y1, D3DCOLOR colour, float z)
{
    // Pixel edges sit half a pixel before the centres.
    x0 -= 0.5f;
    y0 -= 0.5f;
    x1 -= 0.5f;
    y1 -= 0.5f;
    const ScreenVertex v[6] = {
        {x0, y0, z, 1, colour, 0, 0}, {x1, y0, z, 1, colour, 1, 0}, {x0, y1, z, 1, colour, 0, 1},
        {x1, y0, z, 1, colour, 1, 0}, {x1, y1, z, 1, colour, 1, 1}, {x0, y1, z, 1, colour, 0, 1},
    };
    device->SetVertexShader(kScreenFvf);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(ScreenVertex)), D3D_OK);
}

void DeviceTest::DrawColourQuadZ(float z, D3DCOLOR colour, float half)
{
    // Clockwise as seen from a camera looking down +z (the default winding kept).
    const ColourVertex v[4] = {{-half, -half, z, colour}, {-half, half, z, colour}, {half, -half, z, colour},
                               {half, half, z, colour}};
    device->SetVertexShader(kColourFvf);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ColourVertex)), D3D_OK);
}

IDirect3DTexture8* DeviceTest::SolidTexture(D3DCOLOR colour, UINT size)
{
    IDirect3DTexture8* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(size, size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
        for (UINT x = 0; x < size; ++x)
            row[x] = colour;
    }
    texture->UnlockRect(0);
    return texture;
}

d3d8test::Image DeviceTest::Read()
{
    d3d8test::Image image;
    EXPECT_TRUE(d3d8test::ReadBackBuffer(device, image));
    return image;
}

std::vector<int> DeviceTest::At(const d3d8test::Image& image, unsigned x, unsigned y)
{
    const std::uint8_t* p = image.Pixel(x, y);
    return {p[0], p[1], p[2]};
}

::testing::AssertionResult Near(const std::vector<int>& got, const std::vector<int>& want, int tolerance)
{
    bool ok = got.size() == want.size();
    for (std::size_t i = 0; ok && i < got.size(); ++i)
        ok = std::abs(got[i] - want[i]) <= tolerance;
    std::ostringstream text;
    text << "got (";
    for (int v : got)
        text << v << ' ';
    text << ") want (";
    for (int v : want)
        text << v << ' ';
    text << ")";
    return ok ? ::testing::AssertionSuccess() << text.str() : ::testing::AssertionFailure() << text.str();
}

} // namespace d3d8fixture
