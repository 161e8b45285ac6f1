// The commands that end objects and their joints: the removal of an actor,
// which takes its game object with it, and the release of a joint.
#include "platform/physics/NxScene.h"
#include "world/objects/GameCommandHandlers.h"
#include "world/physics/ActorHelpers.h"
#include "world/physics/PhysicsScene.h"

bool ExecuteRemoveActor(CGameCommand& record)
{
    if (!record.timer.GetCountdownProgress(nullptr))
        return false;
    DestroyActor(record.target);
    return true;
}

bool ExecuteReleaseJoint(CGameCommand& record)
{
    // Only a joint still in the scene is released (never one gone with its actor).
    if (record.joint && g_NxScene) {
        g_NxScene->resetJointIterator();
        while (NxJoint* joint = g_NxScene->getNextJoint()) {
            if (joint == record.joint) {
                g_NxScene->releaseJoint(*joint);
                break;
            }
        }
    }
    record.joint = nullptr;
    return true;
}
