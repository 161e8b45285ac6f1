/*
 * Runs a command queue against a small physics scene and judges it by which actors are released,
 * and in what order. Tests post commands, call Process once per simulated step and compare the
 * recorded releases with the expected list. Commands run last posted first, and the merge flags
 * decide whether a new post is dropped, cancels others or takes over an older one's place. Most
 * tests use the fixture's own queue; those about actors released elsewhere use the global one,
 * which must be connected to the SDK and disconnected again.
 */
#include "world/objects/CCommandQueue.h"
#include "world/objects/CommandQueueReleaseListener.h"
#include "world/objects/ObjectHooks.h"
#include "world/physics/PhysicsScene.h"

#include "PhysicsFixture.h"
#include "platform/runtime/Clock.h"

#include <vector>

namespace {

// Removals are the commands whose effect the queue tests watch: each one
// releases its actor from the scene, in the order the queue runs them.
std::vector<NxActor*> g_destroyed;

struct ReleaseRecorder : NxReleaseListener {
    // Stores the address only. The actor is on its way out, so the recorded pointers may be
    // compared but not followed.
    void onActorRelease(NxActor& actor) override { g_destroyed.push_back(&actor); }
    void onJointRelease(NxJoint&) override {}
};

class CommandQueueTest : public PhysicsTest {
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        // The list is global and would otherwise still hold the releases of the test before.
        g_destroyed.clear();
        g_NxScene = scene;
        sdk->addReleaseListener(&recorder);
        a = Sphere({0, 0, 0}, &ownerA);
        b = Sphere({2, 0, 0}, &ownerB);
        c = Sphere({4, 0, 0}, &ownerA); // a second actor of A's owner
    }
    void TearDown() override
    {
        // The recorder leaves before the base class tears down, so the SDK no longer holds a
        // pointer to a member of this fixture.
        sdk->removeReleaseListener(&recorder);
        g_NxScene = nullptr;
        PhysicsTest::TearDown();
    }

    ReleaseRecorder recorder;

    CCommandQueue queue;
    // Only the addresses matter: they serve as the actors' owners, and a and c share one so that
    // merging by object can be told from merging by actor.
    int ownerA = 0, ownerB = 0;
    NxActor* a = nullptr;
    NxActor* b = nullptr;
    NxActor* c = nullptr;
};

TEST_F(CommandQueueTest, LastPostedRunsFirstInTheNextStep)
{
    queue.PostRemoveActor(a);
    queue.PostRemoveActor(b);
    EXPECT_TRUE(g_destroyed.empty());
    queue.Process();
    EXPECT_EQ(g_destroyed, (std::vector<NxActor*>{b, a}));
    EXPECT_EQ(queue.PendingCount(), 0u);
}

// A dropped post returns null, so callers have to test the result before filling in the command.
// The claim covers one target only, and ends when the exclusive command has run.
TEST_F(CommandQueueTest, ExclusivePostDropsLaterPostsForTheTargetUntilItRan)
{
    ASSERT_NE(queue.PostRemoveActor(a, kMergeExclusive), nullptr);
    EXPECT_TRUE(queue.IsExclusive(a));
    EXPECT_EQ(queue.PostLinearVelocity(a, {1, 0, 0}), nullptr);
    EXPECT_EQ(queue.PostRemoveActor(a), nullptr);
    EXPECT_NE(queue.PostLinearVelocity(b, {1, 0, 0}), nullptr);
    queue.Process();
    EXPECT_EQ(g_destroyed, (std::vector<NxActor*>{a}));
    EXPECT_FALSE(queue.IsExclusive(a));
    EXPECT_NE(queue.PostLinearVelocity(a, {1, 0, 0}), nullptr);
}

// The two cases differ by what is already pending. A command of the same type wins over the
// exclusive post, which then claims nothing; one of another type is turned into None where it
// stands.
TEST_F(CommandQueueTest, ExclusivePostCancelsOtherTypesAndYieldsToTheSameType)
{
    queue.PostRemoveActor(a);                        // same type, pending: the exclusive post is dropped
    EXPECT_EQ(queue.PostRemoveActor(a, kMergeExclusive), nullptr);
    EXPECT_FALSE(queue.IsExclusive(a));
    queue.Process();
    g_destroyed.clear();

    CGameCommand* velocity = queue.PostLinearVelocity(b, {1, 0, 0});
    ASSERT_NE(queue.PostRemoveActor(b, kMergeExclusive), nullptr);
    EXPECT_EQ(velocity->type, GameCommandType::None); // cancelled, never runs
    queue.Process();
    EXPECT_EQ(g_destroyed, (std::vector<NxActor*>{b}));
}

