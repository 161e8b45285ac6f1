#pragma once
// The game's side of the track manager: putting an actor on a track target,
// the callback that poses the actors a track moves, and the two id functions
// the targets block of a level file is written and read with.
#include <cstdint>

#include "platform/physics/NxPhysics.h"

namespace qvx {
class BinaryReader;
class BinaryWriter;
} // namespace qvx
class kxTrackManager;
class kxTrackTarget;
struct kxTrackTargetItem;

// Adds the actor to the target at its pose (translation; the first row of
// its rotation as the direction, the second as the up vector). A game
// object behind the actor is marked as riding and released from the editing
// freeze, whether or not the target took a new item.
void AttachActorToTrackTarget(kxTrackTarget* target, NxActor* actor);

// The manager's object callback: OnTrackObjectMoved for the item's actor,
// with the end flag read from the item's target. Always true.
bool OnTrackObjectMoved(kxTrackTargetItem* item, std::int32_t user);

// GetObjectIdOfActor and FindTrackActorById in the shapes the targets block
// asks for.
std::int32_t TrackObjectIdOfActor(void* actor, void* user);
void* TrackActorById(std::int32_t id, void* user);

// The end of a level file: the tracks block, then (only when that was
// written) the targets block with the actors' object ids.
bool WriteLevelTrackBlocks(const kxTrackManager& manager, qvx::BinaryWriter& out);
// Empties the manager, reads the tracks block, then (only when that read)
// the targets block with the scene's actors by id, and switches every track
// to simulating. True when both blocks read.
bool ReadLevelTrackBlocks(kxTrackManager& manager, qvx::BinaryReader& in);
