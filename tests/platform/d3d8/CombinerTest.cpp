// The texture-stage combiner, as a table of operations on one textured quad.
#include "DeviceFixture.h"

using namespace d3d8fixture;

namespace {

// One row sets up stage 0 and names the colour it must give. The test fixes the inputs, texture
// (128, 255, 255), diffuse (255, 128, 0) and factor 64 grey, so changing any of them means working
// the rows out again.
struct CombinerCase {
    const char* name;
    DWORD colourOp, arg1, arg2;
    bool bindTexture;
    Rgb expected;
};

class Combiner : public DeviceTest, public ::testing::WithParamInterface<CombinerCase> {};

TEST_P(Combiner, StageZeroResult)
{
    const CombinerCase& c = GetParam();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, D3DCOLOR_XRGB(64, 64, 64));
    IDirect3DTexture8* texture = SolidTexture(D3DCOLOR_XRGB(128, 255, 255));
    // With nothing bound, the stage is expected to read white, so modulating leaves the diffuse
    // colour unchanged.
    if (c.bindTexture)
        device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, c.colourOp);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
    DrawScreenRect(0, 0, 64, 64, D3DCOLOR_XRGB(255, 128, 0));
    EXPECT_TRUE(Near(At(Read(), 32, 32), c.expected));
    // Direct3D 8 keeps a reference to a bound texture, so it is unbound before our own reference
    // goes.
    device->SetTexture(0, nullptr);
    texture->Release();
}

// Channels work as fractions of 255 and saturate. Modulate gives 255 x 128 / 255 = 128 in green;
// Modulate2x doubles that to 256, held at 255; Add makes 128 + 255, also held at 255. Factor gives
// 64 x 128 / 255 = 32 in green, and Complement gives 255 - 128 = 127 in red.
INSTANTIATE_TEST_SUITE_P(
    Operations, Combiner,
    ::testing::Values(
        CombinerCase{"Modulate", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, true, {128, 128, 0}},
        CombinerCase{"SelectArg1", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, true, {128, 255, 255}},
        CombinerCase{"SelectArg2", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, true, {255, 128, 0}},
        CombinerCase{"Modulate2x", D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, true, {255, 255, 0}},
        CombinerCase{"Add", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, true, {255, 255, 255}},
        CombinerCase{"Factor", D3DTOP_MODULATE, D3DTA_TFACTOR, D3DTA_DIFFUSE, true, {64, 32, 0}},
        CombinerCase{"Complement", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE, true,
                     {127, 0, 0}},
        CombinerCase{"UnboundTextureReadsWhite", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, false, {255, 128, 0}},
        CombinerCase{"DisabledStageGivesDiffuse", D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE, true, {255, 128, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Stage 0 takes the texture alpha alone by default, which would leave 128 over black. Modulating
// gives 0.502 x 0.502 = 0.252, and 0.252 x 255 is the 64 expected.
TEST_F(DeviceTest, AlphaStageModulatesTextureAlphaWithDiffuse)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    IDirect3DTexture8* texture = SolidTexture(D3DCOLOR_ARGB(128, 255, 255, 255));
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    DrawScreenRect(0, 0, 64, 64, D3DCOLOR_ARGB(128, 255, 255, 255)); // alpha 0.5 x 0.5
    EXPECT_TRUE(Near(At(Read(), 32, 32), {64, 64, 64}, 3));
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(DeviceTest, PointFilteringKeepsTexelsApart)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 1, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    // The texture has a single row, so both texels are reached without using the pitch.
    static_cast<DWORD*>(locked.pBits)[0] = 0xFF000000;
    static_cast<DWORD*>(locked.pBits)[1] = 0xFFFFFFFF;
    texture->UnlockRect(0);
    device->SetTexture(0, texture);
    // Clamping matters for the linear draw below: wrapping would blend the outer edges with the
    // texel at the opposite end.
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    DrawScreenRect(0, 0, 64, 64, 0xFFFFFFFF);
    auto image = Read();
    EXPECT_EQ(image.Pixel(8, 32)[0], 0);
    EXPECT_EQ(image.Pixel(56, 32)[0], 255);
    // Each texel spans 32 pixels, and any value between the two would mean that filtering had
    // mixed them.
    for (unsigned x = 0; x < 64; ++x) {
        const int v = image.Pixel(x, 32)[0];
        EXPECT_TRUE(v == 0 || v == 255) << x << ": " << v;
    }
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    DrawScreenRect(0, 0, 64, 64, 0xFFFFFFFF);
    image = Read();
    // The centre of pixel 32 has u = 32.5 / 64, which weights the white texel by about 0.52, or
    // 131. The wide bounds leave room for the precision of the filter.
    const int middle = image.Pixel(32, 32)[0];
    EXPECT_GT(middle, 60);
    EXPECT_LT(middle, 200);
    device->SetTexture(0, nullptr);
    texture->Release();
}

} // namespace

namespace {

TEST_F(DeviceTest, SecondStageModulatesTheFirst)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    IDirect3DTexture8* first = SolidTexture(D3DCOLOR_XRGB(128, 255, 255));
    IDirect3DTexture8* second = SolidTexture(D3DCOLOR_XRGB(255, 128, 0));
    device->SetTexture(0, first);
    device->SetTexture(1, second);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    // Stage 1 reads coordinate set 1 by default, but the vertices carry only set 0.
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    DrawScreenRect(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_TRUE(Near(At(Read(), 32, 32), {128, 128, 0}));
    // Switching stage 1 off again leaves stage 0 alone in charge.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    // No clear is needed, as the default depth test passes an equal z.
    DrawScreenRect(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_TRUE(Near(At(Read(), 32, 32), {128, 255, 255}));
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    first->Release();
    second->Release();
}

} // namespace
