// The rules of play on the demo data: the level's end, thunderbolt pacing,
// the end-level prize, a lost ball through the bat's states, the next bat on
// its track with a life less, and the end of the game.
#include "world/objects/GameRules.h"

#include "PlayFixture.h"
#include "tracks/kxTrack.h"
#include "tracks/kxTrackManager.h"
#include "tracks/kxTrackTarget.h"
#include "world/objects/CPrize.h"
#include "world/objects/GameEffectHooks.h"

#include <string>

namespace {

// The time the rules see through the frameTime hook. It stands still unless a test moves it, so
// waits can be checked to the millisecond.
DWORD g_now = 0;

// What the rules asked of the game. The lives field is also the source: the lives hook reads it
// and addLives changes it, so a life taken by the rules is seen by their next check.
struct Calls {
    int endLevel = 0;
    DWORD endDelay = 0;
    bool endWon = false;
    std::string finished;
    std::int32_t lives = 0;
    int livesShown = 0;
    int barCleared = 0;
};
Calls g_calls;

class GameRulesTest : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        g_calls = Calls();
        // Well past zero, so next times of 0 count as already due. A test can then read a
        // remaining 0 as a rule that didn't run.
        g_now = 100000;
        g_nextThunderTime = 0;
        g_nextEndPrizeTime = 0;
        g_objectHooks.frameTime = [] { return g_now; };
        GameEffectHooks& h = g_gameEffectHooks;
        h.endLevel = [](DWORD delay, bool won) {
            ++g_calls.endLevel;
            g_calls.endDelay = delay;
            g_calls.endWon = won;
        };
        h.addLives = [](std::int32_t delta) { g_calls.lives += delta; };
        h.updateLivesDisplay = [] { ++g_calls.livesShown; };
        g_gameRulesHooks.finishGame = [](const char* screen) { g_calls.finished = screen; };
        g_objectHooks.lives = [] { return g_calls.lives; };
        g_objectHooks.trackManager = [] { return &rulesTracks(); };
        // Track files are looked for in the test's own empty folder, not the demo data.
        rulesTracks().Clear();
        // With no track files to find, only tracks that a test builds itself exist.
        rulesTracks().SetFolderBase(folder.Path().string() + "/");
        g_barHooks.removeAll = [] { ++g_calls.barCleared; };
        g_selectedActors.clear();
    }
    void TearDown() override
    {
        g_gameRulesHooks = GameRulesHooks();
        g_gameEffectHooks = GameEffectHooks();
        // The manager is static and would carry one test's tracks into the next.
        rulesTracks().Clear();
        g_barHooks = BarHooks();
        PlayTest::TearDown();
    }

    int CountType(ObjectType type)
    {
        int n = 0;
        ForEachObject([&](CGrObject& o) { n += o.type == static_cast<std::int32_t>(type); });
        return n;
    }
    // Spawns posted by the rules run when the queue does.
    int PendingSpawns() const { return static_cast<int>(g_commandQueue.PendingCount()); }

    // A static function with a static local, so that the capture-free trackManager hook can hand
    // out the same manager the tests fill.
    static kxTrackManager& rulesTracks()
    {
        static kxTrackManager manager;
        return manager;
    }
};

TEST_F(GameRulesTest, NoBrickAndNoPrizeEndsTheLevel)
{
    // With a ball in play the lost-ball rules stay out of the way; most of the tests below that
    // leave the ball out are about those rules.
    Ball(NxVec3{0, 0.65f, 0}, NxVec3{0, 0, 20});
    UpdateGameRules();
    EXPECT_EQ(g_calls.endLevel, 1);
    EXPECT_EQ(g_calls.endDelay, 1000u);
    EXPECT_TRUE(g_calls.endWon);
    // The few-bricks rules are skipped then: no bolt, no end-level prize.
    EXPECT_EQ(g_nextThunderTime, 0u);
    EXPECT_EQ(g_nextEndPrizeTime, 0u);
}

