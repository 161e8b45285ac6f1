// The brick family in the game's scene: the hit table hitter by hitter, the
// texture frames, the death timer and its die-now state, the explosion types
// that concern bricks, lights, swing, the special bricks, and the records
// that only some members keep.
#include "world/objects/CBrick.h"

#include "GameSceneFixture.h"
#include "platform/runtime/BinaryIO.h"
#include "platform/runtime/Random.h"
#include "world/levels/CMaterial.h"
#include "world/objects/CBall.h"
#include "world/objects/CBat.h"
#include "world/objects/ObjectFactory.h"
#include "world/objects/ObjectHooks.h"
#include "world/objects/SceneGlobals.h"
#include "support/physics/ShapeActor.h"

#include <tinyxml.h>

namespace {

std::vector<std::string> g_sounds;
std::vector<std::string> g_effects;
// Filled by startParticles only, not by attached effects, so its indices match those of g_effects
// only while no attached effect has started.
std::vector<NxVec3> g_effectPoints;
bool g_mirror = false;
int g_trackStops = 0;

// Records sounds, effects and track stops through the object hooks and delivers contacts by hand,
// so a test decides which object touches a brick, how often and in what order. What a brick asks
// for is read from g_commandQueue, which stays unprocessed unless a test runs it.
class BrickTest : public GameSceneTest {
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // A fixed seed, so that random choices come out the same in each run.
        qvx_srand(11);
        g_sounds.clear();
        g_effects.clear();
        g_effectPoints.clear();
        // Also read by the shadowCasterMirrorMode hook, so a test can switch the mirror pass on by
        // assigning it.
        g_mirror = false;
        g_trackStops = 0;
        g_objectHooks = ObjectHooks{};
        g_objectHooks.playSound = [](const char* name, int, bool) -> DWORD {
            g_sounds.emplace_back(name);
            return 1;
        };
        g_objectHooks.startAttachedParticles = [](const char* name, void (*)(float*, float*, void*),
                                                  void*) -> kxParticleInstanceDX* {
            g_effects.emplace_back(name);
            return nullptr;
        };
        g_objectHooks.startParticles = [](const char* name, const float at[3]) -> kxParticleInstanceDX* {
            g_effects.emplace_back(name);
            g_effectPoints.push_back(NxVec3{at[0], at[1], at[2]});
            return nullptr;
        };
        g_objectHooks.shadowCasterMirrorMode = [] { return g_mirror; };
        g_objectHooks.stopTracks = [] { ++g_trackStops; };
        material.name = "testbrick";
        // The brick takes its energy and frame from the material when it is set, so a test changes
        // these values before it calls Brick or Made.
        material.brickEnergy = 3;
        material.exploseDelay = 250;
        material.exploseType = 0;
        material.hitSound = "hit";
        material.deadSound = "dead";
        material.dropSound = "drop";
    }
    void TearDown() override
    {
        // The bricks hold a pointer to the fixture's material and call the hooks, so they go while
        // both are still in place.
        ClearSceneAndCommands();
        g_objectHooks = ObjectHooks{};
        GameSceneTest::TearDown();
    }

