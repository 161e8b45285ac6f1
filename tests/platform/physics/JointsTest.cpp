// Joints, effectors and the release listener.
#include "SceneFixture.h"

namespace {

// Builds small scenes whose joints hold, swing, turn, break or are refused, steps them, and
// compares positions, states and counts with values worked out by hand. BreakLog records broken
// joints, and its answer decides whether the scene drops them; ReleaseLog records released actors
// and joints. Both keep bare pointers, which after a release serve for comparison only. A joint
// descriptor needs its actors before the global anchor and axis, since these are stored relative
// to the actors.
class BreakLog : public NxUserNotify {
public:
    bool onJointBreak(NxReal, NxJoint& joint) override
    {
        broken.push_back(&joint);
        // True has the scene release the joint; false leaves it there in the broken state.
        return release;
    }
    std::vector<NxJoint*> broken;
    bool release = false;
};

class ReleaseLog : public NxReleaseListener {
public:
    void onActorRelease(NxActor& actor) override { actors.push_back(&actor); }
    void onJointRelease(NxJoint& joint) override { joints.push_back(&joint); }
    std::vector<NxActor*> actors;
    std::vector<NxJoint*> joints;
};

} // namespace

TEST_F(SceneTest, FixedJointToTheWorldHolds)
{
    NxActor* box = Box(NxVec3(0, 5, 0), NxVec3(0.5f, 0.5f, 0.5f), true);
    NxFixedJointDesc desc;
    desc.actor[0] = box;
    // The middle of the box's top face: 5 plus the half height of 0.5.
    desc.setGlobalAnchor(NxVec3(0, 5.5f, 0));
    desc.setGlobalAxis(NxVec3(0, 1, 0));
    NxJoint* joint = scene->createJoint(desc);
    ASSERT_NE(joint, nullptr);
    Step(120);
    EXPECT_NEAR(box->getGlobalPosition().y, 5, 0.02f);
    EXPECT_EQ(joint->getState(), NX_JS_SIMULATING);
}

TEST_F(SceneTest, SphericalJointSwingsAboutTheAnchor)
{
    // Starts level with the anchor and 2 to its side, so the pendulum is 2 long and begins
    // horizontal.
    NxActor* bob = Ball(NxVec3(2, 5, 0), 0.2f);
    NxSphericalJointDesc desc;
    desc.actor[0] = bob;
    desc.setGlobalAnchor(NxVec3(0, 5, 0));
    ASSERT_NE(scene->createJoint(desc), nullptr);
    for (int i = 0; i < 60; ++i) {
        Step(1);
        // Checked after every step, since a stretch in mid-swing could be gone again at the end.
        ASSERT_NEAR(bob->getGlobalPosition().distance(NxVec3(0, 5, 0)), 2, 0.03f) << "step " << i;
    }
    // Makes sure the ball really swung; one that hung still would pass the distance check.
    EXPECT_LT(bob->getGlobalPosition().y, 4.5f);
}

TEST_F(SceneTest, RevoluteMotorTurnsTheWheel)
{
    // Without gravity the motor is the only thing that moves the bar.
    scene->setGravity(NxVec3());
    NxActor* wheel = Box(NxVec3(0, 0, 0), NxVec3(1, 0.1f, 0.1f), true);
    NxRevoluteJointDesc desc;
    desc.actor[0] = wheel;
    desc.setGlobalAnchor(NxVec3());
    desc.setGlobalAxis(NxVec3(0, 0, 1));
    desc.flags = NX_RJF_MOTOR_ENABLED;
    desc.motor.velTarget = 2;
    desc.motor.maxForce = 100;
    NxJoint* joint = scene->createJoint(desc);
    ASSERT_NE(joint, nullptr);
    Step(60);
    // Only the speed is fixed here; the sign depends on which side the joint measures from.
    EXPECT_NEAR(std::fabs(wheel->getAngularVelocity().z), 2, 0.1f);
    // The axis runs through the bar's centre, so the bar turns without travelling.
    EXPECT_NEAR(wheel->getGlobalPosition().magnitude(), 0, 0.01f);
    ASSERT_NE(joint->isRevoluteJoint(), nullptr);
    NxMotorDesc motor;
    EXPECT_TRUE(joint->isRevoluteJoint()->getMotor(motor));
    EXPECT_FLOAT_EQ(motor.velTarget, 2);
}

