// Sampling, segment data, frames and point edits of one track.
#include <gtest/gtest.h>

#include <cmath>

#include "TrackFixtures.h"

using namespace tracktest;

namespace {

// The fixture's default factor of 200 would allow many samples, but a straight stretch collapses
// into one whose length covers all 10 units.
TEST(TrackSampling, StraightOpenTrackOfTwoPointsIsOneSample)
{
    auto track = MakeTrack({V(0, 0, 0), V(10, 0, 0)}, true);
    ASSERT_EQ(track->samples.size(), 1u);
    ExpectNear(track->samples[0].position, V(0, 0, 0));
    ExpectNear(track->samples[0].direction, V(1, 0, 0));
    EXPECT_NEAR(track->samples[0].length, 10.0f, 1e-4f);
    const kxTrackPoint& p0 = track->points[0];
    const kxTrackPoint& p1 = track->points[1];
    EXPECT_NEAR(p0.length, 10.0f, 1e-4f);
    EXPECT_EQ(p0.sampleCount, 1);
    EXPECT_EQ(p0.firstSample, 0);
    // The last point of an open track starts no segment, which shows as length 0, no samples and a
    // first sample of -1. Code that indexes samples by firstSample has to check for that -1.
    EXPECT_EQ(p1.length, 0.0f);
    EXPECT_EQ(p1.sampleCount, 0);
    EXPECT_EQ(p1.firstSample, -1);
    EXPECT_TRUE(track->TestFlag(kxTrack::Rebuilt));
    EXPECT_NEAR(track->GetTotalLength(), 10.0f, 1e-4f);
}

TEST(TrackSampling, ClosedTriangleHasThreeSegmentsAndNoDuplicateStart)
{
    auto track = MakeTrack({V(0, 0, 0), V(10, 0, 0), V(0, 0, 10)}, false);
    const std::int32_t count = static_cast<std::int32_t>(track->samples.size());
    ASSERT_GT(count, 3);
    float total = 0;
    for (const kxTrackPoint& p : track->points) {
        EXPECT_GE(p.firstSample, 0);
        EXPECT_GT(p.sampleCount, 0);
        total += p.length;
    }
    EXPECT_EQ(track->points[0].firstSample, 0);
    // Segments lie one after another in the sample list, so the last segment's first sample plus
    // its count is the size of the list.
    EXPECT_EQ(track->points[2].firstSample + track->points[2].sampleCount, count);
    // A closed track does not store its start a second time: the last sample must lie away from
    // the origin, and only the end of its stretch comes back there.
    EXPECT_GT(std::fabs(track->samples.back().position.x) + std::fabs(track->samples.back().position.z), 1e-3f);
    // The last sample ends on the first point.
    const kxTrackSample& last = track->samples.back();
    ExpectNear(EndOf(last), V(0, 0, 0), 1e-3f);
    EXPECT_NEAR(total, track->GetTotalLength(), 1e-3f);
    // On a closed track stepping wraps both ways, from count - 1 to 0 and back again.
    std::int32_t i = count - 1;
    track->NextSample(i);
    EXPECT_EQ(i, 0);
    track->PrevSample(i);
    EXPECT_EQ(i, count - 1);
}

// Two points on a closed track make two segments, 0 to 10 and 10 back to 0, so the second sample
// points along -x. The open track of the same points has one segment only.
TEST(TrackSampling, ClosedTrackOfTwoPointsRunsThereAndBack)
{
    auto track = MakeTrack({V(0, 0, 0), V(10, 0, 0)}, false);
    ASSERT_EQ(track->samples.size(), 2u);
    ExpectNear(track->samples[1].position, V(10, 0, 0));
    ExpectNear(track->samples[1].direction, V(-1, 0, 0));
    EXPECT_EQ(track->points[1].firstSample, 1);
    EXPECT_NEAR(track->points[1].length, 10.0f, 1e-4f);
}

TEST(TrackSampling, OpenEndsAreAtPointsAndNeverPastThem)
{
    auto track = MakeTrack({V(0, 0, 0), V(10, 0, 5), V(20, 0, -5), V(30, 0, 0)}, true);
    ExpectNear(track->samples.front().position, V(0, 0, 0));
    const kxTrackSample& last = track->samples.back();
    ExpectNear(EndOf(last), V(30, 0, 0), 1e-3f);
    // An open track does not wrap: a step beyond either end sets the index to -1, which a loop
    // over samples can use as its end mark.
    std::int32_t i = static_cast<std::int32_t>(track->samples.size()) - 1;
    track->NextSample(i);
    EXPECT_EQ(i, -1);
    i = 0;
    track->PrevSample(i);
    EXPECT_EQ(i, -1);
    // Every segment's first sample is its point.
    for (std::size_t p = 0; p + 1 < track->points.size(); ++p)
        ExpectNear(track->samples[static_cast<std::size_t>(track->points[p].firstSample)].position,
                   track->points[p].position);
}

TEST(TrackSampling, HermiteSamplesLieOnTheCurve)
{
    kxRefPtr<kxTrack> track(new kxTrack());
    track->type = kxTrack::Hermite;
    track->divide_factor = 50;
    track->SetFlag(kxTrack::Open, true);
    track->AddPoint(V(0, 0, 0), V(0, 0, 30), V(0, 1, 0));
    track->AddPoint(V(20, 0, 0), V(0, 0, -30), V(0, 1, 0));
    track->Rebuild();
    ASSERT_GT(track->samples.size(), 10u);
    // Each sample is the curve at one of the parameters the sampler visits.
    for (const kxTrackSample& sample : track->samples) {
        float best = 1e9f, s = 0;
        // s grows by repeated addition and takes 50 values, from 0 to about 0.98. The curve's end
        // at s = 1 is not tried, since no sample starts there; the last one only reaches it with
        // its length.
        for (int k = 0; k < 50; ++k, s += 1.0f / 50) {
            D3DXVECTOR3 out;
            D3DXVec3Hermite(&out, &track->points[0].position, &track->points[0].tangent, &track->points[1].position,
                            &track->points[1].tangent, s);
            const kxVector3 d(out.x - sample.position.x, out.y - sample.position.y, out.z - sample.position.z);
            best = std::fmin(best, d.Length());
        }
        EXPECT_LT(best, 1e-4f);
    }
    // A bow towards +z: longer than the chord.
    EXPECT_GT(track->points[0].length, 25.0f);
}

// With a factor of 1 the sampler visits only the start of each segment, so four points on a closed
// track give four samples, each exactly on its point.
TEST(TrackSampling, DivideFactorOneGivesOnlySegmentStarts)
{
    auto track = MakeTrack({V(0, 0, 0), V(10, 0, 0), V(10, 0, 10), V(0, 0, 10)}, false, kxTrack::Hermite, 1);
    ASSERT_EQ(track->samples.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        ExpectNear(track->samples[i].position, track->points[i].position);
}

TEST(TrackSampling, FewerThanTwoPointsHaveNoSamples)
{
    auto track = MakeTrack({V(1, 2, 3)}, true);
    EXPECT_TRUE(track->samples.empty());
    // Both outputs begin at 0, so the -1 seen below was written by FindSegment and is not a
    // leftover.
    std::int32_t start = 0, end = 0;
    track->FindSegment(0, start, end);
    EXPECT_EQ(start, -1);
    EXPECT_EQ(end, -1);
}

TEST(TrackSampling, AFactorNoFileCouldMeanSamplesAsTheDefault)
{
    // Zero, a negative and a huge factor must give as many samples as the 200 that MakeTrack uses
    // when no factor is passed. 1 << 30 taken at its word would mean about a billion steps per
    // segment.
    for (std::int32_t factor : {0, -5, 1 << 30}) {
        auto track = MakeTrack({V(0, 0, 0), V(10, 0, 10), V(20, 0, 0)}, true, kxTrack::CatmullRom, factor);
        auto reference = MakeTrack({V(0, 0, 0), V(10, 0, 10), V(20, 0, 0)}, true);
        EXPECT_EQ(track->samples.size(), reference->samples.size()) << factor;
    }
}

TEST(TrackPoints, AddPointWithinATenThousandthReturnsTheExistingOne)
{
    auto track = MakeTrack({V(0, 0, 0), V(10, 0, 0), V(20, 0, 0)}, true);
    // AddPoint returns the index of the point it used. 20.00005 is 0.00005 from point 2, under the
    // limit of 0.0001, so index 2 comes back and nothing is added; 20.0002 is 0.0002 away and
    // becomes point 3.
    EXPECT_EQ(track->AddPoint(V(20.00005f, 0, 0), V(0, 0, 0), V(0, 1, 0)), 2);
    EXPECT_EQ(track->points.size(), 3u);
    EXPECT_EQ(track->AddPoint(V(20.0002f, 0, 0), V(0, 0, 0), V(0, 1, 0)), 3);
    EXPECT_EQ(track->points.size(), 4u);
}

TEST(TrackPoints, GradientsRunTheSpeedRatioToTheNextPoint)
{
    auto track = MakeTrack({V(0, 0, 0), V(10, 0, 0), V(20, 0, 0)}, true);
    track->points[1].speed_ratio = 3.0f;
    track->points[2].gradient = 7.0f; // starts no segment: kept
    track->Rebuild();
    // A gradient is the change of speed ratio over the segment's length: (3 - 1) / 10 = 0.2
    // towards point 1, then (1 - 3) / 10 = -0.2 towards point 2.
    EXPECT_NEAR(track->points[0].gradient, 0.2f, 1e-5f);
    EXPECT_NEAR(track->points[1].gradient, -0.2f, 1e-5f);
    EXPECT_EQ(track->points[2].gradient, 7.0f);
    track->points[1].speed_ratio = 1.0f;
    track->Rebuild();
    // Rebuild works the gradient out afresh, so equal ratios at both ends bring it back to exactly
    // 0.
    EXPECT_EQ(track->points[0].gradient, 0.0f);
}

// The second argument picks the handle: 1 sets the tangent along the given vector, 0 sets it the
// opposite way. Point 0 lies at the origin, so these numbers do not tell a handle's position from
// its offset. A length of 5 is stretched to 20, while a length of 30 is kept.
TEST(TrackPoints, TangentsOnlyOnHermiteTracksAndNeverShorterThanTwenty)
{
    auto rom = MakeTrack({V(0, 0, 0), V(10, 0, 0)}, true);
    EXPECT_FALSE(rom->SetPointTangent(0, 1, V(5, 0, 0)));
    auto hermite = MakeTrack({V(0, 0, 0), V(10, 0, 0)}, true, kxTrack::Hermite);
    EXPECT_TRUE(hermite->SetPointTangent(0, 1, V(5, 0, 0)));
    ExpectNear(hermite->points[0].tangent, V(20, 0, 0));
    EXPECT_TRUE(hermite->SetPointTangent(0, 0, V(5, 0, 0)));
    ExpectNear(hermite->points[0].tangent, V(-20, 0, 0));
    EXPECT_TRUE(hermite->SetPointTangent(0, 1, V(0, 0, 30)));
    ExpectNear(hermite->points[0].tangent, V(0, 0, 30));
    // Handles other than 0 and 1 and indices past the last point are refused; this track has
    // points 0 and 1 only.
    EXPECT_FALSE(hermite->SetPointTangent(0, 2, V(5, 0, 0)));
    EXPECT_FALSE(hermite->SetPointTangent(2, 1, V(5, 0, 0)));
}

TEST(TrackPoints, ASimulatingTrackRefusesEdits)
{
    auto track = MakeTrack({V(0, 0, 0), V(10, 0, 0)}, true, kxTrack::Hermite);
    track->SetFlag(kxTrack::Simulating, true);
    EXPECT_FALSE(track->SetPointPosition(0, V(1, 1, 1)));
    EXPECT_FALSE(track->SetPointTangent(0, 1, V(5, 0, 0)));
    EXPECT_FALSE(track->SetPointUp(0, V(0, 5, 5)));
    EXPECT_FALSE(track->DeletePoint(1));
    // ClearPoints gives no result to check here, so its refusal shows in the points and samples
    // that are still there.
    track->ClearPoints();
    ExpectNear(track->points[0].position, V(0, 0, 0));
    EXPECT_EQ(track->points.size(), 2u);
    EXPECT_EQ(track->samples.size(), 1u);
    track->SetFlag(kxTrack::Simulating, false);
    // Without a call to Rebuild the total length is 20 straight after the move, so
    // SetPointPosition rebuilds the track itself. DeletePoint does too: one point is left, and the
    // samples are gone.
    EXPECT_TRUE(track->SetPointPosition(1, V(20, 0, 0)));
    EXPECT_NEAR(track->GetTotalLength(), 20.0f, 1e-4f);
    EXPECT_TRUE(track->DeletePoint(1));
    EXPECT_TRUE(track->samples.empty());
}

TEST(TrackPoints, UpHandleGivesTheUpAcrossTheDirection)
{
    auto track = MakeTrack({V(0, 0, 0), V(10, 0, 0)}, true);
    // The part of the handle along the direction (1, 0, 0) is taken out, (3, 5, 5) becoming (0, 5,
    // 5), and the rest is scaled to unit length, about (0, 0.707, 0.707).
    EXPECT_TRUE(track->SetPointUp(0, V(3, 5, 5)));
    ExpectNear(track->points[0].up, V(0, std::sqrt(0.5f), std::sqrt(0.5f)));
    ExpectNear(track->points[0].direction, V(1, 0, 0));
}

TEST(TrackFrames, PointFramesFollowTheCurve)
{
    auto track = MakeTrack({V(0, 0, 0), V(10, 0, 0), V(20, 10, 0), V(20, 20, 10)}, true);
    for (const kxTrackPoint& p : track->points) {
        // The last point of an open track has no first sample, so its direction is compared with
        // that of the last sample.
        const std::size_t s = p.firstSample >= 0 ? static_cast<std::size_t>(p.firstSample) : track->samples.size() - 1;
        ExpectNear(p.direction, track->samples[s].direction);
        EXPECT_NEAR(Dot3(p.up, p.direction), 0.0f, 1e-4f);
        // A zero vector would pass the perpendicular check above, so the length is checked as
        // well.
        EXPECT_GT(p.up.Length(), 0.5f);
    }
    // The rising point's up leans back against the climb.
    EXPECT_LT(track->points[1].up.x, 0.0f);
    EXPECT_GT(track->points[1].up.y, 0.0f);
}

// A point's stored up is input to the next Rebuild as well as its output, so rounding could creep
// in with each pass. The comparison is exact, with no tolerance, to catch the slightest drift over
// ten rebuilds.
TEST(TrackFrames, RebuildingAgainLeavesTheFramesAsTheyAre)
{
    auto track = MakeTrack({V(0, 10, -50), V(0, 0, -20.5f)}, true, kxTrack::Hermite);
    track->points[0].tangent = V(0, -5, 20);
    track->points[1].tangent = V(0, 0, 10);
    track->Rebuild();
    const std::vector<kxTrackPoint> first = track->points;
    for (int i = 0; i < 10; ++i)
        track->Rebuild();
    for (std::size_t p = 0; p < first.size(); ++p) {
        EXPECT_EQ(track->points[p].up, first[p].up) << p;
        EXPECT_EQ(track->points[p].direction, first[p].direction) << p;
    }
}

// The blend runs on the cosine of the angle and not on the angle itself. From (0, 1, 0) to (0, 0,
// 1) the cosine falls from 1 to 0; at distance 5 of 10 it is 0.5, which is 60 degrees, where an
// even turn would give 45.
TEST(TrackFrames, UpTurnsFromOnePointToTheNextByTheCosine)
{
    auto track = MakeTrack({V(0, 0, 0), V(10, 0, 0)}, true);
    track->points[1].up = V(0, 0, 1);
    track->Rebuild();
    kxVector3 up;
    track->GetUpAt(0, 0.0f, up);
    ExpectNear(up, V(0, 1, 0));
    // Halfway the cosine is halfway: 60 degrees, turning about +x.
    track->GetUpAt(0, 5.0f, up);
    ExpectNear(up, V(0, 0.5f, std::sqrt(0.75f)));
    track->GetUpAt(0, 10.0f, up);
    ExpectNear(up, V(0, 0, 1));
}

TEST(TrackFrames, UpOutsideAnySegmentIsAPerpendicular)
{
    auto track = MakeTrack({V(0, 0, 0), V(10, 0, 0), V(10, 0, 10)}, true);
    // Neither index names a sample. GetUpAt must still write a unit vector, square to the
    // direction of the last sample, so callers need no check of their own.
    for (std::int32_t sample : {-1, 100000}) {
        kxVector3 up;
        track->GetUpAt(sample, 0.0f, up);
        EXPECT_NEAR(up.Length(), 1.0f, 1e-5f);
        EXPECT_NEAR(Dot3(up, track->samples.back().direction), 0.0f, 1e-5f);
    }
}

TEST(TrackFrames, AZeroLengthSegmentGivesNoNaN)
{
    kxRefPtr<kxTrack> track(new kxTrack());
    track->SetFlag(kxTrack::Open, true);
    // AddPoint would return the existing point for a second one at the same place, so the points
    // go straight into the vector to get a segment of length 0.
    track->points.emplace_back(V(0, 0, 0), V(0, 0, 0));
    track->points.emplace_back(V(0, 0, 0), V(0, 0, 0));
    track->points.emplace_back(V(10, 0, 0), V(0, 0, 0));
    track->Rebuild();
    for (std::int32_t s = 0; s < static_cast<std::int32_t>(track->samples.size()); ++s) {
        kxVector3 up;
        track->GetUpAt(s, 0.5f, up);
        EXPECT_TRUE(std::isfinite(up.x) && std::isfinite(up.y) && std::isfinite(up.z));
    }
}

TEST(TrackQueries, FindJoinPointTakesTheNextPointOncePast)
{
    // The join is the end of the segment beside the position, not the nearest point: (11, 5, 0) is
    // about 5.1 from point 1 and 10.3 from point 2, yet the answer is 2.
    auto track = MakeTrack({V(0, 0, 0), V(10, 0, 0), V(20, 0, 0)}, true);
    EXPECT_EQ(track->FindJoinPoint(V(9, 5, 0)), 1);
    EXPECT_EQ(track->FindJoinPoint(V(11, 5, 0)), 2);
    // A track without points has nothing to join and answers -1.
    EXPECT_EQ(kxRefPtr<kxTrack>(new kxTrack())->FindJoinPoint(V(0, 0, 0)), -1);
}

TEST(TrackQueries, FindSegmentNamesTheSegmentsPoints)
{
    auto track = MakeTrack({V(0, 0, 0), V(10, 0, 0), V(20, 0, 0)}, true);
    ASSERT_EQ(track->samples.size(), 2u);
    std::int32_t a = -1, b = -1;
    // The argument is a sample index and the outputs are point indices: sample 1 belongs to the
    // segment from point 1 to point 2. Index 2 is past the two samples and gives -1.
    track->FindSegment(1, a, b);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    track->FindSegment(2, a, b);
    EXPECT_EQ(a, -1);
}

TEST(TrackCopy, CopyFromTakesPointsAndTypeAndKeepsSimulating)
{
    auto source = MakeTrack({V(0, 0, 0), V(10, 0, 0), V(10, 0, 10)}, true, kxTrack::Hermite);
    auto track = MakeTrack({V(0, 0, 0), V(5, 0, 0)}, true);
    track->SetFlag(kxTrack::Simulating, true);
    // CopyFrom works on a simulating track, where the point setters refuse. The point counts
    // differ, 3 against 2, so the whole list is taken over and the samples are built again.
    track->CopyFrom(*source);
    EXPECT_EQ(track->type, kxTrack::Hermite);
    ASSERT_EQ(track->points.size(), 3u);
    EXPECT_TRUE(track->IsSimulating());
    EXPECT_FALSE(track->samples.empty());
    // Same count: only the points up to the last one that differs.
    source->points[1].position = V(10, 5, 0);
    source->points[2].tangent = V(9, 9, 9); // tangents are not compared
    // Point 1 is now the last one that differs, so copying stops there and point 2 keeps its zero
    // tangent although the source has (9, 9, 9).
    track->CopyFrom(*source);
    ExpectNear(track->points[1].position, V(10, 5, 0));
    ExpectNear(track->points[2].tangent, V(0, 0, 0));
}

} // namespace
