// Actors: shapes, poses, mass and body state, on one Bullet rigid body whose
// compound shape holds the solid shapes (triggers stay out of it).
#include <cmath>

#include "platform/physics/NxBackend.h"
#include "platform/physics/NxLimits.h"
#include "platform/physics/NxScene.h"

namespace {

// These three stand in when the actor's own value is negative, which means unset.
constexpr NxReal kDefaultSleepLinear = 0.15f;
constexpr NxReal kDefaultSleepAngular = 0.14f;
constexpr NxReal kDefaultMaxAngular = 7.0f;
// Bullet puts a body to sleep once it has been slow for this long.
constexpr NxReal kBulletDeactivationTime = 2.0f;

// The type tag alone picks the cast, so getType() must match the descriptor's real class. An
// unknown type gives null, on which the constructor stops.
std::unique_ptr<NxShape> makeShape(NxActor& actor, const NxShapeDesc& desc)
{
    switch (desc.getType()) {
    case NX_SHAPE_PLANE: return std::make_unique<NxPlaneShape>(actor, static_cast<const NxPlaneShapeDesc&>(desc));
    case NX_SHAPE_SPHERE: return std::make_unique<NxSphereShape>(actor, static_cast<const NxSphereShapeDesc&>(desc));
    case NX_SHAPE_BOX: return std::make_unique<NxBoxShape>(actor, static_cast<const NxBoxShapeDesc&>(desc));
    case NX_SHAPE_CAPSULE: return std::make_unique<NxCapsuleShape>(actor, static_cast<const NxCapsuleShapeDesc&>(desc));
    case NX_SHAPE_CONVEX: return std::make_unique<NxConvexShape>(actor, static_cast<const NxConvexShapeDesc&>(desc));
    case NX_SHAPE_MESH:
        return std::make_unique<NxTriangleMeshShape>(actor, static_cast<const NxTriangleMeshShapeDesc&>(desc));
    default: return nullptr;
    }
}

// Gives a factor per axis, 0 for frozen and 1 for free: with only the y flag set the result is (1,
// 0, 1). Bullet multiplies velocities and forces by it.
NxVec3 frozenMask(NxU32 flags, NxU32 x, NxU32 y, NxU32 z)
{
    return NxVec3(flags & x ? 0.0f : 1.0f, flags & y ? 0.0f : 1.0f, flags & z ? 0.0f : 1.0f);
}

} // namespace

