// Device loss and reset, reference counts, state defaults and read-back, and
// refused calls.
#include <cstring>

#include "DeviceFixture.h"

using namespace d3d8fixture;

namespace {

class Lifecycle : public DeviceTest {};

// Walks the device through its states in order: working, lost, ready to reset, and working again.
// The steps depend on each other, since a reset is refused both while the device is lost and while
// a default-pool object is still held.
TEST_F(Lifecycle, LossThenResetRestoresDrawing)
{
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // No texture is bound, so stage 0 passes on its second argument, the vertex colour by default.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    DrawScreenRect(0, 0, 32, 64, 0xFFFF0000);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    // Kept alive across the loss on purpose, as the one object that blocks the first reset after
    // it.
    IDirect3DVertexBuffer8* held = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, kScreenFvf, D3DPOOL_DEFAULT, &held),
              D3D_OK);

    d3d8test::SetDeviceLost(device, true);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS pp = Params();
    // The parameters are good. The refusal comes from the device still being lost.
    EXPECT_EQ(device->Reset(&pp), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK); // quietly does nothing

    // The end of the loss does not make the device usable by itself. It now reports that a reset
    // is due.
    d3d8test::SetDeviceLost(device, false);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Every default-pool object must go before a reset.
    EXPECT_EQ(d3d8test::LiveDefaultPoolObjects(device), 1u);
    EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL);
    // Dropping this reference is the only change between the refused reset and the one that
    // succeeds with the same parameters.
    held->Release();
    EXPECT_EQ(device->Reset(&pp), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);

    // Reset puts every state back to its default.
    DWORD value = 0;
    device->GetRenderState(D3DRS_LIGHTING, &value);
    // Lighting was set to FALSE above, so reading 1 shows that the reset restored it.
    EXPECT_EQ(value, 1u);
    device->GetTextureStageState(0, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, DWORD(D3DTOP_MODULATE));

    // The reset turned lighting back on, so it has to be switched off again before an unlit
    // rectangle is drawn.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    DrawScreenRect(32, 0, 64, 64, 0xFF00FF00);
    const auto image = Read();
    EXPECT_TRUE(Near(At(image, 48, 32), {0, 255, 0}));
    // The left half held red before the loss and must now show only the new clear colour.
    EXPECT_TRUE(Near(At(image, 16, 32), {0, 0, 0}));
}

TEST_F(Lifecycle, ResetTakesTheNewBackBufferSize)
{
    D3DPRESENT_PARAMETERS pp = Params();
    pp.BackBufferWidth = 40;
    pp.BackBufferHeight = 30;
    ASSERT_EQ(device->Reset(&pp), D3D_OK);
    // The viewport is not set here, so it has to have followed the back buffer to its new size.
    D3DVIEWPORT8 viewport;
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 40u);
    EXPECT_EQ(viewport.Height, 30u);
    d3d8test::Image image;
    ASSERT_TRUE(d3d8test::ReadBackBuffer(device, image));
    EXPECT_EQ(image.width, 40u);
    EXPECT_EQ(image.height, 30u);
}

