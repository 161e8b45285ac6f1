// The step and the two reports, end to end through the game's tables.
#include "WorldFixture.h"

TEST_F(WorldTest, SixtyFramesOfSeventeenMillisecondsRunSixtyOneSubsteps)
{
    unsigned long long before = g_NxScene->getSubstepCount();
    Step(60, 0.017f);
    EXPECT_EQ(g_NxScene->getSubstepCount() - before, 61u);
}

TEST_F(WorldTest, StepWithoutSceneDoesNothing)
{
    NxScene* scene = g_NxScene;
    g_NxScene = nullptr;
    EXPECT_EQ(StepPhysics(0.017f), 0);
    g_NxScene = scene;
}

TEST_F(WorldTest, BallOnTheBoardReportsOnlyTheSeparation)
{
    CGrObject& board = Object("board", 1, NxVec3(0, 0, 0), false, 7, 0, NxVec3(10, 0.5f, 10));
    CGrObject& ball = Object("ball", 3, NxVec3(0, 3, 0), true, 1, 0.5f);
    NxMaterialDesc bouncy;
    bouncy.restitution = 0.9f;
    bouncy.restitutionCombineMode = NX_CM_MAX;
    ball.primary->getShapes()[0]->setMaterial(g_NxScene->createMaterial(bouncy)->getMaterialIndex());
    (void)board;
    Step(50);
    // It touched and bounced off: only the end of the touch is told, to both objects.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "contact board ball 4");
    EXPECT_EQ(log[1], "contact ball board 4");
}

TEST_F(WorldTest, BallOnABrickReportsTheFirstTouch)
{
    Object("brick", 4, NxVec3(0, 0, 0), false, 2, 0, NxVec3(2, 0.5f, 2));
    Object("ball", 3, NxVec3(0, 2, 0), true, 1, 0.5f);
    Step(40);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "contact brick ball 2");
    EXPECT_EQ(log[1], "contact ball brick 2");
}

TEST_F(WorldTest, ActorsWithoutObjectsAreSkipped)
{
    CGrObject& brick = Object("brick", 4, NxVec3(0, 0, 0), false, 2, 0, NxVec3(2, 0.5f, 2));
    CGrObject& ball = Object("ball", 3, NxVec3(0, 2, 0), true, 1, 0.5f);
    brick.primary->userData = nullptr;
    (void)ball;
    Step(40);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "contact ball - 2");
}

// A ball falls, bounces off the board, flies into a brick above the board's
// edge, and the reports fire as the game expects.
TEST_F(WorldTest, BallBouncesOffTheBoardAndHitsABrick)
{
    Object("board", 1, NxVec3(0, 0, 0), false, 7, 0, NxVec3(10, 0.5f, 10));
    CGrObject& brick = Object("brick", 4, NxVec3(3, 2, 0), false, 2, 0, NxVec3(0.5f, 2, 2));
    brick.brick = true;
    CGrObject& ball = Object("ball", 3, NxVec3(0, 3, 0), true, 1, 0.4f);
    NxMaterialDesc bouncy;
    bouncy.restitution = 1;
    bouncy.restitutionCombineMode = NX_CM_MAX;
    ball.primary->getShapes()[0]->setMaterial(g_NxScene->createMaterial(bouncy)->getMaterialIndex());
    ball.primary->setLinearVelocity(NxVec3(2.5f, 0, 0));
    Step(90);
    std::vector<std::string> expected = {"contact board ball 4", "contact ball board 4", "contact brick ball 2",
                                         "contact ball brick 2"};
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 4), expected);
    EXPECT_LT(ball.primary->getGlobalPosition().x, 2.6f); // bounced back off the brick
}
