// Moving targets along a track each step: walking the samples by a distance,
// the cycled and one-side ride of a leader and its followers, ping-pong, and
// detaching objects.
#include <algorithm>
#include <cmath>

#include "tracks/TrackVector.h"
#include "tracks/kxTrack.h"
#include "tracks/kxTrackEditor.h"

using namespace track;

namespace {

// Places the item on its sample at its offset: position and direction from
// the sample.
void PlaceOnSample(kxTrackTargetItem& item, const kxTrack& track)
{
    // The sample index must be valid here, as it is used unchecked. The up vector is not touched;
    // it has to come from the walk that found the place.
    const kxTrackSample& s = track.samples[static_cast<std::size_t>(item.sample)];
    item.direction = s.direction;
    item.position = Sum(s.position, Scaled(s.direction, item.offset));
}

// Puts the item at the end of the track: the last sample at its full length,
// at the last control point (or the first one, for the stop on a closed
// track). Nothing for a track without samples.
void PutAtEnd(kxTrackTargetItem& item, const kxTrack& track, bool firstPointOnClosed)
{
    if (track.samples.empty() || track.points.empty())
        return;
    // On a closed track the last control point only begins the closing segment, so a finished lap
    // ends at the first point.
    const kxTrackPoint& point = firstPointOnClosed && !track.IsOpen() ? track.points.front() : track.points.back();
    const kxTrackSample& last = track.samples.back();
    item.position = point.position;
    item.up = point.up;
    item.direction = last.direction;
    // With the offset at the full length nothing of the sample is left, so the next forward step
    // leaves it at once.
    item.sample = static_cast<std::int32_t>(track.samples.size()) - 1;
    item.offset = last.length;
}

bool ValidSample(const kxTrack& track, std::int32_t index)
{
    return index >= 0 && index < static_cast<std::int32_t>(track.samples.size());
}

// The first sample of the parent's point a branch runs into, -1 when none.
std::int32_t JoinSample(const kxTrack& branch)
{
    const kxTrack* parent = branch.parent;
    if (!parent || branch.joinIndex < 0 || branch.joinIndex >= static_cast<std::int32_t>(parent->points.size()))
        return -1;
    const std::int32_t s = parent->points[static_cast<std::size_t>(branch.joinIndex)].firstSample;
    // A point that got no samples keeps a firstSample of -1, and that counts as no join too.
    return ValidSample(*parent, s) ? s : -1;
}

} // namespace

// On entry distance is the signed travel from sample a at offset; on return it is the offset
// within the sample given by index. A negative index means the walk ran off the track: distance
// then holds the travel still unspent, and up is unchanged.
void kxTrack::Advance(std::int32_t a, float offset, std::int32_t& index, float& distance, kxVector3& up) const
{
    index = a;
    const std::int32_t count = static_cast<std::int32_t>(samples.size());
    if (a < 0 || a >= count)
        return;
    if (!std::isfinite(distance) || !std::isfinite(offset)) {
        distance = offset; // a speed from a damaged file moves nothing
        return;
    }
    // The cut below keeps one whole lap plus the rest: with a lap of 10, a travel of 37 becomes 17
    // and ends at the same place.
    float d = distance;
    // More than two laps in one step of a loop: the laps beyond the first
    // change nothing but the time the walk takes, so they are dropped.
    if (!IsOpen() && totalLength > 0 && std::fabs(d) > 2 * totalLength)
        d = std::copysign(totalLength + std::fmod(std::fabs(d), totalLength), d);
    // The walk visits each sample at most this often, whatever rounding does.
    std::int32_t budget = 3 * count + 3;
    auto length = [&](std::int32_t i) { return samples[static_cast<std::size_t>(i)].length; };
    if (d > 0) {
        // With length 10 and offset 7, a travel of 2 stays here at offset 9. A travel of 5 uses up
        // the remaining 3 and lands at offset 2 of the next sample.
        if (d < length(a) - offset) {
            distance = offset + d;
        } else {
            float r = d - (length(a) - offset);
            NextSample(index);
            while (r >= 0 && index >= 0 && r > length(index) && --budget > 0) {
                r -= length(index);
                NextSample(index);
            }
            distance = r;
        }
    } else {
        // With offset 1 and a travel of -4, o is -3; a previous sample of length 5 turns that into
        // offset 2. An o of exactly 0 is given as the end of the sample before.
        float o = offset + d;
        if (o > 0) {
            distance = o;
        } else {
            PrevSample(index);
            while (index >= 0 && --budget > 0) {
                if (-o <= length(index)) {
                    o = length(index) + o;
                    break;
                }
                o += length(index);
                PrevSample(index);
            }
            distance = o;
        }
    }
    if (index >= 0)
        GetUpAt(index, distance, up);
}

