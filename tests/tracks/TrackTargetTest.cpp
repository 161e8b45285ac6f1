// Targets riding tracks: walking by a distance, the three modes over fixed
// steps, branches for items off the track, the callback's veto, detaching.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TrackFixtures.h"

using namespace tracktest;

namespace {

// What the callback saw, one entry per call.
struct Seen {
    void* object;
    kxVector3 position;
    kxVector3 direction;
    bool atEnd;
};
// One list for the whole program, since the callback is a plain function with no fixture to write
// to. Its entries are copies, so they keep what an item held during the call even after the target
// has moved on or is gone.
std::vector<Seen> g_seen;
int g_refuseFrom = -1; // calls from this index on return false

// Expects the user value 7 that Step passes along. It reads the moved place from the item itself
// and asks the target for its end state during the call, which is how the tests learn that the
// state is set before the callback runs.
bool Record(kxTrackTargetItem* item, std::int32_t user)
{
    EXPECT_EQ(user, 7);
    g_seen.push_back({item->object, item->position, item->direction, item->target->IsAtEnd()});
    // The entry is already in the list, so the size is this call's index plus one. With
    // g_refuseFrom 0 the first call has size 1 and is refused; with 2, sizes 1 and 2 pass and the
    // third call fails.
    return g_refuseFrom < 0 || static_cast<int>(g_seen.size()) <= g_refuseFrom;
}

class Riding : public ::testing::Test {
protected:
    // The callback's globals outlive each fixture, so they are reset here; otherwise the entry
    // counts and refusals of one test would leak into the next.
    void SetUp() override
    {
        g_seen.clear();
        g_refuseFrom = -1;
    }

    // One step of the track with the recording callback.
    void Step(kxTrack& track, DWORD ms) { EXPECT_TRUE(track.UpdateTargets(ms, &Record, 7)); }

