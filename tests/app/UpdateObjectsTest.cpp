/*
 * Checks the pass that updates the game objects against a physics scene made for each test. Actors
 * carry a pointer as user data, the pass reaches the objects through it, and each Recorder adds
 * its tag to the shared g_order that the tests compare. The fixture empties g_order and lends its
 * scene to g_NxScene for the length of a test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/MainLoop.h"
#include "platform/physics/NxPhysics.h"
#include "support/physics/ShapeActor.h"
#include "world/objects/CGrObject.h"
#include "world/physics/PhysicsScene.h"

namespace {

std::vector<int> g_order;

// A game object that records its updates and may destroy another actor.
class Recorder : public CGrObject {
public:
    Recorder(int tag, NxScene* scene) : CGrObject(ObjectType::Brick), m_tag(tag), m_scene(scene) {}
    void Update(DWORD ms, float dt) override
    {
        EXPECT_EQ(ms, 34u);
        // The second argument is the same time in units of ten milliseconds: 34 ms gives 3.4.
        EXPECT_FLOAT_EQ(dt, 3.4f);
        g_order.push_back(m_tag);
        if (victim) {
            // The release happens in the middle of the pass; clearing victim afterwards keeps a
            // later update from releasing the actor twice.
            m_scene->releaseActor(*victim);
            victim = nullptr;
        }
    }
    NxActor* victim = nullptr;

private:
    int m_tag;
    NxScene* m_scene;
};

class ObjectPass : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_order.clear();
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
        ASSERT_NE(sdk, nullptr);
        NxSceneDesc desc;
        scene = sdk->createScene(desc);
        ASSERT_NE(scene, nullptr);
        previous = g_NxScene;
        g_NxScene = scene;
    }
    void TearDown() override
    {
        // The global is put back first, so it never points at a scene whose SDK is gone.
        g_NxScene = previous;
        sdk->release();
    }

    NxActor* Sphere(void* userData)
    {
        NxSphereShapeDesc shape;
        shape.radius = 0.5f;
        return qvxphysics::CreateShapeActor(*scene, shape, NxVec3(0, 0, 0), true, userData);
    }

    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
    NxScene* previous = nullptr;
};

TEST_F(ObjectPass, UpdatesGameObjectsFromTheLastActorToTheFirst)
{
    Recorder a(1, scene), b(2, scene), c(3, scene);
    // User data that is no game object: the pass must tell it apart, as it must a null pointer.
    int notAnObject = 0;
    Sphere(&a);
    Sphere(&notAnObject);
    Sphere(&b);
    Sphere(nullptr);
    Sphere(&c);
    EXPECT_EQ(UpdateObjects(34), S_OK);
    EXPECT_EQ(g_order, (std::vector<int>{3, 2, 1}));
}

TEST_F(ObjectPass, AnActorDestroyedDuringThePassIsSkipped)
{
    Recorder a(1, scene), b(2, scene), c(3, scene);
    Sphere(&a);
    NxActor* second = Sphere(&b);
    Sphere(&c);
    // The pass starts with c, so b's actor is gone before its turn comes, while a is still
    // updated.
    c.victim = second;
    UpdateObjects(34);
    EXPECT_EQ(g_order, (std::vector<int>{3, 1}));
}

TEST_F(ObjectPass, NoSceneNoWork)
{
    g_NxScene = nullptr;
    EXPECT_EQ(UpdateObjects(34), S_OK);
    EXPECT_TRUE(g_order.empty());
}

} // namespace
