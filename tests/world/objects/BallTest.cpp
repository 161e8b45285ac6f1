// The ball: its modes and their times, the bat's bounce, speed changes,
// losing the ball, and never passing through a brick or the bat.
#include "PlayFixture.h"

#include <cmath>

namespace {

NxVec3 Unit(NxVec3 v)
{
    v *= 1.0f / v.magnitude();
    return v;
}

} // namespace

TEST_F(PlayTest, ModesExcludeOneAnother)
{
    struct Row {
        const char* name;
        void (*before)(CBall&);
        void (*operation)(CBall&);
        std::uint32_t setAfter;
        std::uint32_t clearAfter;
        float target;
    };
    const Row rows[] = {
        {"explosive then big", [](CBall& b) { b.SetExplosive(true); }, [](CBall& b) { b.SetBig(true, 1000); },
         GOF_BIG, GOF_EXPLOSIVE, 1.5f},
        {"big then small", [](CBall& b) { b.SetBig(true, 1000); }, [](CBall& b) { b.SetSmall(true, 1000); },
         GOF_SMALL, GOF_BIG, 0.65f},
        {"small then explosive", [](CBall& b) { b.SetSmall(true, 1000); }, [](CBall& b) { b.SetExplosive(true); },
         GOF_EXPLOSIVE, GOF_SMALL, 1.0f},
        {"powerful then big", [](CBall& b) { b.SetPowerful(true, 1000); }, [](CBall& b) { b.SetBig(true, 1000); },
         GOF_BIG, GOF_POWERFUL, 1.5f},
        {"big then powerful", [](CBall& b) { b.SetBig(true, 1000); }, [](CBall& b) { b.SetPowerful(true, 1000); },
         GOF_POWERFUL, GOF_BIG, 1.0f},
        {"reset keeps rubber and magnet",
         [](CBall& b) {
             b.SetBig(true, 1000);
             b.SetDrunken(true, 1000);
             b.flags |= GOF_RUBBER | GOF_MAGNET;
         },
         [](CBall& b) { b.ResetModes(); }, GOF_RUBBER | GOF_MAGNET, GOF_BIG | GOF_DRUNKEN, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CBall* ball = Ball(NxVec3{0, 0.65f, 0}, NxVec3{0, 0, 0});
        ASSERT_NE(ball, nullptr);
        row.before(*ball);
        row.operation(*ball);
        EXPECT_EQ(ball->flags & row.setAfter, row.setAfter);
        EXPECT_EQ(ball->flags & row.clearAfter, 0u);
        EXPECT_FLOAT_EQ(ball->targetScale, row.target);
        ClearScene();
    }
}

TEST_F(PlayTest, ModesLastTheirTimeOnTheBallsDoubleClock)
{
    struct Row {
        const char* name;
        void (*start)(CBall&, std::uint32_t);
        std::uint32_t flag;
    };
    const Row rows[] = {
        {"powerful", [](CBall& b, std::uint32_t d) { b.SetPowerful(true, d); }, GOF_POWERFUL},
        {"big", [](CBall& b, std::uint32_t d) { b.SetBig(true, d); }, GOF_BIG},
        {"small", [](CBall& b, std::uint32_t d) { b.SetSmall(true, d); }, GOF_SMALL},
        {"drunken", [](CBall& b, std::uint32_t d) { b.SetDrunken(true, d); }, GOF_DRUNKEN},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Board();
        BatInPlay();
        CBall* ball = Ball(NxVec3{0, 0.65f, 0}, NxVec3{0, 0, 15});
        ASSERT_NE(ball, nullptr);
        // A prize of 2000 ms is 4000 ms of ball clock.
        row.start(*ball, 4000);
        for (DWORD t = 0; t + kStepMs <= 1900; t += kStepMs)
            Step();
        EXPECT_TRUE(ball->HasFlag(row.flag)) << "still on at 1.9 s";
        for (int i = 0; i < 12; ++i)
            Step();
        EXPECT_FALSE(ball->HasFlag(row.flag)) << "over at 2.1 s";
        ClearScene();
    }
}

TEST_F(PlayTest, OnlyThePowerfulBallsSecondShapeIsATrigger)
{
    CBall* ball = Ball(NxVec3{0, 0.65f, 0}, NxVec3{0, 0, 0});
    ASSERT_EQ(ball->actor->getNbShapes(), 2u);
    ball->SetPowerful(true, 1000);
    EXPECT_FALSE(ball->actor->getShapes()[0]->isTrigger());
    EXPECT_TRUE(ball->actor->getShapes()[1]->isTrigger());
    ball->SetBig(true, 1000); // every size mode ends powerful mode
    EXPECT_FALSE(ball->actor->getShapes()[1]->isTrigger());
}

TEST_F(PlayTest, BounceOffTheBatLeavesFromTheBatsCentre)
{
    Board();
    CBat* bat = BatInPlay();
    ASSERT_NE(bat, nullptr);
    CBall* ball = Ball(NxVec3{2, 0.65f, -18}, NxVec3{0, 0, -15});
    ball->BounceOffBat();
    g_commandQueue.Process();
    const NxVec3 v = ball->actor->getLinearVelocity();
    const NxVec3 want = Unit(NxVec3{2, 0, 2.5f}) * 15.0f;
    EXPECT_NEAR(v.x, want.x, 1e-4f);
    EXPECT_NEAR(v.z, want.z, 1e-4f);

    // A rubber ball keeps its own speed within 7.5 to 45.
    for (float last : {3.0f, 60.0f}) {
        ball->flags |= GOF_RUBBER;
        ball->lastVelocity = NxVec3{0, 0, -last};
        ball->BounceOffBat();
        g_commandQueue.Process();
        EXPECT_NEAR(ball->actor->getLinearVelocity().magnitude(), last < 7.5f ? 7.5f : 45.0f, 1e-3f);
    }

    // Level with the bat: no bounce, and not lost.
    ball->flags &= ~GOF_RUBBER;
    ball->SetPosition(1, 0.65f, bat->GetPosition().z);
    ball->actor->setLinearVelocity(NxVec3{0, 0, 0});
    ball->BounceOffBat();
    g_commandQueue.Process();
    EXPECT_EQ(ball->actor->getLinearVelocity().magnitude(), 0.0f);
    ball->Update(kStepMs, 1.7f);
    EXPECT_FALSE(ball->HasFlag(GOF_DYING));
}

TEST_F(PlayTest, SpeedStaysWithinItsBounds)
{
    CBall* ball = Ball(NxVec3{0, 0.65f, 0}, NxVec3{0, 0, 0});
    const struct {
        float from, delta, result;
    } rows[] = {{15, -5, 15}, {29, 5, 30}, {20, 2.5f, 22.5f}};
    for (const auto& r : rows) {
        ball->speed = r.from;
        ball->AddSpeed(r.delta);
        EXPECT_FLOAT_EQ(ball->speed, r.result);
    }
}

TEST_F(PlayTest, ADrunkenBallKeepsItsSpeed)
{
    Board();
    BatInPlay();
    CBall* ball = Ball(NxVec3{0, 0.65f, 0}, NxVec3{3, 0, 14});
    ball->SetDrunken(true, 100000);
    for (int i = 0; i < 60; ++i) {
        Step();
        if (ball->HasFlag(GOF_DYING))
            break;
        EXPECT_NEAR(ball->actor->getLinearVelocity().magnitude(), ball->speed, 1e-3f);
    }
}

TEST_F(PlayTest, ARubberBallWithZeroVelocityStaysFinite)
{
    BatInPlay();
    CBall* ball = Ball(NxVec3{0, 0.65f, 0}, NxVec3{0, 0, 0});
    ball->flags |= GOF_RUBBER;
    // The pull toward the bat gives the resting ball a direction and the floor speed.
    ball->Update(kStepMs, 1.7f);
    const NxVec3 v = ball->actor->getLinearVelocity();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.z));
    EXPECT_NEAR(v.magnitude(), CBall::kRubberMinSpeed, 1e-3f);
}