// Type plays no part in this merge: a velocity for c is dropped because a removal is pending for
// a, which has the same owner.
TEST_F(CommandQueueTest, EqualMergeTreatsActorsOfOneObjectAsOneTarget)
{
    ASSERT_NE(queue.PostRemoveActor(a), nullptr);
    EXPECT_EQ(queue.PostLinearVelocity(c, {0, 1, 0}, kMergeEqual), nullptr); // same owner, other type
    EXPECT_NE(queue.PostLinearVelocity(b, {0, 1, 0}, kMergeEqual), nullptr);
    EXPECT_EQ(queue.PendingCount(), 2u);
}

TEST_F(CommandQueueTest, ReplaceMergeTakesTheOldCommandsTurn)
{
    queue.PostRemoveActor(a);
    queue.PostRemoveActor(b);
    // Replaces the removal of a (same owner), keeping its place: first posted, last run.
    CGameCommand* replaced = queue.PostRemoveActor(c, kMergeEqual | kMergeReplace);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->target, c);
    EXPECT_EQ(queue.PendingCount(), 2u);
    queue.Process();
    EXPECT_EQ(g_destroyed, (std::vector<NxActor*>{b, c}));
}

// Process runs at 0, 600 and 1200 ms, and the clock then stands at 1800. The last advance brings
// it to 2100, past the 2000 ms countdown, so the removal of a goes through in that call, after the
// newer one of b.
TEST_F(CommandQueueTest, UnfinishedCommandIsCarriedBelowNewPosts)
{
    qvx::ManualClock clock;
    queue.PostRemoveActor(a)->timer.StartCountdown(2000);
    for (int step = 0; step < 3; ++step) {
        queue.Process();
        clock.Advance(600);
    }
    EXPECT_TRUE(g_destroyed.empty()); // 1800 ms: still waiting
    EXPECT_EQ(queue.PendingCount(), 1u);
    queue.PostRemoveActor(b); // posted after the carry: runs before it
    clock.Advance(300);
    queue.Process();
    EXPECT_EQ(g_destroyed, (std::vector<NxActor*>{b, a}));
    EXPECT_EQ(queue.PendingCount(), 0u);
}

TEST_F(CommandQueueTest, CommandsPostedWhileRunningWaitOneStep)
{
    // A removal whose release posts another removal.
    struct PostOnRelease : NxReleaseListener {
        CCommandQueue* queue = nullptr;
        NxActor* next = nullptr;
        void onActorRelease(NxActor&) override
        {
            if (next)
                queue->PostRemoveActor(next);
            // Cleared so that b's own release, in the second step, does not post its removal
            // again.
            next = nullptr;
        }
        void onJointRelease(NxJoint&) override {}
    } poster;
    poster.queue = &queue;
    poster.next = b;
    sdk->addReleaseListener(&poster);
    queue.PostRemoveActor(a);
    queue.Process();
    EXPECT_EQ(g_destroyed, (std::vector<NxActor*>{a}));
    queue.Process();
    EXPECT_EQ(g_destroyed, (std::vector<NxActor*>{a, b}));
    // The poster is a local object and has to be unregistered before it goes out of scope.
    sdk->removeReleaseListener(&poster);
}

TEST_F(CommandQueueTest, ResetDropsEverythingAndFreesExclusiveTargets)
{
    queue.PostRemoveActor(a, kMergeExclusive);
    queue.PostRemoveActor(b);
    queue.Reset();
    EXPECT_EQ(queue.PendingCount(), 0u);
    EXPECT_FALSE(queue.IsExclusive(a));
    // The exclusive post is accepted again, which shows that the claim went with the dropped
    // command. The second Reset then leaves Process nothing to run.
    EXPECT_NE(queue.PostRemoveActor(a, kMergeExclusive), nullptr);
    queue.Reset();
    queue.Process();
    EXPECT_TRUE(g_destroyed.empty());
}

