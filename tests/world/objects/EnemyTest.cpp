// The flying enemies and the explosives over fixed play steps with a seeded
// generator: each enemy's course, its stops and its shots; the explosives go
// off once, on time, and keep their records.
#include "world/objects/Enemies.h"

#include "DeviceTestKit.h"
#include "platform/physics/NxActor.h"
#include "platform/physics/NxShape.h"
#include "platform/runtime/BinaryIO.h"
#include "world/objects/CBrick.h"

#include <algorithm>
#include <cmath>

namespace {

class EnemyTest : public DeviceSceneTest {
protected:
    // Leaves out the fixture's material and sets the position again after creation, so the course
    // starts exactly at the given point.
    template <class T>
    T* Enemy(const char* keyword, const NxVec3& at)
    {
        T* enemy = Made<T>(keyword, at, false);
        if (enemy)
            enemy->actor->setGlobalPosition(at);
        return enemy;
    }
    // Steps until the object's actor is gone or the step budget is spent.
    int StepUntilGone(NxActor* actor, int budget)
    {
        // Returns the steps taken. A result equal to the budget doesn't tell whether the actor
        // left, so callers that care ask hasActor afterwards.
        int steps = 0;
        while (steps < budget && g_NxScene->hasActor(actor)) {
            Step();
            ++steps;
        }
        return steps;
    }
    int Explosions() const { return explosions; }
    void SetUp() override
    {
        DeviceSceneTest::SetUp();
        explosions = 0;
    }
    // Counts the explosions posted so far and not yet run.
    void CountPending() { explosions += Count(GameCommandType::Explosion); }
    int explosions = 0;
};

TEST_F(EnemyTest, TheDinamitnikDropsAtItsThreePointsInOrderAndLeavesPastFifty)
{
    auto* ship = Enemy<CDinamitnik>("dinamitnik", {-40, 12, 0});
    ASSERT_NE(ship, nullptr);
    // The first point is a random whole number from 8 to 17 and the others lie 12 and 24 below it.
    // With 10 they are 10, -2 and -14.
    const float a = ship->dropPoints[0].x;
    EXPECT_GE(a, 8.0f);
    EXPECT_LE(a, 17.0f);
    EXPECT_EQ(a, std::floor(a));
    EXPECT_FLOAT_EQ(ship->dropPoints[1].x, a - 12);
    EXPECT_FLOAT_EQ(ship->dropPoints[2].x, a - 24);
    std::vector<float> dropsAt;
    NxActor* shipActor = ship->actor;
    for (int i = 0; i < 1000 && g_NxScene->hasActor(shipActor); ++i) {
        // The drop count and position are taken before the step, to tell afterwards which step
        // dropped and where it began.
        const int before = ship->drops;
        const float x = shipActor->getGlobalPosition().x;
        Step();
        // The actor is checked first, because the ship must not be read once its actor has gone.
        if (g_NxScene->hasActor(shipActor) && ship->drops != before) {
            dropsAt.push_back(x);
            // The fused dynamite it dropped, its fuse burning.
            EXPECT_FALSE(All(ObjectType::Dynamite).empty());
        }
    }
    EXPECT_FALSE(g_NxScene->hasActor(shipActor));
    ASSERT_EQ(dropsAt.size(), 3u);
    // Each drop in the step whose flight passes its point.
    for (int i = 0; i < 3; ++i) {
        // The ship flies towards +x and so meets the points from the last to the first: for a = 10
        // at -14, -2 and 10. A step covers 0.01 * 17 = 0.17 units, so the position before the step
        // lies below the point and at most 0.17 short of it.
        EXPECT_LT(dropsAt[i], a - 24 + 12 * i) << i;
        EXPECT_GT(dropsAt[i] + 0.01f * kStepMs, a - 24 + 12 * i) << i;
    }

}

TEST_F(EnemyTest, TheLazernikStopsAtEachStationWithABrickAndFiresAt1200)
{
    // One brick for each station; the next test flies the same course with none and expects no
    // stop.
    for (float x : {-15.0f, 1.0f, 16.0f})
        Brick(NxVec3{x, 0.5f, 10});
    auto* ship = Enemy<CLazernik>("lazernik", {40, 8, 22});
    NxActor* shipActor = ship->actor;
    int stops = 0, shots = 0;
    std::uint32_t longestStop = 0;
    for (int i = 0; i < 3000 && g_NxScene->hasActor(shipActor); ++i) {
        const std::uint32_t timer = ship->fireTimer;
        const std::size_t effects = Recorded().effects.size();
        Step();
        // The ship goes with its actor, so the loop ends before its timer is read again.
        if (!g_NxScene->hasActor(shipActor))
            break;
        // A stop is counted once, in the step where the timer leaves zero.
        stops += timer == 0 && ship->fireTimer != 0;
        longestStop = std::max(longestStop, ship->fireTimer);
        // A new particle effect marks a shot. The timer must then have just passed 1200, within
        // two steps: 1201 to 1234.
        if (Recorded().effects.size() != effects) {
            ++shots;
            EXPECT_GT(ship->fireTimer, 1200u);
            EXPECT_LE(ship->fireTimer, 1200u + 2 * kStepMs);
        }
    }
    EXPECT_FALSE(g_NxScene->hasActor(shipActor));
    EXPECT_EQ(stops, 3);
    EXPECT_EQ(shots, 3);
    EXPECT_LE(longestStop, 2800u);
}

TEST_F(EnemyTest, TheLazernikFliesThroughWithoutBricks)
{
    auto* ship = Enemy<CLazernik>("lazernik", {40, 8, 22});
    NxActor* shipActor = ship->actor;
    // At 0.17 units a step, 90 units take 530 steps, or 9010 ms, well inside the tolerance of 34
    // ms.
    const int steps = StepUntilGone(shipActor, 2000);
    // 90 units at 0.01 per ms, without a stop.
    EXPECT_NEAR(steps * kStepMs, 9000, 2 * kStepMs);
    EXPECT_TRUE(Recorded().effects.empty());
}

TEST_F(EnemyTest, TheKosmoletDropsTheRobotAtItsFarPoint)
{
    auto* ship = Enemy<CKosmolet>("kosmolet", {33, 5, 0});
    NxActor* shipActor = ship->actor;
    int step = 0;
    // The timer stays zero until the ship reaches its drop place. The step counter runs on into
    // the next loop, so both share one budget of 3000.
    while (ship->dropTimer == 0 && step++ < 3000)
        Step();
    const NxVec3 at = shipActor->getGlobalPosition();
    EXPECT_NEAR(at.x, 0.0f, 0.6f);
    EXPECT_NEAR(at.z, 33.0f, 0.1f);
    while (All(ObjectType::Dynamite).empty() && step++ < 3000)
        Step();
    ASSERT_EQ(Played("atom_robot_drop"), 1);
    std::vector<CGrObject*> robots = All(ObjectType::Dynamite);
    ASSERT_EQ(robots.size(), 1u);
    // The material's name tells the robot apart from other objects of type Dynamite.
    EXPECT_EQ(robots[0]->material ? robots[0]->material->name : "", "robot.jpg");
    EXPECT_NEAR(robots[0]->GetPosition().x, at.x + 2.0f, 0.6f);
    StepUntilGone(shipActor, 4000);
    EXPECT_FALSE(g_NxScene->hasActor(shipActor));
    // Checked again after the ship has left, so a second drop on the way out would show.
    EXPECT_EQ(Played("atom_robot_drop"), 1);
}

TEST_F(EnemyTest, TheSaucerStealsOnceQueuesItsBeamInTheMainPassAndLeaves)
{
    // The brick has to exist before the saucer, which already has its target when it is made.
    CBrick* brick = Brick(NxVec3{4, 0.5f, 6});
    // Static so that the hook's lambda can read it without a capture.
    static bool mainPass = true;
    g_objectHooks.isMainPass = [] { return mainPass; };
    auto* ufo = Enemy<CUFO>("ufo", {-30, 8, 6});
    ASSERT_EQ(ufo->targetId, brick->id);
    NxActor* ufoActor = ufo->actor;
    int step = 0;
    while (ufo->stealTimer == 0 && step++ < 3000)
        Step();
    ASSERT_NE(ufo->stealTimer, 0u);
    // A mirror pass draws the saucer too, but queues no beam.
    mainPass = false;
    ufo->Render(0, 0.0f);
    mainPass = true;
    // The stolen brick shrinks away and is released: look at it only while
    // its actor, known by serial, is still in the scene.
    const NxU32 brickSerial = brick->actor->getSerial();
    // Compares serials instead of pointers, because a new actor could take a released one's
    // address.
    const auto brickAlive = [brickSerial] {
        for (NxU32 i = 0; i < g_NxScene->getNbActors(); ++i)
            if (g_NxScene->getActors()[i]->getSerial() == brickSerial)
                return true;
        return false;
    };
    bool knockedAway = false;
    while (ufo->stealTimer != 0 && step++ < 3000) {
        Step();
        // The flag is read only while the actor is present, and remembered, since the brick may
        // vanish before the loop ends.
        if (brickAlive())
            knockedAway = knockedAway || brick->HasFlag(GOF_KNOCKED_AWAY);
    }
    EXPECT_EQ(Played("stole_brick"), 1);
    EXPECT_TRUE(knockedAway);
    const std::vector<float>& alphas = Recorded().queuedAlphas;
    // One beam is queued per step over 5000 ms: 5000 / 17 is about 294 entries, give or take two.
    EXPECT_NEAR(static_cast<float>(alphas.size()), 5000.0f / kStepMs, 2.0f);
    EXPECT_EQ(*std::max_element(alphas.begin(), alphas.end()), 1.0f);
    EXPECT_EQ(Recorded().queuedFrames.front(), "Cylinder02");
    // A quarter of the way through the 5000 ms the beam is at half strength.
    EXPECT_FLOAT_EQ(CUFO::BeamAlpha(1250), 0.5f);
    StepUntilGone(ufoActor, 4000);
    EXPECT_FALSE(g_NxScene->hasActor(ufoActor));
    EXPECT_EQ(Played("stole_brick"), 1);
}

TEST_F(EnemyTest, ASaucerWhoseTargetIsGoneChoosesAgainOrHeadsAway)
{
    CBrick* first = Brick(NxVec3{0, 0.5f, 6});
    auto* ufo = Enemy<CUFO>("ufo", {-10, 8, 6});
    // The id is copied because the brick is deleted before the loop that compares against it.
    const std::int32_t firstId = first->id;
    ASSERT_EQ(ufo->targetId, firstId);
    // Made after the saucer has chosen, so it can be picked only when the saucer chooses again.
    CBrick* second = Brick(NxVec3{3, 0.5f, 6});
    // The first brick is destroyed, its memory perhaps reused: the id finds nothing.
    delete first;
    int step = 0;
    while (ufo->targetId == firstId && step++ < 2000)
        Step();
    EXPECT_EQ(ufo->targetId, second->id);
    delete second;
    // With no brick left the target id becomes 0, and the saucer's goal moves to x = -100.
    while (ufo->targetId != 0 && step++ < 2000)
        Step();
    EXPECT_EQ(ufo->targetPosition.x, -100.0f);
    EXPECT_EQ(ufo->stealTimer, 0u);
}

TEST_F(EnemyTest, TheUlaKeepsItsSpeedTurnsBackAndShrinksAfterFiveSeconds)
{
    Board();
    auto* ula = Made<CUla>("ula", {0, 1.3f, -10}, false);
    // This start is about 20.2 units per second along the ground, so the first step must already
    // bring it to 10.
    ula->actor->setLinearVelocity(NxVec3{3, 0, -20});
    bool turned = false;
    // 290 steps are 4930 ms, still short of five seconds; the five steps after the loop bring it
    // to 5015 ms.
    for (int i = 0; i < 290; ++i) {
        Step();
        const NxVec3 v = ula->actor->getLinearVelocity();
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.z * v.z), 10.0f, 0.05f) << i;
        // It starts towards -z, so a positive z speed at any step means it has turned back.
        turned = turned || v.z > 0;
        EXPECT_FALSE(ula->HasFlag(GOF_SHRINKING)) << i;
    }
    EXPECT_TRUE(turned);
    Steps(5);
    EXPECT_TRUE(ula->HasFlag(GOF_SHRINKING));
}