// Signed way from sample a at offset b to sample c at offset d. On a closed track a higher sample
// counts as lying behind, across the seam: with four samples of length 5, from sample 1 at 2 to
// sample 3 at 1 is 9 when open and 9 - 20 = -11 when closed.
float kxTrack::Distance(std::int32_t a, float b, std::int32_t c, float d) const
{
    const std::int32_t count = static_cast<std::int32_t>(samples.size());
    auto lengths = [&](std::int32_t from, std::int32_t to) { // samples from .. to - 1
        float sum = 0;
        for (std::int32_t i = std::max(from, 0); i < std::min(to, count); ++i)
            sum += samples[static_cast<std::size_t>(i)].length;
        return sum;
    };
    if (a >= c)
        return d - b - lengths(c, a);
    if (IsOpen())
        return d - b + lengths(a, c);
    return d - b + lengths(a, c) - totalLength;
}

// Speed is distance per millisecond, scaled by the speed ratio at the leader's place. Where the
// ratio goes from 1 to 3 over a segment of length 10, the gradient is 0.2, so halfway along the
// step is doubled. A leader outside any segment takes the plain step.
float kxTrack::StepDistance(const kxTrackTarget& target, DWORD ms) const
{
    float step = target.speed * static_cast<float>(ms);
    if (target.items.empty())
        return step;
    const kxTrackTargetItem& leader = target.items.front();
    if (!leader.track)
        return step;
    std::int32_t i = -1, k = -1;
    leader.track->FindSegment(leader.sample, i, k);
    if (i >= 0 && k >= 0) {
        const kxTrackPoint& p = leader.track->points[static_cast<std::size_t>(i)];
        const float along = leader.track->samples[static_cast<std::size_t>(leader.sample)].distance + leader.offset;
        step *= p.speed_ratio + p.gradient * along;
    }
    return step;
}

void kxTrack::MoveLeader(kxTrackTargetItem& item, float step, bool cycled)
{
    kxTrack& track = *item.track;
    std::int32_t index = -1;
    float distance = step;
    kxVector3 up = item.up;
    track.Advance(item.sample, item.offset, index, distance, up);
    if (index >= 0) {
        if (!cycled && index < item.sample) {
            // One side: the lap (or the run backwards) is over.
            PutAtEnd(item, track, true);
            item.target->SetFlag(kxTrackTarget::Paused, true);
            return;
        }
        item.sample = index;
        item.offset = distance;
        item.up = up;
        PlaceOnSample(item, track);
        return;
    }
    // An open track without a parent stops even a cycled ride at its end.
    if (!track.parent) {
        PutAtEnd(item, track, true);
        item.target->SetFlag(kxTrackTarget::Paused, true);
        return;
    }
    // Off the end of a branch: on along the parent from the join.
    kxTrack& parentTrack = *track.parent;
    const std::int32_t join = JoinSample(track);
    item.track = &parentTrack;
    item.offset = 0;
    if (join < 0) {
        PutAtEnd(item, parentTrack, false);
        return;
    }
    item.sample = join;
    // distance still holds what the branch did not use up: with 3 left on the branch and a step of
    // 8, the item goes 5 past the join.
    parentTrack.Advance(join, 0, index, distance, up);
    if (index < 0) {
        PutAtEnd(item, parentTrack, false);
        return;
    }
    item.sample = index;
    item.offset = distance;
    item.up = up;
    PlaceOnSample(item, parentTrack);
}

