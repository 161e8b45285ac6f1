#pragma once
// A scene: its actors in creation order (a release keeps the order of the
// rest), joints, effectors and materials, stepped at fixed sub-steps.
//
// Stepping: simulate(dt) adds dt to an accumulator and runs as many fixed
// sub-steps of maxTimestep as it holds, at most maxIter, and carries the
// remainder (the rest beyond maxIter is dropped). fetchResults delivers, on
// the calling thread, the reports gathered over those sub-steps in this order:
//   1. contact reports, one call per actor pair whose events the pair flags ask
//      for, ordered by the older actor's creation, then the younger's; the
//      older actor is actors[0]. Events are OR-ed over the sub-steps: start
//      touch when the pair began touching in any of them, end touch when it
//      stopped, touch when it touched at the end.
//   2. trigger reports, one call per event, ordered by the trigger shape's
//      actor, that actor's shape index, then the other shape's actor and index;
//      a pair that entered and left within one simulate gets enter then leave.
//   3. joint breaks (the user notify), in joint creation order.
// Nothing is reported for an actor released before or during the delivery.
#include <map>
#include <memory>
#include <vector>

#include "platform/physics/NxActor.h"
#include "platform/physics/NxEffector.h"
#include "platform/physics/NxJoint.h"
#include "platform/physics/NxMaterial.h"
#include "platform/physics/NxUserReports.h"

class NxPhysicsSDK;
struct NxSceneBackend;

struct NxSceneLimits {
    NxU32 maxNbActors = 0;
    NxU32 maxNbBodies = 0;
    NxU32 maxNbStaticShapes = 0;
    NxU32 maxNbDynamicShapes = 0;
    NxU32 maxNbJoints = 0;
};

struct NxSceneDesc {
    NxBroadPhaseType broadPhase = NX_BROADPHASE_COHERENT;
    NxVec3 gravity;
    NxUserNotify* userNotify = nullptr;
    NxUserTriggerReport* userTriggerReport = nullptr;
    NxUserContactReport* userContactReport = nullptr;
    NxReal maxTimestep = 1.0f / 60.0f;
    NxU32 maxIter = 8;
    NxTimeStepMethod timeStepMethod = NX_TIMESTEP_FIXED;
    const NxBounds3* maxBounds = nullptr;
    const NxSceneLimits* limits = nullptr;
    bool groundPlane = false;
    bool boundsPlanes = false;
    bool collisionDetection = true;
    void* userData = nullptr;

    void setToDefault() { *this = NxSceneDesc(); }
    bool isValid() const;
};

class NxScene {
public:
    ~NxScene();
    NxScene(const NxScene&) = delete;
    NxScene& operator=(const NxScene&) = delete;

    NxPhysicsSDK& getPhysicsSDK() const { return *m_sdk; }

    // Null when the descriptor is refused (invalid shapes, a dynamic actor
    // without mass, a triangle mesh on a dynamic actor, ...).
    NxActor* createActor(const NxActorDesc& desc);
    // Releases the actor with its joints and effectors.
    void releaseActor(NxActor& actor);
    NxU32 getNbActors() const { return NxU32(m_actorPtrs.size()); }
    NxActor** getActors() { return m_actorPtrs.data(); }
    bool hasActor(const NxActor* actor) const;

    NxJoint* createJoint(const NxJointDesc& desc);
    void releaseJoint(NxJoint& joint);
    NxU32 getNbJoints() const { return NxU32(m_joints.size()); }
    void resetJointIterator() { m_jointIterator = 0; }
    NxJoint* getNextJoint();

    NxSpringAndDamperEffector* createSpringAndDamperEffector(const NxSpringAndDamperEffectorDesc& desc);
    void releaseEffector(NxSpringAndDamperEffector& effector);
    NxU32 getNbEffectors() const { return NxU32(m_effectors.size()); }
    NxSpringAndDamperEffector* getEffector(NxU32 index) const
    {
        return index < m_effectors.size() ? m_effectors[index].get() : nullptr;
    }

    // Indices are reused after a release; material 0 always exists.
    NxMaterial* createMaterial(const NxMaterialDesc& desc);
    void releaseMaterial(NxMaterial& material);
    NxMaterial* getMaterialFromIndex(NxMaterialIndex index);
    NxU32 getNbMaterials() const;
    NxMaterialIndex getHighestMaterialIndex() const { return NxMaterialIndex(m_materials.size() - 1); }

    void setGravity(const NxVec3& gravity);
    void getGravity(NxVec3& gravity) const { gravity = m_gravity; }

    // Flags of one actor pair (NxContactPairFlag), OR-ed with the SDK's
    // actor-group pair flags; NX_IGNORE_PAIR stops the pair colliding.
    void setActorPairFlags(NxActor& a, NxActor& b, NxU32 flags);
    NxU32 getActorPairFlags(NxActor& a, NxActor& b) const;

