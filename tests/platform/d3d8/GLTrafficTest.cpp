// What reaches GL for a draw that repeats: only the draw and whatever state
// changed since the one before. A state that leaks its dirty mark shows up
// here as calls sent again on every draw.
#include <cstring>

#include "DeviceFixture.h"
#include "platform/d3dx/D3DXMath.h"

using namespace d3d8fixture;

namespace {

// Starts each test from a textured, alpha-blended screen draw with lighting off. The opaque red
// texture is bound and the green one is kept for tests that need a real change of texture.
class GLTraffic : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        texture = SolidTexture(0xFFFF0000);
        other = SolidTexture(0xFF00FF00);
        device->SetTexture(0, texture);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    }
    void TearDown() override
    {
        // The device must let go of whatever a test may have bound, stage 5 included, before the
        // resources are released. The base teardown comes last because it releases the device
        // these calls need.
        device->SetTexture(0, nullptr);
        device->SetTexture(5, nullptr);
        device->SetStreamSource(0, nullptr, 0);
        device->SetIndices(nullptr, 0);
        SafeRelease(texture);
        SafeRelease(other);
        SafeRelease(vb);
        SafeRelease(ib);
        DeviceTest::TearDown();
    }
    // The rectangle and colour are fixed, so two calls in a row differ in no state and a repeat
    // should cost only the draw.
    void ScreenDraw() { DrawScreenRect(4, 4, 20, 20, 0x80FFFFFF); }
    // The expected strings list GL entries by name, not in the order sent: DrawArrays stands
    // before TexEnvi, although the state has to be set before the draw.
    d3d8test::GLCallCount CountScreenDraw()
    {
        return d3d8test::CountGLCalls([&] { ScreenDraw(); });
    }
    // A lit quad from a managed vertex and index buffer, drawn indexed.
    void MakeLitQuad()
    {
        // The normals point along -z, towards both the eye at z = -5 and the light shining along
        // +z, so the quad is fully lit.
        const LitVertex v[4] = {{-1, -1, 0, 0, 0, -1, 0, 1}, {-1, 1, 0, 0, 0, -1, 0, 0},
                                {1, -1, 0, 0, 0, -1, 1, 1},  {1, 1, 0, 0, 0, -1, 1, 0}};
        // The second triangle starts 2, 1 so that it winds clockwise like the first; 1, 2, 3 would
        // be culled.
        const WORD indices[6] = {0, 1, 2, 2, 1, 3};
        ASSERT_EQ(device->CreateVertexBuffer(sizeof v, D3DUSAGE_WRITEONLY, kLitFvf, D3DPOOL_MANAGED, &vb), D3D_OK);
        ASSERT_EQ(device->CreateIndexBuffer(sizeof indices, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib),
                  D3D_OK);
        BYTE* p = nullptr;
        ASSERT_EQ(vb->Lock(0, 0, &p, 0), D3D_OK);
        std::memcpy(p, v, sizeof v);
        vb->Unlock();
        ASSERT_EQ(ib->Lock(0, 0, &p, 0), D3D_OK);
        std::memcpy(p, indices, sizeof indices);
        ib->Unlock();
        D3DXMATRIX projection, view;
        D3DXMatrixPerspectiveFovLH(&projection, 1.0f, 1.0f, 1.0f, 100.0f);
        D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        device->SetTransform(D3DTS_VIEW, &view);
        D3DLIGHT8 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1, 1, 1, 1};
        light.Direction = {0, 0, 1};
        device->SetLight(0, &light);
        device->LightEnable(0, TRUE);
        D3DMATERIAL8 material{};
        material.Diffuse = material.Ambient = {1, 1, 1, 1};
        device->SetMaterial(&material);
        // This undoes the lighting and blending choices made in SetUp. LitDraw sets only the world
        // matrix, so it relies on the state, format and buffers left here.
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetVertexShader(kLitFvf);
        device->SetStreamSource(0, vb, sizeof(LitVertex));
        device->SetIndices(ib, 0);
    }
    // Sets the world matrix on every call, even when x has not changed.
    void LitDraw(float x)
    {
        D3DXMATRIX world;
        D3DXMatrixTranslation(&world, x, 0, 0);
        device->SetTransform(D3DTS_WORLD, &world);
        ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    }

    IDirect3DTexture8* texture = nullptr;
    IDirect3DTexture8* other = nullptr;
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;
};

TEST_F(GLTraffic, RepeatedScreenDrawSendsOnlyTheDraw)
{
    ScreenDraw();
    // The first draw carries everything SetUp left pending, so only the second shows what is sent
    // again.
    const auto second = CountScreenDraw();
    EXPECT_EQ(second.calls, 1u) << second.byEntry;
    EXPECT_EQ(second.byEntry, "DrawArrays x1");
    // And the draw still reaches the back buffer (the texture's alpha is opaque).
    EXPECT_TRUE(Near(At(Read(), 10, 10), {255, 0, 0}));
}

