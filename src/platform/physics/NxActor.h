#pragma once
// A rigid actor: static (no body), dynamic, or kinematic (a dynamic actor with
// NX_BF_KINEMATIC, moved only by the move calls). Its shapes, group, flags,
// name and body values are kept by the layer; the solver holds its motion.
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/NxActorDesc.h"
#include "platform/physics/NxShape.h"

class NxScene;
struct NxActorBackend;

class NxActor {
public:
    ~NxActor();
    NxActor(const NxActor&) = delete;
    NxActor& operator=(const NxActor&) = delete;

    NxScene& getScene() const { return *m_scene; }
    // Creation number within the SDK; never reused, so it names an actor safely.
    NxU32 getSerial() const { return m_serial; }

    // Everything but the shapes and the body (see saveBodyToDesc).
    void saveToDesc(NxActorDesc& desc) const;
    // False for a static actor.
    bool saveBodyToDesc(NxBodyDesc& desc) const;

    void setName(const char* name);
    const char* getName() const { return m_hasName ? m_name.c_str() : nullptr; }

    // Poses of the actor frame. set* teleports; move* is the kinematic move:
    // the actor travels there during the next simulate (on a body that is not
    // kinematic it acts as set*).
    void setGlobalPose(const NxMat34& pose);
    void setGlobalPosition(const NxVec3& position);
    void setGlobalOrientation(const NxMat33& orientation);
    void setGlobalOrientationQuat(const NxQuat& orientation);
    NxMat34 getGlobalPose() const;
    NxVec3 getGlobalPosition() const { return getGlobalPose().t; }
    NxMat33 getGlobalOrientation() const { return getGlobalPose().M; }
    NxQuat getGlobalOrientationQuat() const;
    void moveGlobalPose(const NxMat34& pose);
    void moveGlobalPosition(const NxVec3& position);
    void moveGlobalOrientation(const NxMat33& orientation);
    void moveGlobalOrientationQuat(const NxQuat& orientation);

    NxU32 getNbShapes() const { return NxU32(m_shapePtrs.size()); }
    NxShape* const* getShapes() const { return m_shapePtrs.data(); }

    void setGroup(NxActorGroup group) { m_group = group; }
    NxActorGroup getGroup() const { return m_group; }
    void raiseActorFlag(NxActorFlag flag);
    void clearActorFlag(NxActorFlag flag);
    bool readActorFlag(NxActorFlag flag) const { return (m_actorFlags & flag) != 0; }

    bool isDynamic() const { return m_dynamic; }

    // Centre of mass. Offsets are in the actor frame; the global forms move
    // the centre of mass (not the actor) to a world pose.
    void setCMassOffsetLocalPose(const NxMat34& pose);
    void setCMassOffsetLocalPosition(const NxVec3& position);
    void setCMassOffsetLocalOrientation(const NxMat33& orientation);
    void setCMassOffsetGlobalPose(const NxMat34& pose);
    void setCMassOffsetGlobalPosition(const NxVec3& position);
    // Moves the actor so that its centre of mass lands on the world pose.
    void setCMassGlobalPose(const NxMat34& pose);
    void setCMassGlobalPosition(const NxVec3& position);
    void setCMassGlobalOrientation(const NxMat33& orientation);
    NxMat34 getCMassLocalPose() const { return m_massLocalPose; }
    NxVec3 getCMassLocalPosition() const { return m_massLocalPose.t; }
    NxMat33 getCMassLocalOrientation() const { return m_massLocalPose.M; }
    NxMat34 getCMassGlobalPose() const;
    NxVec3 getCMassGlobalPosition() const { return getCMassGlobalPose().t; }
    NxMat33 getCMassGlobalOrientation() const { return getCMassGlobalPose().M; }

    void setMass(NxReal mass);
    NxReal getMass() const { return m_dynamic ? m_mass : 0; }
    // Zero components lock rotation about that axis.
    void setMassSpaceInertiaTensor(const NxVec3& inertia);
    NxVec3 getMassSpaceInertiaTensor() const { return m_inertia; }
    NxMat33 getGlobalInertiaTensor() const;
    // Mass, centre and inertia from the shapes: with totalMass > 0 the shapes'
    // distribution scaled to that mass, else each shape's volume times the density.
    bool updateMassFromShapes(NxReal density, NxReal totalMass);

    void setLinearDamping(NxReal damping);
    NxReal getLinearDamping() const { return m_linearDamping; }
    void setAngularDamping(NxReal damping);
    NxReal getAngularDamping() const { return m_angularDamping; }
    void setMaxAngularVelocity(NxReal maxVelocity) { m_maxAngularVelocity = maxVelocity; }
    NxReal getMaxAngularVelocity() const { return m_maxAngularVelocity; }

