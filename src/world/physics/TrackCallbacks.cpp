// The track manager's callback for the objects it moves, and the actor side
// of attaching objects to tracks.
#include "world/physics/TrackRiders.h"

#include "tracks/kxTrackManager.h"
#include "tracks/kxTrackTarget.h"
#include "world/physics/ActorHelpers.h"

namespace {

constexpr std::uint32_t ON_TRACK_FLAG = 0x1; // GOF_ON_TRACK
constexpr std::int32_t OBJECT_TYPE_BULLET = 9;
constexpr std::int32_t BULLET_TYPE_HOMING_ROCKET = 5;

NxVec3 ToNx(const kxVector3& v) { return NxVec3{v.x, v.y, v.z}; }
kxVector3 ToKx(const NxVec3& v) { return kxVector3(v.x, v.y, v.z); }

} // namespace

// Moves the rider by posting commands rather than setting the pose directly. An actor without a
// game object is left alone, and the answer is true in every case.
bool OnTrackObjectMoved(const TrackItemMotion& item)
{
    CGrObject* object = GameObjectOfActor(item.actor);
    if (!object)
        return true;
    const PhysicsObjectHooks& h = g_physicsObjectHooks;
    const PhysicsWorldHooks& w = g_physicsWorldHooks;
    std::uint32_t flags = h.objectFlags ? h.objectFlags(object) : 0;
    if (flags & ON_TRACK_FLAG) {
        // Starting from the actor's current pose keeps its rotation when the orient hook is unset;
        // only the position is then replaced.
        NxMat34 pose = item.actor->getGlobalPose();
        if (h.orientAlong)
            h.orientAlong(object, item.direction, item.up, pose.M);
        pose.t = item.position;
        if (w.postSetPose)
            w.postSetPose(item.actor, pose);
        // The final pose is posted before the untrack command, so the rider is placed at the end
        // of the track before it is let go.
        if (item.atEnd) {
            if (h.onTrackEnd)
                h.onTrackEnd(object);
            if (w.postUntrack)
                w.postUntrack(item.actor);
        }
    }
    // Tested outside the on-track branch, so a homing rocket at the end is removed even without
    // the flag. Removal comes last, after the other uses of the object.
    bool homingRocket = h.objectType && h.objectType(object) == OBJECT_TYPE_BULLET && h.bulletType &&
                        h.bulletType(object) == BULLET_TYPE_HOMING_ROCKET;
    if (homingRocket && item.atEnd && h.remove)
        h.remove(object);
    return true;
}

bool OnTrackObjectMoved(kxTrackTargetItem* item, std::int32_t)
{
    if (!item)
        return true;
    TrackItemMotion motion;
    motion.actor = static_cast<NxActor*>(item->object);
    motion.position = ToNx(item->position);
    motion.direction = ToNx(item->direction);
    motion.up = ToNx(item->up);
    // An item without a target counts as not at its end.
    motion.atEnd = item->target && item->target->IsAtEnd();
    return OnTrackObjectMoved(motion);
}

void AttachActorToTrackTarget(kxTrackTarget* target, NxActor* actor)
{
    if (!target || !actor)
        return;
    const NxMat34 pose = actor->getGlobalPose();
    // Rows 0 and 1 of the rotation serve as direction and up; for an unrotated actor they are (1,
    // 0, 0) and (0, 1, 0).
    target->AddItem(ToKx(pose.t), ToKx(pose.M.getRow(0)), ToKx(pose.M.getRow(1)), actor);
    // An actor without a game object still rides, but is neither marked nor unfrozen here.
    if (CGrObject* object = GameObjectOfActor(actor)) {
        if (g_physicsObjectHooks.markOnTrack)
            g_physicsObjectHooks.markOnTrack(object);
        FreezeActor(actor, false);
    }
}

std::int32_t TrackObjectIdOfActor(void* actor, void*) { return GetObjectIdOfActor(static_cast<NxActor*>(actor)); }

void* TrackActorById(std::int32_t id, void*) { return FindTrackActorById(id); }

bool WriteLevelTrackBlocks(const kxTrackManager& manager, qvx::BinaryWriter& out)
{
    // Tracks come before targets, the order the reader expects. A failed track write skips the
    // targets.
    return manager.WriteTracks(out) && manager.WriteTargets(out, &TrackObjectIdOfActor, nullptr);
}

bool ReadLevelTrackBlocks(kxTrackManager& manager, qvx::BinaryReader& in)
{
    // Old tracks are dropped first, so they are gone even if the read fails.
    manager.Clear();
    const bool read = manager.ReadTracks(in) && manager.ReadTargets(in, &TrackActorById, nullptr);
    // Simulation is switched on whatever the read gave; only the returned value tells of a
    // failure.
    manager.SetSimulating(true);
    return read;
}
