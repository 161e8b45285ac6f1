/*
 * Checks how a game object and its physics actor live together: creation, materials, freezing,
 * sound, death and removal. Objects sit on sphere actors in a test scene, and calls such as Remove
 * or Die mostly post commands to the global queue instead of acting at once. Tests therefore look
 * at the pending commands, or call Process and then look at the scene. Score and sound leave
 * through g_objectHooks, which tests fill with lambdas that record into globals or statics. The
 * last tests need no scene and cover the light slots and the axis codes that build an orientation.
 */
#include "world/objects/CCommandQueue.h"
#include "world/objects/CGrObject.h"
#include "world/objects/ObjectHooks.h"
#include "world/objects/PhysicsConnection.h"
#include "world/objects/SceneGlobals.h"

#include "PhysicsFixture.h"
#include "platform/runtime/BinaryIO.h"
#include "render/models/CSkinMeshManager.h"
#include "support/TestPaths.h"
#include "world/levels/CMaterial.h"
#include "world/levels/CMaterialManager.h"
#include "world/physics/PhysicsScene.h"

#include <filesystem>

namespace {

// Total of the points sent through the addScore hook. It is global so that a lambda without
// captures can reach it, and SetUp sets it back to zero.
int g_scoreAdded = 0;

class GrObjectTest : public PhysicsTest {
protected:
    // The base fixture has to run first because it provides the sdk and scene that the game's
    // globals are pointed at. Hooks start from a default ObjectHooks, so one test's lambdas do not
    // reach the next.
    void SetUp() override
    {
        PhysicsTest::SetUp();
        g_NxPhysicsSDK = sdk;
        g_NxScene = scene;
        ConnectGameObjectsToPhysics();
        g_commandQueue.Reset();
        g_objectHooks = ObjectHooks{};
        g_scoreAdded = 0;
        g_objectHooks.addScore = [](std::int32_t points) { g_scoreAdded += points; };
    }
    // The scene is cleared while g_NxScene still points at it, and the globals are nulled before
    // the base fixture's teardown so that they do not outlast what it provides.
    void TearDown() override
    {
        ClearSceneAndCommands();
        g_objectHooks = ObjectHooks{};
        g_NxScene = nullptr;
        g_NxPhysicsSDK = nullptr;
        PhysicsTest::TearDown();
    }

    // A game object on a new sphere actor, owned by the scene from now on.
    CGrObject* Object(ObjectType kind = ObjectType::Brick, const NxVec3& at = {0, 1, 0})
    {
        auto* object = new CGrObject(kind);
        // Attaching also sets the actor's userData and its name, which is how FromUserData gets
        // from an actor back to its object.
        object->AttachActor(Sphere(at));
        return object;
    }

    // Types of the queued commands in queue order. Entries of type None are left out, so expected
    // lists name only real commands.
    std::vector<GameCommandType> PendingTypes() const
    {
        std::vector<GameCommandType> out;
        for (const CGameCommand* c : g_commandQueue.Pending())
            if (c->type != GameCommandType::None)
                out.push_back(c->type);
        return out;
    }