TEST_F(EnemyTest, ADynamiteGoesOffOnceAtABallOrShot)
{
    for (ObjectType toucher : {ObjectType::Ball, ObjectType::Bullet}) {
        // Drops the first round's explosion, which would otherwise be counted in the second.
        ClearSceneAndCommands();
        auto* dynamite = Made<CDynamite>("dynamite");
        dynamite->material->exploseType = 4; // lingers: it must not go off again
        CGrObject* hitter = Toucher(toucher);
        // Two touches and a death all try to set it off. The queue isn't processed in between, so
        // a second explosion would still be there to count.
        dynamite->OnContact(hitter->actor, NX_NOTIFY_ON_START_TOUCH);
        dynamite->OnContact(hitter->actor, NX_NOTIFY_ON_START_TOUCH);
        // Its own explosion finds it among the bricks.
        dynamite->Die();
        EXPECT_EQ(Count(GameCommandType::Explosion), 1);
        const CGameCommand* blast = First(GameCommandType::Explosion);
        ASSERT_NE(blast, nullptr);
        EXPECT_EQ(blast->value1, 5.0f);
    }
    // Clearing the scene leaves the record alone, so this is one shake from each of the two
    // rounds.
    EXPECT_EQ(Recorded().shakes, 2);
}

TEST_F(EnemyTest, AFusedDynamiteGoesOffOnceAfterItsFuseAndNotWhilePaused)
{
    auto* dynamite = Made<CDynamiteA>("dynamite-a");
    dynamite->material->exploseType = 3;
    EXPECT_EQ(dynamite->type, static_cast<std::int32_t>(ObjectType::Dynamite));
    Recorded().paused = true;
    // 200 rounds are 3400 ms. The same span that sets off nothing while paused is enough for the
    // fuse once the pause ends.
    for (int i = 0; i < 200; ++i) {
        dynamite->Render(17, 1.7f);
        dynamite->Update(17, 1.7f);
    }
    EXPECT_EQ(Count(GameCommandType::Explosion), 0);
    Recorded().paused = false;
    for (int i = 0; i < 200; ++i) {
        dynamite->Render(17, 1.7f);
        dynamite->Update(17, 1.7f);
    }
    EXPECT_EQ(Count(GameCommandType::Explosion), 1);
    EXPECT_EQ(Recorded().shakes, 1);
}

