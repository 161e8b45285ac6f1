// Output merging: blending, the alpha test, the stencil, depth and colour writes.
#include "DeviceFixture.h"

using namespace d3d8fixture;

namespace {

// Sets up each test so that a quad's vertex colour reaches the merging stage unchanged: lighting
// is off, and both stage 0 operations select the second argument, by default the diffuse colour,
// leaving the texture out.
class Merging : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // device without checking it.
        ASSERT_NE(device, nullptr);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    }
};

TEST_F(Merging, AlphaBlendMixesSourceOverDestination)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Alpha 0x80 is 128/255, about 0.502. White over blue gives 128 in red and green, and 128 +
    // 127 = 255 in blue.
    DrawScreenRect(0, 0, 32, 64, 0x80FFFFFF);
    const auto image = Read();
    EXPECT_TRUE(Near(At(image, 16, 32), {128, 128, 255}));
    EXPECT_TRUE(Near(At(image, 48, 32), {0, 0, 255}));
}

TEST_F(Merging, BothInverseSourceAlphaSetsBothFactors)
{
    // The shadow pass: black at alpha 0.5915 over grey 127 leaves 75, and the
    // destination factor named separately is ignored.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF7F7F7F, 1.0f, 0);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_BOTHINVSRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    // This mode weights the source by 1 - alpha and the destination by alpha, so 127 * 151 / 255 =
    // 75. The usual way round would leave 52, and honouring the ZERO set above would leave 0.
    DrawScreenRect(0, 0, 64, 64, D3DCOLOR_ARGB(151, 0, 0, 0));
    EXPECT_TRUE(Near(At(Read(), 32, 32), {75, 75, 75}));
}

TEST_F(Merging, AlphaTestRejectsAtOrBelowTheReference)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, 0x80);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    // Alpha equal to the reference fails GREATER, so this quad vanishes; the next, one step higher
    // at 0x81, is drawn.
    DrawScreenRect(0, 0, 32, 64, 0x80FF0000);
    DrawScreenRect(32, 0, 64, 64, 0x81FF0000);
    const auto image = Read();
    EXPECT_TRUE(Near(At(image, 16, 32), {0, 0, 0}));
    EXPECT_TRUE(Near(At(image, 48, 32), {255, 0, 0}));
}

TEST_F(Merging, StencilKeepsADrawInsideTheMask)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    device->SetRenderState(D3DRS_STENCILREF, 1);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    // The mask pass writes the stencil but no colour, so the target stays black and the green seen
    // later can only come from the second draw.
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    DrawScreenRect(8, 8, 24, 56, 0xFFFFFFFF);
    EXPECT_EQ(d3d8test::ReadStencil(device, 10, 10), 1u);
    EXPECT_EQ(d3d8test::ReadStencil(device, 40, 10), 0u);

    // Colour writes have to come back on before the visible draw. The reference is still 1, so
    // EQUAL passes only where the mask was written, and KEEP leaves the mask as it is.
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    DrawScreenRect(0, 0, 64, 64, 0xFF00FF00);
    const auto image = Read();
    EXPECT_TRUE(Near(At(image, 16, 32), {0, 255, 0}));
    EXPECT_TRUE(Near(At(image, 40, 32), {0, 0, 0}));
    // This point lies below the mask, which ends at y 56, so it checks the vertical edge as the
    // one before checks the horizontal.
    EXPECT_TRUE(Near(At(image, 16, 60), {0, 0, 0}));
}

TEST_F(Merging, StencilIncrementWrapsAndDarkensOnce)
{
    // Two overlapping shadow quads under "stencil equal 1, then increment":
    // the overlap is darkened once, not twice.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF7F7F7F, 1.0f, 1);
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    device->SetRenderState(D3DRS_STENCILREF, 1);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_BOTHINVSRCALPHA);
    DrawScreenRect(0, 0, 40, 64, D3DCOLOR_ARGB(151, 0, 0, 0));
    // The quads overlap from x 24 to 40. The first has raised the stencil there to 2, so EQUAL 1
    // rejects the second; darkening twice would leave 75 * 151 / 255 = 44.
    DrawScreenRect(24, 0, 64, 64, D3DCOLOR_ARGB(151, 0, 0, 0));
    const auto image = Read();
    EXPECT_TRUE(Near(At(image, 10, 10), {75, 75, 75}));
    EXPECT_TRUE(Near(At(image, 32, 10), {75, 75, 75}));
    // 2 rather than 3 shows that the rejected draw did not increment either.
    EXPECT_EQ(d3d8test::ReadStencil(device, 32, 10), 2u);
}

TEST_F(Merging, DepthTestKeepsTheNearerDraw)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    DrawScreenRect(0, 0, 64, 64, 0xFF0000FF, 0.25f);
    DrawScreenRect(0, 0, 64, 64, 0xFFFF0000, 0.75f); // behind: rejected by LESSEQUAL
    DrawScreenRect(0, 0, 32, 64, 0xFF00FF00, 0.99f); // still behind the first
    auto image = Read();
    EXPECT_TRUE(Near(At(image, 48, 32), {0, 0, 255}));
    EXPECT_TRUE(Near(At(image, 16, 32), {0, 0, 255}));
    // Clears depth alone. The blue stays in the target, so the green read next shows that the same
    // quad at 0.99 now passes.
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    DrawScreenRect(0, 0, 32, 64, 0xFF00FF00, 0.99f); // passes against the cleared depth
    image = Read();
    EXPECT_TRUE(Near(At(image, 16, 32), {0, 255, 0}));
}

TEST_F(Merging, ClearWithStencilNeedsAStencilFormat)
{
    IDirect3DDevice8* plain = nullptr;
    // D16 has no stencil bits, so asking to clear the stencil must fail; the next clear, without
    // that flag, shows that the device itself works.
    D3DPRESENT_PARAMETERS pp = Params(D3DFMT_D16);
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &plain), D3D_OK);
    EXPECT_EQ(plain->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(plain->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    // The test created this second device itself, so it has to release it.
    plain->Release();
}

} // namespace
