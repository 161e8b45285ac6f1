// Prizes: what each kind does when the bat catches it, the caption, sound and
// score that every catch gives, the slide toward the player, the saved
// record, and a prize that falls onto the board and is caught in play.
#include "PlayFixture.h"
#include "platform/runtime/BinaryIO.h"
#include "world/objects/CPrize.h"
#include "world/objects/GameEffectHooks.h"
#include "world/objects/GameEffects.h"
#include "world/objects/LevelFile.h"
#include "world/objects/SceneObjects.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// What the hooks installed by PrizeTest::SetUp record instead of acting: each one appends a short
// text or a value here, so a test can compare calls, their order and their arguments after a
// catch.
struct Seen {
    std::vector<CaptionRequest> captions;
    std::vector<CaptionId> faded;
    std::vector<std::string> calls;
    std::vector<std::string> sounds;
    std::vector<std::string> bar;
    std::int32_t score = 0;
};
// Global because the hook lambdas capture nothing and can reach only static storage. It is
// replaced by an empty record before each test.
Seen g_seen;

// Extends the play scene with recording hooks. Tests make a prize, hand it to the bat through
// OnContact or Collect, and then read g_seen, the bat and ball fields, or the commands still
// waiting in the queue.
class PrizeTest : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        g_seen = Seen{};
        g_prizeCaption = 0;
        g_diamondsCollected = 0;
        GameEffectHooks& h = g_gameEffectHooks;
        h.addCaption = [](const CaptionRequest& c) -> CaptionId {
            g_seen.captions.push_back(c);
            // Ids are the count after the push, so the first caption is 1 and the second 2. That
            // keeps them apart from 0, the value g_prizeCaption is given at the start. Emptying
            // g_seen restarts the numbering.
            return g_seen.captions.size();
        };
        h.fadeOutCaption = [](CaptionId id) { g_seen.faded.push_back(id); };
        h.addLives = [](std::int32_t n) { g_seen.calls.push_back("lives " + std::to_string(n)); };
        h.updateLivesDisplay = [] { g_seen.calls.push_back("lives shown"); };
        h.updateDiamondDisplay = [] { g_seen.calls.push_back("diamonds shown"); };
        h.endLevel = [](DWORD ms, bool won) {
            g_seen.calls.push_back("end " + std::to_string(ms) + (won ? " won" : " lost"));
        };
        h.quakeCamera = [] { g_seen.calls.push_back("camera quake"); };
        g_barHooks.add = [](const char* icon, const char* text, std::uint32_t ms, const char*) -> BarItemId {
            g_seen.bar.push_back(std::string("add ") + icon + " " + text + " " + std::to_string(ms));
            return 1;
        };
        g_barHooks.removeByName = [](const char* text) { g_seen.bar.push_back(std::string("remove ") + text); };
        g_objectHooks.playSound = [](const char* name, int pan, bool loop) -> DWORD {
            g_seen.sounds.push_back(std::string(name) + " " + std::to_string(pan) + (loop ? " loop" : ""));
            return 1;
        };
        g_objectHooks.addScore = [](std::int32_t n) { g_seen.score += n; };
        // Added after the game materials are loaded by the base SetUp. It gives the bonus kind a
        // known score and sound name for the catch test to expect.
        AddMaterials(R"(<Materials><Material name="bonus"><Extra brickScore="70"/>
                          <Sounds deadSound="prize"/></Material></Materials>)");
    }
    // The effect and bar hooks are put back here because PlayTest::TearDown resets only
    // g_objectHooks. Left in place, they would go on writing to g_seen in later tests.
    void TearDown() override
    {
        g_gameEffectHooks = GameEffectHooks{};
        g_barHooks = BarHooks{};
        PlayTest::TearDown();
    }

    // A prize of a kind ("" for one without a material).
    CPrize* Prize(const std::string& kind, const NxVec3& at = {0, 3, 0})
    {
        // An empty kind leaves the whole material element out, which differs from naming a
        // material that does not exist.
        const std::string material = kind.empty() ? "" : "<material name=\"" + kind + "\"/>";
        std::vector<CGrObject*> made = Make("<Object type=\"prize\">" + material +
                                                "<Shapes rotfrozen=\"1\"><sphere radius=\"0.7\"/></Shapes></Object>",
                                            at);
        // Null when the XML yields no object, so callers that are not sure of the kind assert on
        // the result first.
        return made.empty() ? nullptr : static_cast<CPrize*>(made.front());
    }

