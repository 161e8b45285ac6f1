// Fast bodies against thin shapes: solid shapes never pass through what they
// may meet, pass through what the group table lets them pass, and fast
// triggers still see what they cross.
#include "SceneFixture.h"

#include <cmath>

namespace {

struct Crossing {
    NxReal radius;
    NxReal speed;
    NxReal halfThickness;
};

// Sphere radius, speed, half thickness of the wall: small and normal balls at
// the fastest speeds the rules allow, shots against thick and thin bricks.
const Crossing kCrossings[] = {
    {0.39f, 30, 0.05f}, {0.39f, 45, 0.05f}, {0.6f, 45, 0.1f}, {0.6f, 60, 0.25f},
    {0.9f, 45, 0.05f},  {0.1f, 40, 0.5f},   {0.2f, 60, 0.5f}, {0.1f, 60, 0.05f},
};

constexpr int kPhases = 8;

} // namespace

class TunnellingTest : public SceneTest {
protected:
    NxActor* Mover(const NxVec3& at, NxReal radius, const NxVec3& velocity, NxCollisionGroup group = 0,
                   NxU32 shapeFlags = NX_SF_VISUALIZATION)
    {
        NxSphereShapeDesc shape;
        shape.radius = radius;
        shape.group = group;
        shape.shapeFlags = shapeFlags;
        NxActor* actor = qvxphysics::CreateShapeActor(*scene, shape, at, true, nullptr, group);
        actor->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
        actor->setLinearVelocity(velocity);
        return actor;
    }
};

TEST_F(TunnellingTest, FastSpheresNeverPassThinWalls)
{
    for (const Crossing& c : kCrossings) {
        for (int phase = 0; phase < kPhases; ++phase) {
            SCOPED_TRACE(testing::Message() << "r " << c.radius << " v " << c.speed << " wall " << c.halfThickness
                                            << " phase " << phase);
            NxActor* wall = Box(NxVec3(0, 0, 5), NxVec3(3, 3, c.halfThickness), false);
            // Each phase starts the sphere a fraction of a sub-step further back.
            NxReal start = -float(phase) / kPhases * c.speed / 60.0f;
            NxActor* ball = Mover(NxVec3(0, 0, start), c.radius, NxVec3(0, 0, c.speed));
            for (int i = 0; i < 60; ++i) {
                Step(1);
                ASSERT_LT(ball->getGlobalPosition().z, 5 - c.halfThickness) << "through at step " << i;
            }
            EXPECT_LT(ball->getLinearVelocity().z, 0) << "the sphere bounced back";
            scene->releaseActor(*ball);
            scene->releaseActor(*wall);
        }
    }
}

TEST_F(TunnellingTest, FastSpheresPassWhatTheGroupTableLetsThrough)
{
    sdk->setGroupCollisionFlag(3, 4, false);
    Box(NxVec3(0, 0, 5), NxVec3(3, 3, 0.05f), false, 4);
    NxActor* ball = Mover(NxVec3(0, 0, 0), 0.3f, NxVec3(0, 0, 50), 3);
    Step(30);
    EXPECT_GT(ball->getGlobalPosition().z, 10);
    sdk->setGroupCollisionFlag(3, 4, true);
}

TEST_F(TunnellingTest, FastTriggersReportWhatTheyCross)
{
    NxActor* wall = Box(NxVec3(0, 0, 5), NxVec3(3, 3, 0.05f), false);
    // One unit a sub-step from z = 0.5: no sub-step ends inside the wall.
    NxActor* shot = Mover(NxVec3(0, 0, 0.5f), 0.1f, NxVec3(0, 0, 60), 0, NX_TRIGGER_ON_ENTER | NX_TRIGGER_ON_LEAVE);
    Step(30);
    ASSERT_EQ(triggers.log.size(), 2u);
    EXPECT_EQ(&triggers.log[0].trigger->getActor(), shot);
    EXPECT_EQ(&triggers.log[0].other->getActor(), wall);
    EXPECT_EQ(triggers.log[0].status, NxU32(NX_TRIGGER_ON_ENTER));
    EXPECT_EQ(triggers.log[1].status, NxU32(NX_TRIGGER_ON_LEAVE));
    EXPECT_GT(shot->getGlobalPosition().z, 10) << "a trigger never stops";
}

TEST_F(TunnellingTest, FastSpheresEnterThinStaticTriggers)
{
    Box(NxVec3(0, 0, 5), NxVec3(3, 3, 0.05f), false, 0, NX_TRIGGER_ON_ENTER);
    NxActor* ball = Mover(NxVec3(0, 0, 0.5f), 0.2f, NxVec3(0, 0, 60));
    Step(30);
    ASSERT_EQ(triggers.log.size(), 1u);
    EXPECT_EQ(&triggers.log[0].other->getActor(), ball);
}

TEST_F(TunnellingTest, SlidingAlongAWallIsNoStop)
{
    // A fast sphere touching a long wall while it runs along it keeps its speed.
    Box(NxVec3(-0.6f, 0, 0), NxVec3(0.1f, 3, 40), false);
    NxActor* ball = Mover(NxVec3(0, 0, -20), 0.5f, NxVec3(0, 0, 50));
    Step(30);
    EXPECT_GT(ball->getGlobalPosition().z, 0);
}
