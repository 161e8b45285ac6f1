// The game's collision table: two overlapping boxes of every pair of groups
// collide exactly as the table says.
#include "WorldFixture.h"

namespace {

// Which groups each group meets, derived from the game's switches.
const std::vector<std::vector<int>> kMeets = {
    /* 0 */ {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12},
    /* 1 */ {0, 1, 2, 6, 7, 9, 10, 12},
    /* 2 */ {0, 1, 2, 6, 7, 8, 11, 12},
    /* 3 */ {0, 6, 7},
    /* 4 */ {0, 7, 10, 12},
    /* 5 */ {},
    /* 6 */ {0, 1, 2, 3, 6, 7, 9},
    /* 7 */ {0, 1, 2, 3, 4, 6, 7, 8, 9, 12},
    /* 8 */ {0, 2, 7, 12},
    /* 9 */ {0, 1, 6, 7, 9, 10, 12},
    /* 10 */ {0, 1, 4, 9, 10, 11, 12},
    /* 11 */ {0, 2, 10, 11, 12},
    /* 12 */ {0, 1, 2, 4, 7, 8, 9, 10, 11, 12},
};

// Scans row a of kMeets for b. The row index is not checked, so a must be 0 to 12. Meets(5, b) is
// false for any b because row 5 is empty, and Meets(1, 3) is false because row 1 goes from 2 to 6.
bool Meets(int a, int b)
{
    for (int g : kMeets[a])
        if (g == b)
            return true;
    return false;
}

struct Pair {
    int a, b;
};

class GroupPairTest : public WorldTest, public ::testing::WithParamInterface<Pair> {};

// Starts b at a, so each unordered pair comes once: 13 + 12 + ... + 1 = 91 pairs.
std::vector<Pair> AllPairs()
{
    std::vector<Pair> pairs;
    for (int a = 0; a <= 12; ++a)
        for (int b = a; b <= 12; ++b)
            pairs.push_back({a, b});
    return pairs;
}

} // namespace

// AllPairs leaves out the mirrored pairs, so this check is what lets one order stand for both. It
// also catches a group added to one row of kMeets and forgotten in the other.
TEST(GroupTable, TableIsSymmetric)
{
    for (int a = 0; a <= 12; ++a)
        for (int b = 0; b <= 12; ++b)
            EXPECT_EQ(Meets(a, b), Meets(b, a)) << a << "-" << b;
}

TEST_P(GroupPairTest, OverlappingBoxesCollideAsTheTableSays)
{
    Pair p = GetParam();
    EXPECT_EQ(g_NxPhysicsSDK->getGroupCollisionFlag(NxCollisionGroup(p.a), NxCollisionGroup(p.b)), Meets(p.a, p.b));
    // Without gravity a box moves only if the contact pushes it, which the position check at the
    // end relies on.
    g_NxScene->setGravity(NxVec3());
    CGrObject& a = Object("a", 4, NxVec3(0, 0, 0), true, NxU32(p.a));
    // Both boxes have the default half size 0.5 and their centres are 0.6 apart, so they overlap
    // by 0.4 along x before the first step.
    CGrObject& b = Object("b", 4, NxVec3(0.6f, 0, 0), true, NxU32(p.b));
    // Their own actor groups report nothing; an actor-pair flag asks for the start.
    SetActorCollisionGroup(a.primary, NxU32(p.a));
    a.primary->setGroup(20);
    b.primary->setGroup(21);
    g_NxScene->setActorPairFlags(*a.primary, *b.primary, NX_NOTIFY_ON_START_TOUCH);
    Step(1);
    bool touched = !log.empty();
    EXPECT_EQ(touched, Meets(p.a, p.b));
    // Colliding boxes push apart; the others stay where they are.
    EXPECT_EQ(b.primary->getGlobalPosition().x > 0.6001f, Meets(p.a, p.b));
}

INSTANTIATE_TEST_SUITE_P(Groups, GroupPairTest, ::testing::ValuesIn(AllPairs()),
                         [](const ::testing::TestParamInfo<Pair>& info) {
                             // Gives names such as g3_g7. Test names must be unique and may hold
                             // only letters, digits and underscores.
                             return "g" + std::to_string(info.param.a) + "_g" + std::to_string(info.param.b);
                         });

TEST_F(WorldTest, ContactPairsAreTheGamesOwn)
{
    NxPhysicsSDK& sdk = *g_NxPhysicsSDK;
    EXPECT_EQ(sdk.getActorGroupPairFlags(1, 7), NxU32(NX_NOTIFY_ON_END_TOUCH));
    EXPECT_EQ(sdk.getActorGroupPairFlags(7, 1), NxU32(NX_NOTIFY_ON_END_TOUCH));
    // Each of these pairs also meets in kMeets, so its boxes do collide and there is a first touch
    // to report.
    for (auto [a, b] : {std::pair{8, 2}, {8, 7}, {6, 3}, {7, 3}, {1, 2}, {1, 6}, {2, 2}, {10, 9}, {10, 1}, {12, 8}, {12, 1}})
        EXPECT_EQ(sdk.getActorGroupPairFlags(NxActorGroup(a), NxActorGroup(b)), NxU32(NX_NOTIFY_ON_START_TOUCH))
            << a << "-" << b;
    EXPECT_EQ(sdk.getActorGroupPairFlags(2, 3), 0u);
}

// SetUp has already made one scene; this makes another without filling the tables again. The flags
// and parameters must survive because they belong to the SDK.
TEST_F(WorldTest, TablesOutliveTheScene)
{
    CreateScene(NxVec3(0, -9.8f, 0));
    EXPECT_FALSE(g_NxPhysicsSDK->getGroupCollisionFlag(5, 1));
    EXPECT_EQ(g_NxPhysicsSDK->getActorGroupPairFlags(1, 2), NxU32(NX_NOTIFY_ON_START_TOUCH));
    EXPECT_FLOAT_EQ(g_NxPhysicsSDK->getParameter(56), -0.01f);
    EXPECT_FLOAT_EQ(g_NxPhysicsSDK->getParameter(14), 1);
}