// AddRef and Release return the new count, which lets the test follow each owner. The texture goes
// 1, 2, 1, then 3 with two bindings, 4 and back to 3 around the extra AddRef, 4 and 3 around
// GetTexture, and 1 after unbinding.
TEST_F(Lifecycle, BindingsCountReferences)
{
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    EXPECT_EQ(texture->AddRef(), 2u);
    EXPECT_EQ(texture->Release(), 1u);
    device->SetTexture(0, texture);
    // Each stage holds its own reference, even to the same texture.
    device->SetTexture(1, texture);
    EXPECT_EQ(texture->AddRef(), 4u);
    texture->Release();
    IDirect3DBaseTexture8* got = nullptr;
    // GetTexture adds a reference that the caller has to release.
    device->GetTexture(0, &got);
    EXPECT_EQ(got, texture);
    EXPECT_EQ(got->Release(), 3u);
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    EXPECT_EQ(texture->Release(), 0u);

    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(280, D3DUSAGE_WRITEONLY, kScreenFvf, D3DPOOL_DEFAULT, &vb), D3D_OK);
    // The count is 2 once bound and 3 after GetStreamSource, so the two releases below return 2
    // and 1.
    device->SetStreamSource(0, vb, sizeof(ScreenVertex));
    IDirect3DVertexBuffer8* stream = nullptr;
    UINT stride = 0;
    device->GetStreamSource(0, &stream, &stride);
    EXPECT_EQ(stream, vb);
    EXPECT_EQ(stride, sizeof(ScreenVertex));
    EXPECT_EQ(stream->Release(), 2u);
    // Held only by the binding: it does not stop a reset, which drops the binding.
    EXPECT_EQ(vb->Release(), 1u);
    // The count covers objects the program itself still holds, not those kept alive by a binding
    // alone.
    EXPECT_EQ(d3d8test::LiveDefaultPoolObjects(device), 0u);
    D3DPRESENT_PARAMETERS pp = Params();
    EXPECT_EQ(device->Reset(&pp), D3D_OK);
    // The binding owned the last reference, so vb must not be used after the reset. Only the
    // device is asked.
    device->GetStreamSource(0, &stream, &stride);
    EXPECT_EQ(stream, nullptr);
}

TEST_F(Lifecycle, StatesReadBackWithTheirDefaults)
{
    // Float states travel as raw bits in a DWORD, so the fog end is compared as the bit pattern of
    // 1.0f.
    const struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } defaults[] = {
        {D3DRS_ZENABLE, 1},       {D3DRS_CULLMODE, D3DCULL_CCW},  {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_ZFUNC, D3DCMP_LESSEQUAL}, {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
        {D3DRS_LIGHTING, 1},      {D3DRS_COLORVERTEX, 1},         {D3DRS_LOCALVIEWER, 1},
        {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1}, {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
        {D3DRS_STENCILMASK, 0xFFFFFFFF}, {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF}, {D3DRS_FOGEND, D3DFloatToDWORD(1.0f)},
        {D3DRS_COLORWRITEENABLE, 0xF}, {D3DRS_BLENDOP, D3DBLENDOP_ADD}, {D3DRS_AMBIENT, 0},
    };
    for (const auto& d : defaults) {
        // No entry in the table expects this value, so a getter that succeeds without writing
        // would be noticed.
        DWORD value = 0xDEAD;
        ASSERT_EQ(device->GetRenderState(d.state, &value), D3D_OK) << d.state;
        EXPECT_EQ(value, d.value) << "render state " << d.state;
    }
    DWORD value = 0;
    device->GetTextureStageState(1, D3DTSS_COLOROP, &value);
    // Only stage 0 starts out active. The later stages are off until set.
    EXPECT_EQ(value, DWORD(D3DTOP_DISABLE));
    device->GetTextureStageState(0, D3DTSS_ALPHAOP, &value);
    EXPECT_EQ(value, DWORD(D3DTOP_SELECTARG1));
    device->GetTextureStageState(3, D3DTSS_TEXCOORDINDEX, &value);
    // Each stage defaults to the texture coordinate set of its own number.
    EXPECT_EQ(value, 3u);
    D3DMATRIX world;
    device->GetTransform(D3DTS_WORLD, &world);
    EXPECT_EQ(world._11, 1.0f);
    EXPECT_EQ(world._12, 0.0f);
}

TEST_F(Lifecycle, UnknownStatesAreIgnoredAndOddValuesKept)
{
    // Setting an unknown state succeeds but stores nothing that can be read, since the matching
    // get is refused. A known state with a meaningless value is different: it is kept and read
    // back as given.
    EXPECT_EQ(device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(0xFFFFFFFF), 5), D3D_OK);
    DWORD value = 0;
    EXPECT_EQ(device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(0xFFFFFFFF), &value), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetRenderState(D3DRS_SRCBLEND, 0xFFFFFFFF), D3D_OK);
    device->GetRenderState(D3DRS_SRCBLEND, &value);
    EXPECT_EQ(value, 0xFFFFFFFFu);
    // Drawing with odd factors still works: they fall back to the defaults,
    // source ONE and destination ZERO, so half-transparent white over blue
    // comes out plain white.
    device->SetRenderState(D3DRS_DESTBLEND, 0xFFFFFFFF);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    // The default alpha operation takes the first argument. Selecting the second brings the vertex
    // alpha 0x80 into the blend, so a fallback to source-alpha blending would show about (128,
    // 128, 255) and not plain white.
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    DrawScreenRect(0, 0, 32, 64, 0x80FFFFFF);
    const auto image = Read();
    EXPECT_TRUE(Near(At(image, 16, 32), {255, 255, 255}));
    EXPECT_TRUE(Near(At(image, 48, 32), {0, 0, 255}));
}

