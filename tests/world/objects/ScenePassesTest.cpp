// The frame's passes over the game objects, read back from the device: the
// planar shadows darken each floor pixel once and nothing outside the
// board's stencil; the mirror shows reflections only inside the stencil,
// clips what lies below the floor and lights the reflection as the object
// itself is lit; the backdrop is magnified linearly and everything else by
// point sampling.
#include "world/objects/ScenePasses.h"

#include "GameSceneFixture.h"
#include "platform/physics/NxActor.h"
#include "render/models/CSkinMesh.h"
#include "support/device/DeviceExpect.h"
#include "support/physics/ShapeActor.h"
#include "world/levels/CMaterial.h"
#include "world/objects/ObjectHooks.h"
#include "world/objects/SceneGlobals.h"
#include "world/objects/SceneObjects.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr UINT kSize = 64;
constexpr D3DCOLOR kGrey = 0xFF7F7F7F;

// A box's six faces from lo to hi, each face clockwise seen from outside
// (Direction's front faces), with its outward normal.
std::string BoxMesh(const char* name, D3DXVECTOR3 lo, D3DXVECTOR3 hi)
{
    struct Face {
        float n[3];
        int corner[4][3];
    };
    static const Face kFaces[] = {
        {{0, 0, -1}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
        {{0, 0, 1}, {{1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}}},
        {{-1, 0, 0}, {{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}}},
        {{1, 0, 0}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},
        {{0, 1, 0}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}},
        {{0, -1, 0}, {{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}}},
    };
    std::string v, n, faces, normalFaces, uv;
    char line[160];
    int index = 0;
    for (const Face& f : kFaces) {
        for (const auto& c : f.corner) {
            std::snprintf(line, sizeof line, "%s%g;%g;%g;", index ? ",\n" : "", c[0] ? hi.x : lo.x, c[1] ? hi.y : lo.y,
                          c[2] ? hi.z : lo.z);
            v += line;
            std::snprintf(line, sizeof line, "%s%g;%g;%g;", index ? ",\n" : "", f.n[0], f.n[1], f.n[2]);
            n += line;
            std::snprintf(line, sizeof line, "%s%d;%d;", index ? ",\n" : "", c[0] ^ c[2], 1 - c[1]);
            uv += line;
            ++index;
        }
        const int b = index - 4;
        std::snprintf(line, sizeof line, "%s4;%d,%d,%d,%d;", b ? ",\n" : "", b, b + 1, b + 2, b + 3);
        faces += line;
    }
    return std::string("Mesh ") + name + " { 24;\n" + v + ";\n6;\n" + faces + ";\nMeshNormals { 24;\n" + n +
           ";\n6;\n" + faces + ";\n}\nMeshTextureCoords { 24;\n" + uv +
           ";\n}\nMeshMaterialList { 1; 6; 0,0,0,0,0,0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }\n";
}

std::string Frame(const char* name, const std::string& body)
{
    return std::string("Frame ") + name + " {\nFrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n" +
           body + "}\n";
}

IDirect3DDevice8* g_device = nullptr;

