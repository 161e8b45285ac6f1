// Joints on Bullet constraints; the distance and pulley joints are driven by
// the layer with impulses before each sub-step.
#include <algorithm>
#include <cmath>

#include "platform/physics/NxBackend.h"
#include "platform/physics/NxScene.h"

namespace {

constexpr btScalar kFree[2] = {1, -1}; // lower above upper: a free axis

// The joint frame of one side in Bullet's body (centre of mass) frame.
btTransform sideFrame(const NxJointDesc& d, int i)
{
    // The axis must not be zero: normalize() leaves a zero vector as it is, and the frame built
    // from it would not be a rotation.
    NxVec3 axis = d.localAxis[i];
    axis.normalize();
    // Taking out the part of the normal that lies along the axis leaves the two at right angles,
    // as a rotation matrix needs.
    NxVec3 normal = d.localNormal[i] - axis * axis.dot(d.localNormal[i]);
    // A normal that is zero or parallel to the axis leaves nothing here, so a perpendicular is
    // made up. The cross product uses x unless the axis is close to x, where it would nearly
    // vanish. Axis (0, 0, 1) gives (0, -1, 0).
    if (normal.normalize() == 0) {
        normal = std::fabs(axis.x) < 0.9f ? NxVec3(1, 0, 0).cross(axis) : NxVec3(0, 1, 0).cross(axis);
        normal.normalize();
    }
    // Axis, normal and binormal are right-handed in this order. The axis goes into column 0, so
    // the joint axis is the frame's x, which the axis numbers in sixDof rely on.
    NxVec3 binormal = axis.cross(normal);
    NxMat33 rot;
    rot.setColumn(0, axis);
    rot.setColumn(1, normal);
    rot.setColumn(2, binormal);
    NxMat34 frame(rot, d.localAnchor[i]);
    // The descriptor's anchor and axes are relative to the actor's frame, while Bullet measures
    // from the centre of mass, so the centre of mass pose is undone first. A side without an actor
    // keeps its frame, already in world space.
    if (d.actor[i])
        frame = d.actor[i]->getCMassLocalPose().getInverseRT() * frame;
    return toBt(frame);
}

// A side without an actor is the world, represented by Bullet's shared fixed body. An actor that
// is present must already have a backend body, because it is dereferenced here.
btRigidBody& sideBody(const NxJointDesc& d, int i)
{
    return d.actor[i] ? *d.actor[i]->backend().body : btTypedConstraint::getFixedBody();
}

void setAxis(btGeneric6DofSpring2Constraint& c, int axis, btScalar lo, btScalar hi)
{
    c.setLimit(axis, lo, hi);
}

// Limits of one axis as Bullet reads them: equal values lock it, lo below hi limits it, lo above
// hi frees it.
struct Range {
    btScalar lo, hi;
};
constexpr Range kLocked{0, 0};
constexpr Range kFreeRange{kFree[0], kFree[1]};

// Builds the general constraint that most joint types are cut from. Ranges lx, ly and lz are
// translations along the frame's axes (0 to 2), ax, ay and az rotations about them (3 to 5), so lx
// slides along the joint axis and ax twists about it.
std::unique_ptr<btTypedConstraint> sixDof(btRigidBody& a, btRigidBody& b, const btTransform& fa, const btTransform& fb,
                                          Range lx, Range ly, Range lz, Range ax, Range ay, Range az)
{
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, fa, fb, RO_XYZ);
    setAxis(*c, 0, lx.lo, lx.hi);
    setAxis(*c, 1, ly.lo, ly.hi);
    setAxis(*c, 2, lz.lo, lz.hi);
    setAxis(*c, 3, ax.lo, ax.hi);
    setAxis(*c, 4, ay.lo, ay.hi);
    setAxis(*c, 5, az.lo, az.hi);
    return c;
}

// Values other than locked and limited count as free. A limited axis whose limit is 0 gets {0, 0}
// and so behaves as locked.
Range motionRange(NxD6JointMotion m, btScalar lo, btScalar hi)
{
    switch (m) {
    case NX_D6JOINT_MOTION_LOCKED: return kLocked;
    case NX_D6JOINT_MOTION_LIMITED: return {lo, hi};
    default: return kFreeRange;
    }
}