    CMaterial material;
};

// Actors can carry user data that is not a game object, so FromUserData must return null for a
// null pointer and for foreign data.
TEST_F(GrObjectTest, UserDataIsAnObjectOnlyWhenItIsOne)
{
    EXPECT_EQ(CGrObject::FromUserData(nullptr), nullptr);
    struct DebrisPiece {
        std::uint32_t word = kGameObjectMarker; // looks like a marker, is not an object
    } piece;
    // The first word equals the marker and the answer is still null, so a matching marker alone is
    // not enough to be taken for an object.
    EXPECT_EQ(CGrObject::FromUserData(&piece), nullptr);
    CGrObject* object = Object();
    EXPECT_EQ(CGrObject::FromUserData(object->actor->userData), object);
    EXPECT_STREQ(object->actor->getName(), ("Brick " + std::to_string(object->id)).c_str());
}

// Ids come from one running count shared by the object types, so two objects made in a row differ
// by exactly one. Type names come from the code, and Background has the name "None".
TEST_F(GrObjectTest, IdsCountUpAndTypeNamesFollowTheCode)
{
    CGrObject first(ObjectType::Ball);
    CGrObject second(ObjectType::Background);
    EXPECT_EQ(second.id, first.id + 1);
    EXPECT_EQ(second.GetID(), second.id);
    EXPECT_STREQ(first.GetTypeName(), "Ball");
    EXPECT_STREQ(second.GetTypeName(), "None");
    CGrObject caster(ObjectType::ShadowCaster);
    EXPECT_STREQ(caster.GetTypeName(), "Shadow Caster");
    EXPECT_LT(first.clock, 10000u);
    EXPECT_FLOAT_EQ(first.scale, 1.0f);
    EXPECT_EQ(first.objDir, -4);
    // AsBrick gives null on a plain CGrObject, so callers have to test the result before using it.
    EXPECT_EQ(first.AsBrick(), nullptr);
}

TEST_F(GrObjectTest, RemoveDestroysActorAndObjectAtTheEndOfTheStep)
{
    CGrObject* object = Object();
    // Kept aside because Process deletes the object, after which its actor field can no longer be
    // read.
    NxActor* actor = object->actor;
    object->Remove();
    object->Remove(); // one pending removal per object
    EXPECT_EQ(PendingTypes(), (std::vector<GameCommandType>{GameCommandType::RemoveActor}));
    // A pending removal is exclusive: the queue refuses further commands for that actor and
    // returns null, so posters must be ready for a null command.
    EXPECT_EQ(g_commandQueue.PostLinearVelocity(actor, {1, 0, 0}), nullptr);
    // Until this call both actor and object still exist; Remove only queued the work.
    g_commandQueue.Process();
    EXPECT_FALSE(scene->hasActor(actor));
    EXPECT_EQ(CGrObject::FromUserData(object), nullptr); // deleted with its actor
}

TEST_F(GrObjectTest, UpdateRemovesFallenAndFullyShrunkObjects)
{
    // At y -11 the object counts as fallen out of the level, and one Update is enough to post its
    // removal.
    CGrObject* fallen = Object(ObjectType::Brick, {0, -11, 0});
    fallen->Update(17, 1.7f);
    EXPECT_TRUE(g_commandQueue.IsExclusive(fallen->actor));

    CGrObject* shrinking = Object();
    shrinking->flags |= GOF_SHRINKING;
    shrinking->Update(17, 1.7f);
    // One 17 ms update takes 0.051 off the scale, from 1 to 0.949, and the object stays.
    EXPECT_NEAR(shrinking->scale, 1.0f - 0.051f, 1e-5f);
    EXPECT_FALSE(g_commandQueue.IsExclusive(shrinking->actor));
    // From 0.01 the next step of 0.051 would go below zero, so this update posts the removal.
    shrinking->scale = 0.01f;
    shrinking->Update(17, 1.7f);
    EXPECT_TRUE(g_commandQueue.IsExclusive(shrinking->actor));
}

// One explosion type and the state an object must be in straight after Die, before the queue is
// processed.
struct DieCase {
    const char* label;
    int exploseType; // -1: no material
    // Whether an exclusive removal is pending for the actor.
    bool removal;
    // Whether the actor was moved to kDyingGroup.
    bool dyingGroup;
    // Flags that must be set afterwards. Others are not looked at, and 0 asks for nothing.
    std::uint32_t flagsSet;
    // Whether GOF_REMOVAL_QUEUED is set. Only the shatter type sets it; a plain removal shows up
    // in the queue instead.
    bool shatter;
};

class GrObjectDie : public GrObjectTest, public ::testing::WithParamInterface<DieCase> {};

TEST_P(GrObjectDie, FollowsTheMaterialsExplosionType)
{
    const DieCase& c = GetParam();
    CGrObject* object = Object();
    material.brickScore = 25;
    material.exploseType = c.exploseType;
    // For -1 the material is never attached, so its score of 25 must not be counted either.
    if (c.exploseType >= 0)
        object->SetMaterial(&material);
    object->Die();
    EXPECT_EQ(g_commandQueue.IsExclusive(object->actor), c.removal);
    EXPECT_EQ(object->actor->getGroup() == kDyingGroup, c.dyingGroup);
    EXPECT_EQ(object->flags & c.flagsSet, c.flagsSet);
    EXPECT_EQ(object->HasFlag(GOF_REMOVAL_QUEUED), c.shatter);
    // The score depends on having a material, not on a known type: type 99 still adds 25.
    EXPECT_EQ(g_scoreAdded, c.exploseType >= 0 ? 25 : 0);
    EXPECT_TRUE(object->HasFlag(GOF_JOINTS_BROKEN));
}

// Types 3 to 6 leave the actor in the scene for now, in the dying group. An unknown type is
// removed at once and keeps its group, just like an object with no material.
INSTANTIATE_TEST_SUITE_P(
    Types, GrObjectDie,
    ::testing::Values(DieCase{"NoMaterial", -1, true, false, 0, false}, DieCase{"Remove", 0, true, true, 0, false},
                      DieCase{"Sink", 3, false, true, GOF_DYING, false}, DieCase{"Fall", 4, false, true, GOF_DYING, false},
                      DieCase{"Shrink", 5, false, true, GOF_SHRINKING, false},
                      DieCase{"Shatter", 6, false, true, GOF_REMOVAL_QUEUED, true},
                      DieCase{"Unknown", 99, true, false, 0, false}),
    [](const ::testing::TestParamInfo<DieCase>& info) { return std::string(info.param.label); });

// A kinematic body ignores gravity, so the falling death has to clear that flag first. The small
// downward speed of 0.1 starts the fall.
TEST_F(GrObjectTest, DieMakesAKinematicActorFall)
{
    CGrObject* object = Object();
    object->actor->raiseBodyFlag(NX_BF_KINEMATIC);
    material.exploseType = 4;
    object->SetMaterial(&material);
    object->Die();
    EXPECT_FALSE(object->actor->readBodyFlag(NX_BF_KINEMATIC));
    EXPECT_NEAR(object->actor->getLinearVelocity().y, -0.1f, 1e-5f);
}

// A shrinking object must stay where it is. One position axis and one rotation axis are checked as
// samples of the freeze.
TEST_F(GrObjectTest, ShrinkingDeathFreezesTheActor)
{
    CGrObject* object = Object();
    material.exploseType = 5;
    object->SetMaterial(&material);
    object->Die();
    EXPECT_TRUE(object->actor->readBodyFlag(NX_BF_FROZEN_POS_Y));
    EXPECT_TRUE(object->actor->readBodyFlag(NX_BF_FROZEN_ROT_Z));
}

// These three calls can come repeatedly for a dying object, so each must take effect only the
// first time: three rounds give 10 points, not 30.
TEST_F(GrObjectTest, ScoreJointsAndShatterActOncePerObject)
{
    CGrObject* object = Object();
    CGrObject* other = Object(ObjectType::Brick, {3, 1, 0});
    NxFixedJointDesc desc;
    desc.actor[0] = object->actor;
    desc.actor[1] = other->actor;
    ASSERT_NE(scene->createJoint(desc), nullptr);
    material.brickScore = 10;
    object->SetMaterial(&material);
    for (int i = 0; i < 3; ++i) {
        object->AddBrickScore();
        object->BreakJoints();
        object->PostShatter();
    }
    EXPECT_EQ(g_scoreAdded, 10);
    // Shatter stands ahead of ReleaseJoint although BreakJoints is called first, so this is the
    // queue's order and not the order of the calls.
    EXPECT_EQ(PendingTypes(), (std::vector<GameCommandType>{GameCommandType::Shatter, GameCommandType::ReleaseJoint}));
    g_commandQueue.Process();
    EXPECT_EQ(scene->getNbJoints(), 0u);
}

TEST_F(GrObjectTest, SetMaterialTakesDensityIndexAndLoopSound)
{
    static int s_plays;
    s_plays = 0;
    // The pan is a fixed -101 and not one worked out from the position, which would be 0 for this
    // object at x 0.
    g_objectHooks.playSound = [](const char* name, int pan, bool loop) -> DWORD {
        EXPECT_STREQ(name, "hum");
        EXPECT_EQ(pan, -101);
        EXPECT_TRUE(loop);
        return DWORD(++s_plays);
    };
    CGrObject* object = Object();
    object->SetMaterial(nullptr);
    // With no material the default density of 5 applies, so density 10 below must give exactly
    // twice this mass.
    const float defaultMass = object->actor->getMass(); // density 5
    EXPECT_FALSE(object->HasFlag(GOF_HAS_MATERIAL));
    material.density = 10.0f;
    material.physicsIndex = 3;
    material.loopSound = "hum";
    object->SetMaterial(&material);
    EXPECT_TRUE(object->HasFlag(GOF_HAS_MATERIAL));
    EXPECT_NEAR(object->actor->getMass(), 2.0f * defaultMass, 1e-3f);
    EXPECT_EQ(object->actor->getShapes()[0]->getMaterial(), 3);
    EXPECT_EQ(object->loopChannel, 1u);
    material.density = 0.0f; // keeps the mass it has rather than losing it
    object->SetMaterial(&material);
    EXPECT_NEAR(object->actor->getMass(), 2.0f * defaultMass, 1e-3f);
    // Setting the same material again starts its loop sound again, so the object now holds the
    // second channel number.
    EXPECT_EQ(object->loopChannel, 2u);
}

// GOF_STAND_UP changes what SetMaterial does: the centre of mass goes to height 0 with its z
// offset of 0.2 kept, turning is damped at 0.8, and the mass stays as it was.
TEST_F(GrObjectTest, StandUpMovesTheCentreOfMassAndDampsTurning)
{
    CGrObject* object = Object();
    object->actor->setCMassOffsetLocalPosition(NxVec3{0, 0.3f, 0.2f});
    object->flags |= GOF_STAND_UP;
    const float mass = object->actor->getMass();
    object->SetMaterial(&material);
    EXPECT_FLOAT_EQ(object->actor->getCMassLocalPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(object->actor->getCMassLocalPosition().z, 0.2f);
    EXPECT_FLOAT_EQ(object->actor->getAngularDamping(), 0.8f);
    EXPECT_FLOAT_EQ(object->actor->getMass(), mass);
}

// Freezing makes the actor kinematic without gravity, and a rotation lock it had before is saved
// in a flag so that thawing can put it back.
TEST_F(GrObjectTest, FreezingRemembersRotationAndTrack)
{
    CGrObject* object = Object();
    NxActor* actor = object->actor;
    actor->raiseBodyFlag(NX_BF_FROZEN_ROT);
    object->SetFrozen(true);
    EXPECT_TRUE(object->HasFlag(GOF_FROZEN | GOF_SAVED_FROZEN_ROT));
    EXPECT_TRUE(actor->readBodyFlag(NX_BF_KINEMATIC));
    EXPECT_TRUE(actor->readBodyFlag(NX_BF_DISABLE_GRAVITY));
    // Set while frozen, these flags decide what thawing restores: on a track the actor stays
    // kinematic, and without gravity it stays weightless. Only the position is freed.
    object->flags |= GOF_ON_TRACK | GOF_NO_GRAVITY;
    object->SetFrozen(false);
    EXPECT_FALSE(object->HasFlag(GOF_FROZEN));
    EXPECT_TRUE(actor->readBodyFlag(NX_BF_FROZEN_ROT_Y));
    EXPECT_FALSE(actor->readBodyFlag(NX_BF_FROZEN_POS_Y));
    EXPECT_TRUE(actor->readBodyFlag(NX_BF_KINEMATIC));
    EXPECT_TRUE(actor->readBodyFlag(NX_BF_DISABLE_GRAVITY));
    object->OnTrackEnd();
    EXPECT_FALSE(object->HasFlag(GOF_ON_TRACK));
}

TEST_F(GrObjectTest, GroupsPositionsAndSpheres)
{
    CGrObject* object = Object();
    object->SetGroup(7);
    EXPECT_EQ(object->actor->getGroup(), 7);
    // The group has to reach the shapes too, not just the actor.
    EXPECT_EQ(object->actor->getShapes()[0]->getGroup(), 7);
    object->SetPosition(1, 2, 3);
    EXPECT_FLOAT_EQ(object->GetPosition().z, 3.0f);
    object->SetSphereRadius(0.25f);
    EXPECT_FLOAT_EQ(object->actor->getShapes()[0]->isSphere()->getRadius(), 0.25f);
    object->WorldFromPose();
    // The translation sits in the fourth row, as Direct3D's row vectors need: _41 is x, _43 is z
    // and _44 stays 1.
    EXPECT_FLOAT_EQ(object->world._41, 1.0f);
    EXPECT_FLOAT_EQ(object->world._43, 3.0f);
    EXPECT_FLOAT_EQ(object->world._44, 1.0f);
}

// The pan is four times x, limited to 100: x 30 gives 120 and is cut to 100, while x -2.6 gives
// -10.4 and arrives as -10.
TEST_F(GrObjectTest, PannedSoundFollowsX)
{
    static int s_pan;
    g_objectHooks.playSound = [](const char*, int pan, bool loop) -> DWORD {
        s_pan = pan;
        EXPECT_FALSE(loop);
        return 9;
    };
    CGrObject* object = Object(ObjectType::Brick, {30, 1, 0});
    EXPECT_EQ(object->PlaySoundPanned("hit"), 9u);
    EXPECT_EQ(s_pan, 100); // 120 clamped
    object->SetPosition(-2.6f, 1, 0);
    object->PlaySoundPanned("hit");
    EXPECT_EQ(s_pan, -10);
}

// Looks for single lines inside the text, so other lines and their order are left open.
TEST_F(GrObjectTest, DebugTextNamesTheObject)
{
    CGrObject* object = Object(ObjectType::Ball, {1, 2, 3});
    material.name = "ballmaterial";
    object->SetMaterial(&material);
    const std::string text = object->GetDebugText();
    EXPECT_NE(text.find("Object: Ball\n"), std::string::npos);
    EXPECT_NE(text.find("ID: " + std::to_string(object->id) + "\n"), std::string::npos);
    EXPECT_NE(text.find("Name: Ball " + std::to_string(object->id) + "\n"), std::string::npos);
    EXPECT_NE(text.find("Material: ballmaterial   index: 0\n"), std::string::npos);
    EXPECT_NE(text.find("pos: x: 1.00  y: 2.00  z: 3.00\n"), std::string::npos);
    EXPECT_NE(text.find("Q: x: 0.00  y: 0.00  z: 0.00  w: 1.00\n"), std::string::npos);
}

TEST(ObjectLightSlots, FreeSlotsAreReused)
{
    const int a = AcquireObjectLightSlot();
    const int b = AcquireObjectLightSlot();
    EXPECT_EQ(b, a + 1);
    const int count = g_objectLightCount;
    ReleaseObjectLightSlot(a);
    EXPECT_EQ(g_objectLightCount, count - 1);
    // The freed slot is handed out again while b is still held, so a light's slot never moves
    // because another one was released.
    EXPECT_EQ(AcquireObjectLightSlot(), a); // not b's slot
    ReleaseObjectLightSlot(a);
    ReleaseObjectLightSlot(b);
    std::vector<int> all;
    // Eight requests against seven slots: the last one gets -1, which callers must treat as no
    // slot.
    for (int i = 0; i < 8; ++i)
        all.push_back(AcquireObjectLightSlot());
    EXPECT_EQ(all.back(), -1); // seven slots at most
    // The list includes the -1, so releasing it must be accepted too.
    for (int slot : all)
        ReleaseObjectLightSlot(slot);
}

// A signed axis code and the row that receives the direction: row 0 for 1 and 3, row 1 for 2 and
// 5, row 2 for 4 and 6. A negative code flips the direction.
struct AxisCase {
    int code;
    int directionRow;
};

class AxisCodes : public ::testing::TestWithParam<AxisCase> {};

TEST_P(AxisCodes, BuildRightHandedRows)
{
    const NxVec3 direction{1, 0, 0}, second{0, 1, 0};
    // Filled with 9 so that a row left unwritten breaks the cross product check below.
    NxVec3 rows[3] = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
    OrientFromAxisCode(direction, second, rows, GetParam().code);
    const NxVec3& d = rows[GetParam().directionRow];
    EXPECT_FLOAT_EQ(d.x, GetParam().code < 0 ? -1.0f : 1.0f);
    // Right-handed: row 0 x row 1 = row 2.
    const NxVec3 c{rows[0].y * rows[1].z - rows[0].z * rows[1].y, rows[0].z * rows[1].x - rows[0].x * rows[1].z,
                   rows[0].x * rows[1].y - rows[0].y * rows[1].x};
    EXPECT_NEAR(c.x, rows[2].x, 1e-6f);
    EXPECT_NEAR(c.y, rows[2].y, 1e-6f);
    EXPECT_NEAR(c.z, rows[2].z, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Codes, AxisCodes,
                         ::testing::Values(AxisCase{1, 0}, AxisCase{2, 1}, AxisCase{3, 0}, AxisCase{4, 2},
                                           AxisCase{5, 1}, AxisCase{6, 2}, AxisCase{-1, 0}, AxisCase{-5, 1}),
                         [](const ::testing::TestParamInfo<AxisCase>& info) {
                             // Test names may not contain a minus sign, so -5 becomes "Minus5".
                             return (info.param.code < 0 ? "Minus" : "Plus") + std::to_string(std::abs(info.param.code));
                         });

// Code 255 means no reorientation: the rows keep the values the caller put in.
TEST(AxisCodes, Code255LeavesTheRows)
{
    NxVec3 rows[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    OrientFromAxisCode({1, 0, 0}, {0, 1, 0}, rows, 255);
    EXPECT_FLOAT_EQ(rows[1].y, 5.0f);
}

} // namespace