// Places the item by the spacing stored in the item ahead, negative meaning behind it. The item
// ahead must already have moved in this pass, or the follower would lag by a step.
void kxTrack::MoveFollower(kxTrackTargetItem& item, const kxTrackTargetItem& ahead) const
{
    const float spacing = ahead.spacing;
    std::int32_t index = -1;
    float distance = 0;
    kxVector3 up = item.up;
    kxTrack* onTrack = item.track;
    if (item.track == ahead.track) {
        if (spacing >= 0) {
            item.offset = spacing;
            return;
        }
        distance = spacing;
        // Measuring from the item ahead, not from the follower's old place, keeps rounding errors
        // in the gap from adding up over the passes.
        ahead.track->Advance(ahead.sample, ahead.offset, index, distance, up);
    } else if (item.track->parent && item.track->parent == ahead.track) {
        // Still on the branch while the item ahead is on the track: it joins
        // the track once its place lies past the join.
        const kxTrack& parentTrack = *ahead.track;
        const std::int32_t join = JoinSample(*item.track);
        // h is the wanted place as an offset in sample at, and it grows as the walk goes back.
        // With samples of length 3, the item ahead in sample 5 at offset 2 and a spacing of -6, h
        // runs -4, -1, 2 and ends in sample 3. If the join is sample 4, the walk stops there with
        // h at -1, so the item belongs on the branch, 1 before its end.
        float h = ahead.offset + spacing;
        std::int32_t at = ahead.sample;
        bool armed = ahead.sample >= join; // passing below the join counts only once above it
        std::int32_t budget = static_cast<std::int32_t>(parentTrack.samples.size()) + 1;
        while (h <= 0 && join >= 0 && --budget > 0) {
            std::int32_t prev = at;
            parentTrack.PrevSample(prev);
            if (prev < 0)
                break;
            // Stepping back to a higher index means the seam of a closed track was crossed. With
            // 10 samples, the join at 6 and the item ahead at 1, the walk goes 0, 9, 8, 7, 6 and
            // stops there; without this it would stop at once, as 0 is below 6.
            if (prev > at)
                armed = true;
            if (armed && prev < join)
                break;
            at = prev;
            h += parentTrack.samples[static_cast<std::size_t>(at)].length;
        }
        if (h > 0 && ValidSample(parentTrack, at)) {
            item.track = ahead.track;
            item.sample = at;
            item.offset = h;
            PlaceOnSample(item, parentTrack);
            parentTrack.GetUpAt(at, h, item.up);
            return;
        }
        // A branch without samples has to leave here, since its last sample is read below.
        if (h == 0 || item.track->samples.empty()) {
            item.offset = 0;
            return;
        }
        const kxTrack& branch = *item.track;
        const std::int32_t last = static_cast<std::int32_t>(branch.samples.size()) - 1;
        distance = h;
        // The branch's end and the join count as the same place, so the distance missing before
        // the join is walked back from the branch's end.
        branch.Advance(last, branch.samples.back().length, index, distance, up);
    } else {
        return; // no relation between the two tracks to follow by
    }
    item.sample = index;
    if (index < 0) {
        PutAtEnd(item, *onTrack, false);
        return;
    }
    item.offset = distance;
    item.up = up;
    PlaceOnSample(item, *onTrack);
}