    // An actor with one box, in group 2 for bricks; hitters pass 0.
    NxActor* BoxActor(const NxVec3& at, NxU16 group = 2)
    {
        NxBoxShapeDesc shape;
        shape.dimensions = NxVec3{1, 0.5f, 0.5f};
        shape.group = group;
        NxActor* actor = qvxphysics::CreateShapeActor(*g_NxScene, shape, at, true, nullptr, group);
        EXPECT_NE(actor, nullptr);
        return actor;
    }
    // Goes through the object factory. The cast is unchecked, so T must be the class which the
    // factory makes for the keyword. Without a material the object is left as created.
    template <class T = CBrick>
    T* Made(const char* keyword, const NxVec3& at = {0, 1, 0}, CMaterial* with = nullptr)
    {
        CGrObject* object = CreateObject(keyword, BoxActor(at));
        EXPECT_NE(object, nullptr);
        if (with)
            object->SetMaterial(with);
        return static_cast<T*>(object);
    }
    CBrick* Brick(const NxVec3& at = {0, 1, 0}) { return Made("brick", at, &material); }
    // A hitter of a type: a ball with mode flags, a bullet of a bullet type.
    CGrObject* Hitter(ObjectType kind, std::uint32_t ballFlags = 0, std::int32_t bulletType = 1)
    {
        // Balls, bullets and comets need their real classes, since the brick looks at a ball's
        // mode flags and a bullet's type. For the others the object type alone is enough.
        CGrObject* object = nullptr;
        switch (kind) {
        case ObjectType::Ball:
            object = new CBall;
            break;
        case ObjectType::Bullet: {
            auto* bullet = new CBullet;
            bullet->bulletType = bulletType;
            object = bullet;
            break;
        }
        case ObjectType::Kometa:
            object = new CKometa;
            break;
        default:
            object = new CGrObject(kind);
            break;
        }
        object->flags |= ballFlags;
        // Ten units to the side of the usual brick position, so that the boxes do not overlap; the
        // contact comes from Touch.
        object->AttachActor(BoxActor({10, 1, 0}, 0));
        return object;
    }
    // Calls the handler directly, as the physics report would, without a simulation step.
    static void Touch(CBrick& brick, CGrObject& hitter, NxU32 events = NX_NOTIFY_ON_START_TOUCH)
    {
        brick.OnContact(hitter.actor, events);
    }
    static int Count(GameCommandType type)
    {
        int n = 0;
        for (const CGameCommand* c : g_commandQueue.Pending())
            n += c->type == type;
        return n;
    }
    // The command still belongs to the queue: read it before the queue is processed. Null if none
    // of the type is pending.
    static const CGameCommand* First(GameCommandType type)
    {
        for (const CGameCommand* c : g_commandQueue.Pending())
            if (c->type == type)
                return c;
        return nullptr;
    }

    // Shared by the bricks of a test, so a change made here after a brick exists is seen by that
    // brick too.
    CMaterial material;
};

// How a brick goes after the touches: not at all, when the material's delay of 250 ms has run, or
// at its next update.
enum class Death { None, Delayed, Instant };

// One row of the hit table. The first energy is set on the brick before the touches; the second is
// the one expected after them, together with the sounds in order.
struct HitCase {
    const char* name;
    ObjectType hitter;
    std::uint32_t ballFlags;
    std::int32_t bulletType;
    int touches;
    std::int32_t startEnergy;
    std::int32_t energy;
    Death death;
    std::vector<std::string> sounds;
};

class BrickHitTable : public BrickTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(BrickHitTable, EnergySoundAndDeathByHitter)
{
    const HitCase& c = GetParam();
    CBrick* brick = Brick();
    // Replaces the 3 points from the material, so a row can begin at the last point or at zero.
    brick->energy = c.startEnergy;
    CGrObject* hitter = c.hitter == ObjectType::Brick ? Brick({10, 1, 0}) : Hitter(c.hitter, c.ballFlags, c.bulletType);
    for (int i = 0; i < c.touches; ++i)
        Touch(*brick, *hitter);
    EXPECT_EQ(brick->energy, c.energy);
    EXPECT_EQ(g_sounds, c.sounds);
    switch (c.death) {
    case Death::None:
        EXPECT_FALSE(brick->dieNow);
        EXPECT_EQ(brick->deathTimer, 0);
        // A whole second, four times the material's delay, passes without a death.
        brick->Update(1000, 100);
        EXPECT_FALSE(g_commandQueue.IsExclusive(brick->actor));
        break;
    case Death::Delayed:
        EXPECT_FALSE(brick->dieNow);
        EXPECT_EQ(brick->deathTimer, 250);
        // Leaves 250 - 200 = 50 ms on the timer; the 100 ms that follow use it up. Dying shows as
        // an exclusive command for the actor in the queue.
        brick->Update(200, 20);
        EXPECT_FALSE(g_commandQueue.IsExclusive(brick->actor)) << "the material's delay runs";
        brick->Update(100, 10);
        EXPECT_TRUE(g_commandQueue.IsExclusive(brick->actor));
        break;
    case Death::Instant:
        EXPECT_TRUE(brick->dieNow);
        // One millisecond is enough, since dieNow does not wait for the timer.
        brick->Update(1, 0.1f);
        EXPECT_TRUE(g_commandQueue.IsExclusive(brick->actor)) << "dies at its next update";
        break;
    }
}