TEST_F(GameRulesTest, AFallingPrizeKeepsTheLevelGoing)
{
    Ball(NxVec3{0, 0.65f, 0}, NxVec3{0, 0, 20});
    std::vector<NxActor*> list;
    NxMat33 identity;
    identity.id();
    LoadObjectFile("Data/Objects/Prizes/life.xml", NxVec3{0, 5, 5}, identity, list);
    ASSERT_EQ(g_prizeCount, 1);
    UpdateGameRules();
    EXPECT_EQ(g_calls.endLevel, 0);
    // Removing the prize takes the last thing that kept the level open, so the very next update
    // ends it.
    DestroyActor(list.front());
    UpdateGameRules();
    EXPECT_EQ(g_calls.endLevel, 1);
}

// From six bricks down, the wait is one second for each brick left: 6000 ms for six, 1000 for one.
// Seven bricks bring no bolts at all.
TEST_F(GameRulesTest, ThunderboltsComeFasterAsBricksGo)
{
    Ball(NxVec3{0, 0.65f, 0}, NxVec3{0, 0, 20});
    struct Row {
        int bricks;
        std::uint32_t wait;
    };
    for (const Row row : {Row{7, 0}, Row{6, 6000}, Row{3, 3000}, Row{1, 1000}}) {
        ClearSceneAndCommands();
        Ball(NxVec3{0, 0.65f, 0}, NxVec3{0, 0, 20});
        for (int i = 0; i < row.bricks; ++i)
            Brick(NxVec3{-10.0f + 3.0f * float(i), 0.5f, 8});
        // Makes the first bolt due at once, whatever time the previous row left behind.
        g_nextThunderTime = 0;
        const int boltsBefore = CountType(ObjectType::Bullet);
        UpdateGameRules();
        // Counting bullets alone keeps the end-level prize, which is also posted at three bricks
        // or fewer, out of the result.
        const int bolts = CountType(ObjectType::Bullet) - boltsBefore;
        if (row.wait == 0) {
            EXPECT_EQ(bolts, 0) << row.bricks;
            EXPECT_EQ(g_nextThunderTime, 0u);
        } else {
            EXPECT_EQ(bolts, 1) << row.bricks;
            EXPECT_EQ(g_nextThunderTime, g_now + row.wait) << row.bricks;
            // Not again before the wait is over.
            g_now += row.wait;
            UpdateGameRules();
            EXPECT_EQ(CountType(ObjectType::Bullet) - boltsBefore, 1) << row.bricks;
            g_now += 1;
            UpdateGameRules();
            EXPECT_EQ(CountType(ObjectType::Bullet) - boltsBefore, 2) << row.bricks;
        }
    }
}

TEST_F(GameRulesTest, TheEndLevelPrizeDropsEveryTenSecondsBelowFourBricks)
{
    Ball(NxVec3{0, 0.65f, 0}, NxVec3{0, 0, 20});
    for (int i = 0; i < 3; ++i)
        Brick(NxVec3{-6.0f + 6.0f * float(i), 0.5f, 8});
    g_nextThunderTime = 0xFFFFFFFFu; // no bolts in the way
    UpdateGameRules();
    EXPECT_EQ(g_nextEndPrizeTime, g_now + 10000);
    // The first prize is posted at once, since its next time was 0; the ten seconds count only
    // between prizes.
    ASSERT_EQ(PendingSpawns(), 1);
    g_commandQueue.Process();
    EXPECT_EQ(g_prizeCount, 1);
    g_now += 10000;
    UpdateGameRules();
    // Exactly on the mark nothing is posted yet; one millisecond later it is, as with the bolts.
    EXPECT_EQ(PendingSpawns(), 0);
    g_now += 1;
    UpdateGameRules();
    EXPECT_EQ(PendingSpawns(), 1);
}

