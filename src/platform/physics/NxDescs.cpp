// Validity rules and helpers of the plain descriptors.
#include <algorithm>
#include <cmath>

#include "platform/physics/NxActor.h"
#include "platform/physics/NxEffector.h"
#include "platform/physics/NxJointDesc.h"
#include "platform/physics/NxLimits.h"
#include "platform/physics/NxMaterial.h"
#include "platform/physics/NxMeshDesc.h"
#include "platform/physics/NxScene.h"

namespace {

// Checks descriptors before use, fills in joint frames, creates joint descriptors by type,
// combines material values and walks contact streams. The isValid methods report a bad descriptor
// by returning false and change nothing; a derived shape or joint check first runs that of its
// base. The joint helpers turn world-space anchors and axes into each actor's local space, so the
// actors must be set first. The contact iterator is a cursor of pair, patch and point: goNextPair,
// then goNextPatch, then goNextPoint, and its getters return null or neutral values while the
// cursor is not on an element.
bool finite(NxReal v) { return std::isfinite(v); }
bool finite(const NxVec3& v) { return finite(v.x) && finite(v.y) && finite(v.z); }

// Any unit vector perpendicular to v.
NxVec3 perpendicular(const NxVec3& v)
{
    // Crossing with the X axis fails when v is nearly parallel to it, so the Y axis takes over
    // from 0.9 on. For a unit v the cross product is then never shorter than about 0.43 (the root
    // of 1 - 0.81), which keeps normalize away from zero. With v = (1, 0, 0) the Y branch gives a
    // vector along Z. The caller must pass a unit vector.
    NxVec3 n = std::fabs(v.x) < 0.9f ? NxVec3(1, 0, 0).cross(v) : NxVec3(0, 1, 0).cross(v);
    n.normalize();
    return n;
}

} // namespace

bool NxShapeDesc::isValid() const
{
    // Collision groups run from 0 to 31; the derived checks add their own dimensions to these
    // common rules.
    return NxIsSanePose(localPose) && group < 32 && finite(mass) && finite(density) && finite(skinWidth);
}

bool NxPlaneShapeDesc::isValid() const
{
    // The normal need not have unit length here, it just must not be zero.
    return NxShapeDesc::isValid() && finite(normal) && NxIsSaneExtent(d) && normal.magnitudeSquared() > 0;
}

bool NxSphereShapeDesc::isValid() const
{
    return NxShapeDesc::isValid() && NxIsSaneExtent(radius) && radius > 0;
}

bool NxBoxShapeDesc::isValid() const
{
    return NxShapeDesc::isValid() && NxIsSaneExtent(dimensions) && dimensions.x > 0 && dimensions.y > 0 && dimensions.z > 0;
}

bool NxCapsuleShapeDesc::isValid() const
{
    // A height of 0 is accepted, which leaves a capsule shaped like a sphere; the radius must be
    // positive.
    return NxShapeDesc::isValid() && NxIsSaneExtent(radius) && NxIsSaneExtent(height) && radius > 0 && height >= 0;
}

bool NxConvexShapeDesc::isValid() const
{
    // A descriptor fresh from NxReadShapeImage has no mesh yet, so it fails this test until the
    // caller has set meshData.
    return NxShapeDesc::isValid() && meshData != nullptr;
}

bool NxTriangleMeshShapeDesc::isValid() const
{
    return NxShapeDesc::isValid() && meshData != nullptr;
}

bool NxBodyDesc::isValid() const
{
    // A mass of 0 passes, because NxActorDesc::isValid decides whether the shapes can supply one.
    // The >= 0 comparisons on the damping values also refuse NaN, for which every such comparison
    // is false.
    return NxIsSanePose(massLocalPose) && finite(massSpaceInertia) && finite(mass) && mass >= 0 && finite(linearVelocity) &&
           finite(angularVelocity) && massSpaceInertia.x >= 0 && massSpaceInertia.y >= 0 && massSpaceInertia.z >= 0 &&
           linearDamping >= 0 && angularDamping >= 0;
}

bool NxActorDesc::isValid() const
{
    // Density 0 is allowed at this point; it matters further down, for a body without a mass of
    // its own.
    if (!NxIsSanePose(globalPose) || !finite(density) || density < 0)
        return false;
    if (body && !body->isValid())
        return false;
    for (const NxShapeDesc* shape : shapes) {
        if (!shape || !shape->isValid())
            return false;
        // Planes and triangle meshes only stand still.
        if (body && (shape->getType() == NX_SHAPE_PLANE || shape->getType() == NX_SHAPE_MESH))
            return false;
    }
    // No body means a static actor, which needs at least one shape.
    if (!body)
        return !shapes.empty();
    // A dynamic actor needs a mass: its own, or from the shapes' volumes.
    if (body->mass > 0)
        return !shapes.empty() || !body->massSpaceInertia.isZero();
    // Reached with a body mass of 0, so the mass has to come from density times volume. Mass 0
    // with density 2 and one box is valid; the same without a shape, or with density 0, is not.
    return density > 0 && !shapes.empty();
}