// Builds the shapes first, because the mass may have to come from them, then the Bullet body, and
// puts it into the world through shapesChanged. The early returns leave before m_valid is set and
// before a body exists, so the pose and motion calls must not be used on such an actor.
NxActor::NxActor(NxScene& scene, NxU32 serial, const NxActorDesc& desc)
    : m_scene(&scene), m_serial(serial), m_backend(std::make_unique<NxActorBackend>())
{
    userData = desc.userData;
    setName(desc.name);
    m_group = desc.group;
    m_actorFlags = desc.flags;
    m_density = desc.density;
    m_dynamic = desc.body != nullptr;
    for (const NxShapeDesc* sd : desc.shapes) {
        std::unique_ptr<NxShape> shape = makeShape(*this, *sd);
        if (!shape)
            return;
        // The shape's position in m_shapes, taken before it is appended.
        shape->backend().index = NxU32(m_shapes.size());
        m_shapePtrs.push_back(shape.get());
        m_shapes.push_back(std::move(shape));
    }

    NxActorBackend& b = *m_backend;
    if (m_dynamic) {
        const NxBodyDesc& body = *desc.body;
        m_bodyFlags = body.flags;
        m_linearDamping = body.linearDamping;
        m_angularDamping = body.angularDamping;
        m_maxAngularVelocity = body.maxAngularVelocity;
        m_sleepLinearVelocity = body.sleepLinearVelocity;
        m_sleepAngularVelocity = body.sleepAngularVelocity;
        m_solverIterations = body.solverIterationCount;
        // A mass given together with an inertia is used as it stands. Otherwise both come from the
        // shapes, with body.mass as the wanted total when it is above zero and the density
        // deciding when it is not.
        if (body.mass > 0 && !body.massSpaceInertia.isZero()) {
            m_mass = body.mass;
            m_massLocalPose = body.massLocalPose;
            m_inertia = body.massSpaceInertia;
        } else if (!computeMassFromShapes(desc.density, body.mass, m_mass, m_massLocalPose, m_inertia)) {
            return;
        }
    }

    // The only child of the compound when the actor has no solid shape; see shapesChanged.
    b.placeholder = std::make_unique<btSphereShape>(btScalar(0.001));
    b.compound = std::make_unique<btCompoundShape>(true, int(m_shapes.size()));
    btRigidBody::btRigidBodyConstructionInfo info(m_dynamic ? m_mass : 0, nullptr, b.compound.get(), toBt(m_inertia));
    // Bullet places a body by its centre of mass, so the body frame is the actor pose times the
    // mass frame.
    info.m_startWorldTransform = toBt(desc.globalPose * m_massLocalPose);
    info.m_friction = 0.5f;
    info.m_restitution = 0;
    b.body = std::make_unique<btRigidBody>(info);
    // Remembers the exact pose together with the body frame made from it, so getGlobalPose can
    // give it back without rounding.
    b.hasSetPose = true;
    b.setPose = desc.globalPose;
    b.setPoseFrame = info.m_startWorldTransform;
    b.body->setUserPointer(this);
    // Asks Bullet to call the contact-added callback for this body, where friction and restitution
    // can be set per contact.
    b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    if (m_dynamic) {
        b.body->setLinearVelocity(toBt(desc.body->linearVelocity));
        b.body->setAngularVelocity(toBt(desc.body->angularVelocity));
        b.body->setDamping(m_linearDamping, m_angularDamping);
        setSleepLinearVelocity(m_sleepLinearVelocity);
        setSleepAngularVelocity(m_sleepAngularVelocity);
    }
    // Has to be set first, since shapesChanged does nothing on an actor that is not valid.
    m_valid = true;
    shapesChanged(); // builds the compound and adds the body to the world
    if (m_dynamic) {
        applyBodyFlags();
        // Comes last because applyBodyFlags may change the activation state too.
        wakeUp(desc.body->wakeUpCounter);
    }
}

NxActor::~NxActor()
{
    // The body leaves the world before it is freed, and it is freed before the shapes whose
    // collision shapes its compound points to. An actor whose construction stopped early has no
    // body, hence the test.
    NxActorBackend& b = *m_backend;
    if (b.inWorld && b.body)
        m_scene->backend().world->removeRigidBody(b.body.get());
    b.inWorld = false;
    b.body.reset();
    m_shapes.clear();
}

void NxActor::setName(const char* name)
{
    // Keeps a null name apart from an empty one, which m_name alone cannot do.
    m_hasName = name != nullptr;
    m_name = name ? name : "";
}

// Takes a short way when the shape is still a child of the compound: its bounds are refreshed in
// place and the body stays in the world. If the collision object was replaced, or the shape is not
// in the compound, no child matches and everything is rebuilt.
void NxActor::shapeResized(NxShape& shape)
{
    NxActorBackend& b = *m_backend;
    if (m_valid && b.compound && shape.backend().inCompound) {
        btCompoundShape& compound = *b.compound;
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            if (compound.getChildShape(i) != shape.backend().shape.get())
                continue;
            // The transform stays the same; the call is made so that the compound recomputes the
            // child's bounds and its own.
            compound.updateChildTransform(i, compound.getChildTransform(i), true);
            if (b.inWorld)
                m_scene->backend().world->updateSingleAabb(b.body.get());
            return;
        }
    }
    shapesChanged();
}