TEST_F(GameRulesTest, ALostBallMovesTheBatThroughItsStates)
{
    // A brick keeps the level from ending as won, which would otherwise happen before the lost
    // ball matters.
    Brick(NxVec3{0, 0.5f, 8});
    std::vector<NxActor*> list;
    NxMat33 identity;
    identity.id();
    LoadObjectFile("Data/Objects/Bats/bat.xml", NxVec3{0, 0.5f, -9}, identity, list);
    ASSERT_NE(g_bat, nullptr);
    g_bat->SetFrozen(true);
    g_bat->SetState(2);
    // A selection that still holds the bat's actors, so the check below shows that the rules empty
    // it.
    g_selectedActors = list;
    UpdateGameRules();
    EXPECT_EQ(g_bat->state, 3);
    EXPECT_EQ(g_ballCount, 1); // the new ball on the magnet
    EXPECT_TRUE(g_selectedActors.empty());
    ClearSceneAndCommands(); // drops the ball and the bat together
    LoadObjectFile("Data/Objects/Bats/bat.xml", NxVec3{0, 0.5f, -9}, identity, list);
    g_bat->SetState(2);
    // Written straight to the field, so only the number changes and no ball comes with it. Bat in
    // state 3 without a ball is what the rules take for a lost ball.
    g_bat->state = 3; // in play, the ball gone
    UpdateGameRules();
    EXPECT_EQ(g_bat->state, 4);
    EXPECT_EQ(g_calls.lives, 0); // the life goes only when the next bat comes
}

TEST_F(GameRulesTest, WithoutABatALifeBringsTheNextBatAlongTheTrack)
{
    Brick(NxVec3{0, 0.5f, 8});
    // The folder is empty, so the track has no points of its own and gets a short path here, from
    // high behind the field down to the place of play.
    kxTrack* track = rulesTracks().GetTrack("Track/Track", true);
    track->AddPoint(kxVector3(0, 12, -30), kxVector3(0, -3, 10), kxVector3(0, 1, 0));
    track->AddPoint(kxVector3(0, 0.5f, -9), kxVector3(0, -3, 10), kxVector3(0, 1, 0));
    track->Rebuild();
    g_calls.lives = 1;
    UpdateGameRules();
    // The last life still buys a bat: having 1 brings the bat and leaves 0, and only the next loss
    // with 0 ends the game.
    EXPECT_EQ(g_calls.lives, 0);
    EXPECT_EQ(g_calls.livesShown, 1);
    EXPECT_EQ(g_calls.barCleared, 1);
    ASSERT_NE(g_bat, nullptr);
    // The bat starts at the track's first point, {0, 12, -30}, and not where the path ends.
    EXPECT_NEAR(g_bat->GetPosition().y, 12, 1e-4f);
    EXPECT_NEAR(g_bat->GetPosition().z, -30, 1e-4f);
    EXPECT_TRUE(g_bat->HasFlag(GOF_ON_TRACK));
    // The bat has to be the track's only target, and the track must be running, or it would hang
    // at the start.
    ASSERT_EQ(track->GetTargetCount(), 1u);
    EXPECT_EQ(track->GetTarget(0)->mode, kxTrackTarget::OneSide);
    EXPECT_TRUE(track->IsSimulating());
    EXPECT_TRUE(g_selectedActors.empty());
    EXPECT_TRUE(g_calls.finished.empty());
}

TEST_F(GameRulesTest, WithoutTheTrackTheBatComesAtTheOrigin)
{
    Brick(NxVec3{0, 0.5f, 8});
    g_calls.lives = 3;
    UpdateGameRules();
    ASSERT_NE(g_bat, nullptr);
    // A missing track mustn't cost the player the bat: it is still made, and the life is still
    // taken, 3 to 2.
    EXPECT_NEAR(g_bat->GetPosition().magnitude(), 0, 1e-4f);
    EXPECT_EQ(g_calls.lives, 2);
}

TEST_F(GameRulesTest, NoLifeLeftIsGameOver)
{
    Brick(NxVec3{0, 0.5f, 8});
    g_calls.lives = 0;
    UpdateGameRules();
    // With no life to spend, the game ends at once: no bat is made and the lives display isn't
    // touched.
    EXPECT_EQ(g_calls.finished, "gameover");
    EXPECT_EQ(g_bat, nullptr);
    EXPECT_EQ(g_calls.livesShown, 0);
}

} // namespace
