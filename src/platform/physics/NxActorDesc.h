#pragma once
// Actor and body descriptors. An actor with a body descriptor is dynamic (or
// kinematic with NX_BF_KINEMATIC); without one it is static.
#include <vector>

#include "platform/physics/NxShapeDesc.h"

struct NxBodyDesc {
    NxMat34 massLocalPose;          // centre of mass frame in the actor frame
    NxVec3 massSpaceInertia;        // diagonal inertia; zero: computed from the shapes
    NxReal mass = 0;                // zero: computed from the shapes and the density
    NxVec3 linearVelocity;
    NxVec3 angularVelocity;
    NxReal wakeUpCounter = 0.4f;
    NxReal linearDamping = 0;
    NxReal angularDamping = 0.05f;
    NxReal maxAngularVelocity = -1; // negative: the SDK's default
    NxU32 flags = NX_BF_VISUALIZATION;
    NxReal sleepLinearVelocity = -1;
    NxReal sleepAngularVelocity = -1;
    NxU32 solverIterationCount = 4;

    void setToDefault() { *this = NxBodyDesc(); }
    bool isValid() const;
};

struct NxActorDesc {
    NxMat34 globalPose;
    const NxBodyDesc* body = nullptr;  // not owned
    NxReal density = 0;                // used when the body's mass is zero
    NxU32 flags = 0;                   // NxActorFlag
    NxActorGroup group = 0;
    void* userData = nullptr;
    const char* name = nullptr;
    std::vector<NxShapeDesc*> shapes;  // not owned

    void setToDefault() { *this = NxActorDesc(); }
    bool isValid() const;
};
