// Putting a target's items on the track: where they already lie on it, or
// along a branch track built from the items into the track's join point.
#include <algorithm>

#include "tracks/TrackVector.h"
#include "tracks/kxTrack.h"

using namespace track;

kxTrackTarget* kxTrack::AddTarget(std::int32_t mode)
{
    TargetEntry entry;
    entry.target.Reset(new kxTrackTarget(mode));
    entry.target->SetFlag(kxTrackTarget::BranchDirty, true);
    targets.push_back(std::move(entry));
    // The target is allocated on its own, so this pointer stays good when the list of entries
    // grows.
    return targets.back().target.Get();
}

// Points into the vector itself, so the result must not be kept across a call that adds or removes
// targets.
kxTrack::TargetEntry* kxTrack::FindEntry(const kxTrackTarget* target)
{
    for (TargetEntry& entry : targets)
        if (entry.target.Get() == target)
            return &entry;
    return nullptr;
}

bool kxTrack::HasTarget(const kxTrackTarget* target) const
{
    return std::any_of(targets.begin(), targets.end(), [&](const TargetEntry& e) { return e.target.Get() == target; });
}

// Null has two meanings here: the target does not ride this track, or no branch was ever made for
// it.
kxTrack* kxTrack::GetBranch(const kxTrackTarget* target) const
{
    for (const TargetEntry& entry : targets)
        if (entry.target.Get() == target)
            return entry.branch.Get();
    return nullptr;
}

// Fails at the first item that lies on no sample. The items before it have been moved by then,
// which BuildBranch makes good by giving every item a new place. A target without items succeeds
// at once.
bool kxTrack::PlaceItems(kxTrackTarget* target)
{
    if (!target)
        return false;
    std::vector<kxTrackTargetItem>& items = target->items;
    for (std::size_t n = 0; n < items.size(); ++n) {
        kxTrackTargetItem& item = items[n];
        std::int32_t found = -1;
        float along = 0;
        for (std::size_t s = 0; s < samples.size() && found < 0; ++s) {
            const kxTrackSample& sample = samples[s];
            const kxVector3 diff = Diff(item.position, sample.position);
            const float c = diff.Length();
            // The item must lie along the sample's direction to within about 0.8 degrees: 10 units
            // along, that allows roughly 0.14 sideways. An item exactly on the sample has no
            // direction to compare, hence the separate test. The strict length test leaves a
            // sample's end to the next one.
            if ((IsExactlyZero(diff) || Dot(Unit(diff), sample.direction) > 0.9999f) && c < sample.length) {
                found = static_cast<std::int32_t>(s);
                along = c;
            }
        }
        if (found < 0)
            return false;
        item.SaveState();
        item.sample = found;
        item.offset = along;
        item.track = this;
        GetUpAt(found, along, item.up);
        // The gap is kept on the item ahead and can only be measured once both have their places.
        if (n > 0) {
            kxTrackTargetItem& before = items[n - 1];
            before.spacing = Distance(before.sample, before.offset, item.sample, item.offset);
        }
    }
    return true;
}

// The branch's points run from the last item to the leader, then to the
// track's point join.
void kxTrack::BuildBranchPoints(kxTrack& branch, const kxTrackTarget& target, std::int32_t join) const
{
    const kxVector3 upright(0, 1, 0);
    for (std::size_t n = target.items.size(); n-- > 0;) {
        const kxTrackTargetItem& item = target.items[n];
        const std::int32_t p = branch.AddPoint(item.position, item.direction, upright);
        // AddPoint may return an earlier point that lies in the same spot; the item nearer the
        // leader then sets its frame.
        branch.points[static_cast<std::size_t>(p)].direction = item.direction;
        branch.points[static_cast<std::size_t>(p)].up = item.up;
    }
    const kxTrackPoint& c = points[static_cast<std::size_t>(join)];
    const std::int32_t p = branch.AddPoint(c.position, c.tangent, c.up);
    branch.points[static_cast<std::size_t>(p)].direction = c.direction;
    branch.points[static_cast<std::size_t>(p)].speed_ratio = c.speed_ratio;
}

bool kxTrack::BuildBranch(kxTrackTarget* target)
{
    TargetEntry* entry = FindEntry(target);
    // A null target ends here too, before anything uses it.
    if (!entry)
        return false;
    target->SetFlag(kxTrackTarget::Paused, false);
    target->SetFlag(kxTrackTarget::Reversed, false);
    // Also true for an empty target, so the leader read below exists.
    if (PlaceItems(target))
        return true;
    std::int32_t join = FindJoinPoint(target->items.front().position);
    if (join < 0)
        return false;
    // The last point of an open track starts no segment, so a branch could not lead on from there;
    // it runs to the first point instead.
    if (IsOpen() && join == static_cast<std::int32_t>(points.size()) - 1)
        join = 0;
    // An existing branch is emptied and used again, so pointers to it stay good.
    if (entry->branch) {
        entry->branch->ClearPoints();
        entry->branch->joinIndex = -1;
    } else {
        entry->branch.Reset(new kxTrack());
        entry->branch->SetFlag(Open, true);
        entry->branch->type = Hermite;
        entry->branch->parent = this;
    }
    kxTrack& branch = *entry->branch;
    branch.divide_factor = divide_factor;
    if (target->items.empty() || points.size() < 2)
        return false;
    BuildBranchPoints(branch, *target, join);
    std::vector<kxTrackPoint>& bp = branch.points;
    // Ending a run at every point stops AddSample from merging, so each point keeps a sample of
    // its own even on a straight stretch.
    if (TestFlag(StraightBranches) && target->items.size() > 1) {
        // A polyline through the items.
        for (const kxTrackPoint& point : bp)
            branch.AddSample(point.position, true);
        branch.ComputeSegmentData();
        branch.ComputeFrames();
        branch.joinIndex = join;
        branch.SetFlag(Rebuilt, true);
    } else {
        // Tangents are half the distance to the next point: with a unit direction and points 10
        // apart, the length is 5.
        for (std::size_t j = 0; j + 1 < bp.size(); ++j)
            bp[j].tangent = Scaled(bp[j].direction, 0.5f * Diff(bp[j + 1].position, bp[j].position).Length());
        kxTrackPoint& end = bp.back();
        const kxTrackPoint& c = points[static_cast<std::size_t>(join)];
        if (type == Hermite)
            end.tangent = c.tangent;
        else if (bp.size() > 1)
            end.tangent = Scaled(c.direction, 0.5f * Diff(end.position, bp[bp.size() - 2].position).Length());
        else
            end.tangent = c.direction;
        branch.joinIndex = join;
        branch.Rebuild();
    }
    // The last item sits on branch point 0, the leader on the point before
    // the join. Items that lay within 0.0001 of each other made fewer points
    // than items; the surplus ones go no further than the last point.
    const std::size_t count = target->items.size();
    const std::size_t lastPoint = bp.size() - 1;
    // With three items, item 2 gets point 0, item 1 point 1 and the leader point 2; point 3 is the
    // join. Spacing is negative because the item behind lies back along the branch.
    for (std::size_t n = count; n-- > 0;) {
        kxTrackTargetItem& item = target->items[n];
        const std::size_t p = std::min(count - 1 - n, lastPoint);
        item.sample = bp[p].firstSample;
        item.offset = 0;
        item.track = &branch;
        if (n > 0)
            target->items[n - 1].spacing = -bp[p].length;
    }
    return true;
}
