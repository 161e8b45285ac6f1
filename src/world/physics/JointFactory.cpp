/*
 * Fills one temporary joint descriptor from loose parameters and has the current scene build the
 * joint from it. Creation by name only resolves the type and then follows the numeric path, so the
 * range and scene checks sit in one place. The descriptor is freed on return, whatever the scene
 * answers.
 */
#include "world/physics/JointFactory.h"

#include <memory>

#include "foundation/ConstantTable.h"
#include "world/physics/PhysicsScene.h"

NxJoint* CreateJoint(std::int32_t type, NxActor* actor0, NxActor* actor1, const NxVec3& anchor, const NxVec3& axis,
                     int motor, int freeSpin, double maxForce, double velTarget, int collision,
                     const JointSpring* spring)
{
    // Tested while still signed: -1 cast to NxU32 would become 4294967295.
    if (type < 0 || type > 9 || !g_NxScene)
        return nullptr;
    std::unique_ptr<NxJointDesc> desc(NxCreateJointDesc(NxU32(type)));
    desc->actor[0] = actor0;
    desc->actor[1] = actor1;
    desc->maxForce = NX_MAX_F32;
    desc->maxTorque = NX_MAX_F32;
    desc->userData = nullptr;
    desc->name = nullptr;
    desc->jointFlags = NX_JF_VISUALIZATION | (collision ? NX_JF_COLLISION_ENABLED : 0u);
    // Anchor and axis are in world space. The actors must be set by now, because the helpers
    // convert both into each actor's own frame.
    NxJointDesc_SetGlobalAnchor(*desc, anchor);
    NxJointDesc_SetGlobalAxis(*desc, axis);
    if (type == NX_JOINT_REVOLUTE) {
        // The downcast holds only because the descriptor was created for this same type.
        auto& revolute = static_cast<NxRevoluteJointDesc&>(*desc);
        if (motor) {
            revolute.flags |= NX_RJF_MOTOR_ENABLED;
            revolute.motor.velTarget = float(velTarget);
            revolute.motor.maxForce = float(maxForce);
            revolute.motor.freeSpin = freeSpin != 0;
        }
        if (spring) {
            revolute.flags |= NX_RJF_SPRING_ENABLED;
            revolute.spring.spring = spring->spring;
            revolute.spring.damper = spring->damper;
            revolute.spring.targetValue = spring->targetValue;
        }
    }
    return g_NxScene->createJoint(*desc);
}

NxJoint* CreateJointByName(const char* typeName, NxActor* actor0, NxActor* actor1, const NxVec3& anchor,
                           const NxVec3& axis, int motor, int freeSpin, double maxForce, double velTarget,
                           int collision, const JointSpring* spring)
{
    if (!typeName)
        return nullptr;
    return CreateJoint(LookupConstant(typeName), actor0, actor1, anchor, axis, motor, freeSpin, maxForce, velTarget,
                       collision, spring);
}