bool NxJointDesc::isValid() const
{
    // One null actor is allowed and stands for the world; two would leave nothing to join.
    if (!actor[0] && !actor[1])
        return false;
    if (actor[0] == actor[1])
        return false;
    for (int i = 0; i < 2; ++i) {
        // An actor that is not dynamic needs a dynamic partner. With the world on the other side,
        // the one actor must itself be dynamic.
        if (actor[i] && !actor[i]->isDynamic() && (!actor[1 - i] || !actor[1 - i]->isDynamic()))
            return false;
        if (!finite(localAnchor[i]) || !finite(localAxis[i]) || !finite(localNormal[i]))
            return false;
        // Compares squared lengths, so the limit corresponds to a length of 1e-6. Shorter vectors
        // give no usable direction.
        if (localAxis[i].magnitudeSquared() < 1e-12f || localNormal[i].magnitudeSquared() < 1e-12f)
            return false;
    }
    if (actor[0] && actor[1] && !actor[0]->isDynamic() && !actor[1]->isDynamic())
        return false;
    // Zero is refused; a joint meant not to break carries a very large limit instead.
    return maxForce > 0 && maxTorque > 0;
}

bool NxDistanceJointDesc::isValid() const
{
    // The two distances have to be in order just when both limits are enabled. A minimum of 3 with
    // a maximum of 2 passes if one of the flags is off.
    return NxJointDesc::isValid() && minDistance >= 0 && maxDistance >= 0 &&
           (!(flags & NX_DJF_MAX_DISTANCE_ENABLED) || !(flags & NX_DJF_MIN_DISTANCE_ENABLED) || minDistance <= maxDistance);
}

bool NxPulleyJointDesc::isValid() const
{
    // The base check accepts the world as one side, but a pulley needs two real actors.
    return NxJointDesc::isValid() && distance >= 0 && ratio > 0 && actor[0] && actor[1];
}

void NxJointDesc::setGlobalAnchor(const NxVec3& worldAnchor)
{
    // Uses the poses at the time of the call, so a later move of an actor is not followed. For an
    // unrotated actor at (1, 0, 0), the world anchor (3, 0, 0) becomes (2, 0, 0); for the world
    // side it is stored unchanged.
    for (int i = 0; i < 2; ++i)
        localAnchor[i] = actor[i] ? actor[i]->getGlobalPose().multiplyByInverseRT(worldAnchor) : worldAnchor;
}

void NxJointDesc::setGlobalAxis(const NxVec3& worldAxis)
{
    NxVec3 axis = worldAxis;
    // A zero axis has no direction, so the call returns and the previous axes and normals stay.
    if (axis.normalize() == 0)
        return;
    // Both sides start from the same world normal, so the two joint frames coincide in the current
    // pose.
    NxVec3 normal = perpendicular(axis);
    for (int i = 0; i < 2; ++i) {
        if (actor[i]) {
            // The transpose of a rotation is its inverse, so this takes a world direction into the
            // actor's space. Directions ignore the position, unlike the anchor.
            NxMat33 rot = actor[i]->getGlobalOrientation();
            localAxis[i] = rot.multiplyByTranspose(axis);
            localNormal[i] = rot.multiplyByTranspose(normal);
        } else {
            localAxis[i] = axis;
            localNormal[i] = normal;
        }
    }
}

void NxJointDesc_SetGlobalAnchor(NxJointDesc& desc, const NxVec3& worldAnchor)
{
    desc.setGlobalAnchor(worldAnchor);
}

void NxJointDesc_SetGlobalAxis(NxJointDesc& desc, const NxVec3& worldAxis)
{
    desc.setGlobalAxis(worldAxis);
}

// The caller owns the new object and must handle null for an unknown type.
NxJointDesc* NxCreateJointDesc(NxU32 type)
{
    switch (type) {
    case NX_JOINT_PRISMATIC: return new NxPrismaticJointDesc;
    case NX_JOINT_REVOLUTE: return new NxRevoluteJointDesc;
    case NX_JOINT_CYLINDRICAL: return new NxCylindricalJointDesc;
    case NX_JOINT_SPHERICAL: return new NxSphericalJointDesc;
    case NX_JOINT_POINT_ON_LINE: return new NxPointOnLineJointDesc;
    case NX_JOINT_POINT_IN_PLANE: return new NxPointInPlaneJointDesc;
    case NX_JOINT_DISTANCE: return new NxDistanceJointDesc;
    case NX_JOINT_PULLEY: return new NxPulleyJointDesc;
    case NX_JOINT_FIXED: return new NxFixedJointDesc;
    case NX_JOINT_D6: return new NxD6JointDesc;
    default: return nullptr;
    }
}

bool NxMaterialDesc::isValid() const
{
    // Restitution is limited to 0 to 1, while friction has no upper bound here.
    return finite(dynamicFriction) && finite(staticFriction) && finite(restitution) && dynamicFriction >= 0 &&
           staticFriction >= 0 && restitution >= 0 && restitution <= 1 && frictionCombineMode <= NX_CM_MAX &&
           restitutionCombineMode <= NX_CM_MAX;
}