// Rebuilds the compound from the current shapes, their flags and the mass frame, with the body out
// of the world meanwhile. It must run after a change to any of these, or Bullet keeps colliding
// with the old layout.
void NxActor::shapesChanged()
{
    if (!m_valid)
        return;
    NxActorBackend& b = *m_backend;
    btDiscreteDynamicsWorld& world = *m_scene->backend().world;
    if (b.inWorld)
        world.removeRigidBody(b.body.get());
    b.inWorld = false;

    auto compound = std::make_unique<btCompoundShape>(true, int(m_shapes.size()));
    // Shape poses are relative to the actor, compound children to the mass frame. With the centre
    // of mass at (0, 1, 0) and no rotation, a shape at (0, 3, 0) becomes a child at (0, 2, 0).
    NxMat34 toBody = m_massLocalPose.getInverseRT();
    b.solidGroups = 0;
    for (auto& shape : m_shapes) {
        NxShapeBackend& sb = shape->backend();
        sb.inCompound = !shape->isTrigger() && !(shape->getFlags() & NX_SF_DISABLE_COLLISION);
        if (!sb.inCompound)
            continue;
        compound->addChildShape(toBt(toBody * shape->getLocalPose()), sb.shape.get());
        // One bit per collision group in use, so group 3 adds 8; a group number has to stay below
        // 32.
        b.solidGroups |= 1u << shape->getGroup();
    }
    // With only triggers or disabled shapes the body still gets a child with proper bounds.
    // solidGroups stays 0, which tells this case apart.
    if (compound->getNumChildShapes() == 0)
        compound->addChildShape(btTransform::getIdentity(), b.placeholder.get());
    // The body has to point to the new compound before the next line frees the old one.
    b.body->setCollisionShape(compound.get());
    b.compound = std::move(compound);
    // Without response the actor still meets others and reports it, but nothing is pushed.
    int flags = b.body->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (m_actorFlags & NX_AF_DISABLE_RESPONSE)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.body->setCollisionFlags(flags);

    world.addRigidBody(b.body.get());
    b.inWorld = true;
    // Follows the add because Bullet may give a body the world's gravity when it is added, and the
    // actor's own choice has to win.
    if (m_dynamic)
        applyBodyFlags();
}

// --- descriptors -------------------------------------------------------------

void NxActor::saveToDesc(NxActorDesc& desc) const
{
    // Shapes and body are not written here; the state of the body comes from saveBodyToDesc.
    desc.globalPose = getGlobalPose();
    desc.density = m_density;
    desc.flags = m_actorFlags;
    desc.group = m_group;
    desc.userData = userData;
    desc.name = getName();
}

bool NxActor::saveBodyToDesc(NxBodyDesc& desc) const
{
    // A static actor has no body state, and the descriptor is left untouched.
    if (!m_dynamic)
        return false;
    desc.massLocalPose = m_massLocalPose;
    desc.massSpaceInertia = m_inertia;
    desc.mass = m_mass;
    desc.linearVelocity = getLinearVelocity();
    desc.angularVelocity = getAngularVelocity();
    // The time left before sleep, in the form the constructor passes to wakeUp.
    desc.wakeUpCounter = wakeCounter();
    desc.linearDamping = m_linearDamping;
    desc.angularDamping = m_angularDamping;
    desc.maxAngularVelocity = m_maxAngularVelocity;
    desc.flags = m_bodyFlags;
    desc.sleepLinearVelocity = m_sleepLinearVelocity;
    desc.sleepAngularVelocity = m_sleepAngularVelocity;
    desc.solverIterationCount = m_solverIterations;
    return true;
}

// --- poses -----------------------------------------------------------------

NxMat34 NxActor::getGlobalPose() const
{
    const NxActorBackend& b = *m_backend;
    // Until the simulation moves the body, the pose last set comes back bit for bit. Once the
    // frame differs, the pose is worked out by taking the mass frame off again.
    if (b.hasSetPose && b.body->getWorldTransform() == b.setPoseFrame)
        return b.setPose;
    return toNx(b.body->getWorldTransform()) * m_massLocalPose.getInverseRT();
}

NxQuat NxActor::getGlobalOrientationQuat() const
{
    NxQuat q;
    getGlobalOrientation().toQuat(q);
    return q;
}

// Every pose set on the actor ends here. With teleport the interpolation frame follows, so Bullet
// sees no motion between the old and the new place; without it the old frame stays, from which
// Bullet derives a kinematic body's velocity.
void NxActor::setBodyFrame(const NxMat34& actorPose, bool teleport)
{
    btRigidBody& body = *m_backend->body;
    btTransform frame = toBt(actorPose * m_massLocalPose);
    body.setWorldTransform(frame);
    m_backend->hasSetPose = true;
    m_backend->setPose = actorPose;
    m_backend->setPoseFrame = frame;
    if (teleport)
        body.setInterpolationWorldTransform(frame);
    // A sleeping body would otherwise stay asleep in its new place, perhaps in mid-air.
    if (isSimulated())
        body.activate(true);
}

