// Debris in play: a shattered brick's pieces fall, shrink and go, blasts push
// bodies through the command queue by the blast's rule, and the piece count
// a material gives stays sane.
#include "GameSceneFixture.h"
#include "platform/runtime/Random.h"
#include "support/physics/ShapeActor.h"
#include "world/levels/CMaterial.h"
#include "world/objects/CBall.h"
#include "world/objects/CBrick.h"
#include "world/objects/ObjectFactory.h"
#include "world/objects/ObjectHooks.h"
#include "world/physics/kxDebrisManager.h"

#include <algorithm>

namespace {

// One step length in the units its users take: 17 ms for the object and debris updates, 0.017 s
// for the physics, and 1.7 as the second argument of Update.
constexpr DWORD kStepMs = 17;

class DebrisPlayTest : public GameSceneTest {
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // The seed is fixed so that draws from this generator repeat from run to run.
        qvx_srand(3);
        // The hooks are global, so they are reset here and again in TearDown to keep one test's
        // wiring out of the next.
        g_objectHooks = ObjectHooks{};
        material.name = "shatter";
        material.brickEnergy = 1;
        material.exploseType = 6;
        material.density = 3;
    }
    void TearDown() override
    {
        g_objectHooks = ObjectHooks{};
        GameSceneTest::TearDown();
    }

    // Takes half extents: a brick's {1.5, 0.5, 1.5} is 3 by 1 by 3 in full, the volume of 9 that
    // the piece count below starts from.
    NxActor* Box(const NxVec3& at, const NxVec3& half, NxU16 group, bool dynamic = true)
    {
        NxBoxShapeDesc shape;
        shape.dimensions = half;
        shape.group = group;
        return qvxphysics::CreateShapeActor(*g_NxScene, shape, at, dynamic, nullptr, group);
    }
    CBrick* Brick(const NxVec3& at)
    {
        auto* brick = static_cast<CBrick*>(CreateObject("brick", Box(at, {1.5f, 0.5f, 1.5f}, 2)));
        brick->SetMaterial(&material);
        return brick;
    }
    // One play step as the main loop runs it, without the drawing.
    static void Step()
    {
        // Physics comes first and the command queue last, so commands posted by contacts, objects
        // or debris during the step run at its end.
        StepPhysics(kStepMs * 0.001f);
        // The loop walks a copy of the actor list, because an Update may change the scene's own
        // array.
        std::vector<NxActor*> actors(g_NxScene->getActors(), g_NxScene->getActors() + g_NxScene->getNbActors());
        for (NxActor* actor : actors)
            if (CGrObject* object = CGrObject::FromUserData(actor->userData))
                object->Update(kStepMs, kStepMs * 0.1f);
        g_debrisManager.Update(kStepMs);
        g_commandQueue.Process();
    }

    CMaterial material;
};

TEST_F(DebrisPlayTest, ShatteredBrickFallsApartIntoPiecesThatShrinkAndGo)
{
    Box({0, -0.5f, 0}, {30, 0.5f, 30}, 7, false); // the board
    const NxU32 scenery = ActorCount();
    CBrick* brick = Brick({0, 6, 0});
    // Kept because the brick is gone later; hasActor then needs just the pointer's value.
    NxActor* brickActor = brick->actor;
    brick->KillNow();
    Step(); // dies; the shatter runs at the end of the step
    // Mass 27 (volume 9, density 3) over the density, a third of that: 3 pieces.
    const std::vector<kxDebrisPiece>& pieces = g_debrisManager.Pieces();
    // The reference follows the manager's own list, so the later checks see it change without
    // fetching it again.
    ASSERT_EQ(pieces.size(), 3u);
    Step(); // the brick's removal
    EXPECT_FALSE(g_NxScene->hasActor(brickActor));
    EXPECT_EQ(ActorCount(), scenery + 3);

    std::vector<float> heights;
    for (const kxDebrisPiece& p : pieces)
        heights.push_back(p.actor->getGlobalPosition().y);
    for (int i = 0; i < 20; ++i)
        Step();
    // The count must still be 3 here, since heights[i] below pairs each piece with its height from
    // before the fall.
    ASSERT_EQ(pieces.size(), 3u);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const kxDebrisPiece& p = pieces[i];
        EXPECT_LT(p.actor->getGlobalPosition().y, heights[i] - 0.5f) << "piece " << i << " falls";
        EXPECT_LT(p.fade, 1.0f);
        EXPECT_NEAR(p.actor->getShapes()[0]->isSphere()->getRadius(), p.size * p.fade, 1e-5f);
    }
    for (int i = 0; i < 100 && !pieces.empty(); ++i)
        Step();
    EXPECT_TRUE(pieces.empty());
    // The pieces' actors must have left the scene too, not just the manager's list.
    EXPECT_EQ(ActorCount(), scenery);
}

