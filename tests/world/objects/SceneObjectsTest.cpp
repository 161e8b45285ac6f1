// The four scene objects: one of each kind at a time, the board's freeze,
// the backdrop's turn and record, the scene light's effects on
// device light 0, and the shadow caster's modes, matrix and record.
#include "world/objects/SceneObjects.h"

#include "GameSceneFixture.h"
#include "platform/physics/NxActor.h"
#include "platform/runtime/BinaryIO.h"
#include "support/device/TestDevice.h"
#include "support/physics/ShapeActor.h"
#include "world/levels/CMaterial.h"
#include "world/objects/ObjectHooks.h"
#include "world/objects/SceneGlobals.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <vector>

namespace {

// Exercises the scene's board, backdrop, shadow caster and light through a physics scene,
// comparing poses, angles, matrices and light values with numbers worked out by hand. Placed makes
// an object and gives it an actor, after which a test drives it by Update, Render or LoadExtra and
// reads the result back. The objects register themselves in globals such as g_board and g_light,
// and hooks are global too, so SetUp and TearDown reset what would leak into the next test. The
// light tests add a small device through a derived fixture.
class SceneObjectsTest : public GameSceneTest {
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        g_objectHooks = ObjectHooks{};
    }
    // Objects that never got an actor are not reached by clearing the scene, so they are destroyed
    // here first, while the scene of the base fixture still stands.
    void TearDown() override
    {
        DestroyDetachedSceneObjects();
        g_objectHooks = ObjectHooks{};
        GameSceneTest::TearDown();
    }

    NxActor* Box(const NxVec3& at, void* userData)
    {
        NxBoxShapeDesc shape;
        // PhysX box dimensions are half-extents, so this box is 2 units along each side.
        shape.dimensions = NxVec3{1, 1, 1};
        NxActor* actor = qvxphysics::CreateShapeActor(*g_NxScene, shape, at, true, userData);
        EXPECT_NE(actor, nullptr);
        return actor;
    }
    // The object has to exist before its actor, because its pointer goes into the actor's user
    // data. The test does not delete the result.
    template <class T>
    T* Placed(const NxVec3& at)
    {
        T* object = T::Create();
        object->AttachActor(Box(at, object));
        return object;
    }
    static TiXmlElement Extra(const char* attribute, const char* value)
    {
        TiXmlElement e("Extra");
        e.SetAttribute(attribute, value);
        return e;
    }
};

TEST_F(SceneObjectsTest, ASecondBoardRemovesTheFirstAndItsActorBeforeItExists)
{
    CBoard* first = Placed<CBoard>(NxVec3{0, 0, 0});
    ASSERT_EQ(g_board, first);
    // Counted while the first board's actor is still in the scene. The second board has none yet,
    // so the count falls by exactly one. Don't use first after the next line.
    const NxU32 before = ActorCount();
    CBoard* second = CBoard::Create();
    EXPECT_EQ(g_board, second);
    EXPECT_EQ(ActorCount(), before - 1);
    DestroyObject(second);
    delete second; // never had an actor
    EXPECT_EQ(g_board, nullptr);
}

TEST_F(SceneObjectsTest, FreezingTheBoardPutsItAtTheOriginUnturned)
{
    CBoard* board = Placed<CBoard>(NxVec3{3, 2, 1});
    board->SetFrozen(true);
    EXPECT_TRUE(board->HasFlag(GOF_FROZEN));
    const NxMat34 pose = board->actor->getGlobalPose();
    EXPECT_FLOAT_EQ(pose.t.magnitude(), 0.0f);
    EXPECT_TRUE(pose.M.isIdentity());
}

