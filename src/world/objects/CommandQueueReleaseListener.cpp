/*
 * Hands the physics SDK's actor and joint release reports to the command queue through one static
 * listener, made at first use.
 */
#include "world/objects/CommandQueueReleaseListener.h"

#include "platform/physics/NxPhysicsSDK.h"
#include "world/objects/CCommandQueue.h"

void CommandQueueReleaseListener::onActorRelease(NxActor& actor) { m_queue.OnActorReleased(&actor); }

void CommandQueueReleaseListener::onJointRelease(NxJoint& joint) { m_queue.OnJointReleased(&joint); }

namespace {
CommandQueueReleaseListener& GlobalListener()
{
    static CommandQueueReleaseListener listener(g_commandQueue);
    return listener;
}
} // namespace

void ConnectCommandQueue(NxPhysicsSDK* sdk)
{
    if (!sdk)
        return;
    // Removing first keeps a second connect to the same SDK from registering the listener twice.
    sdk->removeReleaseListener(&GlobalListener());
    sdk->addReleaseListener(&GlobalListener());
}

void DisconnectCommandQueue(NxPhysicsSDK* sdk)
{
    if (sdk)
        sdk->removeReleaseListener(&GlobalListener());
}
