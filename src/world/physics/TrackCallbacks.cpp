// The track manager's callback for the objects it moves.
#include "world/physics/ActorHelpers.h"

namespace {

constexpr std::uint32_t ON_TRACK_FLAG = 0x1; // GOF_ON_TRACK
constexpr std::int32_t OBJECT_TYPE_BULLET = 9;
constexpr std::int32_t BULLET_TYPE_HOMING_ROCKET = 5;

} // namespace

bool OnTrackObjectMoved(const TrackItemMotion& item)
{
    CGrObject* object = GameObjectOfActor(item.actor);
    if (!object)
        return true;
    const PhysicsObjectHooks& h = g_physicsObjectHooks;
    const PhysicsWorldHooks& w = g_physicsWorldHooks;
    std::uint32_t flags = h.objectFlags ? h.objectFlags(object) : 0;
    if (flags & ON_TRACK_FLAG) {
        NxMat34 pose;
        if (h.orientAlong)
            h.orientAlong(object, item.direction, item.up, pose.M);
        pose.t = item.position;
        if (w.postSetPose)
            w.postSetPose(item.actor, pose);
        if (item.atEnd) {
            if (h.onTrackEnd)
                h.onTrackEnd(object);
            if (w.postUntrack)
                w.postUntrack(item.actor);
        }
    }
    bool homingRocket = h.objectType && h.objectType(object) == OBJECT_TYPE_BULLET && h.bulletType &&
                        h.bulletType(object) == BULLET_TYPE_HOMING_ROCKET;
    if (homingRocket && item.atEnd && h.remove)
        h.remove(object);
    return true;
}