TEST_F(SceneObjectsTest, TheBackdropTurnsByItsSpeedUnlessItIsHeldStill)
{
    CBackGround* backdrop = Placed<CBackGround>(NxVec3{0, 0, 0});
    // Static so that the hook's lambda can read it without a capture; the test flips it between
    // updates.
    static bool still = false;
    g_objectHooks.stillBackground = [] { return still; };
    backdrop->speed = 0.1f;
    backdrop->Update(17, 1.7f);
    backdrop->Update(34, 3.4f); // once per update, whatever its length
    // Each update subtracts speed from the angle: 0 - 0.1 - 0.1 = -0.2, although the second update
    // was given twice the time.
    EXPECT_FLOAT_EQ(backdrop->angle, -0.2f);
    const NxMat33 turn = backdrop->actor->getGlobalOrientation();
    // These are two entries of a rotation about the y axis. Cosine is the same for 0.2 and -0.2,
    // so only the sine entry shows the direction of the turn.
    EXPECT_NEAR(turn(0, 0), std::cos(-0.2f), 1e-5f);
    EXPECT_NEAR(turn(0, 2), std::sin(-0.2f), 1e-5f);
    still = true;
    backdrop->Update(17, 1.7f);
    EXPECT_FLOAT_EQ(backdrop->angle, -0.2f);
    still = false;
    // Turning resumes from the held angle, -0.2 to -0.3, with no catching up for the update spent
    // still.
    backdrop->Update(17, 1.7f);
    EXPECT_NEAR(backdrop->angle, -0.3f, 1e-6f);
}

TEST_F(SceneObjectsTest, TheBackdropsExtraSetsItsPlaceAndItsSpeedIsSaved)
{
    CBackGround* backdrop = Placed<CBackGround>(NxVec3{0, 0, 0});
    TiXmlElement extra("Extra");
    extra.SetAttribute("speed", "0.002");
    extra.SetAttribute("translation", "0 5 30");
    backdrop->LoadExtra(&extra);
    EXPECT_TRUE(backdrop->HasFlag(GOF_CLASS_400));
    EXPECT_FLOAT_EQ(backdrop->actor->getGlobalPosition().z, 30.0f);
    // Moved away by hand first, so the y of 5 below can only come from the translation kept by
    // LoadExtra.
    backdrop->actor->setGlobalPosition(NxVec3{0, 0, 0});
    backdrop->SetFrozen(false); // released: back to its place
    EXPECT_FLOAT_EQ(backdrop->actor->getGlobalPosition().y, 5.0f);

    std::vector<std::uint8_t> bytes;
    qvx::BinaryWriter out(bytes);
    ASSERT_TRUE(backdrop->Save(out));
    // Only one backdrop may exist at a time, so this replaces the one above. Saving comes before
    // it, and the checks below use literals instead of reading the old object.
    CBackGround* copy = CBackGround::Create();
    qvx::BinaryReader in(bytes.data(), bytes.size());
    std::int32_t type = 0;
    // Save puts the object type in front of the record and Load expects it to be consumed already.
    // Skipping this read would shift every field that follows.
    ASSERT_TRUE(in.ReadI32(type));
    ASSERT_TRUE(copy->Load(in));
    EXPECT_FLOAT_EQ(copy->speed, 0.002f);
    // Nothing left over means that Load reads just as many bytes as Save wrote.
    EXPECT_EQ(in.Remaining(), 0u);
    delete copy;
}

TEST_F(SceneObjectsTest, ShadowTypesByName)
{
    struct Case {
        const char* name;
        std::int32_t mode;
    };
    // Letter case does not matter, and a name that matches none, the empty one included, gives 32.
    for (const Case& c : {Case{"dxdirectional", 32}, Case{"DXPoint", 64}, Case{"Mirrors", 16}, Case{"bogus", 32},
                          Case{"", 32}})
        EXPECT_EQ(CShadowCaster::ModeFromName(c.name, kShadowDirectional), c.mode) << c.name;
    CShadowCaster* caster = Placed<CShadowCaster>(NxVec3{0, 10, 0});
    TiXmlElement extra = Extra("shadowType", "mirrors");
    caster->LoadExtra(&extra);
    EXPECT_EQ(caster->mode, kShadowMirror);
}