NxReal NxCombineMaterialValues(NxReal a, NxCombineMode modeA, NxReal b, NxCombineMode modeB)
{
    // When the two materials disagree, the mode with the higher enum value wins, so reordering
    // NxCombineMode would change the results. For 0.2 and 0.6, multiply gives 0.12 and average
    // 0.4. Swapping the two materials makes no difference.
    switch (std::max(modeA, modeB)) {
    case NX_CM_MIN: return std::min(a, b);
    case NX_CM_MULTIPLY: return a * b;
    case NX_CM_MAX: return std::max(a, b);
    case NX_CM_AVERAGE:
    default: return (a + b) * 0.5f;
    }
}

bool NxSpringAndDamperEffectorDesc::isValid() const
{
    return finite(pos1) && finite(pos2);
}

bool NxSceneDesc::isValid() const
{
    return finite(gravity) && maxTimestep > 0 && maxIter > 0;
}

bool NxConvexMeshDesc::isValid() const
{
    // A point is three 32-bit floats, hence a stride of at least 12 bytes; a larger stride allows
    // other data between the points.
    if (numVertices < 3 || !points || pointStrideBytes < 12)
        return false;
    // Triangles matter just when the hull is supplied rather than computed, and a triangle count
    // of 0 is accepted even then.
    if (!(flags & NX_CF_COMPUTE_CONVEX) && numTriangles > 0 && (!triangles || triangleStrideBytes < 6))
        return false;
    return true;
}

bool NxTriangleMeshDesc::isValid() const
{
    // Three indices take 6 bytes at 16 bits each and 12 bytes at 32 bits.
    return numVertices >= 3 && numTriangles >= 1 && points && triangles && pointStrideBytes >= 12 &&
           triangleStrideBytes >= ((flags & NX_MF_16_BIT_INDICES) ? 6u : 12u);
}

// --- contact streams -------------------------------------------------------

const NxContactShapePair* NxContactStreamIterator::pair() const
{
    // A negative m_pair is the position before the first pair. The other getters go through here,
    // so a missing stream is handled in one place.
    if (!m_stream || m_pair < 0 || m_pair >= int(m_stream->pairs.size()))
        return nullptr;
    return &m_stream->pairs[m_pair];
}

const NxContactPoint* NxContactStreamIterator::point() const
{
    const NxContactShapePair* p = pair();
    // A pair has a single patch, numbered 0. Until goNextPatch has entered it, the pair shows no
    // points.
    if (!p || m_patch != 0 || m_point < 0 || m_point >= int(p->points.size()))
        return nullptr;
    return &p->points[m_point];
}

bool NxContactStreamIterator::goNextPair()
{
    // At the end the cursor stays on the last pair, so the getters still answer for it after
    // false.
    if (!m_stream || m_pair + 1 >= int(m_stream->pairs.size()))
        return false;
    ++m_pair;
    // Both inner positions go back to before the first element; a stale m_point would skip points
    // of the new pair.
    m_patch = -1;
    m_point = -1;
    return true;
}

NxShape* NxContactStreamIterator::getShape(NxU32 index) const
{
    const NxContactShapePair* p = pair();
    return p && index < 2 ? p->shapes[index] : nullptr;
}

NxU32 NxContactStreamIterator::getNumPatchesRemaining() const
{
    return pair() && m_patch < 0 ? 1 : 0;
}

bool NxContactStreamIterator::goNextPatch()
{
    if (!pair() || m_patch >= 0)
        return false;
    m_patch = 0;
    m_point = -1;
    return true;
}

const NxVec3& NxContactStreamIterator::getPatchNormal() const
{
    // Static because a reference is returned, which must stay valid after the call.
    static const NxVec3 none;
    const NxContactShapePair* p = pair();
    return p ? p->normal : none;
}

NxU32 NxContactStreamIterator::getNumPoints() const
{
    const NxContactShapePair* p = pair();
    return p && m_patch == 0 ? NxU32(p->points.size()) : 0;
}

NxU32 NxContactStreamIterator::getNumPointsRemaining() const
{
    NxU32 n = getNumPoints();
    // m_point is the index of the current point, so m_point + 1 points are used up. With 4 points,
    // -1 leaves 4, 1 leaves 2 and 3 leaves 0. The comparison prevents the unsigned subtraction
    // from wrapping.
    return n > NxU32(m_point + 1) ? n - NxU32(m_point + 1) : 0;
}

bool NxContactStreamIterator::goNextPoint()
{
    if (getNumPointsRemaining() == 0)
        return false;
    ++m_point;
    return true;
}

const NxVec3& NxContactStreamIterator::getPoint() const
{
    static const NxVec3 none;
    const NxContactPoint* p = point();
    return p ? p->point : none;
}

NxReal NxContactStreamIterator::getSeparation() const
{
    // The 0 for a missing point looks the same as a real separation of 0, so advance with
    // goNextPoint first.
    const NxContactPoint* p = point();
    return p ? p->separation : 0;
}

NxReal NxContactStreamIterator::getPointNormalForce() const
{
    const NxContactPoint* p = point();
    return p ? p->normalForce : 0;
}