TEST_F(SceneTest, BreakableJointBreaksUnderLoad)
{
    BreakLog log;
    scene->setUserNotify(&log);
    NxActor* light = Box(NxVec3(-3, 5, 0), NxVec3(0.5f, 0.5f, 0.5f), true);
    NxActor* heavy = Box(NxVec3(3, 5, 0), NxVec3(0.5f, 0.5f, 0.5f), true);
    // Under a gravity of about 9.8 this weighs some 200 * 9.8 = 1960, far above the limit of 100
    // set below.
    heavy->setMass(200);
    NxJoint* joints[2];
    NxActor* actors[2] = {light, heavy};
    for (int i = 0; i < 2; ++i) {
        NxSphericalJointDesc desc;
        desc.actor[0] = actors[i];
        desc.setGlobalAnchor(actors[i]->getGlobalPosition() + NxVec3(0, 0.5f, 0));
        joints[i] = scene->createJoint(desc);
        ASSERT_NE(joints[i], nullptr);
        // The limits are force and torque; both joints get the same, so only the load decides
        // which one breaks.
        joints[i]->setBreakable(100, 100);
    }
    Step(30);
    EXPECT_EQ(joints[0]->getState(), NX_JS_SIMULATING);
    EXPECT_EQ(joints[1]->getState(), NX_JS_BROKEN);
    ASSERT_EQ(log.broken.size(), 1u);
    EXPECT_EQ(log.broken[0], joints[1]);
    EXPECT_NEAR(light->getGlobalPosition().y, 5, 0.05f);
    EXPECT_LT(heavy->getGlobalPosition().y, 4);
    EXPECT_EQ(scene->getNbJoints(), 2u); // broken joints stay until released
}

TEST_F(SceneTest, BrokenJointIsReleasedWhenTheNotifySaysSo)
{
    BreakLog log;
    log.release = true;
    scene->setUserNotify(&log);
    NxActor* heavy = Box(NxVec3(3, 5, 0), NxVec3(0.5f, 0.5f, 0.5f), true);
    heavy->setMass(200);
    NxFixedJointDesc desc;
    desc.actor[0] = heavy;
    // Here the limit comes with the descriptor and not through setBreakable.
    desc.maxForce = 10;
    desc.setGlobalAnchor(NxVec3(3, 5.5f, 0));
    ASSERT_NE(scene->createJoint(desc), nullptr);
    Step(5);
    // The notify answered true, so the joint is gone; in the test above it answered false and both
    // joints were still counted.
    EXPECT_EQ(scene->getNbJoints(), 0u);
}

TEST_F(SceneTest, DistanceJointKeepsItsMaximum)
{
    NxActor* bob = Ball(NxVec3(0, 3, 0), 0.2f);
    NxDistanceJointDesc desc;
    desc.actor[0] = bob;
    desc.setGlobalAnchor(NxVec3(0, 5, 0));
    // Puts the ball's end of the joint back at its centre. setGlobalAnchor had placed both ends at
    // the same world point, where the measured distance would begin at 0 and not at 2.
    desc.localAnchor[0] = NxVec3();
    // Equal to the starting distance from 5 down to 3, so the ball hangs at its limit from the
    // first step.
    desc.maxDistance = 2;
    desc.flags = NX_DJF_MAX_DISTANCE_ENABLED;
    ASSERT_NE(scene->createJoint(desc), nullptr);
    Step(120);
    EXPECT_NEAR(bob->getGlobalPosition().y, 3, 0.05f);
}

