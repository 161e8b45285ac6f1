// Prize drops: the weighted draw against the table's widths over many seeded
// draws, the generators' ranges, the gap, the intervals and the refusals, and
// the marking of hidden diamonds.
#include "world/objects/PrizeDrops.h"

#include "GameSceneFixture.h"
#include "platform/runtime/Random.h"
#include "world/levels/LevelList.h"
#include "world/objects/CBrick.h"
#include "world/objects/ObjectHooks.h"
#include "world/objects/ObjectFactory.h"
#include "world/objects/SceneGlobals.h"

#include <map>

namespace {

std::uint32_t g_now = 0;
bool g_wall = false;
std::int32_t g_lives = 3;
// Every row's interval (the longest is 60 s) and the gap have passed after this.
constexpr std::uint32_t kLongAfter = 100000;

class PrizeDropTest : public GameSceneTest {
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        Write("levels.xml", "<Levels/>");
        LoadLevelList("levels.xml");
        ASSERT_EQ(g_prizeTable.size(), 37u);
        g_now = 1000000;
        g_wall = false;
        g_lives = 3;
        g_lastPrizeTime = 0;
        g_objectHooks = ObjectHooks{};
        g_objectHooks.frameTime = [] { return static_cast<DWORD>(g_now); };
        g_objectHooks.wallActive = [] { return g_wall; };
        g_objectHooks.lives = [] { return g_lives; };
    }
    void TearDown() override
    {
        g_objectHooks = ObjectHooks{};
        g_prizeTable.clear();
        g_levels.clear();
        GameSceneTest::TearDown();
    }

    // The file of the one prize posted since the last call ("" for none).
    static std::string Posted()
    {
        std::string path;
        for (const CGameCommand* c : g_commandQueue.Pending())
            if (c->type == GameCommandType::SpawnObjectFile)
                path = c->path;
        g_commandQueue.Reset();
        return path;
    }
    // Every interval and the gap long passed, without running the 32-bit
    // frame clock around (the game's tests of it are not wrap-safe).
    static void Rest()
    {
        g_now = kLongAfter;
        g_lastPrizeTime = 0;
        for (CPrizeTableEntry& row : g_prizeTable)
            row.lastSpawnTime = 0;
    }
    // A seed whose draw number `which` (0 the first) modulo `modulus` is `wanted`.
    static unsigned SeedFor(int wanted, int modulus, int which = 0)
    {
        for (unsigned seed = 1;; ++seed) {
            qvx_srand(seed);
            int value = 0;
            for (int i = 0; i <= which; ++i)
                value = qvx_rand();
            if (value % modulus == wanted)
                return seed;
        }
    }
    std::string DrawWith(int r, std::uint32_t code = 0)
    {
        g_now += kLongAfter;
        if (code == kGoodPrizes)
            qvx_srand(SeedFor(r, 3000, 1));
        else if (code == kBadPrizes)
            qvx_srand(SeedFor(r - 3000, 900, 1));
        else
            qvx_srand(SeedFor(r, 4000));
        DropPrize(code, NxVec3{1, 0, 2}, 0);
        return Posted();
    }
};

// How likely a draw of the 15-bit runtime generator modulo 4000 is r: the
// values below 32768 mod 4000 = 768 come up nine times in 32768, the rest eight.
double DrawProbability(std::uint32_t r) { return (r < 768 ? 9.0 : 8.0) / 32768.0; }

// Chi-square of the counts of each row (and of "nothing") against the
// table's weights: each row takes the draws strictly inside its range, so a
// row of width w takes w - 1 of the 4000 values.
TEST_F(PrizeDropTest, DrawsFollowTheTableWeights)
{
    qvx_srand(20261219);
    constexpr int kDraws = 200000;
    std::map<std::string, int> counts;
    for (int i = 0; i < kDraws; ++i) {
        Rest();
        DropPrize(0, NxVec3{0, 2, 0}, 0);
        ++counts[Posted()];
    }
    double chiSquare = 0;
    double nothing = 1.0;
    for (const CPrizeTableEntry& row : g_prizeTable) {
        double p = 0;
        for (std::uint32_t r = row.rangeStart + 1; r < row.rangeEnd; ++r)
            p += DrawProbability(r);
        nothing -= p;
        const double expected = p * kDraws;
        const double diff = counts[row.path] - expected;
        chiSquare += diff * diff / expected;
    }
    const double expectedNothing = nothing * kDraws;
    chiSquare += (counts[""] - expectedNothing) * (counts[""] - expectedNothing) / expectedNothing;
    // 37 degrees of freedom: beyond 69.3 a fair draw lands once in a thousand runs.
    EXPECT_LT(chiSquare, 69.3);
    EXPECT_EQ(counts.size(), 38u);
    // The bonus row, the widest, against its share of (200 - 1) / 4000.
    EXPECT_NEAR(counts["Data/Objects/Prizes/bonus.xml"] / double(kDraws), 199.0 / 4000.0, 0.003);
}