TEST_F(EnemyTest, AGrenadeArmsOnlyBelowFifteen)
{
    auto* grenade = Made<CGranata>("granata", {0, 50, 0});
    grenade->actor->raiseBodyFlag(NX_BF_KINEMATIC);
    // 300 rounds are 5100 ms, longer than the 3500 ms fuse, yet at height 50 the fuse must not
    // start.
    for (int i = 0; i < 300; ++i) {
        grenade->Render(17, 1.7f);
        grenade->Update(17, 1.7f);
    }
    EXPECT_EQ(Count(GameCommandType::Explosion), 0);
    grenade->actor->setGlobalPosition(NxVec3{0, 1, 0});
    int steps = 0;
    // The count is tested first, so steps isn't raised on the check that finds the explosion and
    // equals the rounds run.
    while (Count(GameCommandType::Explosion) == 0 && steps++ < 400) {
        grenade->Render(17, 1.7f);
        grenade->Update(17, 1.7f);
    }
    // The fuse is measured from the move below 15: 206 rounds make 3502 ms, so the time spent high
    // up must not count.
    EXPECT_NEAR(steps * 17, 3500, 2 * 17);
    // The first explosion is still pending, so a repeat during these updates would raise the count
    // to 2.
    for (int i = 0; i < 50; ++i)
        grenade->Update(17, 1.7f);
    EXPECT_EQ(Count(GameCommandType::Explosion), 1);
}

