// Destroying, clearing, finding, freezing and picking actors.
#include "WorldFixture.h"

#include <vector>

#include "platform/runtime/BinaryIO.h"
#include "tracks/kxTrackManager.h"
#include "world/physics/TrackRiders.h"

// Exercises the functions that destroy, find, freeze, pick and track actors, on a physics scene
// and globals supplied by the WorldTest fixture. Tests build an object together with its primary
// actor through Object(), call one helper, then read back the scene's actor count, the global
// lists and the log of deletions and removals. Effects that leave the physics code go through hook
// tables, which some tests fill with small lambdas. The track tests go further, from attaching
// actors to a target up to writing the tracks to bytes and reading them into a second manager.
TEST_F(WorldTest, ClearSceneOnAnEmptySceneEmptiesTheLists)
{
    // The address of log stands in for an actor that is in no scene. It must never be
    // dereferenced, so ClearScene has to drop these entries without looking through them.
    NxActor* stray = reinterpret_cast<NxActor*>(&log);
    g_selectedActors.push_back(stray);
    g_namedActors["x"] = stray;
    ClearScene();
    EXPECT_TRUE(g_selectedActors.empty());
    EXPECT_TRUE(g_namedActors.empty());
}

TEST_F(WorldTest, DestroyActorPurgesTheRegistries)
{
    CGrObject& a = Object("a", 4, NxVec3(0, 0, 0), false, 2);
    CGrObject& b = Object("b", 4, NxVec3(3, 0, 0), false, 2);
    g_namedActors["a"] = a.primary;
    g_namedActors["b"] = b.primary;
    // Listing a twice checks that the purge removes every occurrence and not just the first, while
    // b between them stays.
    g_selectedActors = {a.primary, b.primary, a.primary};
    DestroyActor(a.primary);
    EXPECT_EQ(log, std::vector<std::string>{"delete a"});
    EXPECT_EQ(g_selectedActors, std::vector<NxActor*>{b.primary});
    EXPECT_EQ(g_namedActors.count("a"), 0u);
    EXPECT_EQ(g_NxScene->getNbActors(), 1u);
    // A null actor is accepted and changes nothing, so b remains the one actor in the scene.
    DestroyActor(nullptr);
    DestroyActor(a.primary); // already gone: nothing
    EXPECT_EQ(g_NxScene->getNbActors(), 1u);
}

TEST_F(WorldTest, DestroyingAnObjectClearsAllItsActors)
{
    // A cloth-like object: one object, three node actors.
    CGrObject& cloth = Object("cloth", 20, NxVec3(0, 0, 0), true, 2, 0.2f);
    CGrObject& n1 = Object("n1", 20, NxVec3(1, 0, 0), true, 2, 0.2f);
    CGrObject& n2 = Object("n2", 20, NxVec3(2, 0, 0), true, 2, 0.2f);
    // From here both nodes lead to cloth instead of the objects they were made with, so n1 and n2
    // are no longer reached through their actors and get no deletion of their own.
    n1.primary->userData = &cloth;
    n2.primary->userData = &cloth;
    // The actors list is what lets one deletion take all three nodes. ClearScene meets several
    // actors with the same owner but must delete that owner once, hence a single log entry and a
    // count of 0.
    cloth.actors = {cloth.primary, n1.primary, n2.primary};
    ClearScene();
    EXPECT_EQ(log, std::vector<std::string>{"delete cloth"});
    EXPECT_EQ(g_NxScene->getNbActors(), 0u);
}

TEST_F(WorldTest, SecondaryActorLeavesTheObject)
{
    CGrObject& obj = Object("obj", 4, NxVec3(0, 0, 0), true, 2, 0.2f);
    CGrObject& extra = Object("extra", 4, NxVec3(1, 0, 0), true, 2, 0.2f);
    // The actor now belongs to obj without being its primary. Destroying it removes that one actor
    // (2 - 1 = 1) and must not delete obj, so the log stays empty.
    extra.primary->userData = &obj;
    DestroyActor(extra.primary);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(g_NxScene->getNbActors(), 1u);
}

TEST_F(WorldTest, FindAndIdentifyActors)
{
    CGrObject& a = Object("a", 4, NxVec3(0, 0, 0), false, 2);
    CGrObject& b = Object("b", 4, NxVec3(3, 0, 0), false, 2);
    EXPECT_EQ(FindActorByObjectId(b.id), b.primary);
    EXPECT_EQ(FindActorByObjectId(99), nullptr);
    EXPECT_EQ(GetObjectIdOfActor(a.primary), a.id);
    // Id 0 is the answer for no actor, so callers can ask without checking for null first.
    EXPECT_EQ(GetObjectIdOfActor(nullptr), 0);
    EXPECT_TRUE(IsObjectAlive(&a));
    // This lookup has a side effect: it marks the object it finds as on a track. b was made the
    // same way but not looked up, and its flag stays false.
    EXPECT_EQ(FindTrackActorById(a.id), a.primary);
    EXPECT_TRUE(a.onTrack);
    EXPECT_FALSE(b.onTrack);
    DestroyActor(a.primary);
    // Only the address of a is asked about here, and the answer follows the actor: once that is
    // destroyed, the object no longer counts as alive.
    EXPECT_FALSE(IsObjectAlive(&a));
}