// The matrix flattens a point onto y = 0 along the light: for a directional
// light toward L every point moves along L; for a point light along the ray
// from the light through it.
TEST_F(SceneObjectsTest, ShadowMatricesFlattenOntoTheFloorAlongTheLight)
{
    const NxVec3 place{1, 5, -5};
    const D3DXMATRIX directional = CShadowCaster::ShadowMatrixFor(kShadowDirectional, place);
    D3DXVECTOR3 p(2, 3, 4), out;
    D3DXVec3TransformCoord(&out, &p, &directional);
    EXPECT_NEAR(out.y, 0.0f, 1e-5f);
    // The point is 3 above the floor and L drops 5, so it slides by 3/5 of L: x = 2 - 0.6 = 1.4
    // and z = 4 + 3 = 7.
    EXPECT_NEAR(out.x, 2 - 3 * 1.0f / 5, 1e-5f);
    EXPECT_NEAR(out.z, 4 - 3 * -5.0f / 5, 1e-5f);

    const D3DXMATRIX point = CShadowCaster::ShadowMatrixFor(kShadowPoint, NxVec3{0, 10, 0});
    D3DXVECTOR3 q(2, 5, 0);
    // TransformCoord divides by w. A point light needs that, since the spread of its shadow
    // depends on the height of the point.
    D3DXVec3TransformCoord(&out, &q, &point);
    EXPECT_NEAR(out.y, 0.0f, 1e-5f);
    EXPECT_NEAR(out.x, 4.0f, 1e-5f); // halfway down from the light, so twice as far out

    CShadowCaster* caster = Placed<CShadowCaster>(place);
    // Render fills shadowMatrix from the actor's position. The mode is left as created, so the
    // match below also shows that a new caster is directional.
    caster->Render(17, 0.17f);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ((&caster->shadowMatrix._11)[i], (&directional._11)[i]);
}

TEST_F(SceneObjectsTest, TheShadowCastersModeIsSaved)
{
    CShadowCaster* caster = Placed<CShadowCaster>(NxVec3{0, 10, 0});
    // Differs from the mode a new caster starts with, so the copy can only have it from the
    // record.
    caster->mode = kShadowPoint;
    std::vector<std::uint8_t> bytes;
    qvx::BinaryWriter out(bytes);
    ASSERT_TRUE(caster->Save(out));
    CShadowCaster* copy = CShadowCaster::Create();
    qvx::BinaryReader in(bytes.data(), bytes.size());
    std::int32_t type = 0;
    ASSERT_TRUE(in.ReadI32(type));
    EXPECT_EQ(type, static_cast<std::int32_t>(ObjectType::ShadowCaster));
    ASSERT_TRUE(copy->Load(in));
    EXPECT_EQ(copy->mode, kShadowPoint);
    delete copy;
}

TEST_F(SceneObjectsTest, TheLightShinesFromItsPlaceTowardTheOrigin)
{
    const D3DVECTOR d = CLight::DirectionFrom(NxVec3{0, 10, 0});
    // The direction has unit length: y is -1, not -10.
    EXPECT_FLOAT_EQ(d.y, -1.0f);
    // At the origin there is no direction: the default one, from above and in front.
    const D3DVECTOR fallback = CLight::DirectionFrom(NxVec3{0, 0, 0});
    // Normalizing a zero vector would divide by zero, and the device would be handed NaNs.
    EXPECT_TRUE(std::isfinite(fallback.x) && std::isfinite(fallback.y) && std::isfinite(fallback.z));
    EXPECT_LT(fallback.y, 0.0f);
}

class SceneLightTest : public SceneObjectsTest {
protected:
    void SetUp() override
    {
        SceneObjectsTest::SetUp();
        ASSERT_EQ(qvxdevice::CreateDevice(qvxdevice::WindowedParams(8, 8), d3d, s_device), D3D_OK);
        g_objectHooks.device = [] { return s_device; };
        material.d3dMaterial.Diffuse = {0.9f, 0.7f, 0.5f, 1.0f};
        material.d3dMaterial.Ambient = {0.5f, 0.5f, 0.5f, 1.0f};
        material.d3dMaterial.Specular = {1, 1, 1, 1};
        light = Placed<CLight>(NxVec3{0, 10, 0});
        light->SetMaterial(&material);
    }
    void TearDown() override
    {
        SafeRelease(s_device);
        SafeRelease(d3d);
        SceneObjectsTest::TearDown();
    }
    // Reads light 0 back from the device and expects it to be enabled, so a test sees what
    // rendering really set, not the object's own fields.
    D3DLIGHT8 DeviceLight()
    {
        D3DLIGHT8 l{};
        EXPECT_EQ(s_device->GetLight(0, &l), D3D_OK);
        BOOL on = FALSE;
        s_device->GetLightEnable(0, &on);
        EXPECT_TRUE(on);
        return l;
    }
    // Renders for ms in steps of 17 with dt = ms x 0.1, as the frame does.
    void RenderFor(DWORD ms)
    {
        // A started step counts as a whole one, so callers pass multiples of 17 to get an exact
        // number of frames.
        for (DWORD t = 0; t < ms; t += 17)
            light->Render(17, 1.7f);
    }

