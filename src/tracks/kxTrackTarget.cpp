/*
 * Keeps the items that ride one track and lets each step back to its last saved state. AddItem
 * appends an item, or in ping-pong mode overwrites the first one, then marks the branch for
 * rebuilding. SaveState and RestoreState copy between the live fields and the prev fields.
 */
#include "tracks/kxTrackTarget.h"

#include "tracks/TrackVector.h"

namespace {

// Two items of one object closer than this are the same item.
constexpr float kSamePlace = 1e-7f;

} // namespace

// One level of undo: a second save overwrites the first.
void kxTrackTargetItem::SaveState()
{
    prevPosition = position;
    prevDirection = direction;
    prevUp = up;
    prevSample = sample;
    prevOffset = offset;
    prevTrack = track;
}

void kxTrackTargetItem::RestoreState()
{
    position = prevPosition;
    direction = prevDirection;
    up = prevUp;
    sample = prevSample;
    offset = prevOffset;
    track = prevTrack;
}

kxTrackTarget::kxTrackTarget(std::int32_t targetMode) : mode(targetMode)
{
    flags.Resize(FlagCount, false);
    SetFlag(TurnWhenReversed, true);
    SetFlag(KeepSpacing, true);
}

bool kxTrackTarget::AddItem(const kxVector3& position, const kxVector3& direction, const kxVector3& up, void* object)
{
    if (mode != PingPong) {
        for (const kxTrackTargetItem& item : items)
            if (item.object == object && track::Near(item.position, position, kSamePlace))
                return false;
    }
    if (mode == PingPong && !items.empty()) {
        kxTrackTargetItem& item = items.front();
        item.position = position;
        item.direction = direction;
        item.up = up;
        item.object = object;
    } else {
        kxTrackTargetItem item;
        // Live and saved pose start equal, so a restore before the first save changes nothing.
        item.position = item.prevPosition = position;
        item.direction = item.prevDirection = direction;
        item.up = item.prevUp = up;
        item.object = object;
        item.target = this;
        // Growing the vector may move the items, so pointers to them do not survive this call.
        items.push_back(item);
    }
    SetFlag(BranchDirty, true);
    return true;
}
