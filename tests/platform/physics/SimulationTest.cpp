// Motion: falling, resting, bouncing, stepping, kinematic moves, sleep.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "SceneFixture.h"

TEST_F(SceneTest, BallFallsAndRestsOnBox)
{
    // The floor's top is at y = 0.5, so a ball of radius 0.5 comes to rest with its centre at 1.0.
    // The fall of four units takes about 0.9 s of the four seconds, which leaves time to settle.
    Box(NxVec3(0, 0, 0), NxVec3(5, 0.5f, 5), false);
    NxActor* ball = Ball(NxVec3(0, 5, 0), 0.5f);
    ASSERT_NE(ball, nullptr);
    Step(240);
    EXPECT_NEAR(ball->getGlobalPosition().y, 1.0f, 0.02f);
    EXPECT_LT(ball->getLinearVelocity().magnitude(), 0.05f);
}

TEST_F(SceneTest, ResizedBallMeetsTheWorldAtItsNewSize)
{
    Box(NxVec3(0, 0, 0), NxVec3(5, 0.5f, 5), false);
    NxActor* ball = Ball(NxVec3(0, 1.5f, 0), 1.0f);
    ASSERT_NE(ball, nullptr);
    Step(120);
    EXPECT_NEAR(ball->getGlobalPosition().y, 1.5f, 0.02f);
    // Shrunk in place: it settles lower, and what others meet is the small ball.
    ball->getShapes()[0]->isSphere()->setRadius(0.25f);
    // A resting ball may have fallen asleep, and a sleeping body would not drop to its new height
    // of 0.5 + 0.25 = 0.75.
    ball->wakeUp();
    Step(120);
    EXPECT_NEAR(ball->getGlobalPosition().y, 0.75f, 0.02f);
    // The centres are 0.6 apart sideways. The two small radii add up to 0.5, so the drop misses;
    // with the old radius the sum would be 1.25 and it would land on the ball.
    NxActor* drop = Ball(NxVec3(0.6f, 3, 0), 0.25f);
    Step(120);
    EXPECT_NEAR(drop->getGlobalPosition().y, 0.75f, 0.02f) << "falls past the shrunk ball, not onto its old size";
}

TEST_F(SceneTest, BallRestsOnPlane)
{
    NxPlaneShapeDesc plane;
    NxActorDesc ground;
    ground.shapes.push_back(&plane);
    ASSERT_NE(scene->createActor(ground), nullptr);
    NxActor* ball = Ball(NxVec3(0, 3, 0), 0.5f);
    Step(200);
    EXPECT_NEAR(ball->getGlobalPosition().y, 0.5f, 0.02f);
}

TEST_F(SceneTest, FixedStepsCarryTheRemainderAndStopAtEight)
{
    // 60 frames of 0.017 s make 1.02 s, which is 61.2 sub-steps of 1/60 s: 61 run and the fraction
    // is carried over. The long frame below then adds only the eight allowed, giving 69.
    for (int i = 0; i < 60; ++i)
        scene->simulate(0.017f);
    EXPECT_EQ(scene->getSubstepCount(), 61u);
    scene->simulate(1.0f); // 60 sub-steps due, at most 8 run
    EXPECT_EQ(scene->getSubstepCount(), 69u);
}

TEST_F(SceneTest, DynamicActorNeedsMass)
{
    NxSphereShapeDesc shape;
    NxBodyDesc body;
    NxActorDesc desc;
    desc.shapes.push_back(&shape);
    desc.body = &body;
    // With no density and no mass set there is nothing to derive a mass from, so creation fails.
    // The same descriptor works once the body has a mass, and the inertia is then filled in from
    // the shape.
    desc.density = 0;
    EXPECT_EQ(scene->createActor(desc), nullptr);
    body.mass = 2;
    NxActor* actor = scene->createActor(desc);
    ASSERT_NE(actor, nullptr);
    EXPECT_FLOAT_EQ(actor->getMass(), 2);
    EXPECT_GT(actor->getMassSpaceInertiaTensor().x, 0);
}