TEST_F(WorldTest, FindBrickBySideAndNearest)
{
    CGrObject& left = Object("left", 4, NxVec3(-3, 0, 0), false, 2);
    CGrObject& right = Object("right", 4, NxVec3(2, 0, 0), false, 2);
    // This object is not a brick. At x = 9 it lies further right than any brick, so it would be
    // the answer for side 1 if its kind were not checked.
    Object("wall", 10, NxVec3(9, 0, 0), false, 10);
    EXPECT_EQ(FindBrickBySide(0), &right);
    EXPECT_EQ(FindBrickBySide(-1), &left);
    EXPECT_EQ(FindBrickBySide(1), &right);
    // Measured from x = -2, left is 1 away and right is 4 away.
    EXPECT_EQ(FindBrickNearestX(-2), &left);
    CGrObject& batObject = Object("bat", 6, NxVec3(1.5f, 0, -5), false, 6);
    // With a bat present the argument is ignored. From x = 1.5, right is 0.5 away and left 4.5, so
    // the same call now gives the other brick.
    bat = batObject.primary;
    EXPECT_EQ(FindBrickNearestX(-2), &right); // the bat's x counts
    // The counter alone decides: at zero both searches give null, although the two bricks are
    // still in the scene.
    bricksLeft = 0;
    EXPECT_EQ(FindBrickBySide(0), nullptr);
    EXPECT_EQ(FindBrickNearestX(0), nullptr);
}

TEST_F(WorldTest, FreezeGivesEachShapeItsOwnTriggerFlagsBack)
{
    // The teleport starts with one trigger flag and the brick with none. Only with two different
    // starting states can the test tell restoring flags from simply clearing them.
    CGrObject& teleport = Object("tp", 15, NxVec3(0, 0, 0), false, 2, 0, NxVec3(1, 1, 1), NX_TRIGGER_ON_ENTER);
    CGrObject& brick = Object("brick", 4, NxVec3(4, 0, 0), false, 2);
    FreezeActor(teleport.primary, true);
    FreezeActor(brick.primary, true);
    EXPECT_TRUE(teleport.frozen);
    // While frozen, a shape carries the whole trigger mask, so it no longer collides as a solid.
    EXPECT_EQ(brick.primary->getShapes()[0]->getFlags() & NX_TRIGGER_ENABLE, NxU32(NX_TRIGGER_ENABLE));
    FreezeActor(teleport.primary, false);
    FreezeActor(brick.primary, false);
    EXPECT_FALSE(teleport.frozen);
    // Thawing brings back the on-enter flag alone, not the full mask and not zero. The brick goes
    // back to no trigger flags.
    EXPECT_EQ(teleport.primary->getShapes()[0]->getFlags() & NX_TRIGGER_ENABLE, NxU32(NX_TRIGGER_ON_ENTER));
    EXPECT_EQ(brick.primary->getShapes()[0]->getFlags() & NX_TRIGGER_ENABLE, 0u);
}

TEST_F(WorldTest, TheBatIsNeverFrozen)
{
    CGrObject& batObject = Object("bat", 6, NxVec3(0, 0, 0), true, 6);
    bat = batObject.primary;
    // The flag is set beforehand to show that FreezeActor clears it on the bat even when asked to
    // freeze, rather than just leaving it as it was.
    batObject.frozen = true;
    FreezeActor(bat, true);
    EXPECT_FALSE(batObject.frozen);
    EXPECT_FALSE(bat->getShapes()[0]->isTrigger());
    FreezeActor(nullptr, true);
}

TEST_F(WorldTest, PickUsesTheMouseRayAndThePickableGroups)
{
    // Along the ray from z = -5 the order is bat at 1, decor at 2, brick at 4. The brick is the
    // furthest, so each query has to skip something nearer to reach its answer.
    Object("decor", 5, NxVec3(0, 0, 2), false, 5);
    Object("bat", 6, NxVec3(0, 0, 1), false, 6);
    CGrObject& brick = Object("brick", 4, NxVec3(0, 0, 4), false, 2);
    g_physicsWorldHooks.mouseRay = [](NxVec3& o, NxVec3& d) {
        o = NxVec3(0, 0, -5);
        d = NxVec3(0, 0, 1);
        return true;
    };
    // The bat (group 6) is not pickable; the decor (group 5) is.
    NxActor* picked = PickActorUnderMouse();
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(GameObjectOfActor(picked)->name, "decor");
    // The mask has one bit per group. 1u << 2 admits group 2 only, so the ray passes the bat and
    // the decor and ends on the brick.
    EXPECT_EQ(RaycastClosestActor(NxVec3(0, 0, -5), NxVec3(0, 0, 1), 1u << 2), brick.primary);
}

