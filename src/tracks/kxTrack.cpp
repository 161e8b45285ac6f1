/*
 * Keeps a track as control points plus the line of samples built from them, and answers where on
 * it a sample or a position lies. The setters and DeletePoint first ask RefuseEdit, then change
 * the points and call Rebuild, so that the samples follow. The queries rely on that order:
 * FindSegment maps a sample to its two points through the sample ranges kept in the points, and
 * GetUpAt blends the up vectors of those two. Edits are refused while the track is simulating;
 * CopyFrom clears that flag for its own work and restores it at the end.
 */
#include "tracks/kxTrack.h"

#include <algorithm>
#include <cmath>

#include "tracks/TrackVector.h"
#include "tracks/kxTrackEditor.h"

using namespace track;

namespace {

// A point this close to another in every coordinate is the same point.
constexpr float kSamePoint = 1e-4f;
// Point frames this close count as equal when a copy decides what changed.
constexpr float kSameFrame = 1e-7f;
// A tangent handle is never nearer than this many editor scale units.
constexpr float kShortestTangent = 20.0f;

} // namespace

kxTrack::kxTrack() { flags.Resize(FlagCount, false); }

// The target references and the owned branches go with the entries.
kxTrack::~kxTrack() = default;

// A point already at this place is returned as it is, and the tangent and up passed in are
// dropped. Nothing is rebuilt here, so the samples do not know the new point until Rebuild runs.
std::int32_t kxTrack::AddPoint(const kxVector3& position, const kxVector3& tangent, const kxVector3& up)
{
    for (std::size_t i = points.size(); i-- > 0;)
        if (Near(points[i].position, position, kSamePoint))
            return static_cast<std::int32_t>(i);
    kxTrackPoint point(position, tangent);
    point.up = up;
    points.push_back(point);
    return static_cast<std::int32_t>(points.size() - 1);
}

// Straight stretches are kept as two samples. With samples at (0,0,0) and (1,0,0), adding (2,0,0)
// moves the last one to (2,0,0), while adding (2,1,0) gives a dot product of 0.894 and appends a
// third.
void kxTrack::AddSample(const kxVector3& position, bool endOfRun)
{
    if (!samples.empty() && Near(position, samples.back().position, kSamePoint)) {
        // the same place as the last sample: nothing to add
    } else if (IsExactlyZero(lastDirection) || samples.size() < 2) {
        if (!samples.empty())
            lastDirection = Unit(Diff(position, samples.back().position));
        kxTrackSample sample;
        sample.position = position;
        samples.push_back(sample);
    } else {
        // The direction is measured from the sample before the last, where the run began, and
        // lastDirection stays fixed while the run grows. A slow bend therefore adds up until it
        // passes the limit, about 0.8 degrees, instead of being swallowed step by step.
        const kxVector3 v = Unit(Diff(position, samples[samples.size() - 2].position));
        if (Dot(lastDirection, v) > 0.9999f) {
            samples.back().position = position; // collinear: the run grows
        } else {
            lastDirection = Unit(Diff(position, samples.back().position));
            kxTrackSample sample;
            sample.position = position;
            samples.push_back(sample);
        }
    }
    // A zero direction makes the next new position start a run of its own, so the sample that ends
    // this run is not moved. This also holds when the position itself was a repeat.
    if (endOfRun)
        lastDirection = kxVector3(0, 0, 0);
}

bool kxTrack::RefuseEdit(std::int32_t index) const
{
    // The setters cast the index to an unsigned type right after this check, so negative values
    // have to stop here.
    return IsSimulating() || index < 0 || index >= static_cast<std::int32_t>(points.size());
}

bool kxTrack::SetPointPosition(std::int32_t index, const kxVector3& position)
{
    if (RefuseEdit(index))
        return false;
    points[static_cast<std::size_t>(index)].position = position;
    Rebuild();
    return true;
}

bool kxTrack::SetPointUp(std::int32_t index, const kxVector3& handle)
{
    if (RefuseEdit(index))
        return false;
    kxTrackPoint& point = points[static_cast<std::size_t>(index)];
    const kxVector3 toHandle = Unit(Diff(handle, point.position));
    // The two cross products remove the part of the handle's direction that runs along the track.
    // For direction (1,0,0) and a handle towards (0.6,0.8,0) the first gives (0,0,1) and the
    // second the up vector (0,1,0).
    point.up = Unit(Cross(Unit(Cross(point.direction, toHandle)), point.direction));
    Rebuild();
    return true;
}