using S = std::vector<std::string>;
// The columns after the type are ball flags, bullet type, touches, energy before and energy after.
// A small ball takes a point at every second touch, so three touches turn 3 into 2. A normal ball
// stops at 0, while bullet type 1 goes from 0 to -1. Big and explosive balls take all the energy
// but leave the delay, whereas a powerful ball, a comet and bullet types 2 to 5 kill at the next
// update. Bullet type 7 only sounds, and another brick or a prize does nothing.
INSTANTIATE_TEST_SUITE_P(
    Hitters, BrickHitTable,
    ::testing::Values(
        HitCase{"NormalBall", ObjectType::Ball, 0, 0, 1, 3, 2, Death::None, S{"hit"}},
        HitCase{"NormalBallLastPoint", ObjectType::Ball, 0, 0, 1, 1, 0, Death::Delayed, S{"dead"}},
        HitCase{"NormalBallNeverBelowZero", ObjectType::Ball, 0, 0, 2, 1, 0, Death::Delayed, S{"dead", "dead"}},
        HitCase{"SmallBallFirstTouch", ObjectType::Ball, GOF_SMALL, 0, 1, 3, 3, Death::None, S{"hit"}},
        HitCase{"SmallBallSecondTouch", ObjectType::Ball, GOF_SMALL, 0, 2, 3, 2, Death::None, S{"hit", "hit"}},
        HitCase{"SmallBallThirdTouch", ObjectType::Ball, GOF_SMALL, 0, 3, 3, 2, Death::None, S{"hit", "hit", "hit"}},
        HitCase{"BigBall", ObjectType::Ball, GOF_BIG, 0, 1, 3, 0, Death::Delayed, S{"dead"}},
        HitCase{"ExplosiveBall", ObjectType::Ball, GOF_EXPLOSIVE, 0, 1, 3, 0, Death::Delayed, S{"dead"}},
        HitCase{"PowerfulBall", ObjectType::Ball, GOF_POWERFUL, 0, 1, 3, 0, Death::Instant, S{"dead"}},
        HitCase{"Comet", ObjectType::Kometa, 0, 0, 1, 3, 0, Death::Instant, S{"dead"}},
        HitCase{"Bullet1", ObjectType::Bullet, 0, 1, 1, 3, 2, Death::None, S{"hit"}},
        HitCase{"Bullet1GoesNegative", ObjectType::Bullet, 0, 1, 1, 0, -1, Death::Delayed, S{"dead"}},
        HitCase{"Bullet2", ObjectType::Bullet, 0, 2, 1, 3, 0, Death::Instant, S{"dead"}},
        HitCase{"Bullet3", ObjectType::Bullet, 0, 3, 1, 3, 0, Death::Instant, S{"dead"}},
        HitCase{"Bullet4", ObjectType::Bullet, 0, 4, 1, 3, 0, Death::Instant, S{"dead"}},
        HitCase{"Bullet5", ObjectType::Bullet, 0, 5, 1, 3, 0, Death::Instant, S{"dead"}},
        HitCase{"Bullet7", ObjectType::Bullet, 0, 7, 1, 3, 3, Death::None, S{"hit"}},
        HitCase{"OtherBrick", ObjectType::Brick, 0, 0, 1, 3, 3, Death::None, S{}},
        HitCase{"Prize", ObjectType::Prize, 0, 0, 1, 3, 3, Death::None, S{}}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

TEST_F(BrickTest, OnlyTheStartOfATouchCountsAndTheBoardOnlySoundsAHardLanding)
{
    CBrick* brick = Brick();
    CGrObject* ball = Hitter(ObjectType::Ball);
    Touch(*brick, *ball, NX_NOTIFY_ON_END_TOUCH);
    EXPECT_EQ(brick->energy, 3);
    CGrObject* board = Hitter(ObjectType::Board);
    // Falling at 4 is silent and at 6 plays the drop sound, so the limit lies between the two.
    // Neither landing costs energy.
    brick->actor->setLinearVelocity(NxVec3{0, -4, 0});
    Touch(*brick, *board);
    EXPECT_TRUE(g_sounds.empty());
    brick->actor->setLinearVelocity(NxVec3{0, -6, 0});
    Touch(*brick, *board);
    EXPECT_EQ(g_sounds, S{"drop"});
    EXPECT_EQ(brick->energy, 3);
}

TEST_F(BrickTest, EnergyFramesFollowTheHits)
{
    // With this type the frame is the energy less one and never below 0: energy 3 shows frame 2,
    // and the four hits give 1, 0, 0, 0.
    material.brickType = 4;
    CBrick* brick = Brick();
    EXPECT_EQ(brick->energy, 3);
    EXPECT_EQ(brick->textureFrame, 2);
    CGrObject* ball = Hitter(ObjectType::Ball);
    std::vector<int> frames;
    for (int i = 0; i < 4; ++i) {
        Touch(*brick, *ball);
        frames.push_back(brick->textureFrame);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 0, 0, 0}));
}

