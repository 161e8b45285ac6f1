#pragma once
// Joint descriptors of the SDK's ten joint types. The local frames of both
// actors (anchor, axis and normal in each actor's frame, or in the world for
// a null actor) define the joint; setGlobalAnchor and setGlobalAxis derive
// them from the actors' current poses.
#include "platform/physics/NxFlags.h"

class NxActor;

struct NxJointLimitDesc {
    NxReal value = 0;
    NxReal restitution = 0;
    NxReal hardness = 1;
};

struct NxJointLimitPairDesc {
    NxJointLimitDesc low;
    NxJointLimitDesc high;
};

struct NxMotorDesc {
    NxReal velTarget = NX_MAX_F32;
    NxReal maxForce = 0;
    bool freeSpin = false;
};

struct NxSpringDesc {
    NxReal spring = 0;
    NxReal damper = 0;
    NxReal targetValue = 0;
};

class NxJointDesc {
public:
    virtual ~NxJointDesc() = default;

    NxJointType getType() const { return m_type; }
    virtual bool isValid() const;
    virtual NxJointDesc* clone() const = 0;

    // Sets both actors' local anchors from one world point.
    void setGlobalAnchor(const NxVec3& worldAnchor);
    // Sets both actors' local axes (and a normal perpendicular to it) from
    // one world direction.
    void setGlobalAxis(const NxVec3& worldAxis);

    NxActor* actor[2] = {nullptr, nullptr};
    NxVec3 localNormal[2] = {{1, 0, 0}, {1, 0, 0}};
    NxVec3 localAxis[2] = {{0, 0, 1}, {0, 0, 1}};
    NxVec3 localAnchor[2];
    NxReal maxForce = NX_MAX_F32;
    NxReal maxTorque = NX_MAX_F32;
    const char* name = nullptr;
    void* userData = nullptr;
    NxU32 jointFlags = NX_JF_VISUALIZATION;

protected:
    explicit NxJointDesc(NxJointType type) : m_type(type) {}
    NxJointDesc(const NxJointDesc&) = default;
    NxJointDesc& operator=(const NxJointDesc&) = default;

private:
    NxJointType m_type;
};

// The SDK's helper functions of the same names.
void NxJointDesc_SetGlobalAnchor(NxJointDesc& desc, const NxVec3& worldAnchor);
void NxJointDesc_SetGlobalAxis(NxJointDesc& desc, const NxVec3& worldAxis);

#define QVX_SIMPLE_JOINT_DESC(Name, Type)                                      \
    class Name : public NxJointDesc {                                          \
    public:                                                                    \
        Name() : NxJointDesc(Type) {}                                          \
        void setToDefault() { *this = Name(); }                                \
        NxJointDesc* clone() const override { return new Name(*this); }        \
    };

// Slides along the axis; no rotation.
QVX_SIMPLE_JOINT_DESC(NxPrismaticJointDesc, NX_JOINT_PRISMATIC)
// Slides along and turns about the axis.
QVX_SIMPLE_JOINT_DESC(NxCylindricalJointDesc, NX_JOINT_CYLINDRICAL)
// The anchor of actor 0 stays on actor 1's line; rotation free.
QVX_SIMPLE_JOINT_DESC(NxPointOnLineJointDesc, NX_JOINT_POINT_ON_LINE)
// The anchor of actor 0 stays in actor 1's plane (normal = the axis); rotation free.
QVX_SIMPLE_JOINT_DESC(NxPointInPlaneJointDesc, NX_JOINT_POINT_IN_PLANE)
// Locks every degree of freedom.
QVX_SIMPLE_JOINT_DESC(NxFixedJointDesc, NX_JOINT_FIXED)
#undef QVX_SIMPLE_JOINT_DESC

// Turns about the axis, with optional limits, motor and spring.
class NxRevoluteJointDesc : public NxJointDesc {
public:
    NxRevoluteJointDesc() : NxJointDesc(NX_JOINT_REVOLUTE) {}
    void setToDefault() { *this = NxRevoluteJointDesc(); }
    NxJointDesc* clone() const override { return new NxRevoluteJointDesc(*this); }