    // Four distinct addresses to tell the riders apart; the values stored in them play no part.
    int objects[4] = {};
};

// Sides of 10 units. Closed, the fourth side leads back to the first corner and a lap measures 40,
// the figure the lap arithmetic below rests on.
kxRefPtr<kxTrack> Square(bool open)
{
    return MakeTrack({V(0, 0, 0), V(10, 0, 0), V(10, 0, 10), V(0, 0, 10)}, open, kxTrack::Hermite);
}

TEST(TrackWalk, AdvanceAndDistanceOnAStraightTrack)
{
    auto track = MakeTrack({V(0, 0, 0), V(10, 0, 0)}, true);
    std::int32_t index = 0;
    float distance = 3;
    kxVector3 up;
    // The distance goes in as the way to travel and comes out as the offset on the leg reached.
    // From 2, or here 8, plus 3 makes 11 on a track of 10, so there is no leg to report: the index
    // becomes -1 and the distance keeps the 1 unit left over.
    track->Advance(0, 8, index, distance, up);
    EXPECT_EQ(index, -1);
    EXPECT_NEAR(distance, 1.0f, 1e-5f);
    distance = 3;
    track->Advance(0, 2, index, distance, up);
    EXPECT_EQ(index, 0);
    EXPECT_NEAR(distance, 5.0f, 1e-5f);
    ExpectNear(up, V(0, 1, 0));
    // Backwards past the start works alike, with the sign kept: 2 - 4 leaves -2 and index -1. A
    // caller can tell from the sign which end was passed.
    distance = -4;
    track->Advance(0, 2, index, distance, up);
    EXPECT_EQ(index, -1);
    EXPECT_NEAR(distance, -2.0f, 1e-5f);
    // Arguments are leg and offset of the first place, then of the second. The result is signed,
    // so swapping the places turns 5 into -5.
    EXPECT_NEAR(track->Distance(0, 2, 0, 7), 5.0f, 1e-5f);
    EXPECT_NEAR(track->Distance(0, 7, 0, 2), -5.0f, 1e-5f);
}

TEST(TrackWalk, ALoopCarriesOnPastItsEndAndDistancesBackwards)
{
    auto track = Square(false);
    ASSERT_EQ(track->samples.size(), 4u);
    std::int32_t index = -1;
    float distance = 45;
    kxVector3 up;
    // 2 + 45 is 47, one lap of 40 and 7 more, which lies on the first leg. The index starts at -1
    // to show that the call writes it.
    track->Advance(0, 2, index, distance, up);
    EXPECT_EQ(index, 0);
    EXPECT_NEAR(distance, 7.0f, 1e-4f);
    // On a loop the second place is reached going backwards.
    EXPECT_NEAR(track->Distance(0, 1, 2, 1), -20.0f, 1e-4f);
    // The two places are 20 apart, half of the 40 lap, so going backwards is equally far from
    // either one and both orders give -20.
    EXPECT_NEAR(track->Distance(2, 1, 0, 1), -20.0f, 1e-4f);
    // A step of a million laps ends where a lap and its remainder end.
    distance = 40.0f * 1000000.0f + 3.0f;
    // Near 40 million, neighbouring floats lie 4 apart, so the added 3 cannot survive exactly. The
    // test therefore asks for a valid leg and a finite offset, not for a certain place.
    track->Advance(0, 0, index, distance, up);
    EXPECT_GE(index, 0);
    EXPECT_TRUE(std::isfinite(distance));
}

TEST(TrackWalk, NonFiniteDistancesMoveNothing)
{
    auto track = Square(false);
    // Taking laps off an infinite distance never makes it smaller, and comparisons with NaN are
    // false, so such input has to be caught before the walk. The result is the starting place, leg
    // 1 and offset 2, compared exactly because no arithmetic should touch it.
    for (float d : {std::nanf(""), INFINITY, -INFINITY}) {
        std::int32_t index = -1;
        float distance = d;
        kxVector3 up;
        track->Advance(1, 2, index, distance, up);
        EXPECT_EQ(index, 1);
        EXPECT_EQ(distance, 2.0f);
    }
}

TEST_F(Riding, ItemsOnTheTrackArePlacedWhereTheyLieWithTheirSpacings)
{
    auto track = MakeTrack({V(0, 0, 0), V(20, 0, 0)}, true);
    kxTrackTarget* target = track->AddTarget(kxTrackTarget::Cycled);
    target->AddItem(V(8, 0, 0), V(1, 0, 0), V(0, 1, 0), &objects[0]);
    target->AddItem(V(5, 0, 0), V(1, 0, 0), V(0, 1, 0), &objects[1]);
    target->AddItem(V(1, 0, 0), V(1, 0, 0), V(0, 1, 0), &objects[2]);
    // Success does not imply a branch: with every item on the track the call returns true,
    // GetBranch gives null, and the items just get their offsets and spacings.
    EXPECT_TRUE(track->BuildBranch(target));
    EXPECT_EQ(track->GetBranch(target), nullptr);
    EXPECT_NEAR(target->items[0].offset, 8.0f, 1e-5f);
    // A spacing is the signed way from an item to the one behind it: 5 - 8 = -3, then 1 - 5 = -4.
    EXPECT_NEAR(target->items[0].spacing, -3.0f, 1e-5f);
    EXPECT_NEAR(target->items[1].spacing, -4.0f, 1e-5f);
    track->SetFlag(kxTrack::Simulating, true);
    Step(*track, 100); // 7 units
    ASSERT_EQ(g_seen.size(), 3u);
    // The leader moves from 8 to 15 and the others are set from it through the spacings: 15 - 3 =
    // 12, 12 - 4 = 8.
    ExpectNear(g_seen[0].position, V(15, 0, 0));
    ExpectNear(g_seen[1].position, V(12, 0, 0));
    ExpectNear(g_seen[2].position, V(8, 0, 0));
    EXPECT_EQ(g_seen[2].object, &objects[2]);
}

TEST_F(Riding, NotSimulatingOrNoTimeMovesNothing)
{
    auto track = MakeTrack({V(0, 0, 0), V(20, 0, 0)}, true);
    kxTrackTarget* target = track->AddTarget(kxTrackTarget::Cycled);
    target->AddItem(V(1, 0, 0), V(1, 0, 0), V(0, 1, 0), &objects[0]);
    // The return value tells the two cases apart: false while the track is not simulating, true
    // for a step of zero time. Neither one reaches the callback.
    EXPECT_FALSE(track->UpdateTargets(100, &Record, 7));
    track->SetFlag(kxTrack::Simulating, true);
    Step(*track, 0);
    EXPECT_TRUE(g_seen.empty());
    ExpectNear(target->items[0].position, V(1, 0, 0));
}

TEST_F(Riding, CycledRunsRoundALoopForever)
{
    auto track = Square(false);
    kxTrackTarget* target = track->AddTarget(kxTrackTarget::Cycled);
    target->AddItem(V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), &objects[0]);
    track->SetFlag(kxTrack::Simulating, true);
    for (int i = 0; i < 100; ++i)
        Step(*track, 100); // 7 units a step, 700 in all: 17.5 laps
    // On a closed track a cycled target has no end to arrive at, however many laps it makes.
    EXPECT_FALSE(target->IsAtEnd());
    ASSERT_EQ(g_seen.size(), 100u);
    // 700 = 17 laps of 40 and 20: the opposite corner.
    ExpectNear(g_seen.back().position, V(10, 0, 10), 1e-2f);
    // At a corner the direction is that of the leg starting there, towards -x, not of the leg that
    // led to it. The position gets a wider tolerance because rounding adds up over 100 steps.
    ExpectNear(g_seen.back().direction, V(-1, 0, 0));
}