// 250 posts in one step must neither be lost nor change order: the last one posted is still the
// first to run.
TEST_F(CommandQueueTest, ManyPostsInOneStepAllRun)
{
    std::vector<NxActor*> many;
    for (int i = 0; i < 250; ++i)
        many.push_back(Sphere({float(i), 5, 0}));
    for (NxActor* actor : many)
        queue.PostRemoveActor(actor);
    EXPECT_GE(queue.RowLength(), 400u);
    queue.Process();
    EXPECT_EQ(g_destroyed.size(), 250u);
    EXPECT_EQ(g_destroyed.front(), many.back());
}

TEST_F(CommandQueueTest, ReleasedActorsLoseTheirCommands)
{
    ConnectCommandQueue(sdk); // the global queue
    // The global queue outlives each test, so it is emptied before use.
    g_commandQueue.Reset();
    g_commandQueue.PostRemoveActor(a, kMergeExclusive);
    g_commandQueue.PostRemoveActor(b);
    scene->releaseActor(*a); // released elsewhere (a cleared scene, a debris break)
    EXPECT_FALSE(g_commandQueue.IsExclusive(a));
    // The direct release of a was recorded too, and is wiped so that the list shows only what
    // Process does. A command left for a would act on a released actor.
    g_destroyed.clear();
    g_commandQueue.Process();
    EXPECT_EQ(g_destroyed, (std::vector<NxActor*>{b}));
    DisconnectCommandQueue(sdk);
}

TEST_F(CommandQueueTest, ReleasedJointIsForgotten)
{
    ConnectCommandQueue(sdk);
    g_commandQueue.Reset();
    NxFixedJointDesc desc;
    desc.actor[0] = a;
    desc.actor[1] = b;
    NxJoint* joint = scene->createJoint(desc);
    ASSERT_NE(joint, nullptr);
    CGameCommand* release = g_commandQueue.PostReleaseJoint(joint);
    ASSERT_NE(release, nullptr);
    // Releasing an actor also releases the joints attached to it. The pending command loses its
    // joint pointer, so it cannot release the same joint a second time.
    scene->releaseActor(*a); // takes the joint with it
    EXPECT_EQ(release->joint, nullptr);
    g_commandQueue.Reset();
    DisconnectCommandQueue(sdk);
}

// Records are checked as posted, mostly without running them. A delay of 2000 starts the countdown
// of the spawn command, while the force starts none.
TEST_F(CommandQueueTest, PostsFillTheFieldsTheirCommandsRead)
{
    qvx::ManualClock clock;
    CGameCommand* force = queue.PostForceAtPosition(a, {1, 2, 3}, {4, 5, 6}, 3);
    EXPECT_TRUE(force->flags.TestBit(kCommandForceAtPosition));
    EXPECT_FALSE(force->timer.IsCountdownRunning());
    EXPECT_EQ(force->position.y, 5.0f);
    queue.Process();
    // The record is reused: a plain force clears the position bit.
    CGameCommand* plain = queue.PostForce(a, {1, 0, 0}, 0);
    EXPECT_FALSE(plain->flags.TestBit(kCommandForceAtPosition));
    CGameCommand* spawn = queue.PostSpawnObjectFile({1, 2, 3}, "Data/Objects/Prizes/life.xml", 2000);
    EXPECT_TRUE(spawn->timer.IsCountdownRunning());
    EXPECT_EQ(spawn->path, "Data/Objects/Prizes/life.xml");
    CGameCommand* wind1 = queue.PostWind();
    const int first = wind1->param1;
    EXPECT_NE(queue.PostWind()->param1, first); // successive winds blow the other way
    EXPECT_EQ(queue.PostBallMode(1, 20000)->param2, 20000);
}

// These commands have no target, so there is nothing for an exclusive claim to hold: the flag is
// accepted and both commands stay pending.
TEST_F(CommandQueueTest, SceneLevelCommandsAreNeverExclusive)
{
    queue.PostMeteors();
    EXPECT_NE(queue.PostThunderbolts(kMergeExclusive), nullptr);
    EXPECT_EQ(queue.PendingCount(), 2u);
}

} // namespace
