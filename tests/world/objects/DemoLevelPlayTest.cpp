// Each demo level played headless as the game plays it: the level file
// loaded, the rules of play bringing the bat in along its track and the balls
// onto its magnet, and a simple tracker with a seeded generator steering the
// bat under the nearest ball and firing whenever it holds one. Within a
// bounded number of steps every level ends: cleared (the level's end) or with
// every life lost (the game's end).
#include "PlayFixture.h"
#include "tracks/kxTrackManager.h"
#include "world/objects/GameEffectHooks.h"
#include "world/objects/GameRules.h"
#include "world/objects/LevelFile.h"
#include "world/physics/TrackRiders.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kDemoLevels = 12;
// Five minutes of play at most.
constexpr int kMaxSteps = 5 * 60 * 1000 / 17;
constexpr std::int32_t kLives = 3;

struct Outcome {
    bool won = false;
    bool over = false;
    std::int32_t lives = kLives;
    DWORD now = 1000000;
};
Outcome g_outcome;

class DemoLevelPlay : public PlayTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        g_outcome = Outcome();
        g_nextThunderTime = 0;
        g_nextEndPrizeTime = 0;
        tracks().Clear();
        tracks().SetObjectCallback(&OnTrackObjectMoved, 0);
        // A destroyed actor leaves the tracks, as the game's wiring has it.
        g_physicsWorldHooks.detachFromTracks = [](NxActor* actor) { tracks().DetachObject(actor); };
        g_levelFileHooks.tracks = &tracks();
        g_objectHooks.trackManager = [] { return &tracks(); };
        g_objectHooks.frameTime = [] { return g_outcome.now; };
        g_objectHooks.lives = [] { return g_outcome.lives; };
        g_gameEffectHooks.addLives = [](std::int32_t delta) { g_outcome.lives += delta; };
        g_gameEffectHooks.endLevel = [](DWORD, bool won) { g_outcome.won = won; };
        g_gameRulesHooks.finishGame = [](const char*) { g_outcome.over = true; };
    }
    void TearDown() override
    {
        g_levelFileHooks = LevelFileHooks();
        g_gameEffectHooks = GameEffectHooks();
        g_gameRulesHooks = GameRulesHooks();
        tracks().Clear();
        PlayTest::TearDown();
    }
    static kxTrackManager& tracks()
    {
        static kxTrackManager manager;
        return manager;
    }

    // The tracker: under the ball nearest the bat, a little off centre with
    // a slowly wandering side, so the bounces fan out over the level.
    void Steer(int step)
    {
        CBat* bat = g_bat;
        if (!bat || bat->state != 3)
            return;
        CBall* nearest = NearestBall(*bat);
        if (!nearest)
            return;
        const float aim = 2.0f * std::sin(static_cast<float>(step) * 0.013f) + static_cast<float>(qvx_rand() % 5 - 2) * 0.1f;
        bat->MoveByMouse(nearest->GetPosition().x + aim - bat->GetPosition().x);
        if (nearest->HasFlag(GOF_MAGNET))
            bat->Fire();
    }

    // One step as the main loop runs it while a level is played.
    void PlayStep(int step)
    {
        g_outcome.now += kStepMs;
        StepPhysics(static_cast<float>(kStepMs) * 0.001f);
        ForEachObject([&](CGrObject& o) { o.Update(kStepMs, static_cast<float>(kStepMs) * 0.1f); });
        UpdateGameRules();
        Steer(step);
        tracks().Update(kStepMs);
        ForEachObject([&](CGrObject& o) { o.Render(kStepMs, static_cast<float>(kStepMs) * 0.01f); });
        g_commandQueue.Process();
    }
};

TEST_P(DemoLevelPlay, EndsWonOrWithTheLivesLost)
{
    char path[64];
    std::snprintf(path, sizeof path, "Data/Levels/level%02d.lvl", GetParam());
    ASSERT_EQ(LoadLevelFile(path), 0) << path << " (the build makes the demo levels)";
    // The level flow starts the tracks when a level starts.
    tracks().SetRunning(true);
    const int bricks = g_brickCount;
    ASSERT_GE(bricks, 10);
    int step = 0;
    for (; step < kMaxSteps && !g_outcome.won && !g_outcome.over; ++step)
        PlayStep(step);
    EXPECT_TRUE(g_outcome.won || g_outcome.over)
        << path << ": after " << step << " steps " << g_brickCount << " of " << bricks << " bricks and " << g_prizeCount
        << " prizes are left, " << g_outcome.lives << " lives";
    if (g_outcome.won) {
        EXPECT_EQ(g_brickCount, 0);
    }
    if (g_outcome.over) {
        EXPECT_LT(g_outcome.lives, 1);
    }
    std::printf("%s: %s after %d steps, %d lives left\n", path, g_outcome.won ? "won" : "lost", step, g_outcome.lives);
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoLevelPlay, ::testing::Range(1, kDemoLevels + 1));

} // namespace
