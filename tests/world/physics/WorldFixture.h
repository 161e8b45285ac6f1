#pragma once
// The game's physics world with stand-in game objects: a small object record
// behind each actor's user data and hooks that log what the world asks of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/physics/ActorHelpers.h"
#include "world/physics/PhysicsHooks.h"
#include "world/physics/PhysicsScene.h"

// The stand-in for the object layer's class.
class CGrObject {
public:
    static constexpr std::uint32_t kMarker = 0x4F424A31;
    std::uint32_t marker = kMarker;
    std::string name;
    std::int32_t type = 4;
    std::uint32_t flags = 0;
    bool brick = false;
    std::int32_t id = 0;
    NxActor* primary = nullptr;
    std::vector<NxActor*> actors;
    bool frozen = false;
    bool onTrack = false;
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A game object on an actor with one box or sphere shape.
    CGrObject& Object(const std::string& name, std::int32_t type, const NxVec3& at, bool dynamic, NxU32 group,
                      float radius = 0, NxVec3 half = NxVec3(0.5f, 0.5f, 0.5f), NxU32 shapeFlags = NX_SF_VISUALIZATION);
    void Step(int frames, float seconds = 1.0f / 60.0f)
    {
        for (int i = 0; i < frames; ++i)
            StepPhysics(seconds);
    }
    // Log lines of "<call> <object name>[ <other object name>][ <events>]".
    static std::vector<std::string> log;
    static NxActor* bat;
    static std::int32_t bricksLeft;
    static std::vector<NxJoint*> releasedJoints;
    static std::vector<NxActor*> teleported;
    std::vector<std::unique_ptr<CGrObject>> objects;
};