class ScenePassesTest : public GameSceneTest {
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        ASSERT_EQ(qvxdevice::CreateDevice(qvxdevice::WindowedParams(kSize, kSize), d3d, g_device), D3D_OK);
        g_objectHooks = ObjectHooks{};
        g_objectHooks.device = [] { return g_device; };
        ConnectGameObjectsToShadowCaster();
        g_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kGrey, 1.0f, 0);
        // As the frame leaves them before its passes: lit, and the stage's
        // alpha the texture's times the material's.
        g_device->SetRenderState(D3DRS_LIGHTING, TRUE);
        g_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        red.d3dMaterial.Diffuse = {1, 0, 0, 1};
    }
    void TearDown() override
    {
        DestroyDetachedSceneObjects();
        ClearSceneAndCommands();
        g_objectHooks = ObjectHooks{};
        models.clear();
        for (IDirect3DTexture8*& t : textures)
            SafeRelease(t);
        SafeRelease(g_device);
        SafeRelease(d3d);
        GameSceneTest::TearDown();
    }

    CSkinMesh* Model(const std::string& text)
    {
        const std::string file = "xof 0303txt 0032\n" + text;
        models.push_back(std::make_unique<CSkinMesh>());
        EXPECT_EQ(models.back()->LoadFromMemory(g_device, file.data(), file.size()), S_OK);
        return models.back().get();
    }
    // A kinematic actor at the origin for the object (models carry the places).
    NxActor* Actor(CGrObject* object)
    {
        NxSphereShapeDesc shape;
        shape.radius = 0.1f;
        NxActor* actor = qvxphysics::CreateShapeActor(*g_NxScene, shape, NxVec3{0, 0, 0}, true, object);
        actor->raiseBodyFlag(NX_BF_KINEMATIC);
        object->AttachActor(actor);
        return actor;
    }
    // A board whose "Stencil" floor lies at y = 0 over x in [x0, x1], z in [z0, z1].
    CBoard* Board(float x0, float x1, float z0, float z1)
    {
        CBoard* board = CBoard::Create();
        Actor(board);
        board->SetMesh(Model(Frame("Board", Frame("Stencil", BoxMesh("Floor", {x0, -0.01f, z0}, {x1, 0, z1})))));
        return board;
    }
    CGrObject* Thing(D3DXVECTOR3 lo, D3DXVECTOR3 hi, CMaterial* material = nullptr)
    {
        auto* object = new CGrObject(ObjectType::Brick);
        Actor(object);
        object->SetMesh(Model(Frame("Thing", BoxMesh("ThingMesh", lo, hi))));
        if (material) {
            object->material = material;
            object->flags |= GOF_HAS_MATERIAL;
        }
        return object;
    }
    CShadowCaster* Caster(std::int32_t mode, const NxVec3& at)
    {
        CShadowCaster* caster = CShadowCaster::Create();
        Actor(caster)->setGlobalPosition(at);
        caster->mode = mode;
        caster->Render(0, 0);
        return caster;
    }
    // Seen from straight above: x to the right and z upward on screen, 8
    // units across, so screen x = (x + 4) * 8 and screen y = (4 - z) * 8.
    static void LookDown()
    {
        D3DXMATRIX view, projection;
        const D3DXVECTOR3 eye(0, 10, 0), at(0, 0, 0), up(0, 0, 1);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixOrthoLH(&projection, 8, 8, 1, 20);
        g_device->SetTransform(D3DTS_VIEW, &view);
        g_device->SetTransform(D3DTS_PROJECTION, &projection);
    }
    static unsigned ScreenX(float x) { return static_cast<unsigned>((x + 4) * 8); }
    qvxdevice::Rgb AtWorld(float x, float z) { return qvxdevice::At(qvxdevice::ReadImage(g_device), ScreenX(x), static_cast<unsigned>((4 - z) * 8)); }

    IDirect3D8* d3d = nullptr;
    std::vector<std::unique_ptr<CSkinMesh>> models;
    std::vector<IDirect3DTexture8*> textures;
    CMaterial red;
};

// The floor at grey 127; shadows darken it to 127 x 0.5915 = 75.
constexpr int kShadowed = 75;
constexpr int kTwiceShadowed = 44;

struct ShadowCase {
    const char* name;
    bool stencil;
    int single, overlap, outside;
};

class PlanarShadows : public ScenePassesTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(PlanarShadows, DarkenTheFloorOnceAndOnlyInsideTheStencil)
{
    const ShadowCase& c = GetParam();
    LookDown();
    CBoard* board = Board(-3.5f, 1.0f, -3.5f, 3.5f);
    Thing({-2.5f, 1, -0.5f}, {0.5f, 1.2f, 0.5f});
    Thing({-0.5f, 1, -0.5f}, {2.5f, 1.2f, 0.5f});
    Caster(kShadowDirectional, NxVec3{0, 10, 0}); // straight down
    ScenePassSwitches on;
    on.stencil = c.stencil;
    on.shadows = true;
    on.mirror = true; // the mirror belongs to the mirror mode only
    board->RenderStencil(0, 0);
    RenderMirror(on);
    RenderShadows(on);
    const int floor = 127;
    EXPECT_TRUE(qvxdevice::Near(AtWorld(-3.0f, 0), {floor, floor, floor}, 2));
    EXPECT_TRUE(qvxdevice::Near(AtWorld(-1.5f, 0), {c.single, c.single, c.single}, 2));
    EXPECT_TRUE(qvxdevice::Near(AtWorld(0.0f, 0), {c.overlap, c.overlap, c.overlap}, 2));
    EXPECT_TRUE(qvxdevice::Near(AtWorld(2.0f, 0), {c.outside, c.outside, c.outside}, 2));
    DWORD blend = 1, zwrite = 0;
    g_device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    g_device->GetRenderState(D3DRS_ZWRITEENABLE, &zwrite);
    EXPECT_EQ(blend, 0u);
    EXPECT_EQ(zwrite, 1u);
}