// The first attached item with a track leads by the full step, and each later one is placed from
// the one before it. The order of items is therefore the order of the ride.
void kxTrack::MoveCycled(kxTrackTarget* target, DWORD ms, kxTrackObjectCallback callback, std::int32_t user,
                         bool cycled)
{
    if (!target || ms == 0)
        return;
    // A paused target still reports its items at their unchanged places; the callback's answer is
    // ignored here.
    if (target->TestFlag(kxTrackTarget::Paused)) {
        if (callback)
            for (kxTrackTargetItem& item : target->items)
                if (!item.detached)
                    callback(&item, user);
        return;
    }
    // Taken once before anything moves, because the speed ratio is read at the leader's old place.
    const float step = StepDistance(*target, ms);
    kxTrackTargetItem* ahead = nullptr;
    for (std::size_t n = 0; n < target->items.size(); ++n) {
        kxTrackTargetItem& item = target->items[n];
        // A skipped item does not become the one ahead, so the next follows the last item that did
        // move.
        if (!item.track || item.detached)
            continue;
        item.SaveState();
        if (!ahead)
            MoveLeader(item, step, cycled);
        else
            MoveFollower(item, *ahead);
        ahead = &item;
        // A refusal puts this item back and ends the pass for the target: items ahead keep their
        // new places, and those behind are not moved or reported.
        if (callback && !callback(&item, user)) {
            item.RestoreState();
            break;
        }
    }
}

// Moves targets of exactly one item; followers are not supported in this mode.
void kxTrack::MovePingPong(kxTrackTarget* target, DWORD ms, kxTrackObjectCallback callback, std::int32_t user)
{
    if (!target || ms == 0 || target->items.size() != 1)
        return;
    kxTrackTargetItem& item = target->items.front();
    if (!item.track || item.detached || item.track->samples.empty())
        return;
    float step = StepDistance(*target, ms);
    if (target->TestFlag(kxTrackTarget::Reversed))
        step = -step;
    item.SaveState();
    // The sample the step began in, compared with index below to notice a turn; it becomes the
    // join when the item passes onto the parent.
    std::int32_t from = item.sample;
    std::int32_t index = -1;
    float distance = step;
    kxVector3 up = item.up;
    kxTrack* track = item.track;
    track->Advance(item.sample, item.offset, index, distance, up);
    auto report = [&] {
        if (callback && !callback(&item, user))
            item.RestoreState();
    };
    // A branch is only a way in: there is no turning on it, and leaving it continues on the parent
    // with the unspent travel.
    if (track->parent) {
        if (index >= 0) {
            item.sample = index;
            item.offset = distance;
            item.up = up;
            PlaceOnSample(item, *track);
            report();
            return;
        }
        const std::int32_t join = JoinSample(*track);
        track = track->parent;
        item.track = track;
        item.offset = 0;
        if (join < 0) {
            PutAtEnd(item, *track, false);
            report();
            return;
        }
        item.sample = join;
        from = join;
        track->Advance(join, 0, index, distance, up);
    }
    const bool reversed = target->TestFlag(kxTrackTarget::Reversed);
    // Three cases turn the item: a forward step over the seam of a closed track (sample 11 to 0),
    // a reversed step over it (0 to 11), and running off either end of an open one.
    const bool bounce = (!track->IsOpen() && !reversed && index >= 0 && index < from) ||
                        (reversed && index > from) || (track->IsOpen() && index < 0);
    bool placed = true;
    if (bounce) {
        const bool nowReversed = !reversed;
        target->SetFlag(kxTrackTarget::Reversed, nowReversed);
        // On an open track this is the overshoot: a step of 10 with 4 left to the end carries 6,
        // and the item ends 6 back from the end.
        const float carried = std::fabs(distance);
        std::int32_t start = 0;
        float startOffset = 0;
        if (nowReversed) {
            start = static_cast<std::int32_t>(track->samples.size()) - 1;
            startOffset = track->samples.back().length;
        }
        distance = nowReversed ? -carried : carried;
        track->Advance(start, startOffset, index, distance, up);
        // The carried distance was longer than the whole track. The item waits at the far end, and
        // its sample of -1 makes the next pass on an open track turn again and start from that
        // same end.
        if (index < 0) {
            const bool first = nowReversed || !track->IsOpen();
            item.position = first ? track->points.front().position : track->points.back().position;
            item.direction = first ? track->samples.front().direction : track->samples.back().direction;
            item.sample = -1;
            placed = false;
        }
    }
    if (placed) {
        item.sample = index;
        item.offset = distance;
        item.up = up;
        PlaceOnSample(item, *track);
    }
    // The direction was written anew in this pass, so the flip does not pile up from one pass to
    // the next.
    if (target->TestFlag(kxTrackTarget::Reversed) && target->TestFlag(kxTrackTarget::TurnWhenReversed))
        item.direction = Scaled(item.direction, -1.0f);
    report();
}