// Keeps motor targets within a million either way; a target of NX_MAX_F32 becomes 1e6.
btScalar clampTarget(NxReal v)
{
    return btScalar(std::max(-1e6f, std::min(1e6f, v)));
}

// Without an actor the stored local anchor is already a world point.
NxVec3 worldAnchor(const NxJointDesc& d, int i)
{
    return d.actor[i] ? d.actor[i]->getGlobalPose() * d.localAnchor[i] : d.localAnchor[i];
}

// Inverse effective mass of a body at a point along a direction.
btScalar inverseMassAlong(const NxActor* actor, const btVector3& point, const btVector3& n)
{
    // The world and unsimulated actors count as infinitely heavy, so they add nothing to the sum
    // the solvers divide by.
    if (!actor || !actor->isSimulated())
        return 0;
    const btRigidBody& body = *actor->backend().body;
    btVector3 r = point - body.getCenterOfMassPosition();
    btVector3 rn = r.cross(n);
    // The second term is the ease of turning the body by pushing off-centre. For a mass of 2
    // pushed straight through its centre it is zero and the result is 0.5.
    return body.getInvMass() + rn.dot(body.getInvInertiaTensorWorld() * rn);
}

// Velocity of the body's material at a world point, including the part from its spin. The world
// and unsimulated actors are at rest.
btVector3 velocityAt(const NxActor* actor, const btVector3& point)
{
    if (!actor || !actor->isSimulated())
        return btVector3(0, 0, 0);
    const btRigidBody& body = *actor->backend().body;
    return body.getVelocityInLocalPoint(point - body.getCenterOfMassPosition());
}

// Takes a world point and turns it into the arm from the centre of mass that Bullet expects. The
// body is woken as well, since a sleeping one would not move on its new velocity.
void impulseAt(NxActor* actor, const btVector3& impulse, const btVector3& point)
{
    if (!actor || !actor->isSimulated())
        return;
    btRigidBody& body = *actor->backend().body;
    body.applyImpulse(impulse, point - body.getCenterOfMassPosition());
    body.activate(true);
}

// One-sided rope or rod constraints solved by one impulse per sub-step:
// returns the impulse applied (for the break test).
btScalar solveDistance(NxJoint& joint, NxReal dt)
{
    // The cast relies on the caller having checked the joint type, as NxJointPreStep does.
    const NxDistanceJointDesc& d = static_cast<const NxDistanceJointDesc&>(joint.getDesc());
    btVector3 p0 = toBt(worldAnchor(d, 0)), p1 = toBt(worldAnchor(d, 1));
    btVector3 delta = p1 - p0;
    btScalar len = delta.length();
    // Coinciding anchors give no direction to push along, and dividing by the length would fail.
    if (len < 1e-6f)
        return 0;
    btVector3 n = delta / len;
    // Positive when the anchors are moving apart, since n points from anchor 0 to anchor 1.
    btScalar vrel = (velocityAt(d.actor[1], p1) - velocityAt(d.actor[0], p0)).dot(n);
    btScalar k = inverseMassAlong(d.actor[0], p0, n) + inverseMassAlong(d.actor[1], p1, n);
    // Neither side can move, so there is nothing to solve and k cannot be divided by.
    if (k <= 0)
        return 0;
    btScalar lambda = 0;
    if ((d.flags & NX_DJF_MAX_DISTANCE_ENABLED) && len > d.maxDistance) {
        // Without a spring, a fifth of the excess is worked off per sub-step. With length 2.2,
        // maximum 2.0, dt 0.02, k 0.5 and anchors at rest, c is 0.2, the correcting speed 2 and
        // lambda -4, which pulls the anchors together. Anchors already closing faster than 2 get
        // no impulse.
        btScalar c = len - d.maxDistance;
        // The spring yields a force, so it is multiplied by dt to become an impulse and is not
        // divided by k.
        if (d.flags & NX_DJF_SPRING_ENABLED)
            lambda = -(d.spring.spring * c + d.spring.damper * vrel) * dt;
        else if (vrel + 0.2f * c / dt > 0)
            lambda = -(vrel + 0.2f * c / dt) / k;
    } else if ((d.flags & NX_DJF_MIN_DISTANCE_ENABLED) && len < d.minDistance) {
        // Mirror of the maximum case: c is negative here, so the correction comes out positive and
        // pushes the anchors apart.
        btScalar c = len - d.minDistance;
        if (d.flags & NX_DJF_SPRING_ENABLED)
            lambda = -(d.spring.spring * c + d.spring.damper * vrel) * dt;
        else if (vrel + 0.2f * c / dt < 0)
            lambda = -(vrel + 0.2f * c / dt) / k;
    }
    if (lambda != 0) {
        // Equal and opposite impulses keep the total momentum of the pair unchanged.
        impulseAt(d.actor[1], n * lambda, p1);
        impulseAt(d.actor[0], -n * lambda, p0);
    }
    return std::fabs(lambda);
}