void NxActor::setGlobalPose(const NxMat34& pose)
{
    // A move still pending would otherwise outlive the teleport and pull the actor back to its old
    // target.
    m_backend->hasMove = false;
    setBodyFrame(pose, true);
}

void NxActor::setGlobalPosition(const NxVec3& position)
{
    NxMat34 pose = getGlobalPose();
    pose.t = position;
    setGlobalPose(pose);
}

void NxActor::setGlobalOrientation(const NxMat33& orientation)
{
    NxMat34 pose = getGlobalPose();
    pose.M = orientation;
    setGlobalPose(pose);
}

void NxActor::setGlobalOrientationQuat(const NxQuat& orientation)
{
    setGlobalOrientation(NxMat33(orientation));
}

void NxActor::moveGlobalPose(const NxMat34& pose)
{
    // Only a kinematic actor can have a pending target; any other is placed at once. The target is
    // just stored here, and the body does not move in this call.
    if (!isKinematic()) {
        setGlobalPose(pose);
        return;
    }
    m_backend->hasMove = true;
    m_backend->moveTarget = pose;
}

void NxActor::moveGlobalPosition(const NxVec3& position)
{
    // Builds on a pending target, so moving the position and then the orientation before it is
    // carried out keeps both. Starting from the current pose would lose the first.
    NxMat34 pose = m_backend->hasMove ? m_backend->moveTarget : getGlobalPose();
    pose.t = position;
    moveGlobalPose(pose);
}

void NxActor::moveGlobalOrientation(const NxMat33& orientation)
{
    NxMat34 pose = m_backend->hasMove ? m_backend->moveTarget : getGlobalPose();
    pose.M = orientation;
    moveGlobalPose(pose);
}

void NxActor::moveGlobalOrientationQuat(const NxQuat& orientation)
{
    moveGlobalOrientation(NxMat33(orientation));
}

// --- flags -----------------------------------------------------------------

void NxActor::raiseActorFlag(NxActorFlag flag)
{
    NxU32 old = m_actorFlags;
    m_actorFlags |= flag;
    // The rebuild is where NX_AF_DISABLE_RESPONSE takes effect. It takes the body out of the world
    // and back, so it is skipped when the flag was already set.
    if (old != m_actorFlags)
        shapesChanged();
}

void NxActor::clearActorFlag(NxActorFlag flag)
{
    NxU32 old = m_actorFlags;
    m_actorFlags &= ~NxU32(flag);
    if (old != m_actorFlags)
        shapesChanged();
}

void NxActor::raiseBodyFlag(NxBodyFlag flag)
{
    if (!m_dynamic)
        return;
    // Switching between kinematic and simulated goes through the full rebuild, which re-adds the
    // body; the other flags can be applied to the body where it is.
    bool wasKinematic = isKinematic();
    m_bodyFlags |= flag;
    if (wasKinematic != isKinematic())
        shapesChanged();
    else
        applyBodyFlags();
}

void NxActor::clearBodyFlag(NxBodyFlag flag)
{
    if (!m_dynamic)
        return;
    bool wasKinematic = isKinematic();
    m_bodyFlags &= ~NxU32(flag);
    if (wasKinematic != isKinematic()) {
        // A pending target has no meaning for a simulated body and must not come back if the actor
        // turns kinematic again.
        m_backend->hasMove = false;
        shapesChanged();
    } else {
        applyBodyFlags();
    }
}

// Brings the Bullet body in line with m_bodyFlags. It can be run again at any time, as it sets
// each property from the flags and not from its previous value.
void NxActor::applyBodyFlags()
{
    btRigidBody& body = *m_backend->body;
    if (m_bodyFlags & NX_BF_DISABLE_GRAVITY) {
        // The flag keeps the world from writing its gravity into the body; the zero clears what
        // was written before.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    } else {
        NxVec3 g;
        m_scene->getGravity(g);
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(toBt(g));
    }
    body.setLinearFactor(toBt(frozenMask(m_bodyFlags, NX_BF_FROZEN_POS_X, NX_BF_FROZEN_POS_Y, NX_BF_FROZEN_POS_Z)));
    body.setAngularFactor(toBt(frozenMask(m_bodyFlags, NX_BF_FROZEN_ROT_X, NX_BF_FROZEN_ROT_Y, NX_BF_FROZEN_ROT_Z)));
    int flags = body.getCollisionFlags();
    if (isKinematic()) {
        // Zero mass makes Bullet mark the body static, so the collision flags are written after
        // it, with the static bit off and the kinematic one on. The actor's real mass stays in
        // m_mass.
        body.setMassProps(0, btVector3(0, 0, 0));
        flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        // The solver does not move a kinematic body, but it must stay awake to act on what touches
        // it.
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        applyMassProperties();
        // Undoes the state left from being kinematic, or the body could never fall asleep.
        if (body.getActivationState() == DISABLE_DEACTIVATION)
            body.forceActivationState(ACTIVE_TAG);
    }
    // Frozen axes keep no speed.
    body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
}