TEST_F(SceneTest, UpdateMassFromShapesUsesTheVolume)
{
    NxActor* box = Box(NxVec3(), NxVec3(1, 1, 1), true);
    // Half extents of 1 give a volume of 8, so density 2 makes mass 16. A solid cube of side 2 has
    // inertia m * (4 + 4) / 12, which is m * 2 / 3. With density 0 the second argument is taken as
    // the total mass.
    ASSERT_TRUE(box->updateMassFromShapes(2, 0));
    EXPECT_NEAR(box->getMass(), 16, 1e-4);
    EXPECT_NEAR(box->getMassSpaceInertiaTensor().x, 16 * 2 / 3.0f, 1e-3);
    ASSERT_TRUE(box->updateMassFromShapes(0, 5));
    EXPECT_NEAR(box->getMass(), 5, 1e-4);
}

TEST_F(SceneTest, CentreOfMassOffsetKeepsTheActorPose)
{
    NxActor* box = Box(NxVec3(1, 2, 3), NxVec3(1, 1, 1), true);
    box->setCMassOffsetLocalPosition(NxVec3(0, -1, 0));
    EXPECT_NEAR(box->getGlobalPosition().y, 2, 1e-5);
    EXPECT_NEAR(box->getCMassGlobalPosition().y, 1, 1e-5);
    // The actor's origin lies one unit above its centre of mass, so putting the centre at y = 0
    // leaves the origin at y = 1.
    box->setCMassGlobalPosition(NxVec3(0, 0, 0));
    EXPECT_NEAR(box->getGlobalPosition().y, 1, 1e-5);
}

TEST_F(SceneTest, KinematicMoveArrivesAndPushes)
{
    NxActor* pusher = Box(NxVec3(0, 0.5f, 0), NxVec3(0.5f, 0.5f, 0.5f), true);
    pusher->raiseBodyFlag(NX_BF_KINEMATIC);
    // There is no floor here; without gravity the ball stays at the pusher's height and moves only
    // when pushed.
    scene->setGravity(NxVec3());
    NxActor* ball = Ball(NxVec3(1.2f, 0.5f, 0), 0.5f);
    for (int i = 1; i <= 30; ++i) {
        // The target has to be set before the step that carries it out. The gap of 0.2 closes
        // after about four moves of 0.05, and the pusher's face ends at x = 2.0, so the ball's
        // centre must be beyond that.
        pusher->moveGlobalPosition(NxVec3(0.05f * i, 0.5f, 0));
        Step(1);
    }
    EXPECT_NEAR(pusher->getGlobalPosition().x, 1.5f, 1e-4);
    EXPECT_GT(ball->getGlobalPosition().x, 2.0f);
}

// A pusher moving at one speed launches a ball at one speed whatever the frame
// length: a long frame's move is spread over its sub-steps.
TEST_F(SceneTest, AKinematicPushIsAsHardOnLongFramesAsOnShortOnes)
{
    scene->setGravity(NxVec3());
    const NxReal pusherSpeed = 6.0f;
    std::vector<NxReal> launched;
    for (int substeps : {1, 2, 3}) {
        NxActor* pusher = Box(NxVec3(0, 0.5f, 0), NxVec3(0.5f, 0.5f, 0.5f), true);
        pusher->raiseBodyFlag(NX_BF_KINEMATIC);
        NxActor* ball = Ball(NxVec3(1.1f, 0.5f, 0), 0.5f);
        const NxReal frame = substeps / 60.0f;
        // The pusher covers 0.1, 0.2 or 0.3 units a frame, which is 6 units a second in each case.
        // It needs 0.1 units to reach the ball and goes on to about x = 1.5.
        for (NxReal x = 0; x < 1.5f;) {
            x += pusherSpeed * frame;
            pusher->moveGlobalPosition(NxVec3(x, 0.5f, 0));
            scene->simulate(frame);
            scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        }
        launched.push_back(ball->getLinearVelocity().x);
        // Both actors go before the next round, which places new ones in the same spots.
        scene->releaseActor(*ball);
        scene->releaseActor(*pusher);
    }
    // Makes sure the ball was really launched; speeds of zero would also agree with each other
    // below.
    ASSERT_GT(launched[0], pusherSpeed * 0.5f);
    for (std::size_t i = 1; i < launched.size(); ++i)
        EXPECT_NEAR(launched[i], launched[0], launched[0] * 0.15f) << i + 1 << " sub-steps a frame";
}