TEST_F(WorldTest, PositionAndBounds)
{
    CGrObject& a = Object("a", 4, NxVec3(1, 2, 3), false, 2, 0, NxVec3(1, 0.5f, 0.25f));
    // Slot 0 receives the actor's position and slot 1 the bat's. The 9s are a marker that shows
    // whether slot 1 was written.
    NxVec3 positions[2] = {NxVec3(), NxVec3(9, 9, 9)};
    NxBounds3 box;
    GetActorAndBatPosition(positions, &box, a.primary);
    EXPECT_NEAR(positions[0].y, 2, 1e-5);
    EXPECT_EQ(positions[1], NxVec3(9, 9, 9)); // no bat: left alone
    // The box spans the centre plus or minus the half sizes: 1 - 1 = 0 on x and 3 + 0.25 = 3.25 on
    // z.
    EXPECT_NEAR(box.min.x, 0, 0.05f);
    EXPECT_NEAR(box.max.z, 3.25f, 0.05f);
    float m[16];
    ActorWorldMatrix(*a.primary, m);
    // The translation sits in elements 12 to 14, as OpenGL lays a matrix out. The actor is not
    // turned, so m[0] is 1.
    EXPECT_FLOAT_EQ(m[12], 1);
    EXPECT_FLOAT_EQ(m[13], 2);
    EXPECT_FLOAT_EQ(m[15], 1);
    EXPECT_FLOAT_EQ(m[0], 1);
}

TEST_F(WorldTest, ReleaseActorJointsPostsEachJointOnce)
{
    CGrObject& a = Object("a", 4, NxVec3(0, 0, 0), true, 2, 0.3f);
    CGrObject& b = Object("b", 4, NxVec3(2, 0, 0), true, 2, 0.3f);
    NxSphericalJointDesc desc;
    desc.actor[0] = a.primary;
    desc.actor[1] = b.primary;
    desc.setGlobalAnchor(NxVec3(1, 0, 0));
    NxJoint* j1 = g_NxScene->createJoint(desc);
    // A joint with a null second actor ties the first one to the world. So a holds both joints,
    // while b holds only j1.
    desc.actor[1] = nullptr;
    desc.setGlobalAnchor(NxVec3(0, 1, 0));
    NxJoint* j2 = g_NxScene->createJoint(desc);
    ASSERT_NE(j1, nullptr);
    ASSERT_NE(j2, nullptr);
    ReleaseActorJoints(b.primary);
    EXPECT_EQ(releasedJoints, std::vector<NxJoint*>{j1});
    releasedJoints.clear();
    ReleaseActorJoints(a.primary);
    // The joints are handed over for release, not released on the spot. j1 is therefore still
    // attached to a and is reported again after the list was cleared.
    EXPECT_EQ(releasedJoints, (std::vector<NxJoint*>{j1, j2}));
}

TEST_F(WorldTest, SetActorCollisionGroupSetsEveryShape)
{
    CGrObject& a = Object("a", 4, NxVec3(0, 0, 0), false, 2);
    // An actor's group and the groups of its shapes are separate values in PhysX, so both have to
    // be set.
    SetActorCollisionGroup(a.primary, 11);
    EXPECT_EQ(a.primary->getGroup(), 11);
    EXPECT_EQ(a.primary->getShapes()[0]->getGroup(), 11);
}