void NxActor::applyMassProperties()
{
    // A kinematic body keeps zero mass in Bullet, so changes wait in the members until
    // applyBodyFlags makes it simulated again.
    if (!isSimulated())
        return;
    btRigidBody& body = *m_backend->body;
    body.setMassProps(m_mass, toBt(m_inertia));
    // setMassProps changes only the local inertia; the world-space one, which addTorque reads,
    // needs this refresh.
    body.updateInertiaTensor();
}

// --- mass ------------------------------------------------------------------

bool NxActor::computeMassFromShapes(NxReal density, NxReal totalMass, NxReal& mass, NxMat34& massPose,
                                    NxVec3& inertia) const
{
    // Sums the shapes' masses and weighted centres, then brings each inertia to the common centre
    // and turns the result to its principal axes. The outputs are written only after the last
    // check, so on false the caller's values are unchanged.
    NxReal sum = 0;
    NxVec3 centre;
    struct Part {
        NxReal mass;
        NxVec3 centre;
        NxMat33 inertia;
    };
    std::vector<Part> parts;
    for (const auto& shape : m_shapes) {
        Part p;
        // Without a density, 1 gives the shapes their proportions, and the wanted total then sets
        // the real scale.
        NxReal d = density > 0 ? density : 1;
        if (!NxShapeMassProperties(*shape, d, p.mass, p.centre, p.inertia))
            continue;
        parts.push_back(p);
        sum += p.mass;
        centre += p.centre * p.mass;
    }
    if (!(sum > 0))
        return false;
    centre = centre / sum;
    NxMat33 total;
    total.zero();
    for (const Part& p : parts) {
        // Parallel-axis rule: a part of mass 2 lying 3 away from the centre along y adds 2 * 9 =
        // 18 to the xx and zz entries and 2 * (9 - 9) = 0 to yy.
        NxVec3 d = p.centre - centre;
        NxReal dd = d.magnitudeSquared();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                total.m[r][c] += p.inertia.m[r][c] + p.mass * ((r == c ? dd : 0) - d[r] * d[c]);
    }
    // A wanted total wins over the density: shapes summing to 4 with a total of 10 give 2.5. With
    // neither, the scale is 0 and the call fails.
    NxReal scale = totalMass > 0 ? totalMass / sum : (density > 0 ? 1 : 0);
    if (!(scale > 0))
        return false;
    // A density too large for the volume gives no usable mass.
    if (!std::isfinite(sum * scale))
        return false;
    // Checked apart from the mass, because the squared distances can overflow the inertia while
    // the mass is still finite.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(total.m[r][c] * scale))
                return false;
    mass = sum * scale;
    // Principal axes of the inertia tensor become the mass frame.
    btMatrix3x3 tensor = toBt(total);
    btMatrix3x3 rot;
    // Leaves the principal moments on the tensor's diagonal and the axes in rot, within a
    // tolerance of 1e-5 or after 20 steps at most.
    tensor.diagonalize(rot, btScalar(1e-5), 20);
    massPose.M = toNx(rot);
    massPose.t = centre;
    // Inertia grows in step with mass, so the same scale fits both.
    inertia = NxVec3(tensor[0][0], tensor[1][1], tensor[2][2]) * scale;
    return true;
}

bool NxActor::updateMassFromShapes(NxReal density, NxReal totalMass)
{
    if (!m_dynamic)
        return false;
    NxReal mass;
    NxMat34 pose;
    NxVec3 inertia;
    if (!computeMassFromShapes(density, totalMass, mass, pose, inertia))
        return false;
    // Read before m_massLocalPose changes, since getGlobalPose may depend on it. The actor then
    // stays in place and only the body frame inside it moves.
    NxMat34 actorPose = getGlobalPose();
    m_mass = mass;
    m_inertia = inertia;
    m_massLocalPose = pose;
    setBodyFrame(actorPose, true);
    // The children's poses are relative to the mass frame, which has just moved. The scene is told
    // last, when body and compound agree again.
    shapesChanged();
    m_scene->actorFrameChanged(*this);
    return true;
}

