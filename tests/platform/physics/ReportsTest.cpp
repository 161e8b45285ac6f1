// Contact and trigger reports, materials and raycasts.
#include <cmath>

#include "SceneFixture.h"

// Steps small scenes and checks what comes back: contact pairs in contacts.log, trigger events in
// triggers.log, bounce speeds, and the shapes found by raycasts and overlaps. A contact pair is
// logged only when notify flags cover it, so tests set the flags before stepping. Actor pair flags
// belong to the scene, while the group tables belong to the sdk and reach its scenes. A floor box
// at the origin with half height 0.5 has its top at y = 0.5, the height many expected positions
// build on.
TEST_F(SceneTest, StartAndEndTouchAreReportedOncePerPair)
{
    NxActor* floor = Box(NxVec3(0, 0, 0), NxVec3(5, 0.5f, 5), false);
    // The ball's lowest point is at 1.1, clear of the floor's top at 0.5, so the touch begins
    // during the steps.
    NxActor* ball = Ball(NxVec3(0, 1.6f, 0), 0.5f);
    scene->setActorPairFlags(*floor, *ball, NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH);
    Step(60);
    // The ball goes on lying there for the rest of the 60 steps without adding entries.
    ASSERT_EQ(contacts.log.size(), 1u);
    EXPECT_EQ(contacts.log[0].events, NxU32(NX_NOTIFY_ON_START_TOUCH));
    EXPECT_EQ(contacts.log[0].a, floor); // the older actor first
    EXPECT_EQ(contacts.log[0].b, ball);
    EXPECT_GE(contacts.log[0].points, 1u);
    // Lifted out of contact by hand; two steps are too few for it to fall back, so the only new
    // event is the end of the touch.
    ball->setGlobalPosition(NxVec3(0, 6, 0));
    Step(2);
    ASSERT_EQ(contacts.log.size(), 2u);
    EXPECT_EQ(contacts.log[1].events, NxU32(NX_NOTIFY_ON_END_TOUCH));
}

TEST_F(SceneTest, PairsWithoutFlagsAreSilent)
{
    Box(NxVec3(0, 0, 0), NxVec3(5, 0.5f, 5), false);
    Ball(NxVec3(0, 1.6f, 0), 0.5f);
    Step(60);
    EXPECT_TRUE(contacts.log.empty());
}

TEST_F(SceneTest, ActorGroupPairFlagsHoldForEveryScene)
{
    // Set on the sdk before the new scene exists, to show that the scene takes the table over.
    sdk->setActorGroupPairFlags(3, 4, NX_NOTIFY_ON_START_TOUCH);
    NxSceneDesc desc;
    desc.gravity = NxVec3(0, -9.8f, 0);
    // A new scene has no report receiver of its own; without this the log would stay empty.
    desc.userContactReport = &contacts;
    sdk->releaseScene(*scene);
    // Replaces the fixture's scene, so Box, Ball and Step below work on the new one.
    scene = sdk->createScene(desc);
    NxActor* floor = Box(NxVec3(0, 0, 0), NxVec3(5, 0.5f, 5), false);
    NxActor* ball = Ball(NxVec3(0, 1.6f, 0), 0.5f);
    // The groups change after creation, so the flags have to be looked up by the groups the actors
    // have now.
    floor->setGroup(3);
    ball->setGroup(4);
    Step(60);
    ASSERT_EQ(contacts.log.size(), 1u);
    EXPECT_EQ(contacts.log[0].events, NxU32(NX_NOTIFY_ON_START_TOUCH));
}