TEST_F(BrickTest, HitAnimationRunsOverTheTexturesAndStopsAtFrameZero)
{
    material.brickType = 3;
    // One frame lasts 100 ms, so each update below moves the animation on by one.
    material.animTime = 100;
    material.textureNames = {"a", "b", "c", "d"};
    CBrick* brick = Brick();
    Touch(*brick, *Hitter(ObjectType::Ball));
    EXPECT_TRUE(brick->HasFlag(GOF_TEXTURE_ANIM));
    std::vector<int> frames;
    for (int i = 0; i < 5; ++i) {
        brick->Update(100, 10);
        frames.push_back(brick->textureFrame);
    }
    // The fifth update ends the run: the frame returns to 0 and the flag is cleared, so later
    // updates do not start it again.
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 0}));
    EXPECT_FALSE(brick->HasFlag(GOF_TEXTURE_ANIM));

    // An animation time of 0 in the data runs a frame a millisecond instead of dividing by zero.
    material.animTime = 0;
    // The first hit left 2 of the 3 points, so the brick survives this one as well and the
    // animation starts anew. After 3 ms it is at frame 3; 5 ms more carry it past the end and back
    // to 0.
    Touch(*brick, *Hitter(ObjectType::Ball));
    brick->Update(3, 0.3f);
    EXPECT_EQ(brick->textureFrame, 3);
    brick->Update(5, 0.5f);
    EXPECT_EQ(brick->textureFrame, 0);
}

TEST_F(BrickTest, ExplosiveBallKillsAtTheNextUpdateWhicheverHandlerRunsFirst)
{
    // The touch alone would mean a delayed death, KillNow an instant one. In either order the
    // instant death must win, or the update of 1 ms would not be enough against the 250 ms.
    for (bool killFirst : {false, true}) {
        CBrick* brick = Brick();
        CGrObject* ball = Hitter(ObjectType::Ball, GOF_EXPLOSIVE);
        if (killFirst) {
            brick->KillNow();
            Touch(*brick, *ball);
        } else {
            Touch(*brick, *ball);
            brick->KillNow();
        }
        brick->Update(1, 0.1f);
        EXPECT_TRUE(g_commandQueue.IsExclusive(brick->actor)) << killFirst;
    }
}

TEST_F(BrickTest, DiesOnceDroppingItsPrizeOnce)
{
    // With this type the brick dies by posting a Shatter command, and it may post only one.
    material.exploseType = 6;
    CBrick* brick = Brick();
    brick->KillNow();
    brick->Update(17, 1.7f);
    EXPECT_TRUE(brick->HasFlag(GOF_PRIZE_DROPPED));
    EXPECT_TRUE(brick->HasFlag(GOF_SCORED));
    EXPECT_EQ(Count(GameCommandType::Shatter), 1);
    // A second death by either way finds the brick already dropped and scored, and must not post
    // another shatter.
    brick->Die();
    brick->KillNow();
    EXPECT_EQ(Count(GameCommandType::Shatter), 1);
    // The shatter runs at the end of the step and takes the brick with it;
    // a brick whose shatter is posted also goes at its next update.
    g_commandQueue.Process();
    EXPECT_TRUE(g_commandQueue.IsExclusive(brick->actor));
    brick->Update(17, 1.7f);
    // The update after the shatter does not add a second removal of the same actor.
    EXPECT_EQ(Count(GameCommandType::RemoveActor), 1);
}