TEST_F(Riding, OneSideStopsAtTheStartAfterALapAndPauses)
{
    auto track = Square(false);
    kxTrackTarget* target = track->AddTarget(kxTrackTarget::OneSide);
    target->AddItem(V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), &objects[0]);
    track->SetFlag(kxTrack::Simulating, true);
    for (int i = 0; i < 5; ++i)
        Step(*track, 100); // 35 of the 40
    EXPECT_FALSE(target->IsAtEnd());
    // The sixth step would come to 42. Instead of landing 2 units into a second lap, the target is
    // set exactly on the start and marked as ended, and the callback of this same step already
    // sees the mark.
    Step(*track, 100);
    EXPECT_TRUE(target->IsAtEnd());
    ExpectNear(g_seen.back().position, V(0, 0, 0));
    EXPECT_TRUE(g_seen.back().atEnd);
    // Paused: the callback still hears of it, nothing moves.
    Step(*track, 100);
    ASSERT_EQ(g_seen.size(), 7u);
    ExpectNear(g_seen.back().position, V(0, 0, 0));
}

TEST_F(Riding, BothRidesPauseAtTheEndOfAnOpenTrack)
{
    for (std::int32_t mode : {kxTrackTarget::Cycled, kxTrackTarget::OneSide}) {
        auto track = MakeTrack({V(0, 0, 0), V(10, 0, 0)}, true);
        kxTrackTarget* target = track->AddTarget(mode);
        target->AddItem(V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), &objects[0]);
        track->SetFlag(kxTrack::Simulating, true);
        Step(*track, 100);
        EXPECT_FALSE(target->IsAtEnd());
        // 7 + 7 = 14 is cut back to the track's 10 units. The end is stored as offset 10 on leg 0,
        // the full length of the last leg, not as offset 0 on a leg after it.
        Step(*track, 100);
        EXPECT_TRUE(target->IsAtEnd()) << mode;
        ExpectNear(target->items[0].position, V(10, 0, 0));
        EXPECT_NEAR(target->items[0].offset, 10.0f, 1e-5f);
        EXPECT_EQ(target->items[0].sample, 0);
    }
}