    NxJointLimitPairDesc limit;
    NxMotorDesc motor;
    NxSpringDesc spring;
    NxReal projectionDistance = 1;
    NxReal projectionAngle = 0.0872f;
    NxU32 flags = 0; // NxRevoluteJointFlag
    NxJointProjectionMode projectionMode = NX_JPM_NONE;
};

// A ball and socket, with optional twist and swing limits and springs.
class NxSphericalJointDesc : public NxJointDesc {
public:
    NxSphericalJointDesc() : NxJointDesc(NX_JOINT_SPHERICAL) {}
    void setToDefault() { *this = NxSphericalJointDesc(); }
    NxJointDesc* clone() const override { return new NxSphericalJointDesc(*this); }

    NxVec3 swingAxis{0, 0, 1};
    NxReal projectionDistance = 1;
    NxJointLimitPairDesc twistLimit;
    NxJointLimitDesc swingLimit;
    NxSpringDesc twistSpring;
    NxSpringDesc swingSpring;
    NxSpringDesc jointSpring;
    NxU32 flags = 0; // NxSphericalJointFlag
    NxJointProjectionMode projectionMode = NX_JPM_NONE;
};

// Keeps the two anchors between a minimum and a maximum distance.
class NxDistanceJointDesc : public NxJointDesc {
public:
    NxDistanceJointDesc() : NxJointDesc(NX_JOINT_DISTANCE) {}
    void setToDefault() { *this = NxDistanceJointDesc(); }
    bool isValid() const override;
    NxJointDesc* clone() const override { return new NxDistanceJointDesc(*this); }

    NxReal maxDistance = 0;
    NxReal minDistance = 0;
    NxSpringDesc spring;
    NxU32 flags = 0; // NxDistanceJointFlag
};

// Two actors hanging from two world points by one rope of fixed length.
class NxPulleyJointDesc : public NxJointDesc {
public:
    NxPulleyJointDesc() : NxJointDesc(NX_JOINT_PULLEY) {}
    void setToDefault() { *this = NxPulleyJointDesc(); }
    bool isValid() const override;
    NxJointDesc* clone() const override { return new NxPulleyJointDesc(*this); }

    NxVec3 pulley[2];
    NxReal distance = 0;
    NxReal stiffness = 1;
    NxReal ratio = 1;
    NxU32 flags = 0; // NxPulleyJointFlag
    NxMotorDesc motor;
};

// Six degrees of freedom, each locked, limited or free, in the joint frame
// (x along the axis, y along the normal).
class NxD6JointDesc : public NxJointDesc {
public:
    NxD6JointDesc() : NxJointDesc(NX_JOINT_D6) {}
    void setToDefault() { *this = NxD6JointDesc(); }
    NxJointDesc* clone() const override { return new NxD6JointDesc(*this); }

    NxD6JointMotion xMotion = NX_D6JOINT_MOTION_FREE;
    NxD6JointMotion yMotion = NX_D6JOINT_MOTION_FREE;
    NxD6JointMotion zMotion = NX_D6JOINT_MOTION_FREE;
    NxD6JointMotion swing1Motion = NX_D6JOINT_MOTION_FREE;
    NxD6JointMotion swing2Motion = NX_D6JOINT_MOTION_FREE;
    NxD6JointMotion twistMotion = NX_D6JOINT_MOTION_FREE;
    NxJointLimitDesc linearLimit;   // value = the distance allowed on limited linear axes
    NxJointLimitDesc swing1Limit;
    NxJointLimitDesc swing2Limit;
    NxJointLimitPairDesc twistLimit;
    NxU32 flags = 0;
};

// A new descriptor of the given type with its default values; null for a type
// outside 0-9. The caller owns it.
NxJointDesc* NxCreateJointDesc(NxU32 type);