    void setLinearVelocity(const NxVec3& velocity);
    void setAngularVelocity(const NxVec3& velocity);
    NxVec3 getLinearVelocity() const;
    NxVec3 getAngularVelocity() const;
    void setLinearMomentum(const NxVec3& momentum) { setLinearVelocity(momentum * (m_mass > 0 ? 1 / m_mass : 0)); }
    NxVec3 getLinearMomentum() const { return getLinearVelocity() * m_mass; }
    NxVec3 getPointVelocity(const NxVec3& worldPoint) const;
    NxVec3 getLocalPointVelocity(const NxVec3& localPoint) const;

    // Forces and torques in world (or, for the Local forms, actor) axes.
    void addForceAtPos(const NxVec3& force, const NxVec3& worldPos, NxForceMode mode = NX_FORCE, bool wakeup = true);
    void addForceAtLocalPos(const NxVec3& force, const NxVec3& localPos, NxForceMode mode = NX_FORCE, bool wakeup = true);
    void addLocalForceAtPos(const NxVec3& localForce, const NxVec3& worldPos, NxForceMode mode = NX_FORCE, bool wakeup = true);
    void addLocalForceAtLocalPos(const NxVec3& localForce, const NxVec3& localPos, NxForceMode mode = NX_FORCE, bool wakeup = true);
    void addForce(const NxVec3& force, NxForceMode mode = NX_FORCE, bool wakeup = true);
    void addLocalForce(const NxVec3& localForce, NxForceMode mode = NX_FORCE, bool wakeup = true);
    void addTorque(const NxVec3& torque, NxForceMode mode = NX_FORCE, bool wakeup = true);
    void addLocalTorque(const NxVec3& localTorque, NxForceMode mode = NX_FORCE, bool wakeup = true);
    NxReal computeKineticEnergy() const;

    bool isSleeping() const;
    bool isGroupSleeping() const { return isSleeping(); }
    // The actor stays awake for at least this many seconds.
    void wakeUp(NxReal wakeCounterValue = 0.4f);
    void putToSleep();
    void setSleepLinearVelocity(NxReal threshold);
    NxReal getSleepLinearVelocity() const { return m_sleepLinearVelocity; }
    void setSleepAngularVelocity(NxReal threshold);
    NxReal getSleepAngularVelocity() const { return m_sleepAngularVelocity; }

    void raiseBodyFlag(NxBodyFlag flag);
    void clearBodyFlag(NxBodyFlag flag);
    bool readBodyFlag(NxBodyFlag flag) const { return (m_bodyFlags & flag) != 0; }
    void setSolverIterationCount(NxU32 count) { m_solverIterations = count; }
    NxU32 getSolverIterationCount() const { return m_solverIterations; }

    void* userData = nullptr;

    // Layer internals.
    NxActor(NxScene& scene, NxU32 serial, const NxActorDesc& desc);
    bool valid() const { return m_valid; }
    NxActorBackend& backend() const { return *m_backend; }
    // A shape's group, trigger flags or geometry changed.
    void shapesChanged();
    // One solid shape changed its size only: its box is refreshed in place,
    // which is far cheaper than rebuilding the body (debris shrinks every step).
    void shapeResized(NxShape& shape);
    bool isKinematic() const { return m_dynamic && (m_bodyFlags & NX_BF_KINEMATIC); }
    // Neither static nor kinematic: moved by the solver.
    bool isSimulated() const { return m_dynamic && !(m_bodyFlags & NX_BF_KINEMATIC); }
    NxReal wakeCounter() const;

private:
    bool computeMassFromShapes(NxReal density, NxReal totalMass, NxReal& mass, NxMat34& massPose, NxVec3& inertia) const;
    void applyBodyFlags();
    void applyMassProperties();
    void setBodyFrame(const NxMat34& actorPose, bool teleport);

    NxScene* m_scene;
    NxU32 m_serial;
    bool m_valid = false;
    bool m_dynamic = false;
    std::string m_name;
    bool m_hasName = false;
    NxActorGroup m_group = 0;
    NxU32 m_actorFlags = 0;
    NxReal m_density = 0;
    NxMat34 m_massLocalPose;
    NxVec3 m_inertia;
    NxReal m_mass = 0;
    NxReal m_linearDamping = 0;
    NxReal m_angularDamping = 0;
    NxReal m_maxAngularVelocity = -1;
    NxU32 m_bodyFlags = 0;
    NxReal m_sleepLinearVelocity = -1;
    NxReal m_sleepAngularVelocity = -1;
    NxU32 m_solverIterations = 4;
    std::vector<std::unique_ptr<NxShape>> m_shapes;
    std::vector<NxShape*> m_shapePtrs;
    std::unique_ptr<NxActorBackend> m_backend;
};