// Returns false only when the track is not simulating. Branches are rebuilt before their target
// moves, so that the step never runs on samples of an outdated branch.
bool kxTrack::UpdateTargets(DWORD ms, kxTrackObjectCallback callback, std::int32_t user)
{
    if (!IsSimulating())
        return false;
    bool branchesChanged = false;
    // While this is set, DetachObject only marks items; the target pointer and item references
    // used in the loop depend on that.
    moving = true;
    // By index: a callback may add a target to this track.
    for (std::size_t t = 0; t < targets.size(); ++t) {
        kxTrackTarget* target = targets[t].target.Get();
        if (target->TestFlag(kxTrackTarget::BranchDirty) || TestFlag(Rebuilt)) {
            BuildBranch(target);
            target->SetFlag(kxTrackTarget::BranchDirty, false);
            branchesChanged = true;
        }
        switch (target->mode) {
        case kxTrackTarget::Cycled:
            MoveCycled(target, ms, callback, user, true);
            break;
        case kxTrackTarget::OneSide:
            MoveCycled(target, ms, callback, user, false);
            break;
        case kxTrackTarget::PingPong:
            MovePingPong(target, ms, callback, user);
            break;
        default:
            break;
        }
    }
    moving = false;
    // Cleared only after the loop, because each target has to see it to get its branch rebuilt.
    SetFlag(Rebuilt, false);
    if (detachPending)
        RemoveDetachedItems();
    if (branchesChanged)
        RebuildEditorGeometry();
    return true;
}

void kxTrack::DetachObject(const void* object)
{
    bool marked = false;
    for (TargetEntry& entry : targets)
        for (kxTrackTargetItem& item : entry.target->items)
            if (item.object == object && !item.detached) {
                item.detached = true;
                marked = true;
            }
    // An object without items here leaves a removal that is already pending as it is.
    if (!marked)
        return;
    detachPending = true;
    // A callback detaching an object mid-pass: its items stay (marked) until
    // the pass is over, so the pass never walks a freed target.
    if (!moving)
        RemoveDetachedItems();
}

// Must not run during a pass, as it erases items and whole targets.
void kxTrack::RemoveDetachedItems()
{
    detachPending = false;
    for (std::size_t t = 0; t < targets.size();) {
        kxTrackTarget& target = *targets[t].target;
        std::vector<kxTrackTargetItem>& items = target.items;
        for (std::size_t n = 0; n < items.size();) {
            if (!items[n].detached) {
                ++n;
                continue;
            }
            // The item in front takes over the gap: spacings of -2 and -3 become -5, so those
            // behind keep their places. Without the flag they close up. A removed first item has
            // nobody in front, and the next one simply leads.
            if (target.TestFlag(kxTrackTarget::KeepSpacing) && n > 0)
                items[n - 1].spacing += items[n].spacing;
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(n));
        }
        // After an erase the next target slides into index t, so t moves on only when this one
        // stays.
        if (items.empty())
            targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(t));
        else
            ++t;
    }
    // With no targets left, UpdateTargets returns at once until the flag is set again.
    if (targets.empty())
        SetFlag(Simulating, false);
}