btScalar solvePulley(NxJoint& joint, NxReal dt)
{
    const NxPulleyJointDesc& d = static_cast<const NxPulleyJointDesc&>(joint.getDesc());
    btVector3 p0 = toBt(worldAnchor(d, 0)), p1 = toBt(worldAnchor(d, 1));
    // The pulley points are used as world points. Both directions run from the pulley to the
    // anchor, so a negative impulse hauls the body towards its pulley.
    btVector3 d0 = p0 - toBt(d.pulley[0]), d1 = p1 - toBt(d.pulley[1]);
    btScalar l0 = d0.length(), l1 = d1.length();
    if (l0 < 1e-6f || l1 < 1e-6f)
        return 0;
    btVector3 n0 = d0 / l0, n1 = d1 / l1;
    // Excess rope length, with side 1 weighted by the ratio. Lengths 3 and 2 with ratio 2 and
    // distance 6 give 3 + 4 - 6 = 1 too long. A rope that is not rigid does nothing while slack.
    btScalar c = l0 + d.ratio * l1 - d.distance;
    if (c <= 0 && !(d.flags & NX_PJF_IS_RIGID))
        return 0;
    btScalar cdot = velocityAt(d.actor[0], p0).dot(n0) + d.ratio * velocityAt(d.actor[1], p1).dot(n1);
    // The ratio enters squared because it scales both side 1's speed in cdot and the impulse side
    // 1 receives below.
    btScalar k = inverseMassAlong(d.actor[0], p0, n0) + d.ratio * d.ratio * inverseMassAlong(d.actor[1], p1, n1);
    if (k <= 0)
        return 0;
    btScalar lambda = -(cdot + 0.2f * d.stiffness * c / dt) / k;
    // A rope that is not rigid can pull but not push, so a positive impulse is dropped.
    if (!(d.flags & NX_PJF_IS_RIGID) && lambda > 0)
        return 0;
    impulseAt(d.actor[0], n0 * lambda, p0);
    impulseAt(d.actor[1], n1 * (lambda * d.ratio), p1);
    return std::fabs(lambda);
}

} // namespace

// The joint works on its own clone of the descriptor. Name and userData are kept in the joint
// itself and cleared in the clone, so saveToDesc has to put them back. rebuild() reads the scene,
// the clone and the backend, so it comes after them.
NxJoint::NxJoint(NxScene& scene, NxU32 serial, const NxJointDesc& desc)
    : m_scene(&scene), m_serial(serial), m_desc(desc.clone()), m_backend(std::make_unique<NxJointBackend>())
{
    userData = desc.userData;
    setName(desc.name);
    m_desc->name = nullptr;
    m_desc->userData = nullptr;
    rebuild();
    m_valid = true;
}

// The world holds a bare pointer to the constraint, so it must be taken out before the backend
// that owns it is destroyed. The scene's world must still exist at this point.
NxJoint::~NxJoint()
{
    NxJointBackend& b = *m_backend;
    if (b.inWorld)
        m_scene->backend().world->removeConstraint(b.constraint.get());
    b.inWorld = false;
}