void NxActor::setMass(NxReal mass)
{
    // Written this way round so that NaN is refused along with zero and negative values.
    if (!m_dynamic || !(mass > 0))
        return;
    // Keeps the distribution of mass: going from 2 to 6 triples the inertia. A mass of zero has no
    // ratio to scale by.
    if (m_mass > 0)
        m_inertia *= mass / m_mass;
    m_mass = mass;
    applyMassProperties();
}

void NxActor::setMassSpaceInertiaTensor(const NxVec3& inertia)
{
    if (!m_dynamic)
        return;
    // The three moments are about the axes of the mass frame, not those of the actor.
    m_inertia = inertia;
    applyMassProperties();
}

NxMat33 NxActor::getGlobalInertiaTensor() const
{
    NxMat33 rot = getCMassGlobalOrientation();
    NxMat33 d;
    d.diagonal(m_inertia);
    // m_inertia is diagonal in the mass frame; rotating it on both sides gives the world-space
    // tensor.
    return rot * d * rot.getTransposed();
}

void NxActor::setCMassOffsetLocalPose(const NxMat34& pose)
{
    if (!m_dynamic)
        return;
    // The same order as in updateMassFromShapes: pose first, then the new mass frame. Mass and
    // inertia values are kept.
    NxMat34 actorPose = getGlobalPose();
    m_massLocalPose = pose;
    setBodyFrame(actorPose, true);
    shapesChanged();
    m_scene->actorFrameChanged(*this);
}

void NxActor::setCMassOffsetLocalPosition(const NxVec3& position)
{
    NxMat34 pose = m_massLocalPose;
    pose.t = position;
    setCMassOffsetLocalPose(pose);
}

void NxActor::setCMassOffsetLocalOrientation(const NxMat33& orientation)
{
    NxMat34 pose = m_massLocalPose;
    pose.M = orientation;
    setCMassOffsetLocalPose(pose);
}

void NxActor::setCMassOffsetGlobalPose(const NxMat34& pose)
{
    // Turns the world pose into one relative to the actor, which itself does not move.
    setCMassOffsetLocalPose(getGlobalPose().getInverseRT() * pose);
}

void NxActor::setCMassOffsetGlobalPosition(const NxVec3& position)
{
    setCMassOffsetLocalPosition(getGlobalPose().multiplyByInverseRT(position));
}

void NxActor::setCMassGlobalPose(const NxMat34& pose)
{
    // Moves the actor so that its mass frame lands on the given pose; the offset between the two
    // stays as it is.
    setGlobalPose(pose * m_massLocalPose.getInverseRT());
}

void NxActor::setCMassGlobalPosition(const NxVec3& position)
{
    NxMat34 pose = getCMassGlobalPose();
    pose.t = position;
    setCMassGlobalPose(pose);
}

void NxActor::setCMassGlobalOrientation(const NxMat33& orientation)
{
    NxMat34 pose = getCMassGlobalPose();
    pose.M = orientation;
    setCMassGlobalPose(pose);
}

NxMat34 NxActor::getCMassGlobalPose() const
{
    // The Bullet body is placed by its mass frame, so its transform is the answer without
    // conversion.
    return toNx(m_backend->body->getWorldTransform());
}

// --- motion ----------------------------------------------------------------

void NxActor::setLinearDamping(NxReal damping)
{
    m_linearDamping = damping;
    // Bullet takes both dampings in one call, so each setter passes the other's stored value
    // along.
    if (m_dynamic)
        m_backend->body->setDamping(m_linearDamping, m_angularDamping);
}

void NxActor::setAngularDamping(NxReal damping)
{
    m_angularDamping = damping;
    if (m_dynamic)
        m_backend->body->setDamping(m_linearDamping, m_angularDamping);
}