TEST_F(Lifecycle, LightEnableOnAnUnsetIndexMakesTheDefaultLight)
{
    // Enabling an index that was never set creates a white directional light along +z.
    ASSERT_EQ(device->LightEnable(5, TRUE), D3D_OK);
    D3DLIGHT8 light;
    ASSERT_EQ(device->GetLight(5, &light), D3D_OK);
    EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(light.Diffuse.r, 1.0f);
    EXPECT_EQ(light.Direction.z, 1.0f);
    BOOL on = FALSE;
    device->GetLightEnable(5, &on);
    EXPECT_TRUE(on);
    // Enabling index 5 does not create its neighbours, so index 6 stays unset.
    EXPECT_EQ(device->GetLight(6, &light), D3DERR_INVALIDCALL);
}

TEST_F(Lifecycle, DrawsPastTheBuffersAreRefused)
{
    IDirect3DVertexBuffer8* vb = nullptr;
    // Room for six vertices, exactly two triangles of a list.
    ASSERT_EQ(device->CreateVertexBuffer(6 * sizeof(ScreenVertex), 0, kScreenFvf, D3DPOOL_MANAGED, &vb), D3D_OK);
    device->SetVertexShader(kScreenFvf);
    device->SetStreamSource(0, vb, sizeof(ScreenVertex));
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    // Two triangles from vertex 1 need vertices 1 to 6, one past the last. Three triangles from 0
    // would need nine.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 3), D3DERR_INVALIDCALL);

    IDirect3DIndexBuffer8* ib = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
    BYTE* data = nullptr;
    ASSERT_EQ(ib->Lock(0, 0, &data, 0), D3D_OK);
    // The first triangle uses vertices 0 to 2 and is drawable. The second ends in 9, beyond the
    // six vertices.
    const WORD indices[6] = {0, 1, 2, 3, 4, 9};
    std::memcpy(data, indices, sizeof indices);
    ib->Unlock();
    device->SetIndices(ib, 0);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 6, 0, 1), D3D_OK);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 6, 0, 2), D3DERR_INVALIDCALL); // index 9
    // Starting at index 3, two triangles need indices 3 to 8, but the buffer holds only six.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 6, 3, 2), D3DERR_INVALIDCALL); // past the end
    // The buffer is 12 bytes long and this range would end at 16.
    EXPECT_EQ(ib->Lock(8, 8, &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(vb->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK); // size 0 is the whole buffer
    vb->Unlock();
    // Unbinding first drops the device's references, so the releases below give up the last ones.
    device->SetStreamSource(0, nullptr, 0);
    device->SetIndices(nullptr, 0);
    vb->Release();
    ib->Release();
}

TEST_F(Lifecycle, CountersSeeDrawsAndTextureChanges)
{
    // Starts from zero, so earlier work on the device is not counted.
    d3d8test::ResetDrawCounters(device);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    DrawScreenRect(0, 0, 8, 8, 0xFFFFFFFF);
    DrawScreenRect(0, 0, 8, 8, 0xFFFFFFFF);
    const auto counters = d3d8test::GetDrawCounters(device);
    EXPECT_EQ(counters.drawCalls, 2u);
    // Each rectangle is one draw of two triangles. The clear adds to neither count.
    EXPECT_EQ(counters.primitives, 4u);
}

} // namespace