TEST_F(WorldTest, TrackRiderGetsItsPoseAndItsEnd)
{
    CGrObject& rider = Object("rider", 4, NxVec3(0, 0, 0), true, 2, 0.3f);
    CGrObject& rocket = Object("rocket", 9, NxVec3(3, 0, 0), true, 8, 0.3f);
    // The hook lambdas capture nothing and can reach only static variables. These outlive the
    // test, so they are cleared before use.
    static std::vector<NxMat34> poses;
    static std::vector<NxActor*> untracked;
    poses.clear();
    untracked.clear();
    g_physicsWorldHooks.postSetPose = [](NxActor*, const NxMat34& pose) { poses.push_back(pose); };
    g_physicsWorldHooks.postUntrack = [](NxActor* a) { untracked.push_back(a); };
    g_physicsObjectHooks.onTrackEnd = [](CGrObject* o) { o->flags &= ~1u; };
    // Type 9 counts as a bullet of kind 5, and -1 means no bullet. This is what sets the rocket
    // apart from the rider below.
    g_physicsObjectHooks.bulletType = [](CGrObject* o) { return o->type == 9 ? 5 : -1; };
    TrackItemMotion item;
    item.actor = rider.primary;
    item.position = NxVec3(1, 2, 3);
    EXPECT_TRUE(OnTrackObjectMoved(item)); // not riding: nothing
    EXPECT_TRUE(poses.empty());
    // Bit 0 of flags marks an object as riding. With it set, the move posts the pose; at the end
    // of the track the actor is also untracked and the end hook clears the bit.
    rider.flags = 1;
    item.atEnd = true;
    OnTrackObjectMoved(item);
    ASSERT_EQ(poses.size(), 1u);
    EXPECT_EQ(poses[0].t, NxVec3(1, 2, 3));
    EXPECT_EQ(untracked, std::vector<NxActor*>{rider.primary});
    EXPECT_EQ(rider.flags, 0u);
    item.actor = rocket.primary;
    OnTrackObjectMoved(item);
    // The item is still at its end, but a bullet that gets there is removed from the level.
    EXPECT_EQ(log.back(), "remove rocket");
}

TEST_F(WorldTest, AttachingAnActorPutsItOnTheTargetAtItsPose)
{
    CGrObject& rider = Object("rider", 4, NxVec3(1, 2, 3), true, 2);
    // Frozen beforehand so that the test can see attaching thaw the rider.
    rider.frozen = true;
    kxRefPtr<kxTrack> track(new kxTrack());
    kxTrackTarget* target = track->AddTarget(kxTrackTarget::OneSide);
    AttachActorToTrackTarget(target, rider.primary);
    AttachActorToTrackTarget(target, rider.primary); // the same place: no second item
    AttachActorToTrackTarget(nullptr, rider.primary);
    ASSERT_EQ(target->items.size(), 1u);
    EXPECT_EQ(target->items[0].object, rider.primary);
    EXPECT_EQ(target->items[0].position.z, 3.0f);
    // Direction and up come from the actor's own x and y axes, which for an unturned actor are the
    // world's.
    EXPECT_EQ(target->items[0].direction.x, 1.0f);
    EXPECT_EQ(target->items[0].up.y, 1.0f);
    EXPECT_TRUE(rider.onTrack);
    EXPECT_FALSE(rider.frozen);
}

TEST_F(WorldTest, TheLevelBlocksFindTheirActorsByObjectId)
{
    CGrObject& a = Object("a", 4, NxVec3(-10, 0, 0), true, 2);
    CGrObject& b = Object("b", 4, NxVec3(10, 0, 0), true, 2);
    // The blocks name their actors by object id, so the ids must be distinct and must be the same
    // when the blocks are read.
    a.id = 5;
    b.id = 6;
    kxTrackManager saved;
    kxTrack* loop = saved.GetTrack("levels/loop", true);
    for (const kxVector3& p : {kxVector3(-10, 0, 0), kxVector3(0, 0, 10), kxVector3(10, 0, 0), kxVector3(0, 0, -10)})
        loop->AddPoint(p, kxVector3(0, 0, 0), kxVector3(0, 1, 0));
    loop->Rebuild();
    kxTrackTarget* target = loop->AddTarget(kxTrackTarget::Cycled);
    AttachActorToTrackTarget(target, a.primary);
    AttachActorToTrackTarget(target, b.primary);
    std::vector<std::uint8_t> bytes;
    qvx::BinaryWriter out(bytes);
    ASSERT_TRUE(WriteLevelTrackBlocks(saved, out));

    // Cleared so that only the reading below can set the flags again.
    a.onTrack = b.onTrack = false;
    kxTrackManager loaded;
    // A track from before the load. Reading must replace the manager's contents, not add to them.
    loaded.GetTrack("left/over", true);
    qvx::BinaryReader in(bytes.data(), bytes.size());
    ASSERT_TRUE(ReadLevelTrackBlocks(loaded, in));
    EXPECT_EQ(loaded.FindTrack("left/over"), nullptr);
    kxTrack* read = loaded.FindTrack("levels/loop");
    ASSERT_NE(read, nullptr);
    // Nothing here started the saved track, so it is the reading that sets it running.
    EXPECT_TRUE(read->IsSimulating());
    ASSERT_EQ(read->GetTargetCount(), 1u);
    ASSERT_EQ(read->GetTarget(0)->items.size(), 2u);
    EXPECT_EQ(read->GetTarget(0)->items[1].object, b.primary);
    EXPECT_TRUE(a.onTrack && b.onTrack);
}