TEST_F(Riding, PingPongTurnsAtEachEndAndFacesBackWhileReversed)
{
    auto track = MakeTrack({V(0, 0, 0), V(10, 0, 0)}, true);
    kxTrackTarget* target = track->AddTarget(kxTrackTarget::PingPong);
    target->AddItem(V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), &objects[0]);
    track->SetFlag(kxTrack::Simulating, true);
    // Positions after each 7-unit step on a track of 10: each bounce folds
    // the overshoot back from the end it passed.
    const float expected[] = {7, 6, 1, 8, 5, 2, 9};
    // The second step shows the pattern: 7 + 7 = 14 overshoots by 4, giving 6 and a reversed ride;
    // the third, 6 - 7 = -1, folds to 1 and runs forwards again.
    const bool reversed[] = {false, true, false, false, true, false, false};
    for (int i = 0; i < 7; ++i) {
        Step(*track, 100);
        EXPECT_NEAR(g_seen.back().position.x, expected[i], 1e-4f) << "step " << i + 1;
        EXPECT_EQ(target->TestFlag(kxTrackTarget::Reversed), reversed[i]) << "step " << i + 1;
        EXPECT_NEAR(g_seen.back().direction.x, reversed[i] ? -1.0f : 1.0f, 1e-5f) << "step " << i + 1;
    }
    // The flag is on for a new target, as the -1 directions above show. Without it the eighth step
    // still turns back, 9 + 7 = 16 folding to 4, but the item keeps facing along the track.
    target->SetFlag(kxTrackTarget::TurnWhenReversed, false);
    Step(*track, 100);
    EXPECT_TRUE(target->TestFlag(kxTrackTarget::Reversed));
    EXPECT_NEAR(g_seen.back().direction.x, 1.0f, 1e-5f);
}

TEST_F(Riding, PingPongOnALoopTurnsWhereItWrapsRound)
{
    auto track = Square(false);
    kxTrackTarget* target = track->AddTarget(kxTrackTarget::PingPong);
    target->AddItem(V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), &objects[0]);
    track->SetFlag(kxTrack::Simulating, true);
    for (int i = 0; i < 6; ++i)
        Step(*track, 100); // 42 of a 40 loop: it turned at the start
    // 42 passes the lap's end by 2, so the target goes back to 38 and runs in reverse. The 60
    // further steps bounce it several times, and the bounds on x would catch an item thrown off
    // the square.
    EXPECT_TRUE(target->TestFlag(kxTrackTarget::Reversed));
    for (int i = 0; i < 60; ++i)
        Step(*track, 100);
    for (const Seen& s : g_seen) {
        EXPECT_GE(s.position.x, -1e-3f);
        EXPECT_LE(s.position.x, 10 + 1e-3f);
    }
}

TEST_F(Riding, AnItemOffTheTrackRidesABranchOntoIt)
{
    auto track = MakeTrack({V(0, 0, 0), V(20, 0, 0), V(40, 0, 0)}, true);
    kxTrackTarget* target = track->AddTarget(kxTrackTarget::Cycled);
    target->AddItem(V(10, 0, -5), V(1, 0, 0), V(0, 1, 0), &objects[0]);
    track->SetFlag(kxTrack::Simulating, true);
    Step(*track, 17);
    // Nobody called BuildBranch: adding the item left the target's branch dirty, and the step
    // built it before moving.
    kxTrack* branch = track->GetBranch(target);
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(branch->parent, track.Get());
    EXPECT_EQ(branch->joinIndex, 1);
    ASSERT_EQ(branch->points.size(), 2u);
    ExpectNear(branch->points.back().position, V(20, 0, 0));
    EXPECT_EQ(target->items[0].track, branch);
    // The straight line from (10, 0, -5) to (20, 0, 0) is already about 11.2 units, and no curve
    // between them can be shorter.
    const float branchLength = branch->GetTotalLength();
    EXPECT_GT(branchLength, 10.0f);
    // Once past the branch it runs on the track from the join point.
    for (int i = 0; i < 20 && target->items[0].track == branch; ++i)
        Step(*track, 17);
    EXPECT_EQ(target->items[0].track, track.Get());
    EXPECT_EQ(target->items[0].sample, 1);
    EXPECT_NEAR(target->items[0].position.z, 0.0f, 1e-5f);
    // A step is 1.19 units, 17 ms at 0.07 a millisecond. What is left of the step that leaves the
    // branch carries over to the track, so the item lands beyond 20 by less than one step.
    // Dropping the remainder would put it at exactly 20.
    EXPECT_GT(target->items[0].position.x, 20.0f);
    EXPECT_LT(target->items[0].position.x, 22.0f);
}

