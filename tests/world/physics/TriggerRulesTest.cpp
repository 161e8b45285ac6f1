// The trigger rules: which entry does what.
#include "WorldFixture.h"

namespace {

// One rule: what the moving trigger T is, what it enters, and the log lines that must follow, in
// order. An empty list means that the entry has no effect.
struct RuleCase {
    const char* name;
    std::int32_t triggerType;
    std::uint32_t triggerFlags;
    std::int32_t otherType;
    bool otherIsBrick;
    std::vector<std::string> expected;
    bool teleport;
};

class TriggerRuleTest : public WorldTest, public ::testing::WithParamInterface<RuleCase> {};

} // namespace

// T starts at z = 3 with radius 0.5 and the box's near face is at z = 1, so the gap is 1.5. At
// speed 6 T enters after 0.25 seconds, about step 15 of the 45.
TEST_P(TriggerRuleTest, EntryRunsTheRule)
{
    const RuleCase& c = GetParam();
    g_NxScene->setGravity(NxVec3());
    CGrObject& other = Object("O", c.otherType, NxVec3(0, 0, 0), false, 2, 0, NxVec3(1, 1, 1));
    other.brick = c.otherIsBrick;
    // The sphere is chosen by its radius, so the empty half size is not used. Passing
    // NX_TRIGGER_ENABLE replaces the default shape flags.
    CGrObject& trigger = Object("T", c.triggerType, NxVec3(0, 0, 3), true, 1, 0.5f, NxVec3(), NX_TRIGGER_ENABLE);
    trigger.flags = c.triggerFlags;
    trigger.primary->setLinearVelocity(NxVec3(0, 0, -6));
    Step(45);
    std::vector<std::string> acts;
    for (const std::string& line : log)
        if (line.rfind("contact", 0) != 0)
            acts.push_back(line);
    EXPECT_EQ(acts, c.expected);
    EXPECT_EQ(teleported.size(), c.teleport ? 1u : 0u);
    if (c.teleport) {
        EXPECT_EQ(teleported[0], other.primary);
    }
}

// 0x8000 and 0x7fff have no bit in common, so the first two cases show that bit 15 alone makes a
// ball kill a brick. Type 9 against type 24 shows that rules add up: if the other object is also a
// brick, it is killed first and then T dies.
INSTANTIATE_TEST_SUITE_P(
    Rules, TriggerRuleTest,
    ::testing::Values(RuleCase{"PowerfulBallKillsBrick", 3, 0x8000, 4, true, {"killnow O"}, false},
                      RuleCase{"OrdinaryBallOnlyCollides", 3, 0x7fff, 4, true, {}, false},
                      RuleCase{"UlaKillsBrick", 35, 0, 4, true, {"killnow O"}, false},
                      RuleCase{"BallSetsOffDynamite", 3, 0, 25, false, {"die O"}, false},
                      RuleCase{"BulletKillsBrick", 9, 0, 4, true, {"killnow O"}, false},
                      RuleCase{"KometaKillsBrick", 29, 0, 4, true, {"killnow O"}, false},
                      RuleCase{"BulletOnBoardIsRemoved", 9, 0, 1, false, {"remove T"}, false},
                      RuleCase{"BulletOnMetallDies", 9, 0, 24, false, {"die T"}, false},
                      RuleCase{"BulletOnMetallBrickBoth", 9, 0, 24, true, {"killnow O", "die T"}, false},
                      RuleCase{"PrizeDoesNothing", 17, 0, 4, true, {}, false}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// Here the trigger is the resting object and the ball moves into it, the reverse of the table
// above. The actor posted must be the one that entered. One post is expected although the overlap
// lasts many steps.
TEST_F(WorldTest, TeleportSourcePostsTheTeleportOfABall)
{
    g_NxScene->setGravity(NxVec3());
    CGrObject& source = Object("source", 15, NxVec3(0, 0, 0), false, 2, 0, NxVec3(1, 1, 1), NX_TRIGGER_ENABLE);
    CGrObject& ball = Object("ball", 3, NxVec3(0, 0, 3), true, 1, 0.5f);
    ball.primary->setLinearVelocity(NxVec3(0, 0, -6));
    (void)source;
    Step(45);
    ASSERT_EQ(teleported.size(), 1u);
    EXPECT_EQ(teleported[0], ball.primary);
}

TEST_F(WorldTest, TriggerWithoutObjectsDoesNothing)
{
    g_NxScene->setGravity(NxVec3());
    CGrObject& other = Object("O", 4, NxVec3(0, 0, 0), false, 2, 0, NxVec3(1, 1, 1));
    other.brick = true;
    CGrObject& trigger = Object("T", 9, NxVec3(0, 0, 3), true, 1, 0.5f, NxVec3(), NX_TRIGGER_ENABLE);
    trigger.primary->setLinearVelocity(NxVec3(0, 0, -6));
    // Same setup as BulletKillsBrick, but the box no longer leads to an object. It is cleared
    // after Object has set it and before the first step, and the whole log must stay empty.
    other.primary->userData = nullptr;
    Step(45);
    EXPECT_TRUE(log.empty());
}