// Replaces the Bullet constraint with a new one made from m_desc. Setters that change the geometry
// or the drive call this, as frames and limits are handed to Bullet when the constraint is built.
void NxJoint::rebuild()
{
    NxJointBackend& b = *m_backend;
    btDiscreteDynamicsWorld& world = *m_scene->backend().world;
    if (b.inWorld)
        world.removeConstraint(b.constraint.get());
    b.inWorld = false;
    b.constraint.reset();
    // A broken joint stays without a constraint: later setters still change the descriptor, but
    // nothing returns to the world.
    if (m_state == NX_JS_BROKEN)
        return;

    const NxJointDesc& d = *m_desc;
    // Bullet wants a real body first; a world side goes second.
    int ia = d.actor[0] ? 0 : 1, ib = 1 - ia;
    // With only actor[1] present, ia is 1, so Bullet's body A is side 1 and B is the world. The
    // motor sign below depends on this swap.
    btRigidBody& ra = sideBody(d, ia);
    btRigidBody& rb = sideBody(d, ib);
    btTransform fa = sideFrame(d, ia), fb = sideFrame(d, ib);

    switch (d.getType()) {
    case NX_JOINT_PRISMATIC:
        b.constraint = sixDof(ra, rb, fa, fb, kFreeRange, kLocked, kLocked, kLocked, kLocked, kLocked);
        break;
    case NX_JOINT_CYLINDRICAL:
        b.constraint = sixDof(ra, rb, fa, fb, kFreeRange, kLocked, kLocked, kFreeRange, kLocked, kLocked);
        break;
    case NX_JOINT_POINT_ON_LINE:
        b.constraint = sixDof(ra, rb, fa, fb, kFreeRange, kLocked, kLocked, kFreeRange, kFreeRange, kFreeRange);
        break;
    case NX_JOINT_POINT_IN_PLANE:
        // The joint axis is the plane's normal: movement along it is locked and the rest is free.
        b.constraint = sixDof(ra, rb, fa, fb, kLocked, kFreeRange, kFreeRange, kFreeRange, kFreeRange, kFreeRange);
        break;
    case NX_JOINT_FIXED:
        b.constraint = std::make_unique<btFixedConstraint>(ra, rb, fa, fb);
        break;
    case NX_JOINT_REVOLUTE: {
        const auto& r = static_cast<const NxRevoluteJointDesc&>(d);
        Range twist = (r.flags & NX_RJF_LIMIT_ENABLED) ? Range{r.limit.low.value, r.limit.high.value} : kFreeRange;
        auto c = sixDof(ra, rb, fa, fb, kLocked, kLocked, kLocked, twist, kLocked, kLocked);
        // Valid because sixDof creates exactly this type.
        auto& g = static_cast<btGeneric6DofSpring2Constraint&>(*c);
        if (r.flags & NX_RJF_MOTOR_ENABLED) {
            g.enableMotor(3, true);
            // The sign follows which side became body A: a target of 5 is passed as -5 when side 0
            // is A and as 5 when side 1 is.
            g.setTargetVelocity(3, clampTarget(ia == 0 ? -r.motor.velTarget : r.motor.velTarget));
            g.setMaxMotorForce(3, r.motor.maxForce);
        }
        if (r.flags & NX_RJF_SPRING_ENABLED) {
            g.enableSpring(3, true);
            g.setStiffness(3, r.spring.spring);
            g.setDamping(3, r.spring.damper);
            g.setEquilibriumPoint(3, r.spring.targetValue);
        }
        b.constraint = std::move(c);
        break;
    }
    case NX_JOINT_SPHERICAL: {
        const auto& s = static_cast<const NxSphericalJointDesc&>(d);
        // Limits need the six-axis constraint. Without them a point-to-point constraint is enough,
        // and it uses just the anchors of the two frames.
        if (s.flags & (NX_SJF_TWIST_LIMIT_ENABLED | NX_SJF_SWING_LIMIT_ENABLED)) {
            Range twist = (s.flags & NX_SJF_TWIST_LIMIT_ENABLED) ? Range{s.twistLimit.low.value, s.twistLimit.high.value}
                                                                  : kFreeRange;
            // Kept below a quarter turn (about 1.571), where the constraint's Euler angles
            // degenerate.
            btScalar swing = std::min(s.swingLimit.value, 1.5f);
            Range sw = (s.flags & NX_SJF_SWING_LIMIT_ENABLED) ? Range{-swing, swing} : kFreeRange;
            b.constraint = sixDof(ra, rb, fa, fb, kLocked, kLocked, kLocked, twist, sw, sw);
        } else {
            auto p2p = std::make_unique<btPoint2PointConstraint>(ra, rb, fa.getOrigin(), fb.getOrigin());
            // Stiffer than Bullet's default so that fast swings do not stretch the joint.
            p2p->setParam(BT_CONSTRAINT_ERP, 0.8f);
            b.constraint = std::move(p2p);
        }
        break;
    }
    case NX_JOINT_D6: {
        const auto& s = static_cast<const NxD6JointDesc&>(d);
        // One linear limit serves all three translations, symmetric about zero. Twist has separate
        // low and high values, and each swing is symmetric.
        btScalar lin = s.linearLimit.value;
        b.constraint = sixDof(ra, rb, fa, fb, motionRange(s.xMotion, -lin, lin), motionRange(s.yMotion, -lin, lin),
                              motionRange(s.zMotion, -lin, lin),
                              motionRange(s.twistMotion, s.twistLimit.low.value, s.twistLimit.high.value),
                              motionRange(s.swing1Motion, -s.swing1Limit.value, s.swing1Limit.value),
                              motionRange(s.swing2Motion, -s.swing2Limit.value, s.swing2Limit.value));
        break;
    }
    case NX_JOINT_DISTANCE:
    case NX_JOINT_PULLEY:
    default:
        break; // driven by the layer
    }
    if (b.constraint) {
        // Joints get more solver passes than contacts, so chains and swings stay tight.
        b.constraint->setOverrideNumSolverIterations(30);
        // Bullet keeps this address and writes the solved force and torque there, which
        // NxJointCheckBreaks reads after the step.
        b.constraint->setJointFeedback(&b.feedback);
        b.constraint->enableFeedback(true);
        // Bullet's second argument switches collision between the linked bodies off, hence the
        // negated flag.
        world.addConstraint(b.constraint.get(), !(d.jointFlags & NX_JF_COLLISION_ENABLED));
        b.inWorld = true;
    }
    // Sleeping bodies would not respond to the changed joint. This also covers distance and pulley
    // joints, which have no constraint.
    for (NxActor* a : d.actor)
        if (a && a->isSimulated())
            a->backend().body->activate(true);
}