TEST_F(BrickTest, ChipsFlyFromAShatteringBrickThatSurvivesAHit)
{
    material.exploseType = 6;
    CBrick* brick = Brick();
    // Leaves 2 of 3 points: the chips belong to a hit which the brick survives, not to its death.
    Touch(*brick, *Hitter(ObjectType::Ball));
    const CGameCommand* chips = First(GameCommandType::Chips);
    ASSERT_NE(chips, nullptr);
    EXPECT_EQ(chips->target, brick->actor);
    EXPECT_EQ(chips->param1, 1500);
}

TEST_F(BrickTest, SinkingBrickBubblesOnlyInTheMirror)
{
    material.exploseType = 3;
    // A new brick for each pass, because the first is already dying. The effects are cleared, so
    // each pass sees only its own.
    for (bool mirror : {false, true}) {
        g_mirror = mirror;
        g_effects.clear();
        CBrick* brick = Brick();
        brick->KillNow();
        brick->Update(17, 1.7f);
        EXPECT_TRUE(brick->HasFlag(GOF_DYING));
        // The group changes in the update that starts the sinking, while the actor itself is still
        // in the scene.
        EXPECT_EQ(brick->actor->getGroup(), kDyingGroup);
        EXPECT_EQ(g_effects, mirror ? S{"waterbubbles"} : S{}) << mirror;
    }
}

TEST_F(BrickTest, ShrinkingBrickStaysPutAndGoes)
{
    material.exploseType = 5;
    CBrick* brick = Brick();
    brick->KillNow();
    brick->Update(17, 1.7f);
    EXPECT_TRUE(brick->HasFlag(GOF_SHRINKING));
    // With its height frozen the brick cannot fall while it shrinks.
    EXPECT_TRUE(brick->actor->readBodyFlag(NX_BF_FROZEN_POS_Y));
    // At most 40 updates of 17 ms, 680 ms in all, for the scale to run out.
    for (int i = 0; i < 40 && !g_commandQueue.IsExclusive(brick->actor); ++i)
        brick->Update(17, 1.7f);
    EXPECT_TRUE(g_commandQueue.IsExclusive(brick->actor));
}

TEST_F(BrickTest, BrickWithoutMaterialDiesAndGoesWithoutSounds)
{
    // No material means no delay, no sounds and no textures; the touch, the update and the draw
    // all have to cope with that.
    CBrick* brick = Made("brick");
    Touch(*brick, *Hitter(ObjectType::Ball, GOF_POWERFUL));
    brick->Update(17, 1.7f);
    brick->Render(17, 0.17f);
    EXPECT_TRUE(g_sounds.empty());
    EXPECT_TRUE(g_commandQueue.IsExclusive(brick->actor));
}

TEST_F(BrickTest, EighthLightIsNotMade)
{
    TiXmlElement extra("Extra");
    extra.SetAttribute("light", 1);
    // The order is a, r, g, b, so blue is the 0.25 at the end. Alpha and red are both 1, and it is
    // blue that shows the order.
    extra.SetAttribute("Diffuse", "1 1 0.5 0.25");
    extra.SetAttribute("A0", "0.5");
    const int before = g_objectLightCount;
    std::vector<CBrick*> bricks;
    // Counts the lights that already exist, so that the last brick asks for the eighth whatever
    // the scene holds.
    for (int i = 0; i < 8 - before; ++i) {
        bricks.push_back(Brick({i * 3.0f, 1, 0}));
        bricks.back()->LoadExtra(&extra);
    }
    // All but the last brick. Attenuation2 is not in the element, so its 0.01 is the default.
    for (std::size_t i = 0; i + 1 < bricks.size(); ++i) {
        ASSERT_TRUE(bricks[i]->HasFlag(GOF_HAS_LIGHT));
        EXPECT_EQ(bricks[i]->light->Type, D3DLIGHT_POINT);
        EXPECT_FLOAT_EQ(bricks[i]->light->Attenuation0, 0.5f);
        EXPECT_FLOAT_EQ(bricks[i]->light->Attenuation2, 0.01f);
        EXPECT_FLOAT_EQ(bricks[i]->light->Diffuse.r, 1.0f);
        EXPECT_FLOAT_EQ(bricks[i]->light->Diffuse.a, 1.0f);
        EXPECT_FLOAT_EQ(bricks[i]->light->Diffuse.b, 0.25f);
    }
    EXPECT_FALSE(bricks.back()->HasFlag(GOF_HAS_LIGHT));
    // The brick that comes too late keeps a null light, so code that draws lights has to look at
    // the flag or the pointer first.
    EXPECT_EQ(bricks.back()->light, nullptr);
    EXPECT_EQ(g_objectLightCount, 7);
}

