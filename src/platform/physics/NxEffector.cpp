// The spring-and-damper effector, applied as forces before each sub-step.
#include <algorithm>

#include "platform/physics/NxBackend.h"
#include "platform/physics/NxScene.h"

// Pushes or pulls two attachment points along the line between them, like a spring with a damper.
// setBodies stores each point in its body's space, or in world space for a null body, so the
// points move with the bodies. On each call apply finds their current positions and velocities,
// asks computeForce for one signed force and gives it to the two bodies in opposite directions.
// The settings live in m_desc, which the setters change and saveToDesc copies out, so new values
// count from the next apply.
NxSpringAndDamperEffector::NxSpringAndDamperEffector(NxScene& scene, const NxSpringAndDamperEffectorDesc& desc)
    : m_scene(&scene), m_desc(desc)
{
    setBodies(desc.body1, desc.pos1, desc.body2, desc.pos2);
}

// Converts the world points with the poses of this moment, so the bodies must already be placed.
// The spring and damper settings are not touched.
void NxSpringAndDamperEffector::setBodies(NxActor* body1, const NxVec3& global1, NxActor* body2, const NxVec3& global2)
{
    m_body1 = body1;
    m_body2 = body2;
    m_desc.body1 = body1;
    m_desc.body2 = body2;
    m_desc.pos1 = global1;
    m_desc.pos2 = global2;
    m_local1 = body1 ? body1->getGlobalPose().multiplyByInverseRT(global1) : global1;
    m_local2 = body2 ? body2->getGlobalPose().multiplyByInverseRT(global2) : global2;
}

void NxSpringAndDamperEffector::setLinearSpring(NxReal distCompressSaturate, NxReal distRelaxed,
                                                NxReal distStretchSaturate, NxReal maxCompressForce,
                                                NxReal maxStretchForce)
{
    m_desc.springDistCompressSaturate = distCompressSaturate;
    m_desc.springDistRelaxed = distRelaxed;
    m_desc.springDistStretchSaturate = distStretchSaturate;
    m_desc.springMaxCompressForce = maxCompressForce;
    m_desc.springMaxStretchForce = maxStretchForce;
}

void NxSpringAndDamperEffector::getLinearSpring(NxReal& distCompressSaturate, NxReal& distRelaxed,
                                                NxReal& distStretchSaturate, NxReal& maxCompressForce,
                                                NxReal& maxStretchForce) const
{
    distCompressSaturate = m_desc.springDistCompressSaturate;
    distRelaxed = m_desc.springDistRelaxed;
    distStretchSaturate = m_desc.springDistStretchSaturate;
    maxCompressForce = m_desc.springMaxCompressForce;
    maxStretchForce = m_desc.springMaxStretchForce;
}

void NxSpringAndDamperEffector::setLinearDamper(NxReal velCompressSaturate, NxReal velStretchSaturate,
                                                NxReal maxCompressForce, NxReal maxStretchForce)
{
    m_desc.damperVelCompressSaturate = velCompressSaturate;
    m_desc.damperVelStretchSaturate = velStretchSaturate;
    m_desc.damperMaxCompressForce = maxCompressForce;
    m_desc.damperMaxStretchForce = maxStretchForce;
}

void NxSpringAndDamperEffector::getLinearDamper(NxReal& velCompressSaturate, NxReal& velStretchSaturate,
                                                NxReal& maxCompressForce, NxReal& maxStretchForce) const
{
    velCompressSaturate = m_desc.damperVelCompressSaturate;
    velStretchSaturate = m_desc.damperVelStretchSaturate;
    maxCompressForce = m_desc.damperMaxCompressForce;
    maxStretchForce = m_desc.damperMaxStretchForce;
}

void NxSpringAndDamperEffector::saveToDesc(NxSpringAndDamperEffectorDesc& desc) const
{
    // The positions in m_desc date from the last setBodies call, so they are replaced by where the
    // attachment points are now.
    desc = m_desc;
    desc.pos1 = m_body1 ? m_body1->getGlobalPose() * m_local1 : m_local1;
    desc.pos2 = m_body2 ? m_body2->getGlobalPose() * m_local2 : m_local2;
}

namespace {

// 0 at zero, 1 at (or beyond) the saturation value.
NxReal ramp(NxReal value, NxReal saturation)
{
    // Comes before the saturation test, so a zero deflection gives no force even when the
    // saturation is also zero.
    if (value <= 0)
        return 0;
    // A range of zero or less means full force at the slightest deflection, and returning here
    // avoids the division.
    if (saturation <= 0)
        return 1;
    return std::min(NxReal(1), value / saturation);
}

} // namespace

NxReal NxSpringAndDamperEffector::computeForce(NxReal distance, NxReal speed) const
{
    const NxSpringAndDamperEffectorDesc& d = m_desc;
    NxReal force = 0;
    if (distance < d.springDistRelaxed)
        force += d.springMaxCompressForce *
                 ramp(d.springDistRelaxed - distance, d.springDistRelaxed - d.springDistCompressSaturate);
    else if (distance > d.springDistRelaxed)
        force -= d.springMaxStretchForce *
                 ramp(distance - d.springDistRelaxed, d.springDistStretchSaturate - d.springDistRelaxed);
    // The damper works against the motion: speed is negative while the points approach, which adds
    // a push, and positive while they part, which adds a pull.
    if (speed < 0)
        force += d.damperMaxCompressForce * ramp(-speed, d.damperVelCompressSaturate);
    else if (speed > 0)
        force -= d.damperMaxStretchForce * ramp(speed, d.damperVelStretchSaturate);
    return force;
}

void NxSpringAndDamperEffector::apply()
{
    NxVec3 p1 = m_body1 ? m_body1->getGlobalPose() * m_local1 : m_local1;
    NxVec3 p2 = m_body2 ? m_body2->getGlobalPose() * m_local2 : m_local2;
    NxVec3 n = p2 - p1;
    // normalize returns the old length and leaves n as the unit vector from point 1 to point 2.
    NxReal distance = n.normalize();
    // Points that coincide give no direction to act along, so this call applies no force.
    if (distance <= 0)
        return;
    NxVec3 v1 = m_body1 ? m_body1->getPointVelocity(p1) : NxVec3();
    NxVec3 v2 = m_body2 ? m_body2->getPointVelocity(p2) : NxVec3();
    // The dot product keeps the part of the relative velocity that lies along n, positive when the
    // points move apart; sideways motion is not damped.
    NxReal force = computeForce(distance, (v2 - v1).dot(n));
    if (force == 0)
        return;
    // Both bodies get the same size of force with opposite signs, at their own attachment points,
    // so an off-centre point also turns its body. A null side receives nothing.
    if (m_body1)
        m_body1->addForceAtPos(n * -force, p1, NX_FORCE, false);
    if (m_body2)
        m_body2->addForceAtPos(n * force, p2, NX_FORCE, false);
}
