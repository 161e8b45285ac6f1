#pragma once
// The game's side of the track manager: putting an actor on a track target,
// the callback that poses the actors a track moves, and the two id functions
// the targets block of a level file is written and read with.
#include <cstdint>

#include "platform/physics/NxPhysics.h"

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
