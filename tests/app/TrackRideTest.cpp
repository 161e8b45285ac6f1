// An object rides a track through the game's own step: the manager moves the
// target, the callback posts the pose, the command queue sets it on the
// kinematic actor, and the end of the ride takes the object off the track.
#include <gtest/gtest.h>

#include <memory>

#include <cmath>

#include "foundation/AppFlags.h"
#include "app/GameWiring.h"
#include "app/Globals.h"
#include "app/MainLoop.h"
#include "app/Settings.h"
#include "app/TrackConnection.h"
#include "platform/physics/NxPhysics.h"
#include "platform/runtime/Clock.h"
#include "support/physics/ShapeActor.h"
#include "tracks/kxTrackManager.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/CGrObject.h"
#include "world/objects/PhysicsConnection.h"
#include "world/physics/PhysicsScene.h"
#include "world/physics/TrackRiders.h"
#include "support/NoLevelRules.h"

namespace {

class TrackRide : public ::testing::Test {
protected:
    // The riders' scene is no level: without this the rules would end it.
    std::unique_ptr<qvxtest::NoLevelRules> rules;

    void SetUp() override
    {
        ASSERT_EQ(CreatePhysicsSDK(), S_OK);
        ConnectGameWorld();
        ASSERT_EQ(InitPhysicsScene(), 0);
        ConnectTracks();
        g_trackManager.Clear();
        g_appFlags = AppFlag::StartValue | AppFlag::Active;
        g_gameMode = GameMode::Playing;
        g_stepAccumulator = 0;
        ResetFrameClock();
        rules = std::make_unique<qvxtest::NoLevelRules>();
    }
    void TearDown() override
    {
        rules.reset();
        g_trackManager.Clear();
        g_trackManager.SetRunning(false);
        ClearSceneAndCommands();
        DestroyPhysics();
        g_gameMode = GameMode::Menu;
    }

    // A brick on a kinematic box, turned along a track by axis code 1
    // (direction into the first row, up into the second).
    CGrObject* Rider(const NxVec3& at)
    {
        NxBoxShapeDesc box;
        box.dimensions = NxVec3{1, 0.5f, 0.5f};
        NxActor* actor = qvxphysics::CreateShapeActor(*g_NxScene, box, at, true);
        EXPECT_NE(actor, nullptr);
        actor->raiseBodyFlag(NX_BF_KINEMATIC);
        auto* object = new CGrObject(ObjectType::Brick);
        object->AttachActor(actor);
        object->objDir = 1;
        return object;
    }

    // One pass of the main loop after ms of the frame clock.
    void Pass(DWORD ms)
    {
        clock.Advance(ms);
        EXPECT_TRUE(RunLoopPass());
    }

    qvx::ManualClock clock;
};

TEST_F(TrackRide, AKinematicObjectRidesItsTrackInTheGamesStep)
{
    kxTrack* track = g_trackManager.GetTrack("rides/line", true);
    ASSERT_NE(track, nullptr);
    track->SetFlag(kxTrack::Open, true);
    track->AddPoint(kxVector3(0, 2, 0), kxVector3(0, 0, 0), kxVector3(0, 1, 0));
    track->AddPoint(kxVector3(0, 2, 20), kxVector3(0, 0, 0), kxVector3(0, 1, 0));
    track->Rebuild();
    CGrObject* rider = Rider(NxVec3{0, 2, 0});
    kxTrackTarget* target = track->AddTarget(kxTrackTarget::OneSide);
    AttachActorToTrackTarget(target, rider->actor);
    EXPECT_TRUE(rider->HasFlag(GOF_ON_TRACK));
    g_trackManager.SetSimulating(true);
    g_trackManager.SetRunning(true);

    Pass(18); // one step of 17 ms: 1.19 units along +z
    NxVec3 at = rider->actor->getGlobalPosition();
    EXPECT_NEAR(at.x, 0.0f, 1e-4f);
    EXPECT_NEAR(at.y, 2.0f, 1e-4f);
    EXPECT_NEAR(at.z, 0.07f * 17, 1e-3f);
    // Turned along the track: its first row runs down the track.
    const NxMat33 turn = rider->actor->getGlobalPose().M;
    EXPECT_NEAR(turn.getRow(0).z, 1.0f, 1e-4f);
    EXPECT_NEAR(turn.getRow(1).y, 1.0f, 1e-4f);

    // Paused play leaves it where it is.
    SetAppFlag(AppFlag::Paused, true);
    Pass(34);
    EXPECT_NEAR(rider->actor->getGlobalPosition().z, 0.07f * 17, 1e-3f);
    SetAppFlag(AppFlag::Paused, false);

    for (int i = 0; i < 20 && rider->HasFlag(GOF_ON_TRACK); ++i)
        Pass(34);
    // At the end: at the last point, no longer riding, off every track.
    at = rider->actor->getGlobalPosition();
    EXPECT_NEAR(at.z, 20.0f, 1e-3f);
    EXPECT_FALSE(rider->HasFlag(GOF_ON_TRACK));
    Pass(34);
    EXPECT_EQ(track->GetTargetCount(), 0u);
    EXPECT_FALSE(track->IsSimulating());
}

TEST_F(TrackRide, ADestroyedActorLeavesItsTrack)
{
    kxTrack* track = g_trackManager.GetTrack("rides/loop", true);
    for (const kxVector3& p : {kxVector3(-5, 1, 0), kxVector3(0, 1, 5), kxVector3(5, 1, 0), kxVector3(0, 1, -5)})
        track->AddPoint(p, kxVector3(0, 0, 0), kxVector3(0, 1, 0));
    track->Rebuild();
    CGrObject* first = Rider(NxVec3{-5, 1, 0});
    CGrObject* second = Rider(NxVec3{5, 1, 0});
    kxTrackTarget* target = track->AddTarget(kxTrackTarget::Cycled);
    AttachActorToTrackTarget(target, first->actor);
    AttachActorToTrackTarget(target, second->actor);
    g_trackManager.SetSimulating(true);
    g_trackManager.SetRunning(true);
    Pass(18);
    ASSERT_EQ(target->items.size(), 2u);
    NxActor* gone = second->actor;
    g_commandQueue.PostRemoveActor(gone, 0);
    Pass(18);
    ASSERT_EQ(track->GetTargetCount(), 1u);
    ASSERT_EQ(target->items.size(), 1u);
    EXPECT_EQ(target->items[0].object, first->actor);
    const NxVec3 before = first->actor->getGlobalPosition();
    Pass(34);
    const NxVec3 after = first->actor->getGlobalPosition();
    EXPECT_GT(std::fabs(after.x - before.x) + std::fabs(after.z - before.z), 1.0f);
}

} // namespace
