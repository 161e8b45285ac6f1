// The debris manager on a scene of its own: its report in front of the
// scene's, blasts that grow, weaken and push at the averaged contact point,
// and pieces spread over a shattered actor's shapes that shrink and go.
#include "world/physics/kxDebrisManager.h"

#include "platform/runtime/Random.h"
#include "support/physics/ShapeActor.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Tests the debris manager on an SDK and scene made afresh for each test. The scene starts with a
// CountingReport as its contact report, and InitScene then puts the manager's own report in front
// of it, so a pair goes first to the manager and then on to the counter. Contact pairs are built
// by hand and passed straight to that report, and blast pushes end up in g_pushes through
// RecordPush. Time moves only through Update, in milliseconds.
class CountingReport : public NxUserContactReport {
public:
    void onContactNotify(NxContactPair& pair, NxU32 events) override
    {
        // The count and the last pair are the evidence that the manager passed a contact on, once
        // and unchanged.
        ++calls;
        lastActors[0] = pair.actors[0];
        lastActors[1] = pair.actors[1];
        lastEvents = events;
    }
    int calls = 0;
    NxActor* lastActors[2] = {nullptr, nullptr};
    NxU32 lastEvents = 0;
};

struct Push {
    NxActor* actor;
    NxVec3 point;
    NxVec3 force;
};
// Global because the push callback is a free function with no access to the fixture. SetUp empties
// it so that no test sees another's pushes.
std::vector<Push> g_pushes;

// Given to AddBlast as its push callback. It records the push instead of applying it, so the
// actors stay where the test put them.
void RecordPush(NxActor* actor, const NxVec3& point, const NxVec3& force, std::uintptr_t)
{
    g_pushes.push_back({actor, point, force});
}

// The groups that blasts touch and report on. The array goes to InitScene with its length, 2,
// written by hand, so the two must change together.
constexpr NxActorGroup kReportGroups[] = {2, 12};
// The groups that pieces pass through. Its length, 8, is also written out at each InitScene call.
constexpr NxCollisionGroup kQuietGroups[] = {2, 12, 3, 6, 1, 5, 9, 8};

class DebrisManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed seed makes the random jitter, directions and lifetimes the same on every run.
        qvx_srand(7);
        g_pushes.clear();
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
        ASSERT_NE(sdk, nullptr);
        NxSceneDesc desc;
        desc.gravity = NxVec3{0, -9.8f, 0};
        // The report must be in the scene before InitScene runs, since the manager takes whatever
        // it finds there as the one to pass contacts on to.
        desc.userContactReport = &game;
        scene = sdk->createScene(desc);
        ASSERT_NE(scene, nullptr);
        debris = std::make_unique<kxDebrisManager>();
        // Group 4 is for blasts and group 13 for pieces; the tests below check both numbers.
        debris->InitScene(sdk, 4, kReportGroups, 2, 13, kQuietGroups, 8);
    }
    void TearDown() override
    {
        // The manager lets go of its actors and puts the old report back while the scene still
        // exists. Releasing the SDK first would leave it with pointers into a scene that is gone.
        debris->ReleaseAll();
        debris.reset();
        sdk->release();
    }

    // The sizes are half extents, so {1, 1, 1} gives a cube 2 units wide.
    NxActor* Box(const NxVec3& at, const NxVec3& half, bool dynamic = true)
    {
        NxBoxShapeDesc shape;
        shape.dimensions = half;
        return qvxphysics::CreateShapeActor(*scene, shape, at, dynamic);
    }

    CountingReport game;
    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
    std::unique_ptr<kxDebrisManager> debris;
};

// A contact stream of one shape pair holding the points.
NxContactStreamData Stream(std::initializer_list<NxVec3> points)
{
    // The points are copied into the data, but a contact pair only points at the data, so a test
    // must keep it in a variable until the report has been called.
    NxContactStreamData data;
    data.pairs.emplace_back();
    for (const NxVec3& p : points)
        data.pairs.back().points.push_back(NxContactPoint{p});
    return data;
}