    void setUserContactReport(NxUserContactReport* report) { m_contactReport = report; }
    NxUserContactReport* getUserContactReport() const { return m_contactReport; }
    void setUserTriggerReport(NxUserTriggerReport* report) { m_triggerReport = report; }
    NxUserTriggerReport* getUserTriggerReport() const { return m_triggerReport; }
    void setUserNotify(NxUserNotify* notify) { m_userNotify = notify; }
    NxUserNotify* getUserNotify() const { return m_userNotify; }

    // The closest shape (static, dynamic or both) whose collision group is in
    // the mask, hit by the ray within maxDist. Triggers count; shapes with
    // NX_SF_DISABLE_RAYCASTING do not.
    NxShape* raycastClosestShape(const NxRay& worldRay, NxShapesType shapeType, NxRaycastHit& hit,
                                 NxU32 groups = 0xffffffff, NxReal maxDist = NX_MAX_F32,
                                 NxU32 hintFlags = 0xffffffff, const NxGroupsMask* groupsMask = nullptr);
    // The shapes overlapping the sphere, in scene order: written to shapes (up
    // to nbShapes) and/or handed to the callback. Without accurateCollision
    // the shapes' world bounds are tested.
    NxU32 overlapSphereShapes(const NxSphere& worldSphere, NxShapesType shapeType, NxU32 nbShapes,
                              NxShape** shapes, NxUserEntityReport<NxShape*>* callback,
                              NxU32 activeGroups = 0xffffffff, const NxGroupsMask* groupsMask = nullptr,
                              bool accurateCollision = false);

    void simulate(NxReal elapsedTime);
    // Nothing to flush: simulate runs at once.
    void flushStream() {}
    bool checkResults(NxSimulationStatus status, bool block = false);
    // Delivers the reports; true once.
    bool fetchResults(NxSimulationStatus status, bool block = false, NxU32* errorState = nullptr);

    void setTiming(NxReal maxTimestep = 1.0f / 60.0f, NxU32 maxIter = 8, NxTimeStepMethod method = NX_TIMESTEP_FIXED);
    void getTiming(NxReal& maxTimestep, NxU32& maxIter, NxTimeStepMethod& method) const;
    // Sub-steps run since the scene was created.
    unsigned long long getSubstepCount() const { return m_substeps; }

    void* userData = nullptr;

    // Layer internals.
    NxScene(NxPhysicsSDK& sdk, const NxSceneDesc& desc);
    bool valid() const { return m_valid; }
    NxSceneBackend& backend() const { return *m_backend; }
    NxU32 pairFlags(const NxActor& a, const NxActor& b) const;
    bool shapesCollide(const NxShape& a, const NxShape& b) const;
    // One sub-step of dt; substepsLeft counts this one and the rest of the
    // call, over which pending kinematic moves are spread.
    void substep(NxReal dt, NxU32 substepsLeft);
    NxJoint* jointAt(NxU32 index) const { return index < m_joints.size() ? m_joints[index].get() : nullptr; }
    // A joint broke during this sub-step; reported at fetchResults.
    void jointBroke(NxJoint& joint, NxReal force);
    // An actor's centre-of-mass frame moved: its joints take new frames.
    void actorFrameChanged(NxActor& actor);
    void releaseAll();

private:
    void collectContacts();
    void collectTriggers();
    void deliverReports();
    void forgetActor(NxActor& actor);
    void releaseJointInternal(NxJoint& joint, bool notify);

    NxPhysicsSDK* m_sdk;
    bool m_valid = false;
    NxVec3 m_gravity;
    NxReal m_maxTimestep;
    NxU32 m_maxIter;
    NxTimeStepMethod m_method;
    double m_accumulator = 0;
    unsigned long long m_substeps = 0;
    bool m_resultsPending = false;
    bool m_delivering = false;
    NxUserContactReport* m_contactReport;
    NxUserTriggerReport* m_triggerReport;
    NxUserNotify* m_userNotify;
    std::vector<std::unique_ptr<NxActor>> m_actors;
    std::vector<NxActor*> m_actorPtrs;
    std::vector<std::unique_ptr<NxJoint>> m_joints;
    NxU32 m_jointIterator = 0;
    std::vector<std::unique_ptr<NxSpringAndDamperEffector>> m_effectors;
    std::vector<std::unique_ptr<NxMaterial>> m_materials; // by index; null = free slot
    std::map<std::pair<NxU32, NxU32>, NxU32> m_actorPairFlags; // by actor serials, smaller first
    std::unique_ptr<NxSceneBackend> m_backend;
};