TEST_F(SceneTest, JointsNeedAMovingActor)
{
    NxActor* wall = Box(NxVec3(0, 0, 0), NxVec3(1, 1, 1), false);
    NxFixedJointDesc desc;
    // A static actor joined to the world, and below it the world on both sides: neither leaves the
    // joint anything to move.
    desc.actor[0] = wall;
    EXPECT_EQ(scene->createJoint(desc), nullptr);
    desc.actor[0] = nullptr;
    EXPECT_EQ(scene->createJoint(desc), nullptr);
}

TEST_F(SceneTest, SpringEffectorPullsTowardsItsRelaxedLength)
{
    scene->setGravity(NxVec3());
    NxActor* a = Ball(NxVec3(0, 0, 0), 0.2f);
    NxActor* b = Ball(NxVec3(3, 0, 0), 0.2f);
    // Damping takes the energy out, so the balls settle and do not swing about the relaxed length
    // for ever.
    a->setLinearDamping(2);
    b->setLinearDamping(2);
    NxSpringAndDamperEffectorDesc desc;
    NxSpringAndDamperEffector* spring = scene->createSpringAndDamperEffector(desc);
    ASSERT_NE(spring, nullptr);
    spring->setBodies(a, a->getGlobalPosition(), b, b->getGlobalPosition());
    // Full push of 5 at distance 0, no force at 1, full pull of 5 at 2, linear in between. At 1.5,
    // half way to 2, the force is -2.5; at 0.25, three quarters of the way to 0, it is 3.75.
    spring->setLinearSpring(0, 1, 2, 5, 5);
    Step(600);
    EXPECT_NEAR(a->getGlobalPosition().distance(b->getGlobalPosition()), 1, 0.1f);
    EXPECT_FLOAT_EQ(spring->computeForce(1.5f, 0), -2.5f);
    EXPECT_FLOAT_EQ(spring->computeForce(0.25f, 0), 3.75f);
}

TEST_F(SceneTest, ReleasingAnActorReleasesItsJointsFirst)
{
    ReleaseLog log;
    sdk->addReleaseListener(&log);
    NxActor* a = Ball(NxVec3(0, 5, 0), 0.2f);
    NxActor* b = Ball(NxVec3(1, 5, 0), 0.2f);
    NxSphericalJointDesc desc;
    desc.actor[0] = a;
    desc.actor[1] = b;
    desc.setGlobalAnchor(NxVec3(0.5f, 5, 0));
    NxJoint* joint = scene->createJoint(desc);
    ASSERT_NE(joint, nullptr);
    scene->releaseActor(*a);
    ASSERT_EQ(log.joints.size(), 1u);
    EXPECT_EQ(log.joints[0], joint);
    ASSERT_EQ(log.actors.size(), 1u);
    EXPECT_EQ(log.actors[0], a);
    EXPECT_EQ(scene->getNbJoints(), 0u);
    sdk->releaseScene(*scene);
    // The scene is gone, so the fixture must not be left with the old pointer.
    scene = nullptr;
    // Releasing the scene reports the second ball, which was still in it.
    EXPECT_EQ(log.actors.size(), 2u);
    // The listener is registered with the sdk, which outlives this test's log, so it has to be
    // taken out before the log is destroyed.
    sdk->removeReleaseListener(&log);
}

TEST_F(SceneTest, ActorOrderSurvivesRemoval)
{
    std::vector<NxActor*> made;
    for (int i = 0; i < 5; ++i)
        made.push_back(Ball(NxVec3(NxReal(i) * 2, 0, 0), 0.2f));
    // Filling the gap with the last actor would pass on count but not on order: it would leave 0,
    // 4, 2 where 0, 2, 4 is expected.
    scene->releaseActor(*made[1]);
    scene->releaseActor(*made[3]);
    ASSERT_EQ(scene->getNbActors(), 3u);
    EXPECT_EQ(scene->getActors()[0], made[0]);
    EXPECT_EQ(scene->getActors()[1], made[2]);
    EXPECT_EQ(scene->getActors()[2], made[4]);
}
