/*
 * Wires two callbacks between the track manager and the physics world: moved objects one way,
 * detached actors the other.
 */
#include "app/TrackConnection.h"

#include "app/Globals.h"
#include "tracks/kxTrackManager.h"
#include "world/physics/PhysicsHooks.h"
#include "world/physics/TrackRiders.h"

void ConnectTracks()
{
    g_trackManager.SetObjectCallback(&OnTrackObjectMoved, 0);
    g_physicsWorldHooks.detachFromTracks = [](NxActor* actor) { g_trackManager.DetachObject(actor); };
}