TEST_F(Riding, FollowersOnABranchJoinTheTrackBehindTheLeader)
{
    auto track = MakeTrack({V(0, 0, 0), V(30, 0, 0), V(60, 0, 0)}, true);
    kxTrackTarget* target = track->AddTarget(kxTrackTarget::Cycled);
    target->AddItem(V(20, 0, -4), V(1, 0, 0), V(0, 1, 0), &objects[0]);
    target->AddItem(V(16, 0, -4), V(1, 0, 0), V(0, 1, 0), &objects[1]);
    track->SetFlag(kxTrack::Simulating, true);
    // 40 steps make 47.6 units, enough for both items to leave the branch.
    for (int i = 0; i < 40; ++i)
        Step(*track, 17);
    const kxTrackTargetItem& leader = target->items[0];
    const kxTrackTargetItem& follower = target->items[1];
    EXPECT_EQ(leader.track, track.Get());
    EXPECT_EQ(follower.track, track.Get());
    EXPECT_NEAR(follower.position.z, 0.0f, 1e-4f);
    EXPECT_LT(follower.position.x, leader.position.x);
    // This track runs along x, so a difference in x is a distance along it. The spacing measured
    // on the branch has to come out again on the track, with its sign turned because spacings
    // point backwards.
    EXPECT_NEAR(leader.position.x - follower.position.x, -target->items[0].spacing, 1e-3f);
}

TEST_F(Riding, SpeedRatiosScaleTheStep)
{
    auto track = MakeTrack({V(0, 0, 0), V(100, 0, 0)}, true);
    track->points[0].speed_ratio = 2.0f;
    track->points[1].speed_ratio = 2.0f;
    // The ratios were written straight into the points, so the track is rebuilt before anything
    // rides it. With 2 at both ends the step is 50 ms * 0.1 * 2 = 10 units.
    track->Rebuild();
    kxTrackTarget* target = track->AddTarget(kxTrackTarget::Cycled);
    target->AddItem(V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), &objects[0]);
    target->speed = 0.1f;
    track->SetFlag(kxTrack::Simulating, true);
    Step(*track, 50);
    ExpectNear(g_seen.back().position, V(10, 0, 0));
}

TEST_F(Riding, ARefusedMoveLeavesTheTargetWhereItWas)
{
    auto track = MakeTrack({V(0, 0, 0), V(20, 0, 0)}, true);
    kxTrackTarget* target = track->AddTarget(kxTrackTarget::Cycled);
    target->AddItem(V(5, 0, 0), V(1, 0, 0), V(0, 1, 0), &objects[0]);
    target->AddItem(V(2, 0, 0), V(1, 0, 0), V(0, 1, 0), &objects[1]);
    track->SetFlag(kxTrack::Simulating, true);
    g_refuseFrom = 0;
    Step(*track, 100);
    ASSERT_EQ(g_seen.size(), 1u); // the rest of the target was not asked
    // During the call the item already holds its new place, 5 + 7 = 12. A refusal must therefore
    // put back both position and offset, or the next step would start from a place the object
    // never took.
    ExpectNear(target->items[0].position, V(5, 0, 0));
    EXPECT_NEAR(target->items[0].offset, 5.0f, 1e-5f);
    ExpectNear(target->items[1].position, V(2, 0, 0));
}

