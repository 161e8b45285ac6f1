// Transformed geometry: lighting, clip planes in world space, culling winding and fog.
#include <cmath>
#include <cstring>

#include "DeviceFixture.h"
#include "platform/d3dx/D3DXMath.h"

using namespace d3d8fixture;

namespace {

// Places the camera at the origin looking along +z, the default view, in front of a black screen.
// Tests add their own lights, materials and views on top.
class Geometry : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the device is
        // checked again before it is used here.
        ASSERT_NE(device, nullptr);
        D3DXMATRIX projection;
        // The field of view is a right angle, so at depth z the screen spans -z to z. At z = 2 a
        // world x lands on pixel 32 + 16x, which puts the edges of a quad of half-size 1 at pixels
        // 16 and 48. The sample points in these tests rest on this.
        D3DXMatrixPerspectiveFovLH(&projection, 1.5707964f, 1.0f, 1.0f, 100.0f);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    }

    // A quad facing the camera at z = 2, half-size 1 (covers the middle half of the screen).
    void DrawLitQuad(float z = 2.0f)
    {
        const LitVertex v[4] = {{-1, -1, z, 0, 0, -1, 0, 1},
                                {-1, 1, z, 0, 0, -1, 0, 0},
                                {1, -1, z, 0, 0, -1, 1, 1},
                                {1, 1, z, 0, 0, -1, 1, 0}};
        device->SetVertexShader(kLitFvf);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(LitVertex)), D3D_OK);
    }

    // The light travels along +z, straight onto normals of -z, so N.L is 1 and the diffuse
    // material comes through at full strength.
    void SetWhiteLight()
    {
        D3DLIGHT8 light;
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1, 1, 1, 1};
        light.Direction = {0, 0, 1};
        device->SetLight(0, &light);
        device->LightEnable(0, TRUE);
    }
};

TEST_F(Geometry, LitTexturedQuadIsTextureTimesLitMaterial)
{
    SetWhiteLight();
    D3DMATERIAL8 material;
    material.Diffuse = {1.0f, 0.5f, 0.25f, 1.0f};
    device->SetMaterial(&material);
    IDirect3DTexture8* texture = SolidTexture(D3DCOLOR_XRGB(200, 200, 200));
    device->SetTexture(0, texture);
    DrawLitQuad();
    const auto image = Read();
    // Each channel is 200 times the material: 200 x 1, 200 x 0.5 and 200 x 0.25. Pixel (2, 2) lies
    // outside the quad and keeps the clear colour.
    EXPECT_TRUE(Near(At(image, 32, 32), {200, 100, 50}, 3));
    EXPECT_TRUE(Near(At(image, 2, 2), {0, 0, 0}));
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(Geometry, LightStaysInWorldSpaceWhenTheViewTurns)
{
    // The light shines along +x in the world; the camera turns to look along
    // +x, so the quad placed there faces the light.
    D3DLIGHT8 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {1, 0, 0};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    D3DMATERIAL8 material;
    material.Diffuse = {1, 1, 1, 1};
    device->SetMaterial(&material);
    D3DXMATRIX view;
    D3DXVECTOR3 eye(0, 0, 0), at(1, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // The view is set after the light, so the light must be turned by the view in force at the
    // draw. Left unturned, it would run across the quad as the camera sees it, N.L would be 0 and
    // the quad black.
    device->SetTransform(D3DTS_VIEW, &view);
    // Looking along +x, the right of the screen is -z. Starting at z = 1 therefore keeps the strip
    // clockwise.
    const LitVertex v[4] = {{2, -1, 1, -1, 0, 0, 0, 0}, {2, 1, 1, -1, 0, 0, 0, 0}, {2, -1, -1, -1, 0, 0, 0, 0},
                            {2, 1, -1, -1, 0, 0, 0, 0}};
    device->SetVertexShader(kLitFvf);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(LitVertex)), D3D_OK);
    EXPECT_TRUE(Near(At(Read(), 32, 32), {255, 255, 255}, 3));
}

TEST_F(Geometry, VertexColourFeedsTheMaterialOnlyWhenAsked)
{
    SetWhiteLight();
    D3DMATERIAL8 material;
    material.Diffuse = {0, 0, 1, 1};
    device->SetMaterial(&material);
    // The members must follow the order that the vertex format fixes: position, normal, then
    // diffuse colour.
    const struct {
        float x, y, z, nx, ny, nz;
        D3DCOLOR c;
    } v[4] = {{-1, -1, 2, 0, 0, -1, 0xFFFF0000}, {-1, 1, 2, 0, 0, -1, 0xFFFF0000}, {1, -1, 2, 0, 0, -1, 0xFFFF0000},
              {1, 1, 2, 0, 0, -1, 0xFFFF0000}};
    device->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE);
    // Argument 2 of stage 0 is by default the lit vertex colour, so the result shows the lighting
    // alone.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof v[0]); // default source: vertex colour
    EXPECT_TRUE(Near(At(Read(), 32, 32), {255, 0, 0}, 3));
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    // The same quad at the same depth passes the default depth test and replaces the red without a
    // clear.
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof v[0]);
    EXPECT_TRUE(Near(At(Read(), 32, 32), {0, 0, 255}, 3));
}