TEST_F(PrizeDropTest, GeneratorsDrawFromTheirHalves)
{
    qvx_srand(7);
    for (int i = 0; i < 4000; ++i) {
        Rest();
        DropPrize(kGoodPrizes, NxVec3{0, 2, 0}, 0);
        const std::string good = Posted();
        Rest();
        DropPrize(kBadPrizes, NxVec3{0, 2, 0}, 0);
        const std::string bad = Posted();
        for (const CPrizeTableEntry& row : g_prizeTable) {
            if (row.path == good) {
                EXPECT_LT(row.rangeEnd, 3000u) << good;
            }
            if (row.path == bad) {
                EXPECT_GE(row.rangeStart, 3000u) << bad;
                EXPECT_LE(row.rangeEnd, 3900u) << bad;
            }
        }
    }
    EXPECT_EQ(DrawWith(2949, kGoodPrizes), "Data/Objects/Prizes/yla.xml");
    EXPECT_EQ(DrawWith(3801, kBadPrizes), "Data/Objects/Prizes/zamutnenie.xml");
}

TEST_F(PrizeDropTest, RowBoundsAreExcluded)
{
    EXPECT_EQ(DrawWith(400), "");
    EXPECT_EQ(DrawWith(410), "");
    EXPECT_EQ(DrawWith(1350), ""); // the gap between the wall and the meteor rows
    EXPECT_EQ(DrawWith(401), "Data/Objects/Prizes/life.xml");
    EXPECT_EQ(DrawWith(409), "Data/Objects/Prizes/life.xml");
}

TEST_F(PrizeDropTest, RefusalsDropNothing)
{
    g_lives = 6;
    EXPECT_EQ(DrawWith(401), "");
    g_lives = 5;
    EXPECT_EQ(DrawWith(401), "Data/Objects/Prizes/life.xml");

    g_ballCount = 3;
    EXPECT_EQ(DrawWith(201), "");
    g_ballCount = 2;
    EXPECT_EQ(DrawWith(201), "Data/Objects/Prizes/tripple.xml");
    g_ballCount = 0;

    g_wall = true;
    EXPECT_EQ(DrawWith(1201), "");
    g_wall = false;
    EXPECT_EQ(DrawWith(1201), "Data/Objects/Prizes/wall.xml");
    // The wall row's own 35 s: a draw 20 s later drops nothing, 36 s later it drops.
    g_now += 20000 - kLongAfter;
    EXPECT_EQ(DrawWith(1201), "");
    g_now += 16000 - kLongAfter;
    EXPECT_EQ(DrawWith(1201), "Data/Objects/Prizes/wall.xml");
}

TEST_F(PrizeDropTest, TheGapHoldsForTableDrawsButNotForDiamonds)
{
    qvx_srand(SeedFor(1, 4000));
    ASSERT_TRUE(DropPrize(0, NxVec3{1, -3, 2}, 250));
    const std::vector<const CGameCommand*> pending = g_commandQueue.Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0]->path, "Data/Objects/Prizes/incbat.xml");
    EXPECT_EQ(pending[0]->vector, (NxVec3{1, 0.5f, 2})); // raised to 0.5
    Posted();

    g_now += 1000;
    qvx_srand(SeedFor(1, 4000));
    EXPECT_FALSE(DropPrize(0, NxVec3{0, 1, 0}, 0));
    EXPECT_TRUE(DropPrize(kDiamondPrize, NxVec3{0, -1, 0}, 0));
    EXPECT_EQ(Posted(), "Data/Objects/Prizes/almaz.xml");
    // The diamond restarts the gap too.
    g_now += 2500;
    EXPECT_FALSE(DropPrize(0, NxVec3{0, 1, 0}, 0));
    g_now += 600;
    qvx_srand(SeedFor(101, 4000));
    EXPECT_TRUE(DropPrize(0, NxVec3{0, 1, 0}, 0));
    EXPECT_EQ(Posted(), "Data/Objects/Prizes/slowdown.xml");
}

class MarkBricksTest : public PrizeDropTest {
protected:
    void Bricks(int plain, int others)
    {
        for (int i = 0; i < plain + others; ++i) {
            NxBoxShapeDesc box;
            box.dimensions = NxVec3{0.5f, 0.5f, 0.5f};
            NxActorDesc desc;
            desc.shapes.push_back(&box);
            desc.globalPose.t = NxVec3{float(i), 0, 0};
            CreateObject(i < plain ? "brick" : "tree", g_NxScene->createActor(desc));
        }
    }
    int Marked(std::uint32_t code)
    {
        int marked = 0;
        for (NxU32 i = 0; i < g_NxScene->getNbActors(); ++i)
            if (CGrObject* o = CGrObject::FromUserData(g_NxScene->getActors()[i]->userData))
                if (o->AsBrick() && static_cast<CBrick*>(o->AsBrick())->prizeValue == code)
                    ++marked;
        return marked;
    }
};

TEST_F(MarkBricksTest, MarksExactlyTheCount)
{
    Bricks(12, 0);
    qvx_srand(3);
    MarkRandomBricks(10, kDiamondPrize);
    EXPECT_EQ(Marked(kDiamondPrize), 10);
}

TEST_F(MarkBricksTest, FewerPlainBricksThanAskedAreAllMarkedAndTheLoadEnds)
{
    Bricks(4, 8);
    MarkRandomBricks(10, kDiamondPrize);
    EXPECT_EQ(Marked(kDiamondPrize), 4);
}

TEST_F(MarkBricksTest, ASmallSceneGetsNone)
{
    Bricks(9, 0);
    MarkRandomBricks(10, kDiamondPrize);
    EXPECT_EQ(Marked(kDiamondPrize), 0);
}

} // namespace
