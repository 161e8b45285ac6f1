#pragma once
// Layer-internal: the Bullet objects behind the SDK's objects. Only the
// layer's own sources include this header.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "platform/physics/NxActor.h"
#include "platform/physics/NxJoint.h"
#include "platform/physics/NxUserReports.h"

inline btVector3 toBt(const NxVec3& v) { return btVector3(v.x, v.y, v.z); }
inline NxVec3 toNx(const btVector3& v) { return NxVec3(v.x(), v.y(), v.z()); }
inline btMatrix3x3 toBt(const NxMat33& m)
{
    return btMatrix3x3(m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1], m.m[1][2], m.m[2][0], m.m[2][1], m.m[2][2]);
}
inline NxMat33 toNx(const btMatrix3x3& b)
{
    NxMat33 m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.m[r][c] = b[r][c];
    return m;
}
inline btTransform toBt(const NxMat34& p) { return btTransform(toBt(p.M), toBt(p.t)); }
inline NxMat34 toNx(const btTransform& t) { return NxMat34(toNx(t.getBasis()), toNx(t.getOrigin())); }

struct NxShapeBackend {
    std::unique_ptr<btCollisionShape> shape;          // the geometry, in the shape frame
    std::unique_ptr<btTriangleIndexVertexArray> mesh; // triangle meshes only
    std::vector<int> indices;                         // ditto, Bullet's index type
    std::unique_ptr<btCollisionObject> probe;         // stand-alone object for queries and triggers
    NxU32 index = 0;                                  // in the actor's shape list
    bool inCompound = false;
};

struct NxActorBackend {
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;       // keeps an actor without solid shapes valid
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    NxU32 solidGroups = 0;                            // collision groups of the solid shapes
    bool hasMove = false;
    NxMat34 moveTarget;
    // The actor pose last set, with the body frame it gave: while the body has
    // not moved, the pose reads back exactly as it was set (the body frame is
    // the centre of mass, and going back from it loses the last bits).
    bool hasSetPose = false;
    NxMat34 setPose;
    btTransform setPoseFrame;
};

struct NxJointBackend {
    std::unique_ptr<btTypedConstraint> constraint;    // null for the joints the layer drives itself
    btJointFeedback feedback;
    bool inWorld = false;
};

// Contact state of one actor pair, kept across sub-steps.
struct NxPairState {
    NxActor* actors[2] = {nullptr, nullptr}; // older first
    bool touching = false;
    NxU32 events = 0;                        // gathered since the last delivery
    NxContactStreamData stream;
    btVector3 normalForce{0, 0, 0};
    btVector3 frictionForce{0, 0, 0};
};

// (trigger actor serial, trigger shape index, other actor serial, other shape index)
using NxTriggerKey = std::tuple<NxU32, NxU32, NxU32, NxU32>;

struct NxTriggerEvent {
    NxTriggerKey key;
    NxShape* trigger;
    NxShape* other;
    NxU32 status;
};

struct NxJointBreakEvent {
    NxJoint* joint;
    NxReal force;
};

// A body that may cross a thin shape in the current sub-step, with its
// transform before the sub-step.
struct NxFastBody {
    NxActor* actor;
    btTransform from;
};

struct NxSceneBackend {
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;
    std::map<std::pair<NxU32, NxU32>, NxPairState> pairs;
    std::map<NxTriggerKey, std::pair<NxShape*, NxShape*>> triggerOverlaps;
    std::vector<NxTriggerEvent> triggerEvents;
    std::vector<NxJointBreakEvent> jointBreaks;
    std::set<NxU32> liveActors; // serials
    std::vector<NxFastBody> fastBodies; // of the current sub-step
};

// The layer's actor of a Bullet object (null for Bullet's own fixed body).
inline NxActor* actorOf(const btCollisionObject* object)
{
    return object ? static_cast<NxActor*>(object->getUserPointer()) : nullptr;
}
inline NxShape* shapeOf(const btCollisionShape* shape)
{
    return shape ? static_cast<NxShape*>(shape->getUserPointer()) : nullptr;
}

// Installs the global Bullet callbacks the layer relies on (child-shape
// filtering and material combining); safe to call more than once.
void NxInstallBulletCallbacks();

// Mass, centre (actor frame) and inertia tensor about the centre (actor axes)
// of one shape at the given density; false when the shape has no volume.
bool NxShapeMassProperties(const NxShape& shape, NxReal density, NxReal& mass, NxVec3& centre, NxMat33& inertia);

// Joints the layer drives itself (distance, pulley) before a sub-step, and the
// break test of every breakable joint after it.
void NxJointPreStep(NxScene& scene, NxReal dt);
void NxJointCheckBreaks(NxScene& scene, NxReal dt);

// Effective collision groups of an actor's solid shapes, ORed over the SDK table.
NxU32 NxActorCollideMask(const NxActor& actor);

// Swept tests of fast bodies (see NxSweep.cpp): the fast bodies before a
// sub-step; after it, each is put back at the first stop on its way, and the
// solid shapes its triggers crossed, and the triggers its solid shapes crossed, are added to the overlaps found.
void NxGatherFastBodies(const std::vector<NxActor*>& actors, NxReal dt, std::vector<NxFastBody>& out);
void NxStopFastBodies(NxScene& scene, const std::vector<NxFastBody>& fast);
void NxSweepFastTriggers(NxScene& scene, const std::vector<NxFastBody>& fast, const std::vector<NxShape*>& triggers,
                         std::map<NxTriggerKey, std::pair<NxShape*, NxShape*>>& found);
