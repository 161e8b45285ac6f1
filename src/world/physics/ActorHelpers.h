#pragma once
// The actor operations the rest of the game uses to find, freeze, move, pick
// and destroy actors, and the registries of named and selected actors.
#include <map>
#include <string>
#include <vector>

#include "platform/physics/NxPhysics.h"
#include "world/physics/PhysicsHooks.h"

// Object name (the "name" attribute of its object file, case-sensitive) to
// actor; a later object of the same name replaces the earlier entry.
extern std::map<std::string, NxActor*> g_namedActors;
// The actors the console's object commands and the group-file elements act on.
extern std::vector<NxActor*> g_selectedActors;

// Registers the listener that drops released actors from both registries.
// CreatePhysicsSDK calls it; safe to call again.
void RegisterActorRegistryListener(NxPhysicsSDK& sdk);

// Sets the actor group, then each shape's collision group, last shape first.
void SetActorCollisionGroup(NxActor* actor, NxU32 group);
// Deletes the actor's object when this is its primary actor (clearing the user
// data of every actor the object owns), releases the actor and detaches it
// from tracks and particles. A secondary actor leaves the object alone.
void DestroyActor(NxActor* actor);
// DestroyActor on the object's primary actor.
void DestroyObject(CGrObject* object);
// Empties the selection, destroys every actor of the scene, empties the names.
void ClearScene();

NxActor* FindActorByObjectId(std::int32_t id);
bool IsObjectAlive(const CGrObject* object);
std::int32_t GetObjectIdOfActor(NxActor* actor);
// FindActorByObjectId, and marks the found object as riding a track.
NxActor* FindTrackActorById(std::int32_t id);
// Posts the release of every joint of the scene that holds the actor.
void ReleaseActorJoints(NxActor* actor);
// Frozen shapes become triggers and stop blocking; unfreezing gives each shape
// back its own trigger flags. The bat is never frozen.
void FreezeActor(NxActor* actor, bool freeze);
// The trigger flags each frozen shape had before it froze, by (actor serial,
// shape index); entries of released actors are dropped.
std::map<std::pair<NxU32, NxU32>, NxU32>& FrozenTriggerFlags();
// Wakes every actor for 0.4 s, only while objects are drawn.
void WakeAllActors();
// The world matrix (row-vector convention) of an actor's global pose.
void ActorWorldMatrix(const NxActor& actor, float out[16]);
// Writes the object's world matrix from its primary actor.
void UpdateWorldFromActor(CGrObject* object);
// Centre of mass, and the union of the shapes' world boxes.
void GetActorPositionAndBounds(NxVec3* position, NxBounds3* box, NxActor* actor);
// The same, with the bat's global position as a second position.
void GetActorAndBatPosition(NxVec3* positions, NxBounds3* box, NxActor* actor);
NxActor* RaycastClosestActor(const NxVec3& origin, const NxVec3& direction, NxU32 groups);
NxActor* PickActorUnderMouse();
// Plain bricks (type 4): side < 0 the leftmost, > 0 the rightmost, 0 the one
// nearest x = 0; null when no brick is left.
CGrObject* FindBrickBySide(int side);
// The plain brick nearest to x (the bat's x when there is a bat).
CGrObject* FindBrickNearestX(NxReal x);
// What the track manager tells of one object it moved.
struct TrackItemMotion {
    NxActor* actor = nullptr;
    NxVec3 position;
    NxVec3 direction;
    NxVec3 up;
    bool atEnd = false; // the item's track target reports its end flag
};
// The track manager's per-object callback: a riding object gets its pose
// posted, and at the end of the track its OnTrackEnd and the untrack command;
// a homing rocket at the end is removed. Always true.
bool OnTrackObjectMoved(const TrackItemMotion& item);
// The blast callback of the debris manager: posts a smooth-impulse force.
void OnBlastPush(NxActor* actor, const NxVec3& position, const NxVec3& force);