INSTANTIATE_TEST_SUITE_P(Stencil, PlanarShadows,
                         ::testing::Values(ShadowCase{"limited", true, kShadowed, kShadowed, 127},
                                           ShadowCase{"unlimited", false, kShadowed, kTwiceShadowed, kShadowed}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScenePassesTest, TheMirrorModeDrawsNoShadowsAndNoMirrorWithoutItsSwitch)
{
    LookDown();
    CBoard* board = Board(-3.5f, 3.5f, -3.5f, 3.5f);
    Thing({-1, 1, -1}, {1, 1.2f, 1}, &red);
    Caster(kShadowMirror, NxVec3{0, 10, 0});
    ScenePassSwitches on;
    on.stencil = true;
    on.shadows = true;
    board->RenderStencil(0, 0);
    RenderMirror(on); // mirror switched off
    RenderShadows(on);
    EXPECT_TRUE(qvxdevice::Near(AtWorld(0, 0), {127, 127, 127}, 2));
}

class MirrorTest : public ScenePassesTest {
protected:
    void SetUp() override
    {
        ScenePassesTest::SetUp();
        const D3DXVECTOR3 eye(0, 4, -8), at(0, 0, 0), up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 1.2f, 1.0f, 1.0f, 50.0f);
        g_device->SetTransform(D3DTS_VIEW, &view);
        g_device->SetTransform(D3DTS_PROJECTION, &projection);
        // From above and in front: the front faces (toward the eye) and the
        // tops are lit by cos 45 degrees, the bottoms not at all.
        D3DLIGHT8 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1, 1, 1, 1};
        light.Direction = {0, -0.70710678f, 0.70710678f};
        g_device->SetLight(0, &light);
        g_device->LightEnable(0, TRUE);
        // The clip plane the frame sets: the floor, a little above the board.
        const float plane[4] = {0, 1, 0, -0.1f};
        g_device->SetClipPlane(1, plane);
    }
    // Where a world point lands on screen.
    std::array<unsigned, 2> Screen(D3DXVECTOR3 p)
    {
        D3DVIEWPORT8 viewport{0, 0, kSize, kSize, 0, 1};
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        D3DXVECTOR3 s;
        D3DXVec3Project(&s, &p, &viewport, &projection, &view, &identity);
        return {static_cast<unsigned>(s.x), static_cast<unsigned>(s.y)};
    }
    qvxdevice::Rgb At(D3DXVECTOR3 p)
    {
        const auto s = Screen(p);
        return qvxdevice::At(qvxdevice::ReadImage(g_device), s[0], s[1]);
    }
    ScenePassSwitches Mirror()
    {
        ScenePassSwitches on;
        on.stencil = true;
        on.mirror = true;
        on.shadows = true; // the shadows belong to the other modes only
        return on;
    }

    D3DXMATRIX view, projection;
};

TEST_F(MirrorTest, ShowsTheReflectionOnlyInsideTheStencilAndLitAsTheObjectIs)
{
    CBoard* board = Board(-6, 1, -6, 6);
    Thing({0, 1, -0.5f}, {2, 2, 0.5f}, &red);
    Caster(kShadowMirror, NxVec3{0, 10, 0});
    board->RenderStencil(0, 0);
    g_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    RenderMirror(Mirror());
    const int lit = 180; // 255 x cos 45 degrees
    // The reflected front face inside the floor, lit as the front face is.
    EXPECT_TRUE(qvxdevice::Near(At({0.3f, -1.5f, -0.5f}), {lit, 0, 0}, 3));
    // The reflected underside, which faces away from the light.
    EXPECT_TRUE(qvxdevice::Near(At({0.3f, -1.0f, 0.0f}), {0, 0, 0}, 3));
    // The part of the reflection beyond the floor's edge is not drawn.
    EXPECT_TRUE(qvxdevice::Near(At({1.8f, -1.5f, -0.5f}), {127, 127, 127}, 2));
    DWORD cull = 0, stencil = 1, planes = 1;
    g_device->GetRenderState(D3DRS_CULLMODE, &cull);
    g_device->GetRenderState(D3DRS_STENCILENABLE, &stencil);
    g_device->GetRenderState(D3DRS_CLIPPLANEENABLE, &planes);
    EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CCW));
    EXPECT_EQ(stencil, 0u);
    EXPECT_EQ(planes, 0u);
    D3DXMATRIX after;
    g_device->GetTransform(D3DTS_VIEW, &after);
    EXPECT_EQ(std::memcmp(&after, &view, sizeof after), 0);

    // The object itself, drawn by the object pass, has the same front colour.
    g_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kGrey, 1.0f, 0);
    RenderObjects(0, true);
    EXPECT_TRUE(qvxdevice::Near(At({0.3f, 1.5f, -0.5f}), {lit, 0, 0}, 3));
}