TEST_F(EnemyTest, ExplosivesKeepTheirRadiusAndEffectInTheirRecords)
{
    // Both fields get values set by the test, so the checks at the end read what went through the
    // record.
    auto* dynamite = Made<CDynamiteA>("dynamite-a");
    dynamite->radius = 7.5f;
    dynamite->explosionEffect = "explosebig";
    std::vector<std::uint8_t> bytes;
    qvx::BinaryWriter out(bytes);
    ASSERT_TRUE(dynamite->Save(out));
    // A fused dynamite comes back as a contact dynamite.
    CDynamite back;
    qvx::BinaryReader in(bytes.data(), bytes.size());
    ASSERT_TRUE(in.ReadI32(back.type)); // the type code the level reader takes first
    ASSERT_TRUE(back.Load(in));
    EXPECT_EQ(back.radius, 7.5f);
    EXPECT_EQ(back.explosionEffect, "explosebig");
}

TEST_F(EnemyTest, TheExplosionSphereGrowsToTenAndGoes)
{
    NxSphereShapeDesc sphere;
    sphere.radius = 0.2f;
    auto* sphereObject = static_cast<CExplose*>(
        CreateObject("explose", qvxphysics::CreateShapeActor(*g_NxScene, sphere, {0, 1, 0}, true)));
    ASSERT_NE(sphereObject, nullptr);
    int steps = 0;
    // Nothing here steps the physics or runs the queue; the loop ends when the sphere itself posts
    // the removal of its actor.
    while (Count(GameCommandType::RemoveActor) == 0 && steps++ < 1000)
        sphereObject->Update(17, 1.7f);
    EXPECT_NEAR(sphereObject->radius, 10.0f, 0.1f);
    // Each update adds 0.05 * 1.7 = 0.085 to the radius, so growing from 0.2 to 10 takes 9.8 /
    // 0.085, about 115 updates.
    EXPECT_NEAR(steps, 9.8f / (0.05f * 1.7f), 2.0f);
}

} // namespace