TEST_F(Riding, AddItemKeepsOneItemPerObjectAndPlace)
{
    auto track = MakeTrack({V(0, 0, 0), V(20, 0, 0)}, true);
    kxTrackTarget* target = track->AddTarget(kxTrackTarget::OneSide);
    EXPECT_TRUE(target->AddItem(V(1, 0, 0), V(1, 0, 0), V(0, 1, 0), &objects[0]));
    // The same object at the same place is turned down and adds nothing, while another object may
    // share that place.
    EXPECT_FALSE(target->AddItem(V(1, 0, 0), V(1, 0, 0), V(0, 1, 0), &objects[0]));
    EXPECT_TRUE(target->AddItem(V(1, 0, 0), V(1, 0, 0), V(0, 1, 0), &objects[1]));
    EXPECT_EQ(target->items.size(), 2u);
    kxTrackTarget* pingPong = track->AddTarget(kxTrackTarget::PingPong);
    EXPECT_TRUE(pingPong->AddItem(V(1, 0, 0), V(1, 0, 0), V(0, 1, 0), &objects[0]));
    // A ping-pong target holds a single item: the second one replaces the first and still reports
    // success. The replacement marks the branch dirty, so the next step measures the new place.
    EXPECT_TRUE(pingPong->AddItem(V(3, 0, 0), V(1, 0, 0), V(0, 1, 0), &objects[1]));
    ASSERT_EQ(pingPong->items.size(), 1u);
    EXPECT_EQ(pingPong->items[0].object, &objects[1]);
    ExpectNear(pingPong->items[0].position, V(3, 0, 0));
    EXPECT_TRUE(pingPong->TestFlag(kxTrackTarget::BranchDirty));
}

TEST_F(Riding, DetachingKeepsTheSpacingAndAnEmptyTargetGoes)
{
    auto track = MakeTrack({V(0, 0, 0), V(20, 0, 0)}, true);
    kxTrackTarget* target = track->AddTarget(kxTrackTarget::Cycled);
    target->AddItem(V(6, 0, 0), V(1, 0, 0), V(0, 1, 0), &objects[0]);
    target->AddItem(V(4, 0, 0), V(1, 0, 0), V(0, 1, 0), &objects[1]);
    target->AddItem(V(2, 0, 0), V(1, 0, 0), V(0, 1, 0), &objects[2]);
    ASSERT_TRUE(track->BuildBranch(target));
    track->SetFlag(kxTrack::Simulating, true);
    track->DetachObject(&objects[1]);
    ASSERT_EQ(target->items.size(), 2u);
    // The gap closes by adding the removed item's spacing to that of the item ahead: -2 and -2
    // give -4. The last item then stays where it was relative to the leader.
    EXPECT_NEAR(target->items[0].spacing, -4.0f, 1e-5f);
    // With the flag cleared, the step cannot measure the spacings afresh and has to use the merged
    // one: 6 + 7 - 4 = 9.
    target->SetFlag(kxTrackTarget::BranchDirty, false);
    Step(*track, 100);
    ExpectNear(target->items[1].position, V(9, 0, 0));
    track->DetachObject(&objects[0]);
    // Losing its last item removes the target, and losing its last target stops the track. From
    // here on the test asks the track alone.
    track->DetachObject(&objects[2]);
    EXPECT_EQ(track->GetTargetCount(), 0u);
    EXPECT_FALSE(track->IsSimulating());
}