TEST_F(SceneTest, FrozenAxesAndDisabledGravity)
{
    NxActor* a = Ball(NxVec3(0, 5, 0), 0.5f);
    NxActor* b = Ball(NxVec3(3, 5, 0), 0.5f);
    a->raiseBodyFlag(NX_BF_FROZEN_POS_Y);
    b->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    Step(30);
    EXPECT_FLOAT_EQ(a->getGlobalPosition().y, 5);
    EXPECT_FLOAT_EQ(b->getGlobalPosition().y, 5);
    b->clearBodyFlag(NX_BF_DISABLE_GRAVITY);
    // The ball has hung still for half a second and may be asleep, so it is woken for gravity to
    // act on it.
    b->wakeUp();
    Step(30);
    EXPECT_LT(b->getGlobalPosition().y, 4.5f);
}

TEST_F(SceneTest, SleepAndWake)
{
    Box(NxVec3(0, 0, 0), NxVec3(5, 0.5f, 5), false);
    // The ball starts exactly at its resting height, so it has nothing to fall and can go to
    // sleep.
    NxActor* ball = Ball(NxVec3(0, 1.0f, 0), 0.5f);
    Step(400);
    EXPECT_TRUE(ball->isSleeping());
    ball->wakeUp(0.4f);
    EXPECT_FALSE(ball->isSleeping());
}

TEST_F(SceneTest, ImpulseAndVelocityChange)
{
    scene->setGravity(NxVec3());
    NxActor* ball = Ball(NxVec3(), 0.5f);
    NxReal m = ball->getMass();
    // An impulse is divided by the mass, so m * 2 adds 2 to the speed. A velocity change ignores
    // the mass, and both show at once. The smooth impulse is read only after a step has applied
    // it.
    ball->addForce(NxVec3(m * 2, 0, 0), NX_IMPULSE);
    EXPECT_NEAR(ball->getLinearVelocity().x, 2, 1e-4);
    ball->addForce(NxVec3(1, 0, 0), NX_VELOCITY_CHANGE);
    EXPECT_NEAR(ball->getLinearVelocity().x, 3, 1e-4);
    ball->addForce(NxVec3(m, 0, 0), NX_SMOOTH_IMPULSE);
    Step(1);
    EXPECT_NEAR(ball->getLinearVelocity().x, 4, 1e-3);
}