TEST_F(SceneTest, ContactsAreOrderedByActorCreation)
{
    NxActor* floor = Box(NxVec3(0, 0, 0), NxVec3(20, 0.5f, 5), false);
    std::vector<NxActor*> balls;
    for (int i = 0; i < 4; ++i) {
        // The balls sit at x = 3, 1, -1, -3, against the order of creation, so a report sorted by
        // position would come out reversed. Each starts 0.02 above the floor.
        balls.push_back(Ball(NxVec3(3.0f - 2 * i, 1.02f, 0), 0.5f));
        scene->setActorPairFlags(*floor, *balls.back(), NX_NOTIFY_ON_START_TOUCH);
    }
    Step(10);
    ASSERT_EQ(contacts.log.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(contacts.log[i].b, balls[i]);
}

TEST_F(SceneTest, ReleasedActorsReportNothing)
{
    NxActor* floor = Box(NxVec3(0, 0, 0), NxVec3(5, 0.5f, 5), false);
    NxActor* ball = Ball(NxVec3(0, 1.2f, 0), 0.5f);
    scene->setActorPairFlags(*floor, *ball, NX_NOTIFY_ALL);
    // Simulate and fetch are called apart so that the ball can be released while the step's
    // results are outstanding. The fetch must not report an actor that is gone.
    scene->simulate(0.1f);
    scene->releaseActor(*ball);
    scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    EXPECT_TRUE(contacts.log.empty());
    EXPECT_EQ(scene->getNbActors(), 1u);
}

TEST_F(SceneTest, TriggerReportsEnterThenLeave)
{
    // The gate spans y from 4.5 to 5.5 and the ball's lowest point starts at 6.7, so it enters and
    // leaves during the run. Stay is not asked for, which leaves two events.
    NxActor* gate = Box(NxVec3(0, 5, 0), NxVec3(2, 0.5f, 2), false, 0, NX_TRIGGER_ON_ENTER | NX_TRIGGER_ON_LEAVE);
    NxActor* ball = Ball(NxVec3(0, 7, 0), 0.3f);
    Step(120);
    ASSERT_EQ(triggers.log.size(), 2u);
    EXPECT_EQ(triggers.log[0].status, NxU32(NX_TRIGGER_ON_ENTER));
    EXPECT_EQ(triggers.log[1].status, NxU32(NX_TRIGGER_ON_LEAVE));
    EXPECT_EQ(&triggers.log[0].trigger->getActor(), gate);
    EXPECT_EQ(&triggers.log[0].other->getActor(), ball);
    // The ball passed through: triggers do not block.
    EXPECT_LT(ball->getGlobalPosition().y, 3);
}

TEST_F(SceneTest, StayIsReportedEachStepWhileInside)
{
    // The enable flag asks for enter, stay and leave together.
    Box(NxVec3(0, 5, 0), NxVec3(2, 0.5f, 2), false, 0, NX_TRIGGER_ENABLE);
    Ball(NxVec3(0, 7, 0), 0.3f);
    Step(120);
    // More than three entries means at least two stays between the enter and the leave.
    ASSERT_GT(triggers.log.size(), 3u);
    EXPECT_EQ(triggers.log.front().status, NxU32(NX_TRIGGER_ON_ENTER));
    EXPECT_EQ(triggers.log[1].status, NxU32(NX_TRIGGER_ON_STAY));
    EXPECT_EQ(triggers.log.back().status, NxU32(NX_TRIGGER_ON_LEAVE));
}

TEST_F(SceneTest, TriggerFlagsFilterTheEvents)
{
    // The ball enters and stays as well, but only the leave was asked for.
    Box(NxVec3(0, 5, 0), NxVec3(2, 0.5f, 2), false, 0, NX_TRIGGER_ON_LEAVE);
    Ball(NxVec3(0, 7, 0), 0.3f);
    Step(120);
    ASSERT_EQ(triggers.log.size(), 1u);
    EXPECT_EQ(triggers.log[0].status, NxU32(NX_TRIGGER_ON_LEAVE));
}

TEST_F(SceneTest, TriggersObeyTheGroupTable)
{
    // With collision between the groups off, the trigger does not see the ball at all, though it
    // still falls through the box.
    sdk->setGroupCollisionFlag(4, 5, false);
    Box(NxVec3(0, 5, 0), NxVec3(2, 0.5f, 2), false, 4, NX_TRIGGER_ENABLE);
    Ball(NxVec3(0, 7, 0), 0.3f, 5);
    Step(120);
    EXPECT_TRUE(triggers.log.empty());
}

TEST_F(SceneTest, ShapeBecomesTriggerAtRunTime)
{
    NxActor* floor = Box(NxVec3(0, 0, 0), NxVec3(5, 0.5f, 5), false);
    // Placed exactly at rest: floor top 0.5 plus radius 0.5.
    NxActor* ball = Ball(NxVec3(0, 1.0f, 0), 0.5f);
    Step(30);
    EXPECT_NEAR(ball->getGlobalPosition().y, 1.0f, 0.02f);
    floor->getShapes()[0]->setFlag(NX_TRIGGER_ENABLE, true);
    // A ball at rest may have gone to sleep, and would then stay where it is although the floor no
    // longer holds it.
    ball->wakeUp();
    Step(30);
    EXPECT_LT(ball->getGlobalPosition().y, 0.5f);
    ASSERT_FALSE(triggers.log.empty());
    // A ball already at the shape when it turns into a trigger is reported as entering.
    EXPECT_EQ(triggers.log[0].status, NxU32(NX_TRIGGER_ON_ENTER));
}

TEST_F(SceneTest, GroupCollisionSwitchLetsActorsPass)
{
    sdk->setGroupCollisionFlag(1, 2, false);
    Box(NxVec3(0, 0, 0), NxVec3(5, 0.5f, 5), false, 1);
    NxActor* ball = Ball(NxVec3(0, 2, 0), 0.5f, 2);
    Step(60);
    EXPECT_LT(ball->getGlobalPosition().y, 0);
}

TEST_F(SceneTest, CompoundChildrenFilterPerShape)
{
    // One actor, two shapes in different groups; only one of them meets the floor.
    sdk->setGroupCollisionFlag(3, 9, false);
    Box(NxVec3(0, 0, 0), NxVec3(5, 0.5f, 5), false, 3);
    NxSphereShapeDesc low, high;
    low.radius = high.radius = 0.5f;
    low.group = 9;
    high.group = 1;
    // The high sphere sits 2 above the actor's origin and the low one right on it.
    high.localPose.t = NxVec3(0, 2, 0);
    NxBodyDesc body;
    NxActorDesc desc;
    desc.shapes = {&low, &high};
    desc.body = &body;
    desc.density = 1;
    desc.globalPose.t = NxVec3(0, 2, 0);
    NxActor* actor = scene->createActor(desc);
    // Keeps the actor upright; otherwise it could tip over on the high sphere and the height below
    // would not hold.
    actor->raiseBodyFlag(NX_BF_FROZEN_ROT);
    // The high sphere comes to rest at 0.5 + 0.5 = 1, and the actor's origin lies 2 lower, at -1.
    Step(180);
    // The low sphere passes the floor; the high one rests on it.
    EXPECT_NEAR(actor->getGlobalPosition().y, -1.0f, 0.05f);
}

// The values are fixed in the test: 0.2 goes with rule a and 0.8 with rule b.
struct CombineCase {
    const char* name;
    NxCombineMode a, b;
    float expected;
};

class CombineTest : public ::testing::TestWithParam<CombineCase> {};

TEST_P(CombineTest, HigherRuleWins)
{
    const CombineCase& c = GetParam();
    EXPECT_FLOAT_EQ(NxCombineMaterialValues(0.2f, c.a, 0.8f, c.b), c.expected);
    // Swapping the two sides must not change the result.
    EXPECT_FLOAT_EQ(NxCombineMaterialValues(0.8f, c.b, 0.2f, c.a), c.expected);
}

// The rows rank the rules from low to high as average, min, multiply, max. Min with multiply gives
// 0.2 * 0.8 = 0.16; multiply with max gives 0.8.
INSTANTIATE_TEST_SUITE_P(Materials, CombineTest,
                         ::testing::Values(CombineCase{"AverageAverage", NX_CM_AVERAGE, NX_CM_AVERAGE, 0.5f},
                                           CombineCase{"AverageMin", NX_CM_AVERAGE, NX_CM_MIN, 0.2f},
                                           CombineCase{"MinMultiply", NX_CM_MIN, NX_CM_MULTIPLY, 0.16f},
                                           CombineCase{"MultiplyMax", NX_CM_MULTIPLY, NX_CM_MAX, 0.8f},
                                           CombineCase{"AverageMax", NX_CM_AVERAGE, NX_CM_MAX, 0.8f}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Drops a ball from 3 m onto a box and gives the rebound speed over the impact speed.
float Rebound(SceneTest& t, NxScene& scene, float ballRestitution, float boxRestitution, NxCombineMode mode)
{
    (void)t;
    NxMaterialDesc m;
    m.restitution = ballRestitution;
    m.restitutionCombineMode = mode;
    // Has to be made before m is changed for the box.
    NxMaterial* ballMat = scene.createMaterial(m);
    m.restitution = boxRestitution;
    // The box asks for the lowest-ranking rule, so the mode given for the ball decides the pair.
    m.restitutionCombineMode = NX_CM_AVERAGE;
    NxMaterial* boxMat = scene.createMaterial(m);
    NxBoxShapeDesc floorShape;
    floorShape.dimensions = NxVec3(5, 0.5f, 5);
    // Shapes name their material by index, so both materials must exist before the shapes are
    // described.
    floorShape.materialIndex = boxMat->getMaterialIndex();
    NxActorDesc floor;
    floor.shapes.push_back(&floorShape);
    scene.createActor(floor);
    NxSphereShapeDesc ballShape;
    ballShape.radius = 0.25f;
    ballShape.materialIndex = ballMat->getMaterialIndex();
    NxBodyDesc body;
    NxActorDesc ballDesc;
    ballDesc.shapes.push_back(&ballShape);
    ballDesc.body = &body;
    ballDesc.density = 1;
    // The ball's lowest point is at 3.5 and the box's top at 0.5, which makes the 3 m.
    ballDesc.globalPose.t = NxVec3(0, 3.75f, 0);
    NxActor* ball = scene.createActor(ballDesc);
    float impact = 0, rebound = 0;
    for (int i = 0; i < 120 && rebound == 0; ++i) {
        // The bounce is the step in which the speed turns from down to up. Impact is the speed
        // before that step and lacks what gravity adds within it, so the ratio is approximate and
        // the callers allow 0.1.
        NxReal before = ball->getLinearVelocity().y;
        scene.simulate(1.0f / 60.0f);
        scene.fetchResults(NX_RIGID_BODY_FINISHED, true);
        NxReal after = ball->getLinearVelocity().y;
        if (before < 0 && after > 0) {
            impact = -before;
            rebound = after;
        }
    }
    // No bounce within 120 steps gives 0, which avoids dividing by zero and falls outside what the
    // callers accept.
    return impact > 0 ? rebound / impact : 0;
}

} // namespace

TEST_F(SceneTest, BounceUsesTheCombinedRestitution)
{
    // max(0.9, 0.3) under the ball's max rule
    EXPECT_NEAR(Rebound(*this, *scene, 0.9f, 0.3f, NX_CM_MAX), 0.9f, 0.1f);
}

TEST_F(SceneTest, BounceUsesTheAverageByDefault)
{
    // (0.8 + 0.2) / 2 = 0.5.
    EXPECT_NEAR(Rebound(*this, *scene, 0.8f, 0.2f, NX_CM_AVERAGE), 0.5f, 0.1f);
}

TEST_F(SceneTest, RaycastFindsTheClosestShapeOfTheMask)
{
    // Groups 2, 7 and 1 let the masks below pick them apart. The front sides lie at z = 4, 9 and
    // 19.
    NxActor* nearBox = Box(NxVec3(0, 0, 5), NxVec3(1, 1, 1), false, 2);
    NxActor* farBox = Box(NxVec3(0, 0, 10), NxVec3(1, 1, 1), false, 7);
    NxActor* ball = Ball(NxVec3(0, 0, 20), 1, 1);
    NxRaycastHit hit;
    NxRay ray(NxVec3(0, 0, 0), NxVec3(0, 0, 1));
    NxShape* shape = scene->raycastClosestShape(ray, NX_ALL_SHAPES, hit, 0xffffffff);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(&shape->getActor(), nearBox);
    EXPECT_NEAR(hit.distance, 4, 1e-3);
    // The normal points back towards the start of the ray.
    EXPECT_NEAR(hit.worldNormal.z, -1, 1e-3);
    // The mask has one bit per group; bit 7 leaves only the far box, so the ray passes through the
    // near one.
    shape = scene->raycastClosestShape(ray, NX_ALL_SHAPES, hit, 1u << 7);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(&shape->getActor(), farBox);
    // Both boxes are static, so only the ball is left.
    shape = scene->raycastClosestShape(ray, NX_DYNAMIC_SHAPES, hit);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(&shape->getActor(), ball);
    EXPECT_NEAR(hit.distance, 19, 1e-3);
    // Group 3 is empty, and the next ray ends at 3, short of the first side at 4. Both give null.
    EXPECT_EQ(scene->raycastClosestShape(ray, NX_ALL_SHAPES, hit, 1u << 3), nullptr);
    EXPECT_EQ(scene->raycastClosestShape(ray, NX_ALL_SHAPES, hit, 0xffffffff, 3.0f), nullptr);
}

TEST_F(SceneTest, OverlapSphereFindsShapesInSceneOrder)
{
    NxActor* a = Box(NxVec3(0, 0, 0), NxVec3(1, 1, 1), false, 2);
    // Has the same group as the first box, so only its distance keeps it out.
    Box(NxVec3(10, 0, 0), NxVec3(1, 1, 1), false, 2);
    NxActor* c = Ball(NxVec3(2.5f, 0, 0), 0.5f, 12);
    NxShape* found[4] = {};
    // The sphere covers x from 0.3 to 2.7; the box reaches to 1 and the ball starts at 2, so both
    // overlap it.
    NxU32 n = scene->overlapSphereShapes(NxSphere(NxVec3(1.5f, 0, 0), 1.2f), NX_ALL_SHAPES, 4, found, nullptr,
                                         (1u << 2) | (1u << 12), nullptr, true);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(&found[0]->getActor(), a);
    EXPECT_EQ(&found[1]->getActor(), c);
    // The static box drops out by kind, although the mask lets every group in.
    n = scene->overlapSphereShapes(NxSphere(NxVec3(1.5f, 0, 0), 1.2f), NX_DYNAMIC_SHAPES, 4, found, nullptr,
                                   0xffffffff, nullptr, true);
    EXPECT_EQ(n, 1u);
}

TEST_F(SceneTest, ActorWithoutResponseReportsButDoesNotBlock)
{
    NxActor* floor = Box(NxVec3(0, 0, 0), NxVec3(5, 0.5f, 5), false);
    NxActor* ghost = Ball(NxVec3(0, 1.2f, 0), 0.5f);
    // The contact is still found and reported, but it no longer pushes the ball, which sinks
    // through the floor.
    ghost->raiseActorFlag(NX_AF_DISABLE_RESPONSE);
    scene->setActorPairFlags(*floor, *ghost, NX_NOTIFY_ON_START_TOUCH);
    Step(60);
    EXPECT_LT(ghost->getGlobalPosition().y, 0);
    ASSERT_FALSE(contacts.log.empty());
    EXPECT_EQ(contacts.log[0].events, NxU32(NX_NOTIFY_ON_START_TOUCH));
}