    static IDirect3DDevice8* s_device;
    IDirect3D8* d3d = nullptr;
    CMaterial material;
    CLight* light = nullptr;
};
IDirect3DDevice8* SceneLightTest::s_device = nullptr;

TEST_F(SceneLightTest, TheMaterialGivesADirectionalLightThatTheFrameSets)
{
    ASSERT_TRUE(light->light);
    EXPECT_TRUE(light->HasFlag(GOF_HAS_LIGHT | GOF_HAS_MATERIAL));
    light->Render(17, 1.7f);
    const D3DLIGHT8 l = DeviceLight();
    EXPECT_EQ(l.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(l.Diffuse.r, 0.9f);
    EXPECT_FLOAT_EQ(l.Direction.y, -1.0f); // the same way before and after the first frame
    EXPECT_FLOAT_EQ(l.Range, 1000.0f);
}

TEST_F(SceneLightTest, DarkeningReachesATenthAndStays)
{
    light->FadeToDark(5000);
    RenderFor(17 * 84); // 84 x 1.7 x 0.007 = 0.9996
    EXPECT_LT(DeviceLight().Diffuse.r, 0.101f + 0.8f * 0.01f);
    RenderFor(17 * 2);
    // 86 steps would come to 1.02, so the progress must stop at 1 for the colour to rest at 0.1.
    EXPECT_NEAR(DeviceLight().Diffuse.r, 0.1f, 1e-5f);
    RenderFor(17 * 100);
    // Green starts at 0.7 and red at 0.9, yet both end at 0.1: the target is a fixed level, not a
    // tenth of the material's colour.
    EXPECT_NEAR(DeviceLight().Diffuse.g, 0.1f, 1e-5f);
}

TEST_F(SceneLightTest, TheNightDimsHoldsAndBrightensAgain)
{
    light->StartNight(3000);
    RenderFor(17 * 59); // 59 x 1.7 x 0.01 > 1: fully dimmed
    EXPECT_NEAR(DeviceLight().Diffuse.r, 0.3f, 1e-5f);
    light->FadeToDark(3000); // while the night runs it only moves the end
    RenderFor(17 * 100);
    // 100 steps of darkening would have reached 0.1 by now; staying at 0.3 shows that no second
    // fade began.
    EXPECT_NEAR(DeviceLight().Diffuse.r, 0.3f, 1e-5f);
    RenderFor(17 * 200); // past the end, faded out
    EXPECT_FALSE(light->HasFlag(GOF_SHRINKING));
    // The effect is over, and one more frame puts the material's exact colour back on the device.
    RenderFor(17);
    EXPECT_FLOAT_EQ(DeviceLight().Diffuse.r, 0.9f);
}

TEST_F(SceneLightTest, ResetEndsEveryEffect)
{
    light->FadeToDark(1000);
    // 20 x 1.7 x 0.007 = 0.238, so the reset arrives in the middle of the fade.
    RenderFor(17 * 20);
    light->ResetEffects(0);
    RenderFor(17);
    EXPECT_FLOAT_EQ(DeviceLight().Diffuse.r, 0.9f);
}

TEST_F(SceneObjectsTest, TheRenderersOwnLightGoesWhenALevelBringsOne)
{
    CLight* own = CLight::Create(); // no actor: no scene clear would take it
    ASSERT_EQ(g_light, own);
    CLight* level = Placed<CLight>(NxVec3{0, 10, 0});
    EXPECT_EQ(g_light, level); // the first is deleted, which the leak checker would catch otherwise
}

} // namespace
