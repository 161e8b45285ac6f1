#pragma once
// Joints of any of the SDK's ten types between two actors (null is the world),
// from a handful of parameters, as group files, the cloth, the console and
// level files make them.
#include "platform/physics/NxPhysics.h"

struct JointSpring {
    float spring = 0;
    float damper = 0;
    float targetValue = 0;
};

// Null, with nothing created, for a type outside 0-9, without a scene, or when
// the scene refuses the joint. Unbreakable; flags visualisation plus collision
// when asked. Only the revolute type takes the motor and the spring.
NxJoint* CreateJoint(std::int32_t type, NxActor* actor0, NxActor* actor1, const NxVec3& anchor, const NxVec3& axis,
                     int motor, int freeSpin, double maxForce, double velTarget, int collision,
                     const JointSpring* spring);
// The type from the constant-name table ("NX_JOINT_FIXED" in any case ...).
NxJoint* CreateJointByName(const char* typeName, NxActor* actor0, NxActor* actor1, const NxVec3& anchor,
                           const NxVec3& axis, int motor, int freeSpin, double maxForce, double velTarget,
                           int collision, const JointSpring* spring);