void NxJoint::getActors(NxActor** actor0, NxActor** actor1) const
{
    if (actor0)
        *actor0 = m_desc->actor[0];
    if (actor1)
        *actor1 = m_desc->actor[1];
}

void NxJoint::setGlobalAnchor(const NxVec3& anchor)
{
    m_desc->setGlobalAnchor(anchor);
    rebuild();
}

void NxJoint::setGlobalAxis(const NxVec3& axis)
{
    m_desc->setGlobalAxis(axis);
    rebuild();
}

// Reads side 0 if it has an actor, otherwise side 1, the same choice rebuild() makes for body A.
NxVec3 NxJoint::getGlobalAnchor() const
{
    return worldAnchor(*m_desc, m_desc->actor[0] ? 0 : 1);
}

NxVec3 NxJoint::getGlobalAxis() const
{
    int i = m_desc->actor[0] ? 0 : 1;
    NxVec3 axis = m_desc->localAxis[i];
    if (m_desc->actor[i])
        axis = m_desc->actor[i]->getGlobalOrientation() * axis;
    axis.normalize();
    return axis;
}

// Needs no rebuild, since NxJointCheckBreaks reads the limits afresh at each check.
void NxJoint::setBreakable(NxReal maxForce, NxReal maxTorque)
{
    m_desc->maxForce = maxForce;
    m_desc->maxTorque = maxTorque;
}

void NxJoint::getBreakable(NxReal& maxForce, NxReal& maxTorque) const
{
    maxForce = m_desc->maxForce;
    maxTorque = m_desc->maxTorque;
}