public:
    // What the rows of the tables check.
    bool Pending(GameCommandType type, std::int32_t param1 = 0, std::int32_t param2 = 0, bool withParams = false)
    {
        // Without withParams only the type counts and the two parameters are ignored. With it both
        // must match, so a ball mode posted with another duration is not accepted.
        for (const CGameCommand* r : g_commandQueue.Pending())
            if (r->type == type && (!withParams || (r->param1 == param1 && r->param2 == param2)))
                return true;
        return false;
    }
    // Looks only for spawns at a pose. A SpawnObjectFile command with the same path does not
    // count.
    bool PendingSpawn(const char* path)
    {
        for (const CGameCommand* r : g_commandQueue.Pending())
            if (r->type == GameCommandType::SpawnObjectFileAtPose && r->path == path)
                return true;
        return false;
    }
    bool Called(const std::string& call) const
    {
        return std::find(g_seen.calls.begin(), g_seen.calls.end(), call) != g_seen.calls.end();
    }
};

} // namespace

// Calls the contact handler directly and never runs the queue, so posted commands can still be
// inspected. The scene is rebuilt for each row because a caught prize changes the bat, the ball or
// the queue, and one row's effect could satisfy or spoil the next.
TEST_F(PrizeTest, EachKindActsWhenTheBatCatchesIt)
{
    using GT = GameCommandType;
    // The check receives the fixture as a PrizeTest reference. Code in the derived test class may
    // use only public members through such a reference, which is why the helpers it calls are
    // public.
    struct Row {
        const char* kind;
        std::function<bool(PrizeTest&, CBat&, CBall&)> check;
    };
    // Effects that act at once are read from the bat, the ball or the recorded calls; the others
    // are recognised by the command they leave pending. Speeds start from 20, so speedup must give
    // 21.75 and slowdown 18.5. Both are exact in binary, so they can be compared with ==, while
    // the bat scales need a tolerance.
    const Row rows[] = {
        {"almaz", [](PrizeTest& t, CBat&, CBall&) { return g_diamondsCollected == 1 && t.Called("diamonds shown"); }},
        {"kamera", [](PrizeTest& t, CBat&, CBall&) { return t.Called("camera quake"); }},
        {"zamytnenie", [](PrizeTest& t, CBat&, CBall&) { return t.Pending(GT::FogIn); }},
        {"incbat", [](PrizeTest&, CBat& bat, CBall&) { return std::abs(bat.targetScale - 1.2f) < 1e-5f; }},
        {"decbat", [](PrizeTest&, CBat& bat, CBall&) { return std::abs(bat.targetScale - 0.8f) < 1e-5f; }},
        {"speedup", [](PrizeTest&, CBat&, CBall& ball) { return ball.speed == 20 + 1.75f; }},
        {"slowdown", [](PrizeTest&, CBat&, CBall& ball) { return ball.speed == 20 - 1.5f; }},
        {"powerfull", [](PrizeTest& t, CBat&, CBall&) { return t.Pending(GT::BallMode, 1, 20000, true); }},
        {"bigball", [](PrizeTest& t, CBat&, CBall&) { return t.Pending(GT::BallMode, 2, 20000, true); }},
        {"commonball", [](PrizeTest& t, CBat&, CBall&) { return t.Pending(GT::BallMode, 4, 20000, true); }},
        {"smallball", [](PrizeTest& t, CBat&, CBall&) { return t.Pending(GT::BallMode, 8, 20000, true); }},
        {"explosiveball", [](PrizeTest& t, CBat&, CBall&) { return t.Pending(GT::BallMode, 16, 20000, true); }},
        {"drunken", [](PrizeTest& t, CBat&, CBall&) { return t.Pending(GT::BallMode, 128, 10000, true); }},
        {"tripple", [](PrizeTest& t, CBat&, CBall&) { return t.Pending(GT::BallMode, 256, 0, true); }},
        {"life", [](PrizeTest& t, CBat&, CBall&) { return t.Called("lives 1") && t.Called("lives shown"); }},
        {"scull", [](PrizeTest&, CBat& bat, CBall&) { return bat.state == 4; }},
        {"magnit", [](PrizeTest&, CBat& bat, CBall&) { return bat.HasFlag(GOF_MAGNET) && bat.magnetUntil > 0; }},
        {"gun", [](PrizeTest&, CBat& bat, CBall&) { return (bat.weapon & kWeaponGun) != 0; }},
        {"cannon", [](PrizeTest&, CBat& bat, CBall&) { return (bat.weapon & kWeaponCannon) != 0; }},
        {"bazuka", [](PrizeTest&, CBat& bat, CBall&) { return (bat.weapon & kWeaponBazooka) != 0; }},
        {"lazer", [](PrizeTest&, CBat& bat, CBall&) { return (bat.weapon & kWeaponLaser) != 0; }},
        {"samonavodka", [](PrizeTest&, CBat& bat, CBall&) { return (bat.weapon & kWeaponHomingRocket) != 0; }},
        {"pingpong", [](PrizeTest&, CBat& bat, CBall&) { return bat.rubberUntil == bat.clock + 30000; }},
        {"night",
         [](PrizeTest&, CBat&, CBall&) {
             // The bar calls are compared as a whole list: the removal must come before the
             // addition, and an extra call fails the row.
             return g_light && g_light->EffectRunning() &&
                    g_seen.bar == std::vector<std::string>{"remove Night", "add icons/night.png Night 10000"};
         }},
        {"wind", [](PrizeTest& t, CBat&, CBall&) { return t.Pending(GT::Wind); }},
        {"meteor", [](PrizeTest& t, CBat&, CBall&) { return t.Pending(GT::Meteors); }},
        {"kometa", [](PrizeTest& t, CBat&, CBall&) { return t.Pending(GT::Kometa); }},
        {"lazernik", [](PrizeTest& t, CBat&, CBall&) { return t.Pending(GT::Lazernik); }},
        {"dinamitnik", [](PrizeTest& t, CBat&, CBall&) { return t.Pending(GT::Dinamitnik); }},
        {"robot", [](PrizeTest& t, CBat&, CBall&) { return t.Pending(GT::Kosmolet); }},
        {"ula", [](PrizeTest& t, CBat&, CBall&) { return t.Pending(GT::Ula); }},
        {"ufo", [](PrizeTest& t, CBat&, CBall&) { return t.Pending(GT::Ufo); }},
        {"granata", [](PrizeTest& t, CBat&, CBall&) { return t.Pending(GT::Granata); }},
        {"flash", [](PrizeTest& t, CBat&, CBall&) { return t.Pending(GT::Thunderbolts); }},
        {"quake",
         [](PrizeTest&, CBat&, CBall&) {
             // The first Quake command found decides. It must be aimed at the board's actor and
             // already have its countdown running, so a command with the right type alone is not
             // enough.
             for (const CGameCommand* r : g_commandQueue.Pending())
                 if (r->type == GT::Quake)
                     return g_board && r->target == g_board->actor && r->timer.IsCountdownRunning();
             return false;
         }},
        {"wall", [](PrizeTest& t, CBat&, CBall&) { return t.PendingSpawn("Data/Objects/Bats/wall.xml"); }},
        {"pregrada", [](PrizeTest& t, CBat&, CBall&) { return t.PendingSpawn("Data/Objects/Bats/Pregrada.xml"); }},
        {"pinball", [](PrizeTest& t, CBat&, CBall&) { return t.PendingSpawn("Data/Objects/Bats/pinball.xml"); }},
        {"endlevel", [](PrizeTest& t, CBat&, CBall&) { return t.Called("end 1000 won"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // Emptied per row so that the caption count below is 1 and Called cannot match a call made
        // by an earlier row.
        g_seen = Seen{};
        // The quake row needs g_board, and the night row needs the light made next. Every row gets
        // both, so all kinds are tried in the same scene.
        Board();
        Make(R"(<Object type="light"><Shapes><sphere radius="0.1"/></Shapes></Object>)", {0, 20, 0});
        CBat* bat = BatInPlay();
        ASSERT_NE(bat, nullptr);
        CBall* ball = Ball({5, 0.65f, 0}, {0, 0, 10});
        ASSERT_NE(ball, nullptr);
        // Fixes the base for the speed rows, whatever speed the ball file gave.
        ball->speed = 20;
        CPrize* prize = Prize(row.kind);
        ASSERT_NE(prize, nullptr);
        // A prize without a material gives only its caption, so a kind missing from the game
        // materials is reported here and not as a failed effect.
        ASSERT_NE(prize->material, nullptr);
        prize->OnContact(bat->actor, NX_NOTIFY_ON_START_TOUCH);
        EXPECT_TRUE(row.check(*this, *bat, *ball));
        EXPECT_EQ(g_seen.captions.size(), 1u);
        // Empties the scene and the queue together. The bat, ball and prize pointers belong to
        // this row only; the next row makes its own.
        ClearSceneAndCommands();
    }
}

// Predicts the outcome of each seed by making the same draws as the catch, then checks that the
// catch gives that outcome. The seeds are fixed, so the result does not vary between runs.
TEST_F(PrizeTest, TheRandomPrizeGivesOneOfTwelveOutcomes)
{
    using GT = GameCommandType;
    // The index is the drawn number modulo 12, so the order of the entries matters. Some durations
    // differ from the prizes named for the same effect: ball mode 1 lasts 15000 here against 20000
    // for powerfull, and mode 16 lasts 30000 against 20000 for explosiveball.
    const std::function<bool(PrizeTest&, CBat&, CBall&)> outcomes[12] = {
        [](PrizeTest&, CBat& bat, CBall&) { return std::abs(bat.targetScale - 1.2f) < 1e-5f; },
        [](PrizeTest&, CBat&, CBall& ball) { return ball.speed == 18.5f; },
        [](PrizeTest& t, CBat&, CBall&) { return t.Pending(GT::BallMode, 1, 15000, true); },
        [](PrizeTest& t, CBat&, CBall&) { return t.Pending(GT::BallMode, 2, 15000, true); },
        [](PrizeTest& t, CBat&, CBall&) { return t.Pending(GT::BallMode, 16, 30000, true); },
        [](PrizeTest& t, CBat&, CBall&) { return t.Pending(GT::BallMode, 256, 0, true); },
        [](PrizeTest&, CBat& bat, CBall& ball) {
            // Outcome 6 gives nothing, so the check is that weapon, speed, magnet and scale are
            // all still at their starting values.
            return bat.weapon == 0 && ball.speed == 20 && !bat.HasFlag(GOF_MAGNET) && bat.targetScale == 1.0f;
        },
        // The whole magnet, as the magnet prize gives it.
        [](PrizeTest&, CBat& bat, CBall&) { return bat.HasFlag(GOF_MAGNET) && bat.magnetUntil == bat.clock + 30000; },
        [](PrizeTest&, CBat& bat, CBall&) { return bat.weapon == kWeaponGun; },
        [](PrizeTest&, CBat& bat, CBall&) { return bat.weapon == kWeaponCannon; },
        [](PrizeTest&, CBat& bat, CBall&) { return bat.weapon == kWeaponBazooka; },
        [](PrizeTest&, CBat& bat, CBall&) { return bat.weapon == kWeaponLaser; },
    };
    bool seen[12] = {};
    // With twelve outcomes, 399 seeds give about 33 draws for each, enough for all to turn up. The
    // checks after the loop fail if one never does.
    for (std::uint32_t seed = 1; seed < 400; ++seed) {
        Board();
        CBat* bat = BatInPlay();
        ASSERT_NE(bat, nullptr);
        CBall* ball = Ball({5, 0.65f, 0}, {0, 0, 10});
        ball->speed = 20;
        CPrize* prize = Prize("random");
        // The catch draws the caption's effect, then the outcome.
        qvx_srand(seed);
        // Throws away the draw that goes to the caption's effect. If Collect made one draw more or
        // fewer before choosing, the prediction would name the wrong outcome.
        qvx_rand();
        const int outcome = qvx_rand() % 12;
        if (!seen[outcome]) {
            seen[outcome] = true;
            SCOPED_TRACE(outcome);
            // Rewinds the generator so that Collect repeats the two draws just made. Seeding after
            // the scene is built also keeps draws made while building it from shifting the
            // sequence.
            qvx_srand(seed);
            prize->Collect(*bat);
            EXPECT_TRUE(outcomes[outcome](*this, *bat, *ball));
        }
        ClearSceneAndCommands();
    }
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(seen[i]) << i;
}

TEST_F(PrizeTest, EveryCatchShowsTheCaptionPlaysTheSoundAndScoresOnce)
{
    CBat* bat = BatInPlay();
    ASSERT_NE(bat, nullptr);
    // Putting the bat in play may record sounds of its own; only those of the catch are compared
    // below.
    g_seen.sounds.clear();
    CPrize* prize = Prize("bonus"); // a kind without an effect
    // Set by hand because the XML written by Prize carries no description.
    prize->description = u"Bonus";
    prize->OnContact(bat->actor, NX_NOTIFY_ON_START_TOUCH);
    // If this second touch were accepted, there would be two captions, two sounds and a score of
    // 140 in place of 70.
    prize->OnContact(bat->actor, NX_NOTIFY_ON_START_TOUCH); // a second shape's touch in the same step
    ASSERT_EQ(g_seen.captions.size(), 1u);
    const CaptionRequest& c = g_seen.captions[0];
    EXPECT_EQ(c.text, u"Bonus");
    EXPECT_EQ(c.fontSize, 24);
    EXPECT_EQ(c.duration, 2000u);
    EXPECT_EQ(c.speed, 50.0f);
    // The effect is drawn at random, so either value is right.
    EXPECT_TRUE(c.effect == 0 || c.effect == 1);
    EXPECT_EQ(c.centreX, 0.5f);
    EXPECT_EQ(c.centreY, 0.97f);
    EXPECT_EQ(c.colour, 0xFF00FF00u);
    EXPECT_EQ(c.shadowX, 0.0f);
    EXPECT_EQ(c.shadowY, 0.0f);
    // The name is the material's deadSound and the number is the pan passed to the hook. A looped
    // sound would have ended in " loop".
    EXPECT_EQ(g_seen.sounds, (std::vector<std::string>{"prize -101"}));
    EXPECT_EQ(g_seen.score, 70);
    EXPECT_TRUE(g_commandQueue.IsExclusive(prize->actor)); // its removal is pending
    // Runs the pending removal, which brings the prize count back to 0. The prize pointer must not
    // be used after this.
    g_commandQueue.Process();
    EXPECT_EQ(g_prizeCount, 0);

    // The next prize's caption makes the previous one give way.
    Prize("bonus")->Collect(*bat);
    // g_seen has not been emptied since the first catch, so that caption has id 1 and this one id
    // 2. The old id is faded and the new one is kept for the next catch.
    EXPECT_EQ(g_seen.faded, (std::vector<CaptionId>{1}));
    EXPECT_EQ(g_prizeCaption, 2u);
}

TEST_F(PrizeTest, APrizeWithoutAMaterialGivesOnlyItsCaption)
{
    CBat* bat = BatInPlay();
    ASSERT_NE(bat, nullptr);
    g_seen.sounds.clear();
    CPrize* prize = Prize("");
    ASSERT_NE(prize, nullptr);
    ASSERT_EQ(prize->material, nullptr);
    prize->Collect(*bat);
    EXPECT_EQ(g_seen.captions.size(), 1u);
    // With no description given, the caption falls back to this text.
    EXPECT_EQ(g_seen.captions[0].text, u"None");
    EXPECT_TRUE(g_seen.sounds.empty());
    EXPECT_EQ(g_seen.score, 0);
}

TEST_F(PrizeTest, OnceOnTheBoardItSlidesTowardThePlayer)
{
    CPrize* touched = Prize("bonus", {-3, 3, 0});
    CPrize* falling = Prize("bonus", {3, 3, 0});
    // Both prizes start with the same velocity, so a difference after Update can come only from
    // the flag set on one of them.
    touched->actor->setLinearVelocity({1, -2, 4});
    falling->actor->setLinearVelocity({1, -2, 4});
    // Set directly, so the test needs neither a board nor a contact. Update is also called without
    // a physics step, so gravity cannot alter the velocities and they can be compared exactly.
    touched->flags |= GOF_CLASS_1000000;
    touched->Update(17, 1.7f);
    falling->Update(17, 1.7f);
    const NxVec3 v = touched->actor->getLinearVelocity();
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, -2.0f);
    // Only z is replaced, turning (1, -2, 4) into (1, -2, -10). The sideways and falling parts are
    // kept, and negative z leads toward the bat's end of the board.
    EXPECT_EQ(v.z, -10.0f);
    EXPECT_EQ(falling->actor->getLinearVelocity().z, 4.0f);
    // Shrinking stops a prize altogether, even one without the other flag. A magnitude of zero
    // means that all three parts are zero.
    falling->flags |= GOF_SHRINKING;
    falling->Update(17, 1.7f);
    EXPECT_EQ(falling->actor->getLinearVelocity().magnitude(), 0.0f);
}

TEST_F(PrizeTest, ASavedPrizeKeepsItsKindAndHaloButStartsNoHalo)
{
    CPrize* prize = Prize("life");
    prize->oreol = "particles/halo";
    std::vector<std::uint8_t> bytes;
    qvx::BinaryWriter writer(bytes);
    ASSERT_TRUE(prize->Save(writer));
    EXPECT_FALSE(prize->HasFlag(GOF_HAS_MATERIAL));

    CPrize copy;
    qvx::BinaryReader reader(bytes.data(), bytes.size());
    std::int32_t type = 0;
    // The record opens with the object type, which has to be read before Load. Otherwise Load
    // would start four bytes too early and misread all that follows.
    ASSERT_TRUE(reader.ReadI32(type));
    EXPECT_EQ(type, 5);
    ASSERT_TRUE(copy.Load(reader));
    EXPECT_EQ(copy.oreol, "particles/halo");
    EXPECT_FALSE(copy.HasFlag(GOF_HAS_MATERIAL));
    // The halo's name comes back from the record, but loading alone starts no particles for it.
    EXPECT_EQ(copy.particles, nullptr);
}

TEST_F(PrizeTest, EveryDemoPrizeNamesItsKindCaptionAndHalo)
{
    // Static so that the captureless hook below can reach it. It outlives the test, hence the
    // clear before use.
    static std::vector<std::string> halos;
    halos.clear();
    g_objectHooks.startAttachedParticles = [](const char* name, void (*)(float*, float*, void*),
                                              void*) -> kxParticleInstanceDX* {
        halos.emplace_back(name);
        // Null stands for an effect that did not start; only the requested names matter here.
        return nullptr;
    };
    std::size_t files = 0;
    // The path is relative to the data directory that PlayTest::SetUp makes current.
    for (const auto& entry : std::filesystem::directory_iterator("data/objects/prizes")) {
        ++files;
        SCOPED_TRACE(entry.path().string());
        std::vector<NxActor*> made;
        NxMat33 identity;
        identity.id();
        ASSERT_TRUE(LoadObjectFile(("Data/Objects/Prizes/" + entry.path().filename().string()).c_str(),
                                   NxVec3{0, 3, 0}, identity, made));
        ASSERT_EQ(made.size(), 1u);
        auto* prize = static_cast<CPrize*>(CGrObject::FromUserData(made[0]->userData));
        ASSERT_NE(prize->material, nullptr);
        // Without the text tables the caption is the key itself.
        const std::string key = "Prize_" + prize->material->name;
        // Widens the key one character at a time, which is right for ASCII names only. The life
        // material, for example, gives Prize_life.
        EXPECT_EQ(prize->description, std::u16string(key.begin(), key.end()));
        EXPECT_FALSE(prize->material->deadSound.empty());
        ClearSceneAndCommands();
    }
    // Each prize asks for two halo effects, so three files would give six names.
    EXPECT_EQ(halos.size(), 2 * files);
    EXPECT_EQ(halos.front(), "oreol/oreolshadow");
}

TEST_F(PrizeTest, AFallingPrizeIsCaughtByTheBatInPlay)
{
    // The demo board, and the bat where the demo levels' track leaves it.
    std::vector<NxActor*> made;
    NxMat33 identity;
    identity.id();
    ASSERT_TRUE(LoadObjectFile("Data/Objects/Level/board.xml", NxVec3{0, 0, 0}, identity, made));
    CBat* bat = BatInPlay();
    ASSERT_NE(bat, nullptr);
    bat->MoveTo(0, 0.5f, -9);
    g_seen.sounds.clear();
    // Dropped ahead of the bat: it lands, slides toward the player and meets the bat.
    Prize("life", NxVec3{0, 2, -2});
    ASSERT_EQ(g_prizeCount, 1);
    // From z -2 to the bat at -9 is 7 units. At the slide speed of 10 units per second that takes
    // about 0.7 s, or some 41 steps, after landing. The limit of 200 steps, 3.4 s, leaves room for
    // the fall and ends the loop if the prize is never caught.
    for (int i = 0; i < 200 && g_prizeCount > 0; ++i)
        Step();
    EXPECT_EQ(g_prizeCount, 0);
    // The count reaching 0 shows only that the prize is gone. The added life and the caption show
    // that it was caught.
    EXPECT_TRUE(Called("lives 1"));
    EXPECT_EQ(g_seen.captions.size(), 1u);
}

TEST_F(PrizeTest, BelowTheBoardAPrizeIsDrawnOnlyInTheMainPass)
{
    static bool mainPass = false;
    g_objectHooks.isMainPass = [] { return mainPass; };
    std::vector<NxActor*> made;
    NxMat33 identity;
    identity.id();
    // Loaded from its file because the prizes made by the Prize helper name no model, and this
    // test needs a mesh to draw.
    ASSERT_TRUE(LoadObjectFile("Data/Objects/Prizes/life.xml", NxVec3{0, -2, 0}, identity, made));
    auto* prize = static_cast<CPrize*>(CGrObject::FromUserData(made[0]->userData));
    ASSERT_NE(prize->mesh, nullptr);
    // The clock serves as the sign of drawing: it must stand still in a skipped pass and advance
    // by the 10 ms passed to Render in a drawn one.
    const std::uint32_t clock = prize->clock;
    // The variable is static and keeps its value if the test is repeated in one run, so it is set
    // again before use.
    mainPass = false;
    prize->Render(10, 0.1f); // a mirror or shadow pass: not drawn, its clock stands
    EXPECT_EQ(prize->clock, clock);
    mainPass = true;
    prize->Render(10, 0.1f);
    EXPECT_EQ(prize->clock, clock + 10);
    // Drawn with the model's own materials; the kind stays named afterwards.
    EXPECT_TRUE(prize->HasFlag(GOF_HAS_MATERIAL));
}