TEST_F(PlayTest, AHeldBallWithoutOffsetStaysInFrontOfTheBat)
{
    CBat* bat = BatInPlay();
    CBall* ball = HeldBall();
    ASSERT_NE(ball, nullptr);
    ASSERT_TRUE(ball->HasFlag(GOF_MAGNET));
    ball->heldOffset = NxVec3{0, 0, 0}; // as a held ball read back from a level file
    Step();
    const NxVec3 p = ball->GetPosition();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    EXPECT_NEAR(p.z - bat->GetPosition().z, CBat::kHalfWidth + CBall::kRadius, 1e-3f);
}

TEST_F(PlayTest, ALostBallShrinksAwayOnce)
{
    BatInPlay();
    CBall* ball = Ball(NxVec3{22.5f, 0.65f, 0}, NxVec3{1, 0, 14});
    const NxU32 actor = ball->actor->getSerial();
    Step();
    ASSERT_TRUE(Alive(actor));
    EXPECT_TRUE(ball->HasFlag(GOF_DYING));
    int steps = 1;
    while (Alive(actor) && steps < 100) {
        Step();
        ++steps;
    }
    EXPECT_FALSE(Alive(actor));
    // 0.03 x 1.7 a step: the scale is gone after 20 updates (the fall may be quicker).
    EXPECT_LE(steps, 22);
}

