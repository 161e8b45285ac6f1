#pragma once
// A group of objects riding one track together: the first item leads, each
// later one keeps its spacing behind the item before it. An item holds its
// place on the track (sample index and offset on the track it runs on: the
// target's track, or the branch that joins it to the track), its pose, and an
// opaque object pointer the game hands in (a physics actor). The previous-
// state fields keep the state before the current step, so that a move the
// object callback refuses can be undone. The track moves items; only the
// callback moves objects.
#include <cstdint>
#include <vector>

#include "foundation/kxBitArray.h"
#include "foundation/kxMath.h"
#include "foundation/kxRef.h"
#include "platform/base/WinTypes.h"

class kxTrack;
class kxTrackTarget;

struct kxTrackTargetItem {
    kxVector3 position{0, 0, 0};
    kxVector3 prevPosition{0, 0, 0};
    kxVector3 direction{1, 0, 0};
    kxVector3 prevDirection{1, 0, 0};
    kxVector3 up{0, 1, 0};
    kxVector3 prevUp{0, 1, 0};
    std::int32_t sample = -1;
    std::int32_t prevSample = -1;
    float offset = 0;
    float prevOffset = 0;
    kxTrack* track = nullptr;
    kxTrack* prevTrack = nullptr;
    void* object = nullptr;
    // Signed distance along the track to the item that follows; negative
    // when the follower is behind.
    float spacing = 0;
    kxTrackTarget* target = nullptr;
    // Detached while its track was moving; removed when the pass ends.
    bool detached = false;

    void SaveState();
    void RestoreState();
};

// Told of every item a track moved; false refuses the move (the item goes
// back and the rest of its target stays where it was this step).
using kxTrackObjectCallback = bool (*)(kxTrackTargetItem* item, std::int32_t user);

class kxTrackTarget : public kxRef {
public:
    enum Mode : std::int32_t { Cycled = 0, OneSide = 1, PingPong = 2 };
    // Bits of flags.
    enum Flag : std::int32_t {
        BranchDirty = 0,   // the branch must be rebuilt before the next move
        Paused = 1,        // the end was reached
        Reversed = 2,      // ping-pong runs backwards
        TurnWhenReversed = 3,
        KeepSpacing = 4,   // a removed item's spacing goes to the item before
        FlagCount = 5
    };

    static constexpr float kDefaultSpeed = 0.07f; // track length per millisecond

    explicit kxTrackTarget(std::int32_t mode);

    bool TestFlag(Flag flag) const { return flags.TestBit(flag); }
    void SetFlag(Flag flag, bool on) { flags.SetBit(flag, on); }
    // The paused bit: the end of the ride, as the object callback sees it.
    bool IsAtEnd() const { return TestFlag(Paused); }

    // Not ping-pong: false when an item holds the object at the same place.
    // Ping-pong carries one item: a second call overwrites it.
    bool AddItem(const kxVector3& position, const kxVector3& direction, const kxVector3& up, void* object);

    float speed = kDefaultSpeed;
    std::int32_t mode;
    std::vector<kxTrackTargetItem> items;
    kxBitArray flags;
};