TEST_F(DebrisManagerTest, StandsInFrontOfTheScenesReportAndStepsAsideOnRelease)
{
    EXPECT_EQ(scene->getUserContactReport(), &debris->Report());
    EXPECT_EQ(debris->Report().Previous(), &game);
    // Binding again (a new scene on the same SDK) never chains the report to itself.
    debris->InitScene(sdk, 4, kReportGroups, 2, 13, kQuietGroups, 8);
    EXPECT_EQ(debris->Report().Previous(), &game);

    NxActor* a = Box({0, 0, 0}, {1, 1, 1});
    NxActor* b = Box({0, 3, 0}, {1, 1, 1});
    const NxContactStreamData data = Stream({{0, 1, 0}});
    NxContactPair pair;
    pair.actors[0] = a;
    pair.actors[1] = b;
    pair.stream = &data;
    // Neither actor is a blast, so the manager has nothing to do itself and the pair must still
    // arrive at the game's report with its actors and events intact.
    debris->Report().onContactNotify(pair, NX_NOTIFY_ON_START_TOUCH);
    EXPECT_EQ(game.calls, 1);
    EXPECT_EQ(game.lastActors[0], a);
    EXPECT_EQ(game.lastEvents, NxU32(NX_NOTIFY_ON_START_TOUCH));

    debris->ReleaseAll();
    // Release undoes the chaining, but the collision settings checked below stay as InitScene made
    // them.
    EXPECT_EQ(scene->getUserContactReport(), &game);
    // Pieces keep off each other and the quiet groups, so they only meet the board and its kin.
    EXPECT_FALSE(sdk->getGroupCollisionFlag(13, 13));
    for (NxCollisionGroup g : kQuietGroups)
        EXPECT_FALSE(sdk->getGroupCollisionFlag(g, 13)) << g;
    // Group 7 is not in the quiet list, so pieces still collide with it.
    EXPECT_TRUE(sdk->getGroupCollisionFlag(7, 13));
}

TEST_F(DebrisManagerTest, BlastPushesOncePerPairAtTheAveragePointWithItsPresentStrength)
{
    // Centre, final radius 10, starting strength 5, and growth of 30 units a second.
    debris->AddBlast({0, 0, 0}, 10, 5, 30, &RecordPush, 0);
    ASSERT_EQ(debris->Blasts().size(), 1u);
    NxActor* blast = debris->Blasts()[0]->actor;
    EXPECT_TRUE(debris->Report().IsRegistered(blast));
    // The blast sphere only detects touches. Without these two flags it would shove bodies by
    // itself and fall out of place.
    EXPECT_TRUE(blast->readActorFlag(NX_AF_DISABLE_RESPONSE));
    EXPECT_TRUE(blast->readBodyFlag(NX_BF_DISABLE_GRAVITY));
    // Blasts meet bricks and metal blocks and report their first touch.
    EXPECT_TRUE(sdk->getGroupCollisionFlag(2, 4));
    EXPECT_EQ(sdk->getActorGroupPairFlags(12, 4), NxU32(NX_NOTIFY_ON_START_TOUCH));

    debris->Update(170); // radius 5.1, strength (10 - 5.1) / 10 x 5
    NxActor* brick = Box({2, 0, 0}, {1, 1, 1});
    // The average is x = (1 + 3 + 2 + 2) / 4 = 2 and y = (0 + 0 + 1 - 1) / 4 = 0. Four points
    // still make one push.
    const NxContactStreamData data = Stream({{1, 0, 0}, {3, 0, 0}, {2, 1, 0}, {2, -1, 0}});
    NxContactPair pair;
    pair.actors[0] = brick;
    // The blast is the second actor here, so the report has to work out which of the two is the
    // blast and push the other.
    pair.actors[1] = blast;
    pair.stream = &data;
    debris->Report().onContactNotify(pair, NX_NOTIFY_ON_START_TOUCH);
    ASSERT_EQ(g_pushes.size(), 1u);
    EXPECT_EQ(g_pushes[0].actor, brick);
    EXPECT_NEAR(g_pushes[0].point.x, 2.0f, 1e-5f);
    EXPECT_NEAR(g_pushes[0].point.y, 0.0f, 1e-5f);
    // The strength left is 0.49 x 5 = 2.45, all of it along x. The direction runs from the centre
    // given to AddBlast, not from the jittered sphere, or y would not be 0.
    EXPECT_NEAR(g_pushes[0].force.x, 2.45f, 1e-4f);
    EXPECT_NEAR(g_pushes[0].force.y, 0.0f, 1e-5f);
    EXPECT_EQ(game.calls, 1); // passed on as well

    // A touch at the very centre pushes nowhere rather than along a made-up direction.
    const NxContactStreamData centre = Stream({{0, 0, 0}});
    pair.stream = &centre;
    debris->Report().onContactNotify(pair, NX_NOTIFY_ON_START_TOUCH);
    ASSERT_EQ(g_pushes.size(), 2u);
    EXPECT_EQ(g_pushes[1].force, (NxVec3{0, 0, 0}));
}