TEST_F(DebrisPlayTest, BlastPushesBodiesAwayFromItsCentreWithItsPresentStrength)
{
    CBrick* near = Brick({4, 1, 0});
    CBrick* far = Brick({0, 1, 25});
    // Without gravity a brick keeps zero velocity until something pushes it, which lets the last
    // check compare exactly.
    for (CBrick* brick : {near, far})
        brick->actor->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    g_commandQueue.PostBlast({0, 1, 0}, 10, 5);
    g_commandQueue.Process();
    ASSERT_EQ(g_debrisManager.Blasts().size(), 1u);

    const CGameCommand* push = nullptr;
    float strength = 0;
    for (int i = 0; i < 30 && !push; ++i) {
        g_debrisManager.Update(kStepMs);
        if (g_debrisManager.Blasts().empty())
            break;
        // Read after the blast's update and before the physics step, so it is the strength in
        // force when the contact posts its push.
        strength = g_debrisManager.Blasts()[0]->strength;
        StepPhysics(kStepMs * 0.001f);
        for (const CGameCommand* c : g_commandQueue.Pending())
            if (c->type == GameCommandType::AddForce)
                push = c;
        // The queue runs only while no push has been found; processing it would consume the
        // command that push points to.
        if (!push)
            g_commandQueue.Process();
    }
    ASSERT_NE(push, nullptr) << "the growing blast reaches the near brick";
    EXPECT_EQ(push->target, near->actor);
    EXPECT_EQ(push->forceMode, NX_SMOOTH_IMPULSE);
    // The push must point from the blast's centre to the command's position, with the strength as
    // its length.
    NxVec3 expected = push->position - NxVec3{0, 1, 0};
    expected.setMagnitude(strength);
    EXPECT_NEAR(push->vector.x, expected.x, 1e-4f);
    EXPECT_NEAR(push->vector.y, expected.y, 1e-4f);
    EXPECT_NEAR(push->vector.z, expected.z, 1e-4f);
    EXPECT_GT(push->vector.x, 0.0f);
    // From here on push is no longer read, since its command has been run.
    g_commandQueue.Process();
    StepPhysics(kStepMs * 0.001f);
    EXPECT_GT(near->actor->getLinearVelocity().x, 0.0f) << "pushed away from the centre";
    EXPECT_EQ(far->actor->getLinearVelocity(), (NxVec3{0, 0, 0}));
}

TEST_F(DebrisPlayTest, MaterialWithoutDensityBreaksIntoTheDefaultCount)
{
    // Mass over density has no meaning at zero, so the count comes from a fixed default instead of
    // the 3 seen above.
    material.density = 0;
    CBrick* brick = Brick({0, 6, 0});
    g_commandQueue.PostShatter(brick->actor, 1500);
    g_commandQueue.Process();
    EXPECT_EQ(g_debrisManager.Pieces().size(), 10u);
}

TEST_F(DebrisPlayTest, ChipsLeaveTheBrickStanding)
{
    CBrick* brick = Brick({0, 6, 0});
    g_commandQueue.PostChips(brick->actor, 1500);
    g_commandQueue.Process();
    // Asserted first, because the loop below would pass without checking anything on an empty
    // list.
    ASSERT_FALSE(g_debrisManager.Pieces().empty());
    for (const kxDebrisPiece& p : g_debrisManager.Pieces())
        EXPECT_FLOAT_EQ(p.size, 0.4f);
    EXPECT_FALSE(g_commandQueue.IsExclusive(brick->actor));
}

} // namespace
