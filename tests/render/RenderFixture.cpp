/*
 * Sets up a CDirect3D on a fake adapter with known modes, and offers helpers to draw plain vertex
 * colours and read pixels back. SetUp runs Create, EnumerateModes and CreateDevice in that order,
 * then publishes the object through the global g_direct3D. TearDown clears that global and the
 * shared hooks and holders before the device goes, so the next test starts fresh.
 */
#include "RenderFixture.h"

#include "render/RenderHooks.h"

namespace rendertest {

std::vector<D3DDISPLAYMODE> StandardModes()
{
    return {{800, 600, 60, D3DFMT_X8R8G8B8}, {1024, 768, 60, D3DFMT_X8R8G8B8}, {640, 480, 60, D3DFMT_X8R8G8B8}};
}

void RenderTest::SetUp()
{
    d3d8test::SetAdapterModes(StandardModes());
    ASSERT_EQ(direct3D.Create(true), S_OK);
    ASSERT_EQ(direct3D.EnumerateModes(0), S_OK);
    ASSERT_EQ(direct3D.CreateDevice(nullptr, false, 0), S_OK);
    device = direct3D.device;
    g_direct3D = &direct3D;
}

void RenderTest::TearDown()
{
    // The global points at a member of this fixture, so it must be cleared before the object is
    // gone.
    g_direct3D = nullptr;
    render::Hooks() = render::RenderHooks{};
    render::Holders() = render::DeviceHolders{};
    direct3D.Release();
    d3d8test::ResetAdapter();
}

void UseVertexColour(IDirect3DDevice8* device)
{
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
}

// Gives red, green and blue as three ints, or an empty vector when the read fails or the point
// lies outside the image.
std::vector<int> PixelAt(IDirect3DDevice8* device, unsigned x, unsigned y)
{
    d3d8test::Image image;
    if (!d3d8test::ReadBackBuffer(device, image) || x >= image.width || y >= image.height)
        return {};
    const auto* p = image.Pixel(x, y);
    return {p[0], p[1], p[2]};
}

} // namespace rendertest
