// A whole small level played headless: the bat is steered by a simple tracker
// of the ball nearest to it and fires whenever it holds a ball, a new ball
// comes whenever none is left (the rule of play the script stands in for),
// and the level is cleared: every brick kind that can die is broken.
#include "PlayFixture.h"

#include <cmath>

namespace {

// The kinds in the level; trains are left out (hits never kill a train, so a
// level never ends on one) and so is the cloth (a device of its own).
const char* kKinds[] = {"brick", "firework", "flicker", "smoker", "tree", "vibro"};

// At most two minutes of play.
constexpr int kMaxSteps = 2 * 60 * 1000 / 17;

} // namespace

TEST_F(PlayTest, ATrackedBatClearsALevelOfEveryBrickKind)
{
    Board();
    CBat* bat = BatInPlay();
    ASSERT_NE(bat, nullptr);
    int made = 0;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 6; ++column) {
            const char* kind = kKinds[(row * 6 + column) % 6];
            const NxVec3 at{-12.5f + 5.0f * float(column), 0.55f, 6.0f + 3.0f * float(row)};
            const std::string xml = std::string("<Object type=\"") + kind +
                                    "\"><material name=\"brick_red\"/><Shapes><box dimensions=\"3 1 1\"/></Shapes></Object>";
            std::vector<CGrObject*> objects = Make(xml, at);
            ASSERT_EQ(objects.size(), 1u) << kind;
            objects.front()->SetFrozen(true);
            ++made;
        }
    }
    ASSERT_EQ(g_brickCount, made);

    int step = 0;
    for (; step < kMaxSteps && g_brickCount > 0; ++step) {
        if (g_ballCount == 0 && !HeldBall())
            bat->SetState(3);
        CBall* nearest = NearestBall(*bat);
        if (nearest) {
            // Meet the ball a little off centre, the side wandering slowly,
            // so the bounces fan out over the level.
            const float aim = 2.0f * std::sin(float(step) * 0.013f);
            bat->MoveByMouse(nearest->GetPosition().x + aim - bat->GetPosition().x);
            if (nearest->HasFlag(GOF_MAGNET))
                bat->Fire();
        }
        Step();
    }
    EXPECT_EQ(g_brickCount, 0) << "after " << step << " steps";
}