bool kxTrack::SetPointTangent(std::int32_t index, std::int32_t end, const kxVector3& handle)
{
    if (RefuseEdit(index) || type != Hermite || (end != 0 && end != 1))
        return false;
    kxTrackPoint& point = points[static_cast<std::size_t>(index)];
    const float scale = editor ? editor->GetScale() : 1.0f;
    const float shortest = kShortestTangent * scale;
    kxVector3 v = Diff(handle, point.position);
    // Squared lengths are compared. At editor scale 2 the shortest handle is 40 units, so an
    // offset of (3,4,0) is stretched to (24,32,0).
    if (Dot(v, v) < shortest * shortest) {
        v.Normalize();
        v = Scaled(v, shortest);
    }
    // The point stores one tangent for both handles; end 0 lies behind the point, so its offset is
    // turned round.
    point.tangent = end == 1 ? v : Scaled(v, -1.0f);
    Rebuild();
    return true;
}

bool kxTrack::DeletePoint(std::int32_t index)
{
    if (RefuseEdit(index))
        return false;
    // The points after this one move down by one, so indices to them held elsewhere no longer fit.
    points.erase(points.begin() + index);
    Rebuild();
    return true;
}

void kxTrack::ClearPoints()
{
    if (IsSimulating())
        return;
    samples.clear();
    points.clear();
    totalLength = 0;
}

void kxTrack::CopyFrom(const kxTrack& source)
{
    // An empty source changes nothing; it does not clear this track.
    if (source.points.empty())
        return;
    const bool wasSimulating = IsSimulating();
    SetFlag(Simulating, false);
    bool copied = false;
    if (points.size() != source.points.size()) {
        points = source.points;
        copied = true;
    } else {
        // Only the points up to the last one that changed are copied; an
        // editor dragging one point leaves the ones after it alone.
        for (std::size_t i = points.size(); i-- > 0;) {
            const kxTrackPoint& a = points[i];
            const kxTrackPoint& b = source.points[i];
            if (Near(a.position, b.position, kSameFrame) && Near(a.up, b.up, kSameFrame) &&
                Near(a.direction, b.direction, kSameFrame))
                continue;
            std::copy(source.points.begin(), source.points.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                      points.begin());
            copied = true;
            break;
        }
    }
    if (copied) {
        type = source.type;
        Rebuild();
        // Branches come after Rebuild, so that they start from the track's new shape.
        for (TargetEntry& entry : targets)
            BuildBranch(entry.target.Get());
        RebuildEditorGeometry();
    }
    SetFlag(Simulating, wasSimulating);
}

void kxTrack::RebuildEditorGeometry()
{
    if (editor && editor->IsOn())
        editor->RebuildGeometry();
}