TEST_F(BrickTest, SwingTurnsTheDrawOnlyAndAdvancesInTheMainPass)
{
    TiXmlElement extra("Extra");
    extra.SetAttribute("angleSpeed", "0.5");
    extra.SetAttribute("maxAngle", "45");
    CBrick* brick = Brick();
    brick->LoadExtra(&extra);
    EXPECT_TRUE(brick->HasFlag(GOF_CLASS_400));
    // The level gives degrees and the brick keeps radians: 45 degrees are 0.7853982.
    EXPECT_NEAR(brick->maxAngle, 0.7853982f, 1e-6f);
    // Static, so that the hook can read it without a capture while the test switches it.
    static bool mainPass = false;
    g_objectHooks.isMainPass = [] { return mainPass; };
    const NxMat33 before = brick->actor->getGlobalOrientation();
    brick->Render(17, 0.17f);
    // A draw outside the main pass leaves the angle alone; otherwise several passes in one frame
    // would speed up the swing.
    EXPECT_EQ(brick->angle, 0.0f);
    mainPass = true;
    brick->Render(17, 0.17f);
    EXPECT_FLOAT_EQ(brick->angle, 0.5f);
    brick->Render(17, 0.17f);
    // 0.5 + 0.5 would be 1.0, beyond the limit of 0.785, so the angle stops at the limit and the
    // speed changes sign for the way back.
    EXPECT_FLOAT_EQ(brick->angle, brick->maxAngle);
    EXPECT_LT(brick->angleSpeed, 0.0f);
    // Only the drawing is turned; the physics body keeps its orientation.
    EXPECT_TRUE(brick->actor->getGlobalOrientation() == before);
}

TEST_F(BrickTest, FireworkLaunchesOnceAndSendsItsRocketThroughTheQueue)
{
    material.brickEnergy = 1;
    auto* firework = Made<CFirework>("firework", {2, 1, 3}, &material);
    CGrObject* ball = Hitter(ObjectType::Ball);
    firework->OnContact(ball->actor, NX_NOTIFY_ON_START_TOUCH);
    // The second touch falls on a firework already launched: no second sound, and the energy stays
    // at 1.
    firework->OnContact(ball->actor, NX_NOTIFY_ON_START_TOUCH);
    EXPECT_TRUE(firework->Launched());
    EXPECT_EQ(firework->energy, 1);
    EXPECT_EQ(g_sounds, S{"dead"});
    // Taken before the update, to show that the rocket is only ordered through the queue and not
    // made on the spot.
    const NxU32 actors = ActorCount();
    firework->Update(17, 1.7f);
    EXPECT_EQ(ActorCount(), actors) << "nothing is created while objects are updated";
    const CGameCommand* spawn = First(GameCommandType::SpawnObjectFileAtPose);
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->path, "Data/Objects/Interactive/fire-rocket.xml");
    EXPECT_EQ(spawn->pose.t, firework->GetPosition() + NxVec3(0, 1, 0));
    EXPECT_TRUE(spawn->pose.M.isIdentity());
    EXPECT_TRUE(firework->HasFlag(GOF_SHRINKING));
    // The launch is used up by the update, and the firework is shrinking from then on, so the next
    // update orders no second rocket.
    EXPECT_FALSE(firework->Launched());
    EXPECT_EQ(firework->actor->getGroup(), kDyingGroup);
    firework->Update(17, 1.7f);
    EXPECT_EQ(Count(GameCommandType::SpawnObjectFileAtPose), 1);
}

TEST_F(BrickTest, FireRocketBurstsOnceAfterTwoSeconds)
{
    auto* rocket = Made<CFireRocket>("firerocket", {0, 5, 0}, &material);
    rocket->Update(1000, 100);
    // Exactly 2000 ms have passed and nothing has burst; the 1 ms that follows crosses the limit.
    // The last update, a second later, must not burst it again.
    rocket->Update(1000, 100);
    EXPECT_TRUE(g_effects.empty());
    rocket->Update(1, 0.1f);
    rocket->Update(1000, 100);
    ASSERT_EQ(g_effects.size(), 1u);
    // Searching backwards from position 0 matches only at the start, so this compares the folder
    // and leaves the effect's own name open.
    EXPECT_EQ(g_effects[0].rfind("fireworks/", 0), 0u);
    EXPECT_EQ(g_sounds, S{"dead"});
    EXPECT_TRUE(g_commandQueue.IsExclusive(rocket->actor));
}

