#pragma once
// A physics SDK with one scene and helpers to make small dynamic spheres, for
// the tests of the command queue and the game objects.
#include "platform/physics/NxPhysics.h"
#include "support/physics/ShapeActor.h"

#include <gtest/gtest.h>

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
        ASSERT_NE(sdk, nullptr);
        NxSceneDesc desc;
        desc.gravity = NxVec3{0, -9.8f, 0};
        scene = sdk->createScene(desc);
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override
    {
        if (sdk)
            sdk->release();
        sdk = nullptr;
        scene = nullptr;
    }

    NxActor* Sphere(const NxVec3& at, void* userData = nullptr)
    {
        NxSphereShapeDesc shape;
        shape.radius = 0.5f;
        NxActor* actor = qvxphysics::CreateShapeActor(*scene, shape, at, true, userData);
        EXPECT_NE(actor, nullptr);
        return actor;
    }

    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
};