void NxJoint::setName(const char* name)
{
    // Remembers whether a name was given, because m_name alone cannot tell a null name from an
    // empty one.
    m_hasName = name != nullptr;
    m_name = name ? name : "";
}

bool NxJoint::saveToDesc(NxJointDesc& desc) const
{
    // The caller's descriptor must be of the joint's own type, since the casts below write to it
    // as that type.
    if (desc.getType() != getType())
        return false;
    switch (getType()) {
// Assigning through the concrete type copies its own fields too; assigning through the base would
// leave them out. The macro brings its own break, so the cases have none.
#define QVX_COPY(T)                                                                                                    \
    static_cast<T&>(desc) = static_cast<const T&>(*m_desc);                                                            \
    break;
    case NX_JOINT_PRISMATIC: QVX_COPY(NxPrismaticJointDesc)
    case NX_JOINT_REVOLUTE: QVX_COPY(NxRevoluteJointDesc)
    case NX_JOINT_CYLINDRICAL: QVX_COPY(NxCylindricalJointDesc)
    case NX_JOINT_SPHERICAL: QVX_COPY(NxSphericalJointDesc)
    case NX_JOINT_POINT_ON_LINE: QVX_COPY(NxPointOnLineJointDesc)
    case NX_JOINT_POINT_IN_PLANE: QVX_COPY(NxPointInPlaneJointDesc)
    case NX_JOINT_DISTANCE: QVX_COPY(NxDistanceJointDesc)
    case NX_JOINT_PULLEY: QVX_COPY(NxPulleyJointDesc)
    case NX_JOINT_FIXED: QVX_COPY(NxFixedJointDesc)
    case NX_JOINT_D6: QVX_COPY(NxD6JointDesc)
#undef QVX_COPY
    default: return false;
    }
    // The assignment above brought over the clone's null name and userData, so these must be set
    // after it.
    desc.name = getName();
    desc.userData = userData;
    return true;
}

NxRevoluteJoint* NxJoint::isRevoluteJoint()
{
    if (getType() != NX_JOINT_REVOLUTE)
        return nullptr;
    // The revolute view is made on first request and kept by the joint, so later calls return the
    // same pointer.
    if (!m_revolute)
        m_revolute = std::make_unique<NxRevoluteJoint>(*this);
    return m_revolute.get();
}

void NxJoint::markBroken()
{
    if (m_state == NX_JS_BROKEN)
        return;
    // The state must change first: rebuild() then removes the constraint and stops before making a
    // new one.
    m_state = NX_JS_BROKEN;
    rebuild();
}

// --- revolute --------------------------------------------------------------

void NxRevoluteJoint::setLimits(const NxJointLimitPairDesc& limits)
{
    // Stores the values without enabling them; NX_RJF_LIMIT_ENABLED is changed through setFlags.
    // The motor and spring setters work the same way.
    desc().limit = limits;
    m_joint.rebuild();
}

bool NxRevoluteJoint::getLimits(NxJointLimitPairDesc& limits) const
{
    // The limits are filled in even when disabled; the return value tells whether they are in
    // force.
    limits = desc().limit;
    return (desc().flags & NX_RJF_LIMIT_ENABLED) != 0;
}

void NxRevoluteJoint::setMotor(const NxMotorDesc& motor)
{
    desc().motor = motor;
    m_joint.rebuild();
}

bool NxRevoluteJoint::getMotor(NxMotorDesc& motor) const
{
    motor = desc().motor;
    return (desc().flags & NX_RJF_MOTOR_ENABLED) != 0;
}

void NxRevoluteJoint::setSpring(const NxSpringDesc& spring)
{
    desc().spring = spring;
    m_joint.rebuild();
}

bool NxRevoluteJoint::getSpring(NxSpringDesc& spring) const
{
    spring = desc().spring;
    return (desc().flags & NX_RJF_SPRING_ENABLED) != 0;
}

void NxRevoluteJoint::setFlags(NxU32 flags)
{
    desc().flags = flags;
    m_joint.rebuild();
}

NxU32 NxRevoluteJoint::getFlags() const
{
    return desc().flags;
}