TEST_F(Geometry, ClipPlaneCutsInWorldSpace)
{
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // A plane keeps the points where ax + by + cz + d is not negative, here x >= 0. Pixel 24 lies
    // at about x = -0.5 and is cut; pixel 40 lies at about 0.5 and stays.
    const float keepRight[4] = {1, 0, 0, 0};
    device->SetClipPlane(1, keepRight);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE1);
    DrawColourQuadZ(2.0f, 0xFFFFFFFF);
    auto image = Read();
    EXPECT_TRUE(Near(At(image, 24, 32), {0, 0, 0}));
    EXPECT_TRUE(Near(At(image, 40, 32), {255, 255, 255}));

    // Moving the camera moves the cut with the world, not with the screen.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    D3DXMATRIX view;
    D3DXMatrixTranslation(&view, -0.5f, 0, 0); // the camera at x = 0.5
    device->SetTransform(D3DTS_VIEW, &view);
    DrawColourQuadZ(2.0f, 0xFFFFFFFF);
    image = Read();
    // World x = 0 is now at pixel 24: pixel 28, cut before, shows; pixel 20 is cut.
    EXPECT_TRUE(Near(At(image, 20, 32), {0, 0, 0}));
    EXPECT_TRUE(Near(At(image, 28, 32), {255, 255, 255}));

    // Only the planes named by the mask clip.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // Plane 1 is still set but no longer enabled, so pixel 20, cut a moment ago, is drawn.
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
    DrawColourQuadZ(2.0f, 0xFFFFFFFF);
    EXPECT_TRUE(Near(At(Read(), 20, 32), {255, 255, 255}));
}

// The cull mode names the winding that is dropped, while the clockwise flag names the winding that
// is drawn.
struct CullCase {
    const char* name;
    DWORD cull;
    bool clockwise;
    bool visible;
};

class Culling : public Geometry, public ::testing::WithParamInterface<CullCase> {};

