// The level devices and the temporary aids: what a ball or a shot touching
// each does, how many uses a device has, the sounds, the animations that
// block a second trigger, the aids' lifetimes, bar items and the wall flag.
#include "world/objects/LevelDevices.h"

#include "DeviceTestKit.h"
#include "platform/physics/NxActor.h"
#include "platform/physics/NxShape.h"
#include "world/levels/LevelList.h"
#include "world/objects/PrizeDrops.h"

namespace {

// Fake clock in milliseconds behind the frameTime hook. It only moves forward and is not reset
// between tests.
std::uint32_t g_now = 100000;

class LevelDeviceTest : public DeviceSceneTest {
protected:
    void SetUp() override
    {
        DeviceSceneTest::SetUp();
        // Ten seconds pass before each test, so the gap after a prize dropped in an earlier test
        // is over.
        g_now += 10000;
        g_objectHooks.frameTime = [] { return static_cast<DWORD>(g_now); };
        g_prizeTable.clear();
        CPrizeTableEntry row;
        // One row from 0 to 5000 leaves a single possible prize, so the random choice cannot
        // change a result.
        row.rangeStart = 0;
        row.rangeEnd = 5000;
        row.path = "Data/Objects/Prizes/life.xml";
        g_prizeTable.push_back(row);
    }
    void TearDown() override
    {
        g_prizeTable.clear();
        DeviceSceneTest::TearDown();
    }
};

// The one thing a touch may cause. The test checks the listed effects in each case, so naming one
// also demands that the others stay away.
enum class Effect { None, Kernel, Prize, RemovesToucher, RemovesDevice, Drunken, Explosive, Flips };

struct TouchCase {
    const char* keyword;
    ObjectType toucher;
    const char* sound; // "" for none
    Effect effect;
};

// Ball and bullet often differ on the same device. Metall, pregrada and pinball swallow bullets
// but let the ball live, a generator ignores bullets, and a wall goes when the ball touches it but
// not when a bullet does.
const TouchCase kTouches[] = {
    {"cannon", ObjectType::Ball, "brick_cannon_shoot", Effect::Kernel},
    {"cannon", ObjectType::Bullet, "brick_cannon_shoot", Effect::Kernel},
    {"generatorgood", ObjectType::Ball, "hit", Effect::Prize},
    {"generatorbad", ObjectType::Ball, "hit", Effect::Prize},
    {"generatorgood", ObjectType::Bullet, "", Effect::None},
    {"spring", ObjectType::Ball, "", Effect::Drunken},
    {"volcano", ObjectType::Ball, "hit", Effect::Explosive},
    {"metall", ObjectType::Bullet, "hit", Effect::RemovesToucher},
    {"metall", ObjectType::Ball, "hit", Effect::None},
    {"wall", ObjectType::Ball, "", Effect::RemovesDevice},
    {"wall", ObjectType::Bullet, "", Effect::None},
    {"pregrada", ObjectType::Bullet, "hit", Effect::RemovesToucher},
    {"pregrada", ObjectType::Ball, "hit", Effect::None},
    {"pinball", ObjectType::Bullet, "hit", Effect::RemovesToucher},
    {"pinball", ObjectType::Ball, "hit", Effect::Flips},
    {"teleportdest", ObjectType::Ball, "", Effect::None},
};

TEST_F(LevelDeviceTest, EachDeviceAnswersATouchByItsKind)
{
    for (const TouchCase& c : kTouches) {
        SCOPED_TRACE(std::string(c.keyword) + (c.toucher == ObjectType::Ball ? " / ball" : " / bullet"));
        // Commands and sounds from the case before would spoil the counts, and the clock step
        // below it lets a second generator drop its prize.
        ClearSceneAndCommands();
        Recorded().sounds.clear();
        g_now += 10000;
        CGrObject* device = Made(c.keyword);
        ASSERT_NE(device, nullptr);
        CGrObject* toucher = Toucher(c.toucher);
        // The contact is reported by hand, with no simulation step, so the queue holds only what
        // this touch posted.
        device->OnContact(toucher->actor, NX_NOTIFY_ON_START_TOUCH);

        if (*c.sound) {
            EXPECT_EQ(Played(c.sound), 1);
        } else {
            EXPECT_TRUE(Recorded().sounds.empty());
        }
        const CGameCommand* spawn = First(GameCommandType::SpawnObjectFileAtPose);
        // The cannon's shot is spawned at a pose and a prize without one. The two command types
        // tell them apart.
        EXPECT_EQ(spawn != nullptr, c.effect == Effect::Kernel);
        if (spawn) {
            EXPECT_EQ(spawn->path, "Data/Objects/Interactive/Yadro.xml");
        }
        const CGameCommand* prize = First(GameCommandType::SpawnObjectFile);
        EXPECT_EQ(prize != nullptr, c.effect == Effect::Prize);
        EXPECT_EQ(Count(GameCommandType::RemoveActor, toucher->actor), c.effect == Effect::RemovesToucher ? 1 : 0);
        EXPECT_EQ(Count(GameCommandType::RemoveActor, device->actor), c.effect == Effect::RemovesDevice ? 1 : 0);
        EXPECT_EQ(toucher->HasFlag(GOF_DRUNKEN), c.effect == Effect::Drunken);
        EXPECT_EQ(toucher->HasFlag(GOF_EXPLOSIVE), c.effect == Effect::Explosive);
        // The cast is valid only for a pinball, so the flip is checked for that keyword alone.
        if (std::string(c.keyword) == "pinball") {
            EXPECT_EQ(static_cast<CPinball*>(device)->flipping != 0, c.effect == Effect::Flips);
        }
    }
}

// kDeviceAnimating is the lock: while it is set a second touch fires nothing.
TEST_F(LevelDeviceTest, ACannonFiresOncePerAnimation)
{
    CGrObject* cannon = Made("cannon");
    CGrObject* ball = Toucher(ObjectType::Ball);
    cannon->OnContact(ball->actor, NX_NOTIFY_ON_START_TOUCH);
    cannon->OnContact(ball->actor, NX_NOTIFY_ON_START_TOUCH);
    EXPECT_EQ(Count(GameCommandType::SpawnObjectFileAtPose), 1);
    // Without a model the animation is over once any time is drawn.
    cannon->Render(17, 1.7f);
    // Render moves the animation on and the flag is checked after Update, so a cannon needs both
    // calls before it can fire again.
    cannon->Update(17, 1.7f);
    EXPECT_FALSE(cannon->HasFlag(kDeviceAnimating));
    cannon->OnContact(ball->actor, NX_NOTIFY_ON_START_TOUCH);
    EXPECT_EQ(Count(GameCommandType::SpawnObjectFileAtPose), 2);
}

TEST_F(LevelDeviceTest, AGeneratorThatDropsNothingSpendsNoUse)
{
    auto* generator = Made<CGeneratorGood>("generatorgood");
    CGrObject* ball = Toucher(ObjectType::Ball);
    generator->OnContact(ball->actor, NX_NOTIFY_ON_START_TOUCH);
    ASSERT_EQ(generator->usesLeft, 4);
    // Within the gap after a prize nothing drops.
    generator->flags &= ~kDeviceAnimating;
    // The flag was cleared by hand, so finding it still clear afterwards shows that a refused
    // touch starts no animation either.
    generator->OnContact(ball->actor, NX_NOTIFY_ON_START_TOUCH);
    EXPECT_EQ(generator->usesLeft, 4);
    EXPECT_FALSE(generator->HasFlag(kDeviceAnimating));
    for (int use = 2; use <= 6; ++use) {
        // Four seconds take each touch past the gap. Four uses remain after the first, so touches
        // 2 to 5 spend them and the sixth starts the shrinking.
        g_now += 4000;
        generator->OnContact(ball->actor, NX_NOTIFY_ON_START_TOUCH);
        EXPECT_EQ(generator->HasFlag(GOF_SHRINKING), use == 6) << "use " << use;
    }
}

TEST_F(LevelDeviceTest, SpringAndVolcanoShrinkAtTheTenthTouch)
{
    for (const char* keyword : {"spring", "volcano"}) {
        SCOPED_TRACE(keyword);
        CGrObject* device = Made(keyword);
        CGrObject* ball = Toucher(ObjectType::Ball);
        // Neither the clock nor the animation moves between touches, so all ten count even when
        // they come at once.
        for (int touch = 1; touch <= 10; ++touch) {
            device->OnContact(ball->actor, NX_NOTIFY_ON_START_TOUCH);
            EXPECT_EQ(device->HasFlag(GOF_SHRINKING), touch == 10) << "touch " << touch;
        }
        // Their deaths do nothing: an explosion does not take them.
        device->Die();
        EXPECT_EQ(Count(GameCommandType::RemoveActor, device->actor), 0);
    }
}

// A trigger shape reports what enters it without pushing back, so the ball can pass into the
// entrance. Here SetFrozen(true) is what switches the shape over.
TEST_F(LevelDeviceTest, ATeleportEntranceIsATriggerOnceSet)
{
    CGrObject* entrance = Made("teleportsrc");
    entrance->SetFrozen(true);
    EXPECT_TRUE(entrance->actor->getShapes()[0]->isTrigger());
}

TEST_F(LevelDeviceTest, WallActiveHoldsWhileAnyWallStands)
{
    CGrObject* first = Made("wall");
    CGrObject* second = Made("wall", {0, 1, 5});
    EXPECT_TRUE(Recorded().wallActive);
    EXPECT_EQ(Recorded().barItems, (std::vector<std::string>{"Wall", "Wall"}));
    // Deleted directly and not through the queue, since it is the wall's destructor that lowers
    // the live count and takes the bar item off. The flag falls only when the count reaches 0.
    delete first;
    EXPECT_TRUE(Recorded().wallActive);
    EXPECT_EQ(CWall::LiveCount(), 1);
    delete second;
    EXPECT_FALSE(Recorded().wallActive);
    EXPECT_EQ(Recorded().barRemovals, 2);
}

// The greatest age in milliseconds at which the aid still stands; one more removes it. The wall
// outlives its full 30000, while the other two go on reaching 10000 and 15000.
struct LifetimeCase {
    const char* keyword;
    std::uint32_t lastKeptMs;
};

TEST_F(LevelDeviceTest, AidsLeaveAfterTheirLifetimesWhetherDrawnOrNot)
{
    for (const LifetimeCase& c : {LifetimeCase{"wall", 30000}, LifetimeCase{"pregrada", 9999},
                                  LifetimeCase{"pinball", 14999}}) {
        SCOPED_TRACE(c.keyword);
        CGrObject* aid = Made(c.keyword);
        // Only Update is called, so age must be counted there and not in Render, or an aid out of
        // view would never leave.
        aid->Update(c.lastKeptMs, 0.0f);
        EXPECT_EQ(Count(GameCommandType::RemoveActor, aid->actor), 0);
        aid->Update(1, 0.0f);
        EXPECT_EQ(Count(GameCommandType::RemoveActor, aid->actor), 1);
    }
}

TEST_F(LevelDeviceTest, EverySecondPinballAddsTheBarItem)
{
    // The toggle is a global that survives from test to test, so it is put in a known state first.
    // Two pinballs then give one bar item.
    g_pinballItemToggle = false;
    Made("pinball");
    Made("pinball", {5, 1, 0});
    EXPECT_EQ(Recorded().barItems, (std::vector<std::string>{"Pinball"}));
}

// Thawing normally hands an object back to physics. These aids drop the frozen flag but stay
// kinematic, so a hit cannot push them away.
TEST_F(LevelDeviceTest, AidsNeverMoveByPhysicsFrozenOrNot)
{
    for (const char* keyword : {"wall", "pregrada", "pinball"}) {
        CGrObject* aid = Made(keyword);
        aid->SetFrozen(false);
        EXPECT_TRUE(aid->actor->readBodyFlag(NX_BF_KINEMATIC)) << keyword;
        EXPECT_FALSE(aid->HasFlag(GOF_FROZEN)) << keyword;
    }
}

// Maps the barrier's age to a place in its animation. While it rises the clock equals the age (300
// gives 300), in the middle it holds at 560, and near the end it runs on to 1023.
TEST_F(LevelDeviceTest, TheBarrierRisesHoldsAndLowers)
{
    struct Point {
        std::uint32_t t;
        std::uint32_t clock;
        DWORD drawMs;
    };
    for (const Point& p : {Point{300, 300, 17}, Point{5000, 560, 0}, Point{9500, 940, 17}, Point{9990, 1023, 17}}) {
        // Preset to 99 so that a call which leaves the output unwritten is noticed. During the
        // hold it must be 0, which keeps the model still; otherwise the frame's 17 ms pass
        // through.
        DWORD drawMs = 99;
        EXPECT_EQ(CPregrada::AnimationClock(p.t, 17, &drawMs), p.clock) << p.t;
        EXPECT_EQ(drawMs, p.drawMs) << p.t;
    }
}

TEST_F(LevelDeviceTest, APinballFlipLastsSixHundredMilliseconds)
{
    auto* flipper = Made<CPinball>("pinball");
    flipper->OnContact(Toucher(ObjectType::Ball)->actor, NX_NOTIFY_ON_START_TOUCH);
    // 35 frames of 17 ms make 595 ms, just short of 600, so the flip is still running.
    for (int i = 0; i < 35; ++i)
        flipper->Render(17, 1.7f);
    EXPECT_NE(flipper->flipping, 0);
    // The 36th frame reaches 612 ms. That ends the flip and sets the clock back to 0, ready for
    // the next one.
    flipper->Render(17, 1.7f);
    EXPECT_EQ(flipper->flipping, 0);
    EXPECT_EQ(flipper->clock, 0u);
}

} // namespace