TEST_F(DebrisManagerTest, BlastGrowsWeakensAndGoesPastItsRadius)
{
    const NxU32 before = scene->getNbActors();
    debris->AddBlast({0, 1, 0}, 10, 5, 30, &RecordPush, 0);
    // Kept beyond the blast's life, and used after its release only as a value to look up.
    NxActor* blast = debris->Blasts()[0]->actor;
    // Each step adds 30 x 0.017 = 0.51. After 19 steps the radius is 9.69, still below 10, and the
    // strength has dropped to about 0.155; step 20 goes past the limit.
    for (int step = 1; step <= 19; ++step) {
        debris->Update(17);
        ASSERT_EQ(debris->Blasts().size(), 1u) << step;
        const kxDebrisBlast& b = *debris->Blasts()[0];
        EXPECT_NEAR(b.radius, 0.51f * step, 1e-4f);
        EXPECT_NEAR(b.strength, (10 - b.radius) / 10 * 5, 1e-4f);
        // The physics shape has to grow along with the blast's own number, or touches would be
        // found at the old size.
        EXPECT_NEAR(blast->getShapes()[0]->isSphere()->getRadius(), b.radius, 1e-4f);
        // Jittered within a unit cube above the centre.
        const NxVec3 p = blast->getGlobalPosition();
        EXPECT_GE(p.y, 1.0f);
        EXPECT_LT(p.y, 2.0f);
    }
    debris->Update(17); // radius 10.2
    EXPECT_TRUE(debris->Blasts().empty());
    EXPECT_EQ(scene->getNbActors(), before);
    // Forgotten by the report at its next pair, before anything looks at it.
    NxActor* a = Box({0, 0, 0}, {1, 1, 1});
    // The pair has no stream and no events. It serves only to make the report run and drop the
    // released blast.
    NxContactPair pair;
    pair.actors[0] = a;
    pair.actors[1] = a;
    debris->Report().onContactNotify(pair, 0);
    EXPECT_FALSE(debris->Report().IsRegistered(blast));
}

TEST_F(DebrisManagerTest, ShatterSharesPiecesByShapeVolume)
{
    // Boxes of volume 1 and 3 on one actor: 8 pieces go 2 and 6.
    NxBoxShapeDesc small, large;
    // Dimensions are half sizes, so this box is 1 x 1 x 1 and the next 1 x 1 x 3.
    small.dimensions = NxVec3{0.5f, 0.5f, 0.5f};
    large.dimensions = NxVec3{0.5f, 0.5f, 1.5f};
    // Five units apart on x, the boxes cannot overlap, so a piece's x tells which box it came
    // from.
    large.localPose.t = NxVec3{5, 0, 0};
    NxBodyDesc body;
    NxActorDesc desc;
    desc.shapes = {&small, &large};
    desc.body = &body;
    desc.density = 1;
    desc.globalPose.t = NxVec3{0, 2, 0};
    NxActor* actor = scene->createActor(desc);
    ASSERT_NE(actor, nullptr);

    debris->Shatter(actor, 2, 1.0f, 1500, nullptr, 10, 0);
    EXPECT_TRUE(debris->Pieces().empty()) << "as many shapes as pieces: not shattered";

    debris->Shatter(actor, 8, 0.3f, 1500, nullptr, 10, 0);
    ASSERT_EQ(debris->Pieces().size(), 8u);
    int inSmall = 0, inLarge = 0;
    for (const kxDebrisPiece& piece : debris->Pieces()) {
        // 2.5 lies midway between the boxes, which reach x = 0.5 and start at x = 4.5.
        const NxVec3 p = piece.actor->getGlobalPosition();
        (p.x < 2.5f ? inSmall : inLarge) += 1;
        EXPECT_EQ(piece.actor->getShapes()[0]->getGroup(), 13);
        EXPECT_FLOAT_EQ(piece.size, 0.3f);
        EXPECT_EQ(piece.actor->getLinearVelocity().y, 0.0f);
    }
    // The total volume is 4, so the shares are 8 x 1/4 = 2 and 8 x 3/4 = 6.
    EXPECT_EQ(inSmall, 2);
    EXPECT_EQ(inLarge, 6);
}