void NxActor::setLinearVelocity(const NxVec3& velocity)
{
    if (!isSimulated())
        return;
    btRigidBody& body = *m_backend->body;
    // The factor drops the part along frozen axes, which the solver would otherwise carry on with.
    body.setLinearVelocity(toBt(velocity) * body.getLinearFactor());
    body.activate(true);
}

void NxActor::setAngularVelocity(const NxVec3& velocity)
{
    if (!isSimulated())
        return;
    btRigidBody& body = *m_backend->body;
    body.setAngularVelocity(toBt(velocity) * body.getAngularFactor());
    body.activate(true);
}

NxVec3 NxActor::getLinearVelocity() const
{
    return m_dynamic ? toNx(m_backend->body->getLinearVelocity()) : NxVec3();
}

NxVec3 NxActor::getAngularVelocity() const
{
    return m_dynamic ? toNx(m_backend->body->getAngularVelocity()) : NxVec3();
}

NxVec3 NxActor::getPointVelocity(const NxVec3& worldPoint) const
{
    if (!m_dynamic)
        return NxVec3();
    // The spin adds w x r about the centre of mass: with w = (0, 0, 2) and a point 3 along x from
    // it, (0, 6, 0) is added.
    return getLinearVelocity() + getAngularVelocity().cross(worldPoint - getCMassGlobalPosition());
}

NxVec3 NxActor::getLocalPointVelocity(const NxVec3& localPoint) const
{
    return getPointVelocity(getGlobalPose() * localPoint);
}

void NxActor::addForceAtPos(const NxVec3& force, const NxVec3& worldPos, NxForceMode mode, bool wakeup)
{
    if (!isSimulated())
        return;
    btRigidBody& body = *m_backend->body;
    // Bullet wants the lever arm from the centre of mass, in world axes.
    btVector3 rel = toBt(worldPos - getCMassGlobalPosition());
    btVector3 f = toBt(force);
    NxReal maxStep;
    NxU32 maxIter;
    NxTimeStepMethod method;
    m_scene->getTiming(maxStep, maxIter, method);
    // Forces act over the coming step, impulses change the velocity at once. The velocity and
    // acceleration modes multiply by the mass: a change of 2 on a mass of 5 is an impulse of 10.
    // The smooth modes divide by the step length, so an impulse of 4 with a step of 0.02 becomes a
    // force of 200.
    switch (mode) {
    case NX_FORCE: body.applyForce(f, rel); break;
    case NX_IMPULSE: body.applyImpulse(f, rel); break;
    case NX_VELOCITY_CHANGE: body.applyImpulse(f * m_mass, rel); break;
    case NX_SMOOTH_IMPULSE: body.applyForce(f / maxStep, rel); break;
    case NX_SMOOTH_VELOCITY_CHANGE: body.applyForce(f * (m_mass / maxStep), rel); break;
    case NX_ACCELERATION: body.applyForce(f * m_mass, rel); break;
    }
    if (wakeup)
        body.activate(true);
}

void NxActor::addForceAtLocalPos(const NxVec3& force, const NxVec3& localPos, NxForceMode mode, bool wakeup)
{
    addForceAtPos(force, getGlobalPose() * localPos, mode, wakeup);
}

void NxActor::addLocalForceAtPos(const NxVec3& localForce, const NxVec3& worldPos, NxForceMode mode, bool wakeup)
{
    addForceAtPos(getGlobalOrientation() * localForce, worldPos, mode, wakeup);
}

void NxActor::addLocalForceAtLocalPos(const NxVec3& localForce, const NxVec3& localPos, NxForceMode mode, bool wakeup)
{
    NxMat34 pose = getGlobalPose();
    addForceAtPos(pose.M * localForce, pose * localPos, mode, wakeup);
}

void NxActor::addForce(const NxVec3& force, NxForceMode mode, bool wakeup)
{
    // At the centre of mass the lever arm is zero, so no spin results.
    addForceAtPos(force, getCMassGlobalPosition(), mode, wakeup);
}

void NxActor::addLocalForce(const NxVec3& localForce, NxForceMode mode, bool wakeup)
{
    addForce(getGlobalOrientation() * localForce, mode, wakeup);
}

