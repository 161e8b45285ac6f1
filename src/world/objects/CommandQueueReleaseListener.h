#pragma once
// Tells the command queue of every actor and joint the physics layer releases,
// so that no pending command acts on one. Registered on the SDK when it is made.
#include "platform/physics/NxUserReports.h"

class CCommandQueue;
class NxPhysicsSDK;

class CommandQueueReleaseListener : public NxReleaseListener {
public:
    explicit CommandQueueReleaseListener(CCommandQueue& queue) : m_queue(queue) {}
    void onActorRelease(NxActor& actor) override;
    void onJointRelease(NxJoint& joint) override;

private:
    CCommandQueue& m_queue;
};

// Registers g_commandQueue's listener on the SDK (once per SDK).
void ConnectCommandQueue(NxPhysicsSDK* sdk);
void DisconnectCommandQueue(NxPhysicsSDK* sdk);
