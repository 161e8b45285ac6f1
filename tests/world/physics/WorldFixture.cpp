/*
 * Builds a fresh physics world for each test and records what that world asks of the game. SetUp
 * clears the shared records, installs the hooks, then creates the SDK and the scene; Object adds
 * actors whose user data points to small records. While a test steps, the physics code calls the
 * hooks, which append to log, teleported and releasedJoints for the test to compare. TearDown
 * destroys the physics before it puts empty hooks back.
 */
#include "WorldFixture.h"

#include "support/physics/ShapeActor.h"

// Static because the hooks are lambdas without captures and cannot reach a fixture object. They
// outlive a test, so SetUp must reset each of them.
std::vector<std::string> WorldTest::log;
NxActor* WorldTest::bat = nullptr;
std::int32_t WorldTest::bricksLeft = 1;
std::vector<NxJoint*> WorldTest::releasedJoints;
std::vector<NxActor*> WorldTest::teleported;

namespace {

// An actor without a game object is logged as "-", as in "contact ball - 2".
std::string nameOf(NxActor* actor)
{
    CGrObject* o = GameObjectOfActor(actor);
    return o ? o->name : "-";
}

} // namespace

void WorldTest::SetUp()
{
    log.clear();
    bat = nullptr;
    bricksLeft = 1;
    releasedJoints.clear();
    teleported.clear();
    PhysicsObjectHooks& h = g_physicsObjectHooks;
    // Reads the marker through the pointer, so p must not be null and the record must still be in
    // memory. A record marked as deleted comes back as null.
    h.fromUserData = [](void* p) -> CGrObject* {
        auto* o = static_cast<CGrObject*>(p);
        return o->marker == CGrObject::kMarker ? o : nullptr;
    };
    h.onContact = [](CGrObject* o, NxActor* other, NxU32 events) {
        log.push_back("contact " + o->name + " " + nameOf(other) + " " + std::to_string(events));
    };
    h.objectType = [](CGrObject* o) { return o->type; };
    h.objectFlags = [](CGrObject* o) { return o->flags; };
    h.isBrick = [](CGrObject* o) { return o->brick; };
    h.killNow = [](CGrObject* o) { log.push_back("killnow " + o->name); };
    h.die = [](CGrObject* o) { log.push_back("die " + o->name); };
    h.remove = [](CGrObject* o) { log.push_back("remove " + o->name); };
    h.primaryActor = [](CGrObject* o) { return o->primary; };
    h.ownedActors = [](CGrObject* o, std::vector<NxActor*>& out) { out = o->actors; };
    // Only clears the marker. The record stays in objects, so a later fromUserData can still read
    // it and answer null.
    h.deleteObject = [](CGrObject* o) {
        log.push_back("delete " + o->name);
        o->marker = 0; // what a destroyed object leaves behind
    };
    h.objectId = [](CGrObject* o, NxActor*) { return o->id; };
    h.setFrozen = [](CGrObject* o, bool f) { o->frozen = f; };
    h.markOnTrack = [](CGrObject* o) { o->onTrack = true; };
    PhysicsWorldHooks& w = g_physicsWorldHooks;
    w.postTeleport = [](NxActor* a) { teleported.push_back(a); };
    w.postReleaseJoint = [](NxJoint* j) { releasedJoints.push_back(j); };
    w.batActor = []() { return bat; };
    w.bricksLeft = []() { return bricksLeft; };
    w.drawObjects = []() { return true; };
    // Runs after the hooks are set, so they are in place for anything the creation calls. A failed
    // assertion here keeps the test body from running.
    ASSERT_EQ(CreatePhysicsSDK(), S_OK);
    ASSERT_EQ(InitPhysicsScene(), 0);
    ASSERT_NE(g_NxScene, nullptr);
}

// The records in objects are freed after this, with the fixture itself, so user data stays valid
// while the actors are destroyed.
void WorldTest::TearDown()
{
    DestroyPhysics();
    g_physicsObjectHooks = PhysicsObjectHooks();
    g_physicsWorldHooks = PhysicsWorldHooks();
}

CGrObject& WorldTest::Object(const std::string& name, std::int32_t type, const NxVec3& at, bool dynamic, NxU32 group,
                             float radius, NxVec3 half, NxU32 shapeFlags)
{
    auto object = std::make_unique<CGrObject>();
    object->name = name;
    object->type = type;
    object->id = std::int32_t(objects.size()) + 1;
    NxSphereShapeDesc sphere;
    NxBoxShapeDesc box;
    // A radius above zero makes a sphere, otherwise a box. The cast gives both branches a common
    // pointer type; both descriptors are filled, but just the chosen one is used.
    NxShapeDesc* shape = radius > 0 ? static_cast<NxShapeDesc*>(&sphere) : &box;
    sphere.radius = radius;
    box.dimensions = half;
    shape->shapeFlags = shapeFlags;
    // The actor keeps the record's raw address. Each record has its own heap block, so that
    // address and the returned reference stay good when the vector grows.
    NxActor* actor = qvxphysics::CreateShapeActor(*g_NxScene, *shape, at, dynamic, object.get());
    EXPECT_NE(actor, nullptr);
    SetActorCollisionGroup(actor, group);
    object->primary = actor;
    object->actors = {actor};
    objects.push_back(std::move(object));
    return *objects.back();
}
