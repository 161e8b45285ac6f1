// The commands a track ride posts: each step's pose of a riding actor, and
// taking an actor off every track at the end of its ride.
#include "platform/physics/NxActor.h"
#include "world/objects/GameCommandHandlers.h"
#include "world/physics/PhysicsHooks.h"

bool ExecuteSetPose(CGameCommand& record)
{
    if (record.target)
        record.target->setGlobalPose(record.pose);
    return true;
}

bool ExecuteUntrack(CGameCommand& record)
{
    if (record.target && g_physicsWorldHooks.detachFromTracks)
        g_physicsWorldHooks.detachFromTracks(record.target);
    return true;
}