namespace {

// A hash of every pose in the scene, to compare runs.
std::uint64_t PoseHash(NxScene& scene)
{
    std::uint64_t h = 1469598103934665603ull;
    for (NxU32 i = 0; i < scene.getNbActors(); ++i) {
        NxMat34 p = scene.getActors()[i]->getGlobalPose();
        NxReal v[12];
        p.M.getRowMajor(v);
        // The nine rotation values fill the first slots and the position the last three.
        v[9] = p.t.x;
        v[10] = p.t.y;
        v[11] = p.t.z;
        for (NxReal f : v) {
            std::uint32_t bits;
            // Hashing the raw bits makes the smallest difference count, where a comparison with a
            // tolerance would hide it. The result also depends on the order of the actors.
            std::memcpy(&bits, &f, 4);
            h = (h ^ bits) * 1099511628211ull;
        }
    }
    return h;
}

// Twenty boxes dropped on a floor, two simulated seconds later.
struct Pile {
    std::uint64_t hash = 0;
    // Both lists follow the order of creation, so one index means the same box in each.
    std::vector<NxReal> startHeights, endHeights;
};

Pile RunPile()
{
    Pile pile;
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
    NxSceneDesc desc;
    desc.gravity = NxVec3(0, -9.8f, 0);
    NxScene* scene = sdk->createScene(desc);
    NxBoxShapeDesc floor;
    floor.dimensions = NxVec3(10, 0.5f, 10);
    NxActorDesc ground;
    ground.shapes.push_back(&floor);
    scene->createActor(ground);
    std::vector<NxActor*> boxes;
    for (int i = 0; i < 20; ++i) {
        NxBoxShapeDesc shape;
        shape.dimensions = NxVec3(0.4f, 0.2f, 0.3f);
        NxBodyDesc body;
        NxActorDesc actor;
        actor.shapes.push_back(&shape);
        actor.body = &body;
        actor.density = 1;
        // Boxes 0.4 high sit 0.45 apart with small sideways shifts, so the stack is uneven and
        // topples. Box 4, for example, starts at (0.1, 2.8, 0.28).
        actor.globalPose.t = NxVec3(0.1f * (i % 3), 1 + 0.45f * i, 0.07f * (i % 5));
        boxes.push_back(scene->createActor(actor));
        pile.startHeights.push_back(actor.globalPose.t.y);
    }
    for (int i = 0; i < 120; ++i) {
        scene->simulate(0.017f);
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }
    // Heights and hash must be read before the SDK is released, since the actors go with it.
    for (NxActor* box : boxes)
        pile.endHeights.push_back(box->getGlobalPosition().y);
    pile.hash = PoseHash(*scene);
    sdk->release();
    return pile;
}

// The same pile in a child process: nothing this process has set up or
// cached can make the two agree.
std::uint64_t PileHashInAnotherProcess()
{
    // The child sends its hash through this pipe. A return of 0 stands for failure at any stage.
    int fds[2];
    if (pipe(fds) != 0)
        return 0;
    const pid_t child = fork();
    if (child == 0) {
        const std::uint64_t hash = RunPile().hash;
        const ssize_t written = write(fds[1], &hash, sizeof hash);
        // Leaves without running exit handlers or flushing output buffers copied from the parent,
        // and keeps the child from going on with the tests.
        _exit(written == sizeof hash ? 0 : 1);
    }
    // The parent must drop its own write end first. Otherwise a child that died without writing
    // would leave the read below waiting for ever.
    close(fds[1]);
    std::uint64_t hash = 0;
    const ssize_t got = child > 0 ? read(fds[0], &hash, sizeof hash) : 0;
    close(fds[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return got == sizeof hash && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? hash : 0;
}

} // namespace

TEST(Determinism, SameInputsGiveTheSameWorld)
{
    const Pile pile = RunPile();
    // The pile fell and settled: a world where nothing moves would agree
    // with itself just as well.
    ASSERT_EQ(pile.endHeights.size(), 20u);
    for (std::size_t i = 0; i < pile.endHeights.size(); ++i) {
        EXPECT_GT(pile.endHeights[i], 0.5f) << "box " << i << " stays above the floor";
        EXPECT_LT(pile.endHeights[i], pile.startHeights[i] - 0.1f) << "box " << i << " fell";
    }
    // Twenty boxes still stacked flat would put the top centre at 0.5 + 19 * 0.4 + 0.2 = 8.3, so a
    // highest centre under 6 means the stack came down.
    EXPECT_LT(*std::max_element(pile.endHeights.begin(), pile.endHeights.end()), 6.0f) << "the stack toppled";
    EXPECT_EQ(RunPile().hash, pile.hash);
    EXPECT_EQ(PileHashInAnotherProcess(), pile.hash);
}