TEST_P(Culling, WindingAsSeenOnScreen)
{
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, GetParam().cull);
    // Clockwise on screen: bottom-left, top-left, bottom-right.
    ColourVertex cw[3] = {{-1, -1, 2, 0xFFFFFFFF}, {-1, 1, 2, 0xFFFFFFFF}, {1, -1, 2, 0xFFFFFFFF}};
    // Swapping two corners reverses the winding but covers the same area, so the same sample
    // pixels serve both cases.
    if (!GetParam().clockwise)
        std::swap(cw[1], cw[2]);
    device->SetVertexShader(kColourFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, sizeof(ColourVertex));
    // The same winding rule for screen-space vertices (y grows downwards).
    ScreenVertex s[3] = {{40, 40, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {60, 40, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                         {40, 60, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
    if (!GetParam().clockwise)
        std::swap(s[1], s[2]);
    device->SetVertexShader(kScreenFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, s, sizeof(ScreenVertex));
    const auto image = Read();
    const int want = GetParam().visible ? 255 : 0;
    EXPECT_TRUE(Near(At(image, 20, 36), {want, want, want}));
    EXPECT_TRUE(Near(At(image, 44, 44), {want, want, want}));
}

INSTANTIATE_TEST_SUITE_P(Modes, Culling,
                         ::testing::Values(CullCase{"DefaultKeepsClockwise", D3DCULL_CCW, true, true},
                                           CullCase{"DefaultDropsCounterClockwise", D3DCULL_CCW, false, false},
                                           CullCase{"CullClockwise", D3DCULL_CW, true, false},
                                           CullCase{"CullClockwiseKeepsOther", D3DCULL_CW, false, true},
                                           CullCase{"NoneKeepsBoth", D3DCULL_NONE, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Geometry, LinearFogMixesByEyeDistance)
{
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGCOLOR, 0x00FFFFFF);
    device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    // Fog distances travel as the bits of a float inside a DWORD. A plain conversion of 8.0 would
    // store the integer 8, which reads back as a float close to zero.
    device->SetRenderState(D3DRS_FOGSTART, D3DFloatToDWORD(0.0f));
    device->SetRenderState(D3DRS_FOGEND, D3DFloatToDWORD(8.0f));
    // The fog factor is (8 - 4) / (8 - 0) = 0.5, so black and white mix to 128. All four corners
    // share one depth, so the factor is even across the quad.
    DrawColourQuadZ(4.0f, 0xFF000000, 2.0f); // halfway into the fog
    EXPECT_TRUE(Near(At(Read(), 32, 32), {128, 128, 128}, 4));
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    // At z = 3 this quad is nearer than the fogged one and covers it without a clear.
    DrawColourQuadZ(3.0f, 0xFF000000, 2.0f);
    EXPECT_TRUE(Near(At(Read(), 32, 32), {0, 0, 0}));
}

} // namespace

namespace {

TEST_F(Geometry, IndexedDrawFromBuffersWithABaseVertex)
{
    // Two quads in one vertex buffer; the indices name the second through the base vertex.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    const ColourVertex v[8] = {{-1, -1, 2, 0xFFFF0000}, {-1, 1, 2, 0xFFFF0000}, {1, -1, 2, 0xFFFF0000},
                               {1, 1, 2, 0xFFFF0000},   {-1, -1, 2, 0xFF00FF00}, {-1, 1, 2, 0xFF00FF00},
                               {1, -1, 2, 0xFF00FF00},  {1, 1, 2, 0xFF00FF00}};
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(sizeof v, D3DUSAGE_WRITEONLY, kColourFvf, D3DPOOL_MANAGED, &vb), D3D_OK);
    // Twelve bytes hold the six 16-bit indices written below.
    ASSERT_EQ(device->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
    BYTE* p = nullptr;
    vb->Lock(0, 0, &p, 0);
    std::memcpy(p, v, sizeof v);
    vb->Unlock();
    const WORD indices[6] = {0, 1, 2, 2, 1, 3};
    ib->Lock(0, 0, &p, 0);
    std::memcpy(p, indices, sizeof indices);
    ib->Unlock();
    device->SetVertexShader(kColourFvf);
    device->SetStreamSource(0, vb, sizeof(ColourVertex));
    // In Direct3D 8 the base vertex belongs to SetIndices, not to the draw. With a base of 4,
    // indices 0 to 3 reach vertices 4 to 7, the green quad.
    device->SetIndices(ib, 4);
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    auto image = Read();
    // The two pixels lie on either side of the diagonal, so each triangle is checked.
    EXPECT_TRUE(Near(At(image, 24, 40), {0, 255, 0}));
    EXPECT_TRUE(Near(At(image, 40, 24), {0, 255, 0}));
    // A base of 0 turns the same indices to the red quad, which has equal depth and so draws over
    // the green.
    device->SetIndices(ib, 0);
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    image = Read();
    EXPECT_TRUE(Near(At(image, 40, 24), {255, 0, 0}));
    device->SetStreamSource(0, nullptr, 0);
    device->SetIndices(nullptr, 0);
    vb->Release();
    ib->Release();
}

} // namespace

namespace {

TEST_F(Geometry, PointLightFadesWithDistanceAsDirect3DAttenuates)
{
    D3DLIGHT8 light;
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = {1, 1, 1, 1};
    light.Position = {0, 0, 0};
    light.Range = 100.0f;
    light.Attenuation0 = 1.0f;
    light.Attenuation1 = 0.5f;
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    D3DMATERIAL8 material;
    material.Diffuse = {1, 1, 1, 1};
    device->SetMaterial(&material);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    // Lighting is worked out at the corners, which are all equally far from the light, so the
    // centre takes their value of about 94. Lighting each pixel would give 128 there, from a
    // distance of 2 and N.L of 1.
    DrawLitQuad();
    // Per vertex: distance sqrt(6), N.L = 2 / sqrt(6), attenuation 1 / (1 + 0.5 sqrt(6)).
    const float d = std::sqrt(6.0f);
    const int expected = int(255.0f * (2.0f / d) / (1.0f + 0.5f * d) + 0.5f);
    EXPECT_TRUE(Near(At(Read(), 32, 32), {expected, expected, expected}, 3));
}

TEST_F(Geometry, SpecularOnlyWhileEnabled)
{
    D3DLIGHT8 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {0.25f, 0.25f, 0.25f, 1};
    light.Specular = {1, 1, 1, 1};
    light.Direction = {0, 0, 1};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    D3DMATERIAL8 material;
    material.Diffuse = {1, 1, 1, 1};
    material.Specular = {1, 1, 1, 1};
    material.Power = 4.0f;
    device->SetMaterial(&material);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    DrawLitQuad();
    const int without = At(Read(), 32, 32)[0];
    // Specular is off by default, leaving 0.25 x 255, about 64, from the diffuse light.
    EXPECT_NEAR(without, 64, 3);
    // Direct3D adds specular after the texture stages, so selecting the diffuse argument in stage
    // 0 does not drop it.
    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    DrawLitQuad();
    EXPECT_GT(At(Read(), 32, 32)[0], without + 60);
}

} // namespace