TEST_F(BrickTest, TrainStopsTheTracksAndTreeShakesAndShedsLeaves)
{
    CBrick* train = Made("train", {0, 1, 0}, &material);
    CGrObject* ball = Hitter(ObjectType::Ball);
    train->OnContact(ball->actor, NX_NOTIFY_ON_START_TOUCH);
    EXPECT_EQ(g_trackStops, 1);
    EXPECT_EQ(train->energy, 3);
    // A train takes no damage, neither from a touch nor from KillNow.
    train->KillNow();
    EXPECT_EQ(train->energy, 3);

    CBrick* tree = Made("tree", {5, 1, 0}, &material);
    // A tree is damaged like a brick, 3 to 2, and also posts a jitter for its own actor.
    tree->OnContact(ball->actor, NX_NOTIFY_ON_START_TOUCH);
    EXPECT_EQ(tree->energy, 2);
    const CGameCommand* jitter = First(GameCommandType::Jitter);
    ASSERT_NE(jitter, nullptr);
    EXPECT_EQ(jitter->target, tree->actor);
    // The whole list is compared, so the train's contact must not have started an effect either.
    ASSERT_EQ(g_effects, S{"LeafFall"});
    EXPECT_EQ(g_effectPoints[0], tree->GetPosition() + NxVec3(0, 7, 0));
}

TEST_F(BrickTest, FlickerAndVibroDieFromOneHitAndVibroBobsWhereItWasPut)
{
    CBrick* flicker = Made("flicker", {0, 1, 0}, &material);
    // 1, although the material says 3: both kinds set their own energy.
    EXPECT_EQ(flicker->energy, 1);
    auto* vibro = Made<CVibro>("vibro", {4, 2, -3}, &material);
    EXPECT_EQ(vibro->energy, 1);
    // A kinematic body is moved by the code, so gravity and hits do not push it off its path.
    EXPECT_TRUE(vibro->actor->readBodyFlag(NX_BF_KINEMATIC));
    vibro->Update(17, 1.7f);
    const NxVec3 p = vibro->actor->getGlobalPosition();
    EXPECT_FLOAT_EQ(p.x, 4.0f);
    EXPECT_FLOAT_EQ(p.z, -3.0f);
    // The height swings around 0.75 by 0.25, between 0.5 and 1.0, whatever height it was placed
    // at; here it was 2. Only x and z are kept from the placement.
    EXPECT_NEAR(p.y, 0.75f + 0.25f * std::sin(0.025f * vibro->phase), 1e-5f);
    Touch(*vibro, *Hitter(ObjectType::Ball));
    EXPECT_EQ(vibro->energy, 0);
}

TEST_F(BrickTest, EffectNamesComeBackOnceFromALevelRecord)
{
    auto* smoker = Made<CSmoker>("smoker", {0, 1, 0}, &material);
    TiXmlElement extra("Extra");
    extra.SetAttribute("particles1", "smoke");
    // Starts the effect the first time; this is the first of the two names expected at the end.
    smoker->LoadExtra(&extra);
    std::vector<std::uint8_t> bytes;
    qvx::BinaryWriter writer(bytes);
    ASSERT_TRUE(smoker->Save(writer));
    // Made without a material and without LoadExtra, so its effect names can only come from the
    // record.
    auto* copy = Made<CSmoker>("smoker", {3, 1, 0});
    // Save writes a type code of 4 bytes first, and Load expects to begin after it. The reader
    // works on the memory of bytes, which must stay unchanged meanwhile.
    qvx::BinaryReader reader(bytes.data() + 4, bytes.size() - 4); // the loader reads the type code
    ASSERT_TRUE(copy->Load(reader));
    // One name, not two: loading must not add to the list what the record has already supplied.
    EXPECT_EQ(copy->effectNames, S{"smoke"});
    EXPECT_EQ(g_effects, (S{"smoke", "smoke"})); // started again by the copy
}

} // namespace