TEST_F(DebrisManagerTest, PieceAtTheBoxCentreFliesOffHorizontally)
{
    NxBounds3 point;
    // A box without size puts every piece exactly at its centre, where there is no outward
    // direction to follow. The pieces must still get a horizontal one, not a zero vector.
    point.min = point.max = NxVec3{1, 2, 3};
    debris->SpawnPieces(point, 4, 0.2f, 1000, nullptr, 0, 0); // speed 0 becomes 10
    ASSERT_EQ(debris->Pieces().size(), 4u);
    for (const kxDebrisPiece& piece : debris->Pieces()) {
        const NxVec3 v = piece.actor->getLinearVelocity();
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_GT(v.x * v.x + v.z * v.z, 0.0f);
        EXPECT_LE(std::fabs(v.x), 10.0f);
        // The spin is given the same vector as the velocity.
        EXPECT_EQ(piece.actor->getAngularVelocity(), v);
    }
}

TEST_F(DebrisManagerTest, PiecesLiveTheirRandomLifetimeShrinkingAndAreReleased)
{
    const NxU32 before = scene->getNbActors();
    NxBounds3 box;
    box.min = NxVec3{-1, 1, -1};
    box.max = NxVec3{1, 2, 1};
    debris->SpawnPieces(box, 40, 0.5f, 1500, nullptr, 10, 0);
    ASSERT_EQ(debris->Pieces().size(), 40u);
    for (const kxDebrisPiece& piece : debris->Pieces()) {
        // A lifetime is drawn from half the given value up to just below all of it, here 750 to
        // 1499.
        EXPECT_GE(piece.total, 750);
        EXPECT_LT(piece.total, 1500);
    }
    // 500 is less than the shortest lifetime, so all 40 pieces are still there to check. One with
    // a total of 1000 has 500 left, a fade of 0.5 and a radius of 0.25.
    debris->Update(500);
    for (const kxDebrisPiece& piece : debris->Pieces()) {
        const float fade = static_cast<float>(piece.remaining) / piece.total;
        EXPECT_FLOAT_EQ(piece.fade, fade);
        EXPECT_NEAR(piece.actor->getShapes()[0]->isSphere()->getRadius(), 0.5f * fade, 1e-5f);
    }
    // Now 1500 have passed in all, more than the longest possible lifetime, so no piece can be
    // left whatever was drawn.
    debris->Update(1000);
    EXPECT_TRUE(debris->Pieces().empty());
    EXPECT_EQ(scene->getNbActors(), before);
}

TEST_F(DebrisManagerTest, LifetimesTooShortToSplitStillEnd)
{
    NxBounds3 box;
    box.min = NxVec3{0, 1, 0};
    box.max = NxVec3{1, 2, 1};
    // Half of 0 or 1 is 0 in whole numbers, which leaves no range to draw from. The total must
    // still be at least 1, because the fade divides by it.
    debris->SpawnPieces(box, 3, 0.5f, 0, nullptr, 10, 0);
    debris->SpawnPieces(box, 3, 0.5f, 1, nullptr, 10, 0);
    for (const kxDebrisPiece& piece : debris->Pieces())
        EXPECT_GE(piece.total, 1);
    // A single millisecond ends all six pieces.
    debris->Update(1);
    EXPECT_TRUE(debris->Pieces().empty());
}

TEST_F(DebrisManagerTest, ActorsReleasedByOthersLeaveTheLists)
{
    NxBounds3 box;
    box.min = NxVec3{0, 1, 0};
    box.max = NxVec3{1, 2, 1};
    debris->SpawnPieces(box, 3, 0.5f, 1000, nullptr, 10, 0);
    debris->AddBlast({0, 0, 0}, 10, 5, 30, &RecordPush, 0);
    // A cleared scene releases every actor, the manager's too.
    std::vector<NxActor*> all(scene->getActors(), scene->getActors() + scene->getNbActors());
    // The loop runs over a copy because releasing an actor changes the scene's own array.
    for (NxActor* actor : all)
        scene->releaseActor(*actor);
    // The lists are already empty before any Update, so the manager learns of each release as it
    // happens.
    EXPECT_TRUE(debris->Pieces().empty());
    EXPECT_TRUE(debris->Blasts().empty());
    // An Update after the clearing must not touch the released actors.
    debris->Update(17);
}

} // namespace