NxReal NxRevoluteJoint::getAngle() const
{
    btTypedConstraint* c = m_joint.backend().constraint.get();
    // A broken joint has no constraint and reports 0.
    if (!c)
        return 0;
    auto* g = static_cast<btGeneric6DofSpring2Constraint*>(c);
    // The constraint caches its angles, so they are recomputed from the current body poses.
    // getAngle counts rotations alone, so its 0 is the twist that setLimit calls axis 3.
    g->calculateTransforms();
    return g->getAngle(0);
}

NxReal NxRevoluteJoint::getVelocity() const
{
    const NxRevoluteJointDesc& d = desc();
    NxVec3 axis = m_joint.getGlobalAxis();
    NxVec3 w0 = d.actor[0] ? d.actor[0]->getAngularVelocity() : NxVec3();
    NxVec3 w1 = d.actor[1] ? d.actor[1]->getAngularVelocity() : NxVec3();
    // Spin of side 0 relative to side 1 about the joint axis: 3 against 1 gives 2. A world side
    // counts as still.
    return (w0 - w1).dot(axis);
}

// --- stepping --------------------------------------------------------------

void NxJointPreStep(NxScene& scene, NxReal dt)
{
    for (NxU32 i = 0; NxJoint* joint = scene.jointAt(i); ++i) {
        if (joint->getState() == NX_JS_BROKEN)
            continue;
        btScalar impulse = 0;
        if (joint->getType() == NX_JOINT_DISTANCE)
            impulse = solveDistance(*joint, dt);
        else if (joint->getType() == NX_JOINT_PULLEY)
            impulse = solvePulley(*joint, dt);
        else
            continue;
        // Gives the break check a force for joints Bullet does not solve: an impulse of 4 over
        // 0.02 is 200. Only its length is used, so the direction does not matter. A zero impulse
        // is written too, clearing the previous sub-step's value.
        joint->backend().feedback.m_appliedForceBodyA = btVector3(impulse / dt, 0, 0);
    }
}

void NxJointCheckBreaks(NxScene& scene, NxReal)
{
    for (NxU32 i = 0; NxJoint* joint = scene.jointAt(i); ++i) {
        if (joint->getState() == NX_JS_BROKEN)
            continue;
        NxReal maxForce, maxTorque;
        joint->getBreakable(maxForce, maxTorque);
        // Both limits at NX_MAX_F32 mean unbreakable.
        if (maxForce >= NX_MAX_F32 && maxTorque >= NX_MAX_F32)
            continue;
        const btJointFeedback& fb = joint->backend().feedback;
        btScalar force = fb.m_appliedForceBodyA.length();
        // Torque about the anchor rather than about the body's centre.
        btScalar torque = 0;
        // Distance and pulley joints have no constraint, so their torque stays 0 and they can
        // break by force alone.
        if (btTypedConstraint* c = joint->backend().constraint.get()) {
            btVector3 anchor = toBt(joint->getGlobalAnchor());
            btVector3 arm = anchor - c->getRigidBodyA().getCenterOfMassPosition();
            // Moves the torque from the centre of mass to the anchor. A force (0, 10, 0) at arm
            // (1, 0, 0) accounts for (0, 0, 10), so a reported torque of that size leaves 0.
            torque = (fb.m_appliedTorqueBodyA - arm.cross(fb.m_appliedForceBodyA)).length();
        }
        if (force > maxForce || torque > maxTorque) {
            joint->markBroken();
            // Reports the force if it passed its limit, even when the torque did too, and
            // otherwise the torque.
            scene.jointBroke(*joint, force > maxForce ? force : torque);
        }
    }
}

void NxScene::jointBroke(NxJoint& joint, NxReal force)
{
    // The break is queued with a bare pointer to the joint rather than reported on the spot.
    m_backend->jointBreaks.push_back({&joint, force});
}

void NxScene::actorFrameChanged(NxActor& actor)
{
    // sideFrame builds the actor's centre of mass pose into the constraint frames, so joints on
    // either side of this actor must be remade when it changes.
    for (auto& joint : m_joints)
        if (joint->getActor(0) == &actor || joint->getActor(1) == &actor)
            joint->rebuild();
}
