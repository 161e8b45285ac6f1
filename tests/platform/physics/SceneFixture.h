/*
 * Gives each test a fresh SDK and scene whose contact and trigger reports land in two recorder
 * members. Actors come from the builders, Step advances them, and a test then judges their poses
 * or the recorders' logs, which keep events in arrival order. Step does not clear the logs, so
 * they hold the history since SetUp.
 */
#pragma once
// An SDK with one scene and builders of small actors, for the layer's tests.
#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/NxPhysics.h"
#include "support/physics/ShapeActor.h"

class RecordingContacts : public NxUserContactReport {
public:
    struct Event {
        NxActor* a;
        NxActor* b;
        NxU32 events;
        std::size_t points;
    };
    void onContactNotify(NxContactPair& pair, NxU32 events) override
    {
        std::size_t points = 0;
        // The stream nests pairs, patches and points, so the total comes from walking all three
        // levels.
        NxContactStreamIterator it(pair.stream);
        while (it.goNextPair())
            while (it.goNextPatch())
                while (it.goNextPoint())
                    ++points;
        log.push_back({pair.actors[0], pair.actors[1], events, points});
    }
    std::vector<Event> log;
};

class RecordingTriggers : public NxUserTriggerReport {
public:
    struct Event {
        NxShape* trigger;
        NxShape* other;
        NxU32 status;
    };
    void onTrigger(NxShape& trigger, NxShape& other, NxTriggerFlag status) override
    {
        log.push_back({&trigger, &other, status});
    }
    std::vector<Event> log;
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
        ASSERT_NE(sdk, nullptr);
        NxSceneDesc desc;
        desc.gravity = NxVec3(0, -9.8f, 0);
        desc.userContactReport = &contacts;
        desc.userTriggerReport = &triggers;
        scene = sdk->createScene(desc);
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override
    {
        // Runs even when an ASSERT in SetUp failed, and sdk may then still be null. The recorders
        // are members, so they outlive the scene that reports to them.
        if (sdk)
            sdk->release();
    }

    NxActor* Box(const NxVec3& at, const NxVec3& half, bool dynamic, NxCollisionGroup group = 0,
                 NxU32 shapeFlags = NX_SF_VISUALIZATION)
    {
        NxBoxShapeDesc shape;
        // Dimensions are half extents: a half of 0.5 makes a box one unit wide.
        shape.dimensions = half;
        shape.group = group;
        shape.shapeFlags = shapeFlags;
        return qvxphysics::CreateShapeActor(*scene, shape, at, dynamic, nullptr, group);
    }

    NxActor* Ball(const NxVec3& at, NxReal radius, NxCollisionGroup group = 0, NxMaterialIndex material = 0)
    {
        NxSphereShapeDesc shape;
        shape.radius = radius;
        shape.group = group;
        shape.materialIndex = material;
        return qvxphysics::CreateShapeActor(*scene, shape, at, true, nullptr, group);
    }

    void Step(int substeps)
    {
        for (int i = 0; i < substeps; ++i) {
            // One call covers one sub-step of 1/60 s, so Step(240) is four simulated seconds.
            scene->simulate(1.0f / 60.0f);
            scene->flushStream();
            scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        }
    }

    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
    RecordingContacts contacts;
    RecordingTriggers triggers;
};