// Detaches its own object from the track it rides, as a rocket does at
// the end of its flight.
kxTrack* g_detachFrom = nullptr;
bool DetachWhileMoving(kxTrackTargetItem* item, std::int32_t)
{
    // The object is read before the call, and the item is not touched after it, since detaching
    // can remove the very item this pointer refers to.
    g_detachFrom->DetachObject(item->object);
    return true;
}

TEST_F(Riding, ACallbackMayDetachWhileTheTrackMoves)
{
    auto track = MakeTrack({V(0, 0, 0), V(20, 0, 0)}, true);
    kxTrackTarget* target = track->AddTarget(kxTrackTarget::Cycled);
    target->AddItem(V(6, 0, 0), V(1, 0, 0), V(0, 1, 0), &objects[0]);
    target->AddItem(V(2, 0, 0), V(1, 0, 0), V(0, 1, 0), &objects[1]);
    track->AddTarget(kxTrackTarget::PingPong)->AddItem(V(1, 0, 0), V(1, 0, 0), V(0, 1, 0), &objects[2]);
    track->SetFlag(kxTrack::Simulating, true);
    g_detachFrom = track.Get();
    // Three objects in two targets each remove themselves, so both the items and the targets
    // shrink while the update walks them. The count reaches zero only if no rider was skipped, and
    // the update still returns true although the track stopped under it.
    EXPECT_TRUE(track->UpdateTargets(100, &DetachWhileMoving, 0));
    EXPECT_EQ(track->GetTargetCount(), 0u);
    EXPECT_FALSE(track->IsSimulating());
}

TEST_F(Riding, StraightBranchesRunThroughTheItems)
{
    auto track = MakeTrack({V(0, 0, 0), V(20, 0, 0), V(40, 0, 0)}, true);
    track->SetFlag(kxTrack::StraightBranches, true);
    kxTrackTarget* target = track->AddTarget(kxTrackTarget::Cycled);
    target->AddItem(V(10, 0, -6), V(1, 0, 0), V(0, 1, 0), &objects[0]);
    target->AddItem(V(4, 0, -6), V(1, 0, 0), V(0, 1, 0), &objects[1]);
    ASSERT_TRUE(track->BuildBranch(target));
    kxTrack* branch = track->GetBranch(target);
    ASSERT_NE(branch, nullptr);
    ASSERT_EQ(branch->samples.size(), 2u);
    ExpectNear(branch->samples[0].position, V(4, 0, -6));
    ExpectNear(branch->samples[1].position, V(10, 0, -6));
    // The branch runs from the rearmost item forwards, so its legs are numbered against the order
    // of the items: the follower starts on leg 0, the leader on leg 1.
    EXPECT_EQ(target->items[1].sample, 0);
    EXPECT_EQ(target->items[0].sample, 1);
    EXPECT_NEAR(target->items[0].spacing, -6.0f, 1e-5f);
}

TEST_F(Riding, ItemsOnOnePlaceShareTheirBranchPoint)
{
    auto track = MakeTrack({V(0, 0, 0), V(20, 0, 0)}, true);
    kxTrackTarget* target = track->AddTarget(kxTrackTarget::Cycled);
    target->AddItem(V(5, 0, -5), V(1, 0, 0), V(0, 1, 0), &objects[0]);
    target->AddItem(V(5, 0, -5), V(1, 0, 0), V(0, 1, 0), &objects[1]);
    target->AddItem(V(5, 0, -5), V(1, 0, 0), V(0, 1, 0), &objects[2]);
    ASSERT_TRUE(track->BuildBranch(target));
    track->SetFlag(kxTrack::Simulating, true);
    // Coinciding items are zero units apart, and dividing by such a length would give NaN or
    // infinity, which then spreads through the positions. 30 steps are 35.7 units, more than the
    // whole track, so the check covers the ride well past the start.
    for (int i = 0; i < 30; ++i)
        Step(*track, 17);
    for (const kxTrackTargetItem& item : target->items)
        EXPECT_TRUE(std::isfinite(item.position.x));
}

} // namespace
