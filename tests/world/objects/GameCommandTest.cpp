// The game commands: each type's effect, the timed ones over several steps,
// and the effect routines of the ball prizes, the thunderbolts and the fog.
#include "PlayFixture.h"
#include "platform/physics/NxScene.h"
#include "platform/runtime/Clock.h"
#include "support/device/TestDevice.h"
#include "world/objects/GameEffectHooks.h"
#include "world/objects/GameEffects.h"
#include "world/objects/SceneObjects.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What the bar was asked for, and the sounds that played.
struct Recorded {
    std::vector<std::string> added; // "icon|group|duration"
    std::vector<BarItemId> removed;
    std::vector<std::string> sounds;
    // Ids count from 1 because 0 stands for no item: SetUp zeroes both bar item globals, and the
    // ball mode test reads 0 there as a removed icon.
    BarItemId next = 1;
};
// A global because the hooks are lambdas without captures, which can't reach the fixture's
// members.
Recorded g_recorded;

// Swaps the bar and sound hooks for recorders, so that a test can post commands, run the queue and
// compare what was asked for. The helpers below read the scene and the queue directly.
class CommandTest : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        g_recorded = Recorded{};
        // The hook gets the duration before the group, but the recorded string puts the group
        // first. The second argument is dropped, so no test here depends on it.
        g_barHooks.add = [](const char* icon, const char*, std::uint32_t ms, const char* group) {
            g_recorded.added.push_back(std::string(icon) + "|" + group + "|" + std::to_string(ms));
            return g_recorded.next++;
        };
        g_barHooks.remove = [](BarItemId item) { g_recorded.removed.push_back(item); };
        g_objectHooks.playSound = [](const char* name, int, bool) -> DWORD {
            g_recorded.sounds.emplace_back(name);
            return 1;
        };
        // These ids are globals too, and one left by an earlier test would look like an icon still
        // on the bar.
        g_ballStateBarItem = g_drunkenBarItem = 0;
    }
    void TearDown() override
    {
        // The hooks outlive the fixture object, so the defaults go back before the next test
        // starts.
        g_barHooks = BarHooks{};
        g_gameEffectHooks = GameEffectHooks{};
        PlayTest::TearDown();
    }

    // A dynamic sphere without a game object.
    NxActor* Body(const NxVec3& at)
    {
        // The actor description holds pointers to the shape and body descriptions, so both must
        // live until createActor returns. The mass comes from the density and the sphere's volume.
        NxSphereShapeDesc shape;
        shape.radius = 0.5f;
        NxBodyDesc body;
        NxActorDesc desc;
        desc.shapes.push_back(&shape);
        desc.body = &body;
        desc.density = 1.0f;
        desc.globalPose.t = at;
        return g_NxScene->createActor(desc);
    }

    // Balls come back in the order ForEachObject visits them. The multiball test relies on that
    // order: the old ball first, then the two new ones.
    std::vector<CBall*> Balls()
    {
        std::vector<CBall*> balls;
        ForEachObject([&](CGrObject& o) {
            if (o.type == static_cast<std::int32_t>(ObjectType::Ball))
                balls.push_back(static_cast<CBall*>(&o));
        });
        return balls;
    }

    // Looks at commands still in the queue without running them. The pointers belong to the queue,
    // and callers use only how many there are.
    std::vector<const CGameCommand*> PendingOfType(GameCommandType type)
    {
        std::vector<const CGameCommand*> out;
        for (const CGameCommand* r : g_commandQueue.Pending())
            if (r->type == type)
                out.push_back(r);
        return out;
    }
};

// Compares each component on its own, so a failure shows which axis is off.
void ExpectNear(const NxVec3& got, const NxVec3& want, float tolerance = 1e-4f)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Direct3D 8 passes float render states as the raw bits of a DWORD, so a plain conversion would
// give a meaningless number. A fog start of 70 is stored as 0x428C0000, and memcpy turns it back
// without breaking the aliasing rules.
float FloatState(IDirect3DDevice8* device, D3DRENDERSTATETYPE state)
{
    DWORD bits = 0;
    device->GetRenderState(state, &bits);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

DWORD State(IDirect3DDevice8* device, D3DRENDERSTATETYPE state)
{
    DWORD value = 0;
    device->GetRenderState(state, &value);
    return value;
}

} // namespace