void NxActor::addTorque(const NxVec3& torque, NxForceMode mode, bool wakeup)
{
    if (!isSimulated())
        return;
    btRigidBody& body = *m_backend->body;
    btVector3 t = toBt(torque);
    NxReal maxStep;
    NxU32 maxIter;
    NxTimeStepMethod method;
    m_scene->getTiming(maxStep, maxIter, method);
    // Bullet keeps only the inverse world inertia, so it is inverted back. The result plays the
    // part that force times mass has in addForceAtPos, and the modes follow the same scheme.
    btVector3 inertiaScaled = body.getInvInertiaTensorWorld().inverse() * t; // torque needed for an acceleration
    switch (mode) {
    case NX_FORCE: body.applyTorque(t); break;
    case NX_IMPULSE: body.applyTorqueImpulse(t); break;
    case NX_VELOCITY_CHANGE: body.applyTorqueImpulse(inertiaScaled); break;
    case NX_SMOOTH_IMPULSE: body.applyTorque(t / maxStep); break;
    case NX_SMOOTH_VELOCITY_CHANGE: body.applyTorque(inertiaScaled / maxStep); break;
    case NX_ACCELERATION: body.applyTorque(inertiaScaled); break;
    }
    if (wakeup)
        body.activate(true);
}

void NxActor::addLocalTorque(const NxVec3& localTorque, NxForceMode mode, bool wakeup)
{
    addTorque(getGlobalOrientation() * localTorque, mode, wakeup);
}

NxReal NxActor::computeKineticEnergy() const
{
    if (!isSimulated())
        return 0;
    NxVec3 v = getLinearVelocity();
    // Brings the spin into the mass frame, where the inertia is diagonal and three products are
    // enough.
    NxVec3 w = getCMassGlobalOrientation().multiplyByTranspose(getAngularVelocity());
    return 0.5f * (m_mass * v.magnitudeSquared() + m_inertia.x * w.x * w.x + m_inertia.y * w.y * w.y +
                   m_inertia.z * w.z * w.z);
}

// --- sleep -----------------------------------------------------------------

bool NxActor::isSleeping() const
{
    if (!isSimulated())
        return false;
    // A body that Bullet has merely marked as wanting to sleep still counts as awake.
    return m_backend->body->getActivationState() == ISLAND_SLEEPING;
}

void NxActor::wakeUp(NxReal wakeCounterValue)
{
    if (!isSimulated())
        return;
    btRigidBody& body = *m_backend->body;
    body.forceActivationState(ACTIVE_TAG);
    // Bullet's timer counts up to 2 while the wake counter counts down: wakeUp(0.4) sets the timer
    // to 1.6. A value above 2 starts it below zero and so keeps the body awake longer.
    body.setDeactivationTime(kBulletDeactivationTime - wakeCounterValue);
}

NxReal NxActor::wakeCounter() const
{
    if (!isSimulated() || isSleeping())
        return 0;
    // The reverse of wakeUp: a timer at 1.6 leaves 0.4. The timer can run past 2, hence the clamp
    // to zero.
    NxReal left = kBulletDeactivationTime - m_backend->body->getDeactivationTime();
    return left > 0 ? left : 0;
}

void NxActor::putToSleep()
{
    if (!isSimulated())
        return;
    btRigidBody& body = *m_backend->body;
    // Cleared so that the body does not take up its old motion when something wakes it.
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(ISLAND_SLEEPING);
}

void NxActor::setSleepLinearVelocity(NxReal threshold)
{
    // The raw value is kept, negative included, so saveBodyToDesc returns what was set; the
    // default is put in only on the way to Bullet.
    m_sleepLinearVelocity = threshold;
    if (m_dynamic)
        m_backend->body->setSleepingThresholds(threshold < 0 ? kDefaultSleepLinear : threshold,
                                                 m_sleepAngularVelocity < 0 ? kDefaultSleepAngular : m_sleepAngularVelocity);
}

void NxActor::setSleepAngularVelocity(NxReal threshold)
{
    m_sleepAngularVelocity = threshold;
    // Bullet takes both thresholds together, so the linear setter sends this one along; it must
    // already be stored by then.
    setSleepLinearVelocity(m_sleepLinearVelocity);
}

// Keeps the solver's spin within the actor's limit (the SDK's default when unset).
NxReal NxActorMaxAngularVelocity(const NxActor& actor)
{
    // Zero is a real limit and is kept; only a negative value gives way to the default of 7.
    NxReal v = actor.getMaxAngularVelocity();
    return v < 0 ? kDefaultMaxAngular : v;
}