TEST_F(MirrorTest, WhatLiesBelowTheFloorIsClippedFromTheReflection)
{
    CBoard* board = Board(-6, 6, -6, 6);
    Thing({-2.5f, -2, -0.5f}, {-1.5f, -1, 0.5f}, &red); // sunk below the board
    Caster(kShadowMirror, NxVec3{0, 10, 0});
    board->RenderStencil(0, 0);
    RenderMirror(Mirror());
    EXPECT_TRUE(qvxdevice::Near(At({-2.0f, 1.5f, -0.5f}), {127, 127, 127}, 2));
}

TEST_F(MirrorTest, WithoutTheDrawObjectsSwitchNothingIsReflected)
{
    CBoard* board = Board(-6, 1, -6, 6);
    Thing({0, 1, -0.5f}, {2, 2, 0.5f}, &red);
    Caster(kShadowMirror, NxVec3{0, 10, 0});
    board->RenderStencil(0, 0);
    ScenePassSwitches on = Mirror();
    on.drawObjects = false;
    RenderMirror(on);
    EXPECT_TRUE(qvxdevice::Near(At({0.3f, -1.5f, -0.5f}), {127, 127, 127}, 2));
}

// A 2 x 2 checker stretched over the screen: point sampling keeps only black
// and white, linear magnification (the backdrop's) blends them.
class FilteringTest : public ScenePassesTest {
protected:
    void SetUp() override
    {
        ScenePassesTest::SetUp();
        g_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        g_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        g_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        g_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        g_device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
        g_device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
        IDirect3DTexture8* checker = nullptr;
        ASSERT_EQ(g_device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &checker), D3D_OK);
        textures.push_back(checker);
        D3DLOCKED_RECT rect;
        ASSERT_EQ(checker->LockRect(0, &rect, nullptr, 0), D3D_OK);
        const DWORD texels[4] = {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000};
        for (int y = 0; y < 2; ++y)
            std::memcpy(static_cast<std::uint8_t*>(rect.pBits) + y * rect.Pitch, texels + 2 * y, 8);
        checker->UnlockRect(0);
        material.textures = {checker};
        material.textureNames = {"checker.png"};
        // Identity view and projection: a square of 2 x 2 covers the screen
        // (drawn at three quarters by the backdrop, so make it larger).
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        g_device->SetTransform(D3DTS_VIEW, &identity);
        g_device->SetTransform(D3DTS_PROJECTION, &identity);
    }
    // How many pixels of the middle row are neither black nor white.
    int Blended()
    {
        const d3d8test::Image image = qvxdevice::ReadImage(g_device);
        int count = 0;
        for (unsigned x = 8; x < kSize - 8; ++x) {
            const int v = qvxdevice::At(image, x, kSize / 4)[0];
            count += v > 8 && v < 247;
        }
        return count;
    }
    CGrObject* Backdrop()
    {
        CBackGround* backdrop = CBackGround::Create();
        Actor(backdrop);
        backdrop->SetMesh(Model(Frame("Sky", BoxMesh("SkyMesh", {-1.34f, -1.34f, 0.4f}, {1.34f, 1.34f, 0.6f}))));
        backdrop->material = &material;
        backdrop->flags |= GOF_HAS_MATERIAL;
        return backdrop;
    }
    CMaterial material;
};

TEST_F(FilteringTest, ObjectsArePointSampled)
{
    Thing({-1, -1, 0.4f}, {1, 1, 0.6f}, &material);
    RenderObjects(17, true);
    EXPECT_EQ(Blended(), 0);
}

TEST_F(FilteringTest, TheBackdropIsMagnifiedLinearlyThenPointSamplingReturns)
{
    Backdrop();
    RenderObjects(17, true);
    EXPECT_GT(Blended(), 8);
    DWORD mag = 0, mip = 1;
    g_device->GetTextureStageState(0, D3DTSS_MAGFILTER, &mag);
    g_device->GetTextureStageState(0, D3DTSS_MIPFILTER, &mip);
    EXPECT_EQ(mag, static_cast<DWORD>(D3DTEXF_POINT));
    EXPECT_EQ(mip, static_cast<DWORD>(D3DTEXF_NONE));
}

TEST_F(FilteringTest, TheBackdropIsNotReflected)
{
    static bool mainPass = false;
    g_objectHooks.isMainPass = [] { return mainPass; };
    Backdrop();
    RenderObjects(17, true);
    EXPECT_TRUE(qvxdevice::Near(qvxdevice::At(qvxdevice::ReadImage(g_device), 32, 16), {127, 127, 127}, 2));
}

} // namespace