// The chosen axis is first pushed out to a minimum size, 5 along z or 2 along x, keeping its sign.
// The whole vector is then scaled to the wanted speed.
TEST_F(CommandTest, KeepSpeedLiftsTheFlatComponentThenRescales)
{
    struct Row {
        const char* name;
        bool alongZ;
        NxVec3 velocity;
        float speed;
        NxVec3 want;
    };
    // Scale factors for the two rows with a sideways part. With z lifted to -5, {3, 0, -5} is
    // about 5.83 long, so n is about 1.715 and the result about {5.14, 0, -8.57}. Likewise {-2, 0,
    // 7} is about 7.28 long, which makes m about 1.374.
    const float n = 10.0f / std::sqrt(3.0f * 3.0f + 5.0f * 5.0f);
    const float m = 10.0f / std::sqrt(2.0f * 2.0f + 7.0f * 7.0f);
    const Row rows[] = {
        {"z raised to 5, scaled to 20", true, {0, 0, 0.5f}, 20, {0, 0, 20}},
        {"z of 0 counts as negative", true, {3, 0, 0}, 10, {3 * n, 0, -5 * n}},
        {"z outside the bounds stays", true, {0, 0, -8}, 4, {0, 0, -4}},
        {"x raised to -2", false, {0, 0, 7}, 10, {-2 * m, 0, 7 * m}},
        {"x of 1.5 becomes 2", false, {1.5f, 0, 0}, 6, {6, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NxActor* body = Body({0, 5, 0});
        body->setLinearVelocity(row.velocity);
        // The wanted speed travels in the x component of the posted vector for both axes; y and z
        // are left 0.
        if (row.alongZ)
            g_commandQueue.PostKeepSpeedZ(body, NxVec3{row.speed, 0, 0});
        else
            g_commandQueue.PostKeepSpeedX(body, NxVec3{row.speed, 0, 0});
        g_commandQueue.Process();
        ExpectNear(body->getLinearVelocity(), row.want);
        // Each row puts its body at the same point, so the old one goes before the next is made.
        g_NxScene->releaseActor(*body);
    }
}

TEST_F(CommandTest, ActorCommandsSetWhatTheyCarry)
{
    NxActor* body = Body({0, 5, 0});
    g_commandQueue.PostAngularVelocity(body, {0, 2, 0});
    g_commandQueue.PostSetPosition(body, {3, 4, 5});
    g_commandQueue.Process();
    ExpectNear(body->getAngularVelocity(), {0, 2, 0});
    ExpectNear(body->getGlobalPosition(), {3, 4, 5});
    // Freezing gets a pass of its own, after the velocity and position were read back, so those
    // checks see a body that isn't frozen.
    g_commandQueue.PostFreezeActor(body);
    g_commandQueue.Process();
    // readBodyFlag gives only a yes or no, so the answer is turned back into the flag's value for
    // the comparison.
    EXPECT_EQ(body->readBodyFlag(NX_BF_FROZEN) ? NX_BF_FROZEN : 0u, static_cast<NxU32>(NX_BF_FROZEN));
}

// A command whose target is null must neither crash nor linger. One pass has to empty the queue,
// and that includes the quake, which would otherwise run for 100 ms.
TEST_F(CommandTest, CommandsWithoutTheirTargetFinishWithoutEffect)
{
    CCommandQueue& q = g_commandQueue;
    q.PostLinearVelocity(nullptr, {1, 0, 0});
    q.PostAngularVelocity(nullptr, {1, 0, 0});
    q.PostSetPose(nullptr, NxMat34{});
    q.PostKeepSpeedZ(nullptr, {10, 0, 0});
    q.PostKeepSpeedX(nullptr, {10, 0, 0});
    q.PostSetPosition(nullptr, {1, 0, 0});
    q.PostTeleport(nullptr);
    q.PostQuake(nullptr, 100);
    q.PostFreezeActor(nullptr);
    q.PostMultiball(nullptr, {0, 0, 0});
    q.PostReleaseJoint(nullptr);
    q.PostUntrack(nullptr);
    q.Process();
    EXPECT_EQ(q.PendingCount(), 0u);
}

// The command visits the destinations in turn, so the second one decides the final place. Only x
// and z are taken over: the body keeps its height of 3 although both destinations lie at 0. Each
// visit plays the sound once.
TEST_F(CommandTest, TeleportEndsAtTheLastDestinationAndSoundsForEach)
{
    Make(R"(<Object type="teleportdest"><Shapes><box dimensions="1 1 1"/></Shapes></Object>)", {5, 0, 6});
    Make(R"(<Object type="teleportdest"><Shapes><box dimensions="1 1 1"/></Shapes></Object>)", {-7, 0, 2});
    NxActor* body = Body({0, 3, 0});
    g_commandQueue.PostTeleport(body);
    g_commandQueue.Process();
    ExpectNear(body->getGlobalPosition(), {-7, 3, 2});
    EXPECT_EQ(g_recorded.sounds, (std::vector<std::string>{"teleport", "teleport"}));
}

TEST_F(CommandTest, QuakeLiftsTheBoardAndPutsItBackWhereItStood)
{
    // Time moves only where the test calls Advance, so each step falls at a known point of the
    // quake.
    qvx::ManualClock clock;
    NxActor* board = Body({1, -2, 3});
    // A kinematic body isn't moved by gravity or contacts, so any change of height comes from the
    // quake.
    board->raiseBodyFlag(NX_BF_KINEMATIC);
    g_commandQueue.PostQuake(board, 100);
    clock.Advance(40);
    g_commandQueue.Process();
    // Forty milliseconds in, the board stands 0.25 above its rest of -2.
    ExpectNear(board->getGlobalPosition(), {1, -1.75f, 3});
    // A second quake while the first shakes the board keeps the same rest.
    g_commandQueue.PostQuake(board, 100);
    // The second quake was posted at 40 ms and lasts until 140. This step at 110 ends the first
    // one, and the next at 130 still falls inside the second.
    clock.Advance(70);
    g_commandQueue.Process();
    clock.Advance(20);
    g_commandQueue.Process();
    // Still -1.75 and not -1.5: the lift is measured from the stored rest and doesn't add up.
    ExpectNear(board->getGlobalPosition(), {1, -1.75f, 3});
    clock.Advance(40);
    g_commandQueue.Process();
    // Had the second quake taken the lifted height for its rest, the board would stay at -1.75
    // here.
    ExpectNear(board->getGlobalPosition(), {1, -2, 3});
    EXPECT_EQ(g_commandQueue.PendingCount(), 0u);
}

TEST_F(CommandTest, WindBlowsAlternatelyAndEndsWithStillGravity)
{
    // The wind moves on by the frame step and not by the clock, so each Process call stands for
    // 0.1 s.
    g_gameEffectHooks.frameStep = [] { return DWORD{100}; };
    // The direction changes from one wind to the next: the first blows toward negative x, the
    // second toward positive.
    for (const float sign : {-1.0f, 1.0f}) {
        SCOPED_TRACE(sign);
        // Values unlike the normal gravity show two things: a blowing wind changes only x, and its
        // end sets the standard gravity instead of restoring what was there before.
        g_NxScene->setGravity(NxVec3{0, -5, 1});
        g_commandQueue.PostWind();
        g_commandQueue.Process();
        NxVec3 gravity;
        g_NxScene->getGravity(gravity);
        // Gravity along x follows 6 * sin(t), so the first step at t = 0.1 gives about 0.6.
        EXPECT_NEAR(gravity.x, sign * std::fabs(6 * std::sin(0.1f)), 1e-5f);
        EXPECT_FLOAT_EQ(gravity.y, -5);
        EXPECT_FLOAT_EQ(gravity.z, 1);
        int steps = 1;
        // The limit of 100 keeps a wind that doesn't end from hanging the test.
        while (g_commandQueue.PendingCount() > 0 && steps < 100) {
            g_commandQueue.Process();
            ++steps;
        }
        // After 31 steps t is 3.1, still below pi; the 32nd reaches 3.2 and ends the wind.
        EXPECT_EQ(steps, 32); // pi seconds of 0.1 s steps
        g_NxScene->getGravity(gravity);
        EXPECT_EQ(gravity.x, 0.0f);
        EXPECT_EQ(gravity.y, -9.8f);
        EXPECT_EQ(gravity.z, 0.0f);
    }
}

TEST_F(CommandTest, FogThickensHoldsWhileABallPlaysAndThins)
{
    IDirect3D8* d3d = nullptr;
    // Static so that the hook below, a lambda without captures, can return it.
    static IDirect3DDevice8* device = nullptr;
    ASSERT_EQ(qvxdevice::CreateDevice(qvxdevice::WindowedParams(32, 32), d3d, device), D3D_OK);
    g_objectHooks.device = [] { return device; };
    qvx::ManualClock clock;
    // A resting ball keeps the ball count above zero, which the hold needs in order to last.
    CBall* ball = Ball({0, 0.65f, 0}, {0, 0, 0});
    ASSERT_NE(ball, nullptr);

    g_commandQueue.PostFog();
    clock.Advance(500);
    g_commandQueue.Process();
    EXPECT_EQ(State(device, D3DRS_FOGENABLE), 1u);
    EXPECT_EQ(State(device, D3DRS_FOGCOLOR), 0x00FFFFFFu);
    EXPECT_EQ(State(device, D3DRS_FOGVERTEXMODE), static_cast<DWORD>(D3DFOG_LINEAR));
    // Halfway through the first second, the fog start is halfway from the fog end at 110 to its
    // nearest point at 30.
    EXPECT_NEAR(FloatState(device, D3DRS_FOGSTART), 70.0f, 1e-3f);
    EXPECT_FLOAT_EQ(FloatState(device, D3DRS_FOGEND), 110.0f);
    clock.Advance(600);
    g_commandQueue.Process(); // into the hold
    EXPECT_FLOAT_EQ(FloatState(device, D3DRS_FOGSTART), 30.0f);
    clock.Advance(4000);
    g_commandQueue.Process();
    // After 4000 ms more the hold is still waiting, because a ball is in play.
    ASSERT_EQ(PendingOfType(GameCommandType::FogHold).size(), 1u);

    // Every ball lost: the hold ends at once and the fog thins over a second.
    ClearScene();
    ASSERT_EQ(g_ballCount, 0);
    // This pass only swaps the hold for the thinning command, which counts its second from here.
    g_commandQueue.Process();
    ASSERT_EQ(PendingOfType(GameCommandType::FogOut).size(), 1u);
    clock.Advance(250);
    g_commandQueue.Process();
    // A quarter of the way back from 30 to 110: 30 + 80 * 0.25 = 50.
    EXPECT_NEAR(FloatState(device, D3DRS_FOGSTART), 50.0f, 1e-3f);
    EXPECT_EQ(State(device, D3DRS_FOGENABLE), 1u);
    // That makes 1050 ms of thinning, just past the full second, so the fog is switched off and
    // the command leaves the queue.
    clock.Advance(800);
    g_commandQueue.Process();
    EXPECT_EQ(State(device, D3DRS_FOGENABLE), 0u);
    EXPECT_EQ(g_commandQueue.PendingCount(), 0u);

    // A queue reset between levels takes a running fog with it.
    g_commandQueue.PostFog();
    clock.Advance(100);
    g_commandQueue.Process();
    ASSERT_EQ(State(device, D3DRS_FOGENABLE), 1u);
    g_commandQueue.Reset();
    EXPECT_EQ(State(device, D3DRS_FOGENABLE), 0u);

    // The hook lets go of the device before it is released, so no later caller can fetch a dead
    // pointer.
    g_objectHooks.device = nullptr;
    device->Release();
    d3d->Release();
}

TEST_F(CommandTest, MultiballSendsTwoBallsAThirdOfATurnApartWithTheOldBallsState)
{
    CBall* old = Ball({0, 0.65f, 0}, {0, 0, 10});
    ASSERT_NE(old, nullptr);
    old->SetPowerful(true, 5000);
    g_commandQueue.PostMultiball(old->actor, {0, 0, 0});
    g_commandQueue.Process();
    const std::vector<CBall*> balls = Balls();
    ASSERT_EQ(balls.size(), 3u);
    // Turning {0, 0, 10} by 120 degrees either way gives about {8.66, 0, -5} and {-8.66, 0, -5}.
    // The old ball keeps its course, so the three directions are evenly spread.
    const float s = std::sin(120.0f * 3.1415927f / 180.0f);
    const float c = std::cos(120.0f * 3.1415927f / 180.0f);
    ExpectNear(old->actor->getLinearVelocity(), {0, 0, 10});
    ExpectNear(balls[1]->actor->getLinearVelocity(), {10 * s, 0, 10 * c});
    ExpectNear(balls[2]->actor->getLinearVelocity(), {-10 * s, 0, 10 * c});
    for (CBall* ball : {balls[1], balls[2]}) {
        EXPECT_TRUE(ball->HasFlag(GOF_POWERFUL));
        // The new balls get the same end time and not a fresh 5000, so splitting doesn't prolong
        // the mode.
        EXPECT_EQ(ball->powerfulUntil, old->powerfulUntil);
    }
    // Only a ball multiplies.
    NxActor* body = Body({0, 3, 0});
    // This actor has no game object behind it, so the command finds no ball to split and the count
    // stays at 3.
    g_commandQueue.PostMultiball(body, {0, 0, 0});
    g_commandQueue.Process();
    EXPECT_EQ(Balls().size(), 3u);
}

// The rows run in order on the same two balls. The common mode comes last because its check needs
// flags set by earlier rows to be cleared.
TEST_F(CommandTest, BallModesReachEveryBallWithTheirIcons)
{
    struct Row {
        std::int32_t mode;
        const char* name;
        // An empty list means the mode shows no icon, and the test then requires that none was
        // added.
        std::vector<std::string> added;
        bool (*check)(const CBall&);
    };
    const Row rows[] = {
        {1, "powerful", {"icons/powerful.png|BallState|20000"},
         [](const CBall& b) { return b.HasFlag(GOF_POWERFUL) && b.powerfulUntil == b.clock + 40000; }},
        {2, "big", {"icons/big.png|BallState|20000"},
         [](const CBall& b) { return b.HasFlag(GOF_BIG) && b.bigUntil == b.clock + 40000; }},
        {8, "small", {"icons/weak.png|BallState|20000"},
         [](const CBall& b) { return b.HasFlag(GOF_SMALL) && b.smallUntil == b.clock + 40000; }},
        {16, "explosive", {}, [](const CBall& b) { return b.HasFlag(GOF_EXPLOSIVE); }},
        {32, "rubber ends", {}, [](const CBall& b) { return !b.HasFlag(GOF_RUBBER); }},
        {128, "drunken", {"icons/drunken.png|Drunken|20000"},
         [](const CBall& b) { return b.HasFlag(GOF_DRUNKEN) && b.drunkenUntil == b.clock + 40000; }},
        {4, "common", {}, [](const CBall& b) { return !b.HasFlag(GOF_BIG | GOF_DRUNKEN | GOF_POWERFUL); }},
    };
    std::vector<CBall*> balls = {Ball({-3, 0.65f, 0}, {0, 0, 0}), Ball({3, 0.65f, 0}, {0, 0, 0})};
    // Unequal clocks show that each ball's end time counts from its own clock. Posted with 20000,
    // the bar gets 20000 and this ball ends at 777 + 40000 = 40777.
    balls[1]->clock = 777;
    // Rubber is set by hand so that the mode that ends it has something to clear.
    for (CBall* ball : balls)
        ball->flags |= GOF_RUBBER;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Only the added icons are cleared for each row; the removals pile up over the whole
        // table.
        g_recorded.added.clear();
        g_commandQueue.PostBallMode(row.mode, 20000);
        g_commandQueue.Process();
        EXPECT_EQ(g_recorded.added, row.added);
        for (CBall* ball : balls)
            EXPECT_TRUE(row.check(*ball));
    }
    // The common mode took both icons away: the ball-state one and the drunken one.
    EXPECT_EQ(g_ballStateBarItem, 0u);
    EXPECT_EQ(g_drunkenBarItem, 0u);
    // A lower bound, since powerful, big and small share one bar group and may have replaced each
    // other's icon before the last row.
    EXPECT_GE(g_recorded.removed.size(), 2u);
}

TEST_F(CommandTest, MultiballModePostsOneSplitPerLivingBall)
{
    Ball({-3, 0.65f, 0}, {0, 0, 10});
    // A dying ball is still in the scene but must not split.
    Ball({3, 0.65f, 0}, {0, 0, 10})->flags |= GOF_DYING;
    SetBallMode(kBallModeMultiball, 0);
    EXPECT_EQ(PendingOfType(GameCommandType::Multiball).size(), 1u);
    g_commandQueue.Process();
    // Two balls, one of them dying, plus the two new ones from the single split.
    EXPECT_EQ(Balls().size(), 4u);
}

// The speed field is separate from the actor's velocity: the expected 16.75 means that the first
// ball began at a speed of 15 although it moves at 10. The change is added to each ball's own
// value.
TEST_F(CommandTest, SpeedOfEveryBallChanges)
{
    CBall* a = Ball({-3, 0.65f, 0}, {0, 0, 10});
    CBall* b = Ball({3, 0.65f, 0}, {0, 0, 10});
    b->speed = 20;
    AddSpeedToAllBalls(1.75f);
    EXPECT_FLOAT_EQ(a->speed, 16.75f);
    EXPECT_FLOAT_EQ(b->speed, 21.75f);
}

TEST_F(CommandTest, ThunderboltsFallOnBricksThatStillHoldTheirPrize)
{
    Board();
    CBrick* dropped = Brick({-4, 0.5f, 5});
    // This brick still counts in g_brickCount but is no target, which leaves one brick to aim at
    // for two bolts.
    dropped->flags |= GOF_PRIZE_DROPPED;
    CBrick* brick = Brick({4, 0.5f, 5});
    ASSERT_EQ(g_brickCount, 2);
    auto bolts = [&] {
        std::vector<NxVec3> at;
        ForEachObject([&](CGrObject& o) {
            if (o.type == static_cast<std::int32_t>(ObjectType::Bullet))
                at.push_back(o.actor->getGlobalPosition());
        });
        return at;
    };
    // One brick to find: the first bolt falls on it, the second on a random point.
    StartThunderbolts(2);
    std::vector<NxVec3> at = bolts();
    ASSERT_EQ(at.size(), 2u);
    const NxVec3 centre = brick->actor->getCMassGlobalPosition();
    // An aimed bolt starts 30 above the brick's centre of mass.
    ExpectNear(at[0], centre + NxVec3{0, 30, 0});
    // Only the height of the second bolt is checked, because its x and z are random.
    EXPECT_FLOAT_EQ(at[1].y, 50.0f);

    // More bolts than bricks left: cut to the count.
    ClearScene();
    Brick({0, 0.5f, 5});
    StartThunderbolts(3);
    EXPECT_EQ(bolts().size(), 1u);

    // Between levels, none.
    ClearScene();
    Brick({0, 0.5f, 5});
    // Thunderbolts are posted through the queue here, since the transition may begin between
    // posting and running. With the hook answering true, the lone brick gets no bolt.
    g_gameEffectHooks.levelTransition = [] { return true; };
    g_commandQueue.PostThunderbolts();
    g_commandQueue.Process();
    EXPECT_TRUE(bolts().empty());
}

TEST_F(CommandTest, ExplosionEndsWhatItReachesByGroup)
{
    Board();
    // A fresh scene for each value of the last argument: 0 spares the metall object, 1 ends it as
    // well, and the near brick is ended both times.
    for (const int choice : {0, 1}) {
        SCOPED_TRACE(choice);
        CBrick* near = Brick({1, 0.5f, 0});
        // Nine units from the blast, well beyond its radius of 3.
        CBrick* far = Brick({9, 0.5f, 0});
        std::vector<CGrObject*> metall =
            Make(R"(<Object type="metall"><Shapes><box dimensions="2 1 0.2"/></Shapes></Object>)", {-1, 0.5f, 0});
        ASSERT_EQ(metall.size(), 1u);
        metall[0]->SetFrozen(true);
        Body({0, 0.5f, 1}); // no game object: skipped
        g_commandQueue.PostExplosion({0, 0.5f, 0}, 3, 0, choice);
        g_commandQueue.Process();
        // The objects are still there to be read after the pass: being ended shows as a flag, not
        // as a deleted object.
        EXPECT_TRUE(near->HasFlag(GOF_SCORED));
        EXPECT_FALSE(far->HasFlag(GOF_SCORED));
        EXPECT_EQ(metall[0]->HasFlag(GOF_SCORED), choice == 1);
        ClearSceneAndCommands();
        Board();
    }
}

TEST_F(CommandTest, HazardsComeInAtTheirPlaces)
{
    // The meteors' common flight direction, scaled to unit length: 100 + 900 + 100 = 1100.
    const NxVec3 d = NxVec3{-10, -30, 10} * (1.0f / std::sqrt(1100.0f));
    auto spawned = [&](ObjectType type) {
        std::vector<NxVec3> at;
        ForEachObject([&](CGrObject& o) {
            if (o.type == static_cast<std::int32_t>(type))
                at.push_back(o.actor->getGlobalPosition());
        });
        return at;
    };
    // The expected places are worked out by replaying the random numbers from the same seed. The
    // order of the draws must match the spawning code exactly, since one draw more or less would
    // shift every later value.
    qvx_srand(7);
    std::vector<NxVec3> want;
    for (int i = 0; i < 4; ++i) {
        const float a = static_cast<float>(qvx_rand() % 40 - 20);
        const float b = static_cast<float>(qvx_rand() % 35 - 10);
        // Each meteor starts further back than the one before: 40 to 69 units for the first, 160
        // to 189 for the fourth, so they arrive one after another.
        const float s = static_cast<float>(qvx_rand() % 30 + 40 + 40 * i);
        // Going back from the target against the flight direction means that a meteor flying along
        // d reaches height 0 at {a, 0, b}.
        want.push_back(NxVec3{a, 0, b} - d * s);
        qvx_rand(); // the new object's clock
    }
    qvx_srand(7);
    g_commandQueue.PostMeteors();
    g_commandQueue.Process();
    const std::vector<NxVec3> meteors = spawned(ObjectType::Bullet);
    ASSERT_EQ(meteors.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        ExpectNear(meteors[i], want[i], 1e-3f);
    ClearSceneAndCommands();

    // Only the first draw after seeding is replayed, giving a z from -10 to 13, so the dinamitnik
    // must be the first to draw after the second seeding.
    qvx_srand(3);
    const float z = static_cast<float>(qvx_rand() % 24 - 10);
    qvx_srand(3);
    g_commandQueue.PostDinamitnik();
    g_commandQueue.Process();
    g_commandQueue.PostLazernik();
    g_commandQueue.Process();
    ASSERT_EQ(spawned(ObjectType::Lazernik).size(), 1u);
    ExpectNear(spawned(ObjectType::Lazernik)[0], {40, 8, 22});
    ASSERT_EQ(spawned(ObjectType::Dinamitnik).size(), 1u);
    ExpectNear(spawned(ObjectType::Dinamitnik)[0], {-40, 12, z});

    // The ula starts ahead of the bat and moves off diagonally; without a bat, none.
    g_commandQueue.PostUla();
    g_commandQueue.Process();
    // The command finishes without a bat and isn't kept for one that comes later.
    EXPECT_TRUE(spawned(ObjectType::Ula).empty());
    CBat* bat = BatInPlay();
    ASSERT_NE(bat, nullptr);
    g_commandQueue.PostUla();
    g_commandQueue.Process();
    ASSERT_EQ(spawned(ObjectType::Ula).size(), 1u);
    ExpectNear(spawned(ObjectType::Ula)[0], bat->GetPosition() + NxVec3{0, 0, 5});
    ForEachObject([&](CGrObject& o) {
        if (o.type == static_cast<std::int32_t>(ObjectType::Ula))
            ExpectNear(o.actor->getLinearVelocity(), {1, 0, -1});
    });

    g_commandQueue.PostGranata();
    g_commandQueue.Process();
    std::vector<float> heights;
    for (const NxVec3& p : spawned(ObjectType::Granata))
        heights.push_back(p.y);
    // Four in a column, 20 apart. The comparison also fixes the order in which they were spawned.
    EXPECT_EQ(heights, (std::vector<float>{30, 50, 70, 90}));
}

TEST_F(CommandTest, VideoModeLeavesNothingQueuedForTheClearedScene)
{
    // Static for the capture-free hooks, and therefore cleared by hand on the next line.
    static std::vector<std::string> calls;
    calls.clear();
    g_gameEffectHooks.setLoading = [](bool on) { calls.push_back(on ? "loading" : "loaded"); };
    g_gameEffectHooks.resetDevice = [](std::int32_t mode, bool full) {
        calls.push_back("reset " + std::to_string(mode) + (full ? " full" : " windowed"));
    };
    NxActor* body = Body({0, 3, 0});
    g_commandQueue.PostSpawnObjectFile({0, 5, 0}, "Data/Objects/Prizes/life.xml", 5000);
    g_commandQueue.Process(); // carried
    g_commandQueue.PostLinearVelocity(body, {1, 0, 0});
    g_commandQueue.PostVideoModeChange(3, 1); // runs first: the velocity's actor is gone by then
    g_commandQueue.Process();
    // The loading state must surround the device reset, and the 1 posted with the mode asks for
    // full screen.
    EXPECT_EQ(calls, (std::vector<std::string>{"loading", "reset 3 full", "loaded"}));
    // The carried spawn and the queued velocity both have to go: one would add an object to the
    // cleared scene, the other would write to a released actor.
    EXPECT_EQ(g_commandQueue.PendingCount(), 0u);
    EXPECT_EQ(ActorCount(), 0u);
}

TEST_F(CommandTest, AJointReleasedMeanwhileNeverReleasesANewerOne)
{
    NxActor* a = Body({0, 3, 0});
    NxActor* b = Body({2, 3, 0});
    NxFixedJointDesc desc;
    desc.actor[0] = a;
    desc.actor[1] = b;
    NxJoint* first = g_NxScene->createJoint(desc);
    ASSERT_NE(first, nullptr);
    // The command is kept to look inside it while it is still queued, before Process runs it.
    CGameCommand* release = g_commandQueue.PostReleaseJoint(first);
    g_NxScene->releaseJoint(*first);
    NxJoint* second = g_NxScene->createJoint(desc); // may take the freed address
    ASSERT_NE(second, nullptr);
    // The queue must drop its pointer when the joint is released. Comparing addresses later
    // wouldn't help, because the second joint may have the first one's address.
    EXPECT_EQ(release->joint, nullptr);
    g_commandQueue.Process();
    // getNextJoint goes on from wherever the last walk stopped, so the walk is restarted to get
    // the scene's first joint.
    g_NxScene->resetJointIterator();
    EXPECT_EQ(g_NxScene->getNextJoint(), second);
}