// Balls fired at many angles and speeds into a wall of bricks in front of the
// far wall and back at the bat: checked after every step, none passes a brick,
// none stays inside one, and none runs flat along the board for ever.
TEST_F(PlayTest, BallsNeverTunnelNorStick)
{
    const float speeds[] = {15, 30, 45};
    const float scales[] = {0.65f, 1.0f, 1.5f};
    const float angles[] = {-60, -35, -10, 0, 10, 35, 60};
    for (float scale : scales) {
        for (float speed : speeds) {
            for (float angle : angles) {
                SCOPED_TRACE(testing::Message() << "scale " << scale << " speed " << speed << " angle " << angle);
                Board();
                CBat* bat = BatInPlay();
                ASSERT_NE(bat, nullptr);
                CBall* held = HeldBall();
                // The bricks stand in a row across the board, thin as the thinnest brick.
                std::vector<CBrick*> bricks;
                for (int i = 0; i < 10; ++i)
                    bricks.push_back(Brick(NxVec3{-18.0f + 4.0f * float(i), 0.5f, 8}, NxVec3{4, 1, 0.2f}));
                // Without a material a brick plays nothing; with this much energy it
                // stands through every hit, so every ball meets it.
                for (CBrick* brick : bricks) {
                    brick->material = nullptr;
                    brick->energy = 1000000;
                }
                const float a = angle * 3.14159265f / 180.0f;
                held->Hold(false);
                // The release posts its own bounce; let it run before the ball is aimed.
                g_commandQueue.Process();
                g_commandQueue.Process();
                held->SetPosition(0, CBall::kRadius * scale + 0.05f, -10);
                held->scale = scale;
                held->targetScale = scale;
                held->SetSphereRadius(CBall::kRadius * scale);
                held->speed = speed;
                held->actor->setLinearVelocity(NxVec3{std::sin(a), 0, std::cos(a)} * speed);
                const float radius = CBall::kRadius * scale;
                int flatSteps = 0;
                for (int i = 0; i < 400 && !held->HasFlag(GOF_DYING); ++i) {
                    Step();
                    const NxVec3 p = held->GetPosition();
                    ASSERT_LT(p.z, 8.1f + 0.05f) << "through the bricks at step " << i;
                    for (CBrick* brick : bricks) {
                        const NxVec3 b = brick->GetPosition();
                        const bool inside = std::fabs(p.x - b.x) < 2.0f && std::fabs(p.z - b.z) < 0.1f + radius * 0.5f;
                        ASSERT_FALSE(inside) << "inside a brick at step " << i;
                    }
                    const NxVec3 batAt = bat->GetPosition();
                    const bool overBat = std::fabs(p.x - batAt.x) < CBat::kHalfWidth * bat->scale - radius;
                    if (overBat) {
                        ASSERT_GT(p.z - batAt.z, 0.6f - 0.3f) << "into the bat at step " << i;
                    }
                    const NxVec3 v = held->actor->getLinearVelocity();
                    flatSteps = std::fabs(v.z) < 0.5f ? flatSteps + 1 : 0;
                    ASSERT_LT(flatSteps, 120) << "running flat along the board";
                    // The bat follows the ball, meeting it off centre, so the rally
                    // goes on at changing angles.
                    const float aim = 2.0f * std::sin(float(i) * 0.05f);
                    bat->MoveByMouse(p.x + aim - bat->GetPosition().x);
                }
                ClearScene();
                g_commandQueue.Reset();
            }
        }
    }
}

TEST_F(PlayTest, PowerfulAndExplosiveBallsWearTheirOwnModels)
{
    CBall* ball = Ball(NxVec3{0, 0.65f, 0}, NxVec3{0, 0, 0});
    ASSERT_NE(ball->mesh, nullptr);
    const CSkinMesh* plain = ball->mesh;
    ball->SetPowerful(true, 1000);
    ASSERT_NE(ball->mesh, plain);
    EXPECT_NE(ball->mesh->fileName.find("ball-powerfull.x"), std::string::npos);
    ball->SetExplosive(true);
    EXPECT_NE(ball->mesh->fileName.find("ball-explosive.x"), std::string::npos);
    ball->SetExplosive(false);
    EXPECT_EQ(ball->mesh, plain);
}