void kxTrack::FindSegment(std::int32_t sample, std::int32_t& start, std::int32_t& end) const
{
    start = end = -1;
    const std::int32_t n = static_cast<std::int32_t>(points.size());
    if (sample < 0 || sample >= static_cast<std::int32_t>(samples.size()))
        return;
    std::int32_t found = -1;
    for (std::int32_t i = 0; i < n; ++i) {
        const kxTrackPoint& p = points[static_cast<std::size_t>(i)];
        // The range is half open: a point with firstSample 10 and sampleCount 5 owns samples 10 to
        // 14, and 15 belongs to another.
        if (p.firstSample >= 0 && p.firstSample <= sample && sample < p.firstSample + p.sampleCount) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return;
    std::int32_t next = found + 1;
    if (next == n) {
        // The last point of an open track starts no segment, so both results stay -1; on a closed
        // track it leads back to point 0.
        if (IsOpen())
            return;
        next = 0;
    }
    start = found;
    end = next;
}

std::int32_t kxTrack::FindJoinPoint(const kxVector3& position) const
{
    if (points.empty())
        return -1;
    std::int32_t nearest = -1;
    float best = 0;
    for (std::size_t i = points.size(); i-- > 0;) {
        const kxVector3 d = Diff(points[i].position, position);
        const float squared = Dot(d, d);
        // The walk runs from the end with a strict compare, so of two equally near points the
        // higher index wins.
        if (nearest < 0 || squared < best) {
            best = squared;
            nearest = static_cast<std::int32_t>(i);
        }
    }
    std::int32_t next = nearest + 1;
    if (next == static_cast<std::int32_t>(points.size()))
        next = 0;
    const kxVector3& c = points[static_cast<std::size_t>(nearest)].position;
    const kxVector3& e = points[static_cast<std::size_t>(next)].position;
    // Already past the nearest point along the track: join at the next one.
    if (Dot(Unit(Diff(c, position)), Diff(e, c)) <= 0)
        return next;
    return nearest;
}

void kxTrack::GetUpAt(std::int32_t sample, float offset, kxVector3& up) const
{
    kxVector3 v(1, 0, 0);
    if (!samples.empty()) {
        // An index outside the samples takes the first or last sample's direction; FindSegment
        // then finds nothing and the fallback below is used.
        const std::size_t s = std::min<std::size_t>(sample < 0 ? 0 : static_cast<std::size_t>(sample), samples.size() - 1);
        v = samples[s].direction;
    }
    std::int32_t i = -1, k = -1;
    FindSegment(sample, i, k);
    if (i < 0 || k < 0 || i == k) {
        up = Perpendicular(v);
        return;
    }
    const kxTrackPoint& pi = points[static_cast<std::size_t>(i)];
    const kxTrackPoint& pk = points[static_cast<std::size_t>(k)];
    // The next point's up, carried into this point's frame.
    kxVector3 carried = pk.up;
    const float turn = Dot(pk.direction, pi.direction);
    // For opposite directions the shortest rotation has no single axis, so the vector is kept or
    // flipped by its sign against the other up. Nearly equal directions need no rotation.
    if (turn <= -0.9999f) {
        if (Dot(pk.up, pi.up) > 0)
            carried = Scaled(carried, -1.0f);
    } else if (std::fabs(turn) <= 0.9999f) {
        RotateShortest(pk.direction, pi.direction, carried);
    }
    // A segment of no length (two points on one place) has nowhere to blend.
    const float t = pi.length > 1e-6f ? (samples[static_cast<std::size_t>(sample)].distance + offset) / pi.length : 0.0f;
    const float c = Dot(pi.up, carried);
    // The cosine is blended, not the angle: with the ups at right angles (c = 0), halfway gives
    // cosA 0.5, a turn of 60 degrees rather than 45. The ends are exact, t = 0 keeping this
    // point's up and t = 1 reaching the carried one.
    const float cosA = 1.0f - t * (1.0f - c);
    up = pi.up;
    if (cosA < 0.9999f) {
        // A cosine does not tell which way to turn; the sign of this triple product about the
        // track direction does.
        const bool negative = Dot(pi.direction, Cross(pi.up, carried)) < 0;
        RotateVectorAboutAxis(up, cosA, pi.direction, negative);
        up.Normalize();
    }
    // Then onto the sample's own direction.
    const float along = Dot(v, pi.direction);
    if (along <= -0.9999f) {
        if (Dot(pk.up, pi.up) > 0)
            up = Scaled(up, -1.0f);
    } else if (along <= 0.9999f) {
        RotateShortest(pi.direction, v, up);
    }
    const kxVector3 side = Cross(v, up);
    // An up parallel to the direction leaves no side vector to work with. Otherwise the second
    // cross product makes the result exactly perpendicular to the sample's direction.
    if (side.IsZero(1e-7f))
        up = Perpendicular(v);
    else
        up = Unit(Cross(side, v));
}

void kxTrack::NextSample(std::int32_t& index) const
{
    ++index;
    // With five samples, 4 goes on to 0 on a closed track and to -1, the end mark, on an open one.
    // An empty track gives -1 too, since 0 would name no sample.
    if (index >= static_cast<std::int32_t>(samples.size()))
        index = IsOpen() || samples.empty() ? -1 : 0;
}

void kxTrack::PrevSample(std::int32_t& index) const
{
    --index;
    // The mirror of NextSample: from 0 a closed track of five samples goes to 4, an open one to
    // -1.
    if (index < 0)
        index = IsOpen() || samples.empty() ? -1 : static_cast<std::int32_t>(samples.size()) - 1;
}