TEST_F(GLTraffic, StagesThatAreOffSendNothing)
{
    ScreenDraw();
    // Stage 1 is off, so stages 3 and 5 are too, whatever they hold.
    device->SetTextureStageState(3, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(3, D3DTSS_COLOROP, D3DTOP_ADD);
    device->SetTexture(5, other);
    const auto count = CountScreenDraw();
    EXPECT_EQ(count.byEntry, "DrawArrays x1");
}

TEST_F(GLTraffic, ScreenDrawsAfterLightOrViewChangesSendNoTransforms)
{
    ScreenDraw();
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0, -1, 0};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    D3DXMATRIX view;
    D3DXMatrixTranslation(&view, 1, 2, 3);
    device->SetTransform(D3DTS_VIEW, &view);
    // Lights and the view wait for a transformed draw: screen draws send none of them.
    ScreenDraw();
    // The draw before this one may settle anything sent once. A light or view left marked as
    // changed and resent by each draw would still be counted here.
    const auto count = CountScreenDraw();
    EXPECT_EQ(count.byEntry, "DrawArrays x1");
}

TEST_F(GLTraffic, ChangedStateSendsItselfAlone)
{
    // Each case gives one change and the exact calls it may cost. The last sets blending to the
    // value it already has, so it must add nothing to the draw.
    const struct {
        const char* what;
        void (*change)(IDirect3DDevice8* device, IDirect3DTexture8* other);
        const char* sent;
    } cases[] = {
        {"texture", [](IDirect3DDevice8* d, IDirect3DTexture8* t) { d->SetTexture(0, t); },
         "BindTexture x1, DrawArrays x1"},
        {"blend factor",
         [](IDirect3DDevice8* d, IDirect3DTexture8*) { d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE); },
         "BlendFunc x1, DrawArrays x1"},
        {"filter",
         [](IDirect3DDevice8* d, IDirect3DTexture8*) {
             d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
         },
         "DrawArrays x1, SamplerParameteri x1"},
        {"colour operation",
         [](IDirect3DDevice8* d, IDirect3DTexture8*) {
             d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
         },
         "DrawArrays x1, TexEnvi x2"}, // the mode, and argument 0 now the vertex colour
        {"same value again",
         [](IDirect3DDevice8* d, IDirect3DTexture8*) { d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE); },
         "DrawArrays x1"},
    };
    for (const auto& c : cases) {
        // A change on stage 0 leaves its unit the one selected.
        device->SetTexture(0, other);
        // Drawing with the other texture and then with the usual one forces a real bind on unit 0.
        // Without it, the counted draw might also have to select the unit.
        ScreenDraw();
        device->SetTexture(0, texture);
        // The colour operation case leaves SELECTARG2 behind, so the operation is put back here,
        // ahead of the uncounted draw that sends it.
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        ScreenDraw();
        c.change(device, other);
        const auto count = CountScreenDraw();
        EXPECT_EQ(count.byEntry, c.sent) << c.what;
        // These resets are still pending when the loop goes round, and the uncounted draws of the
        // next case absorb them.
        device->SetTexture(0, texture);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    }
}

TEST_F(GLTraffic, LitDrawWithANewWorldSendsOnlyTheMatrix)
{
    MakeLitQuad();
    LitDraw(0);
    // The first two draws settle the projection, light, material and buffers. The third moves from
    // x = 1 to x = -1, so only the combined world and view matrix differs.
    LitDraw(1);
    const auto count = d3d8test::CountGLCalls([&] { LitDraw(-1); });
    EXPECT_EQ(count.byEntry, "DrawElements x1, LoadMatrixf x1");
}

TEST_F(GLTraffic, LitDrawsBetweenScreenDrawsSendTheirTransformsBack)
{
    MakeLitQuad();
    LitDraw(0);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetVertexShader(kScreenFvf);
    ScreenDraw();
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetVertexShader(kLitFvf);
    // In Direct3D 8, DrawPrimitiveUP leaves stream 0 unset, so the screen draw dropped the vertex
    // buffer. The indices are not affected and need no call.
    device->SetStreamSource(0, vb, sizeof(LitVertex));
    // Screen draws replaced projection and modelview; the lights stay as given.
    const auto count = d3d8test::CountGLCalls([&] { LitDraw(0); });
    // The world is the same as in the first lit draw, so both loads come from the screen draw in
    // between. The test searches the text instead of comparing it whole, because other state
    // changed too and may be sent.
    EXPECT_NE(count.byEntry.find("LoadMatrixf x2"), std::string::npos) << count.byEntry;
    EXPECT_EQ(count.byEntry.find("Light"), std::string::npos) << count.byEntry;
}

} // namespace
