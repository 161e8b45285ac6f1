#pragma once
// Joints between two actors (a null actor is the world). A joint keeps the
// descriptor it was made from, so saveToDesc gives back its exact values.
// Breakable joints break when the force or torque the solver needs to hold
// them exceeds their limits; a broken joint stops acting and reports
// NX_JS_BROKEN until it is released.
#include <memory>
#include <string>

#include "platform/physics/NxJointDesc.h"

class NxScene;
class NxRevoluteJoint;
struct NxJointBackend;

class NxJoint {
public:
    ~NxJoint();
    NxJoint(const NxJoint&) = delete;
    NxJoint& operator=(const NxJoint&) = delete;

    NxScene& getScene() const { return *m_scene; }
    NxJointType getType() const { return m_desc->getType(); }
    NxU32 getSerial() const { return m_serial; }
    void getActors(NxActor** actor0, NxActor** actor1) const;
    NxActor* getActor(int index) const { return m_desc->actor[index]; }

    void setGlobalAnchor(const NxVec3& anchor);
    void setGlobalAxis(const NxVec3& axis);
    NxVec3 getGlobalAnchor() const;
    NxVec3 getGlobalAxis() const;

    NxJointState getState() const { return m_state; }
    void setBreakable(NxReal maxForce, NxReal maxTorque);
    void getBreakable(NxReal& maxForce, NxReal& maxTorque) const;

    void setName(const char* name);
    const char* getName() const { return m_hasName ? m_name.c_str() : nullptr; }

    // The stored descriptor of the joint's own type (see NxJointDesc.h).
    const NxJointDesc& getDesc() const { return *m_desc; }
    // Copies the stored values into a descriptor of the same type; false (and
    // nothing copied) when the types differ.
    bool saveToDesc(NxJointDesc& desc) const;

    // Revolute joints only (null for the other types).
    NxRevoluteJoint* isRevoluteJoint();

    void* userData = nullptr;

    // Layer internals.
    NxJoint(NxScene& scene, NxU32 serial, const NxJointDesc& desc);
    bool valid() const { return m_valid; }
    NxJointBackend& backend() const { return *m_backend; }
    NxJointDesc& desc() { return *m_desc; }
    void markBroken();
    void rebuild();

private:
    NxScene* m_scene;
    NxU32 m_serial;
    bool m_valid = false;
    NxJointState m_state = NX_JS_SIMULATING;
    std::unique_ptr<NxJointDesc> m_desc;
    std::string m_name;
    bool m_hasName = false;
    std::unique_ptr<NxJointBackend> m_backend;
    std::unique_ptr<NxRevoluteJoint> m_revolute;
};

// The revolute joint's own operations, on the same object.
class NxRevoluteJoint {
public:
    explicit NxRevoluteJoint(NxJoint& joint) : m_joint(joint) {}
    void setLimits(const NxJointLimitPairDesc& limits);
    bool getLimits(NxJointLimitPairDesc& limits) const;
    void setMotor(const NxMotorDesc& motor);
    bool getMotor(NxMotorDesc& motor) const;
    void setSpring(const NxSpringDesc& spring);
    bool getSpring(NxSpringDesc& spring) const;
    void setFlags(NxU32 flags);
    NxU32 getFlags() const;
    NxReal getAngle() const;
    NxReal getVelocity() const;
    void saveToDesc(NxRevoluteJointDesc& desc) const { m_joint.saveToDesc(desc); }
    NxJoint& joint() const { return m_joint; }

private:
    NxRevoluteJointDesc& desc() const { return static_cast<NxRevoluteJointDesc&>(m_joint.desc()); }
    NxJoint& m_joint;
};
