/*
 * Gives each test a device of its own and draws quads on it straight from client memory. Setup
 * creates the interface and the device together; teardown releases the device before the
 * interface, then resets the adapter. The draw helpers leave their vertex format set on the
 * device.
 */
#include "DeviceFixture.h"

namespace d3d8fixture {

void DeviceTest::SetUp()
{
    ASSERT_EQ(qvxdevice::CreateDevice(Params(), d3d, device), D3D_OK);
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
    return qvxdevice::WindowedParams(kWidth, kHeight, depth);
}

void DeviceTest::DrawScreenRect(float x0, float y0, float x1, float y1, D3DCOLOR colour, float z)
{
    // Pixel edges sit half a pixel before the centres.
    x0 -= 0.5f;
    y0 -= 0.5f;
    x1 -= 0.5f;
    y1 -= 0.5f;
    // Both triangles run clockwise on screen, so default culling keeps them. Texture coordinates
    // go from 0 to 1 across the rectangle, whatever its size.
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

} // namespace d3d8fixture
