// Swept tests for fast bodies, so that nothing passes through a thin shape
// between two sub-steps.
//
// A dynamic body is fast in a sub-step when it would move further than half
// the thickness of its thinnest shape. Before the sub-step its transform is
// kept; after it, each of its solid shapes is swept from the kept transform to
// the new one against the solid shapes of the scene it may meet by the group
// table, the actor flags and the pair flags. When a sweep is stopped on the
// way, the body is put back where the first such stop happened (a hair into the
// touch), still moving:
// the next sub-step finds the contact there and the solver answers it as
// usual (restitution, friction, reports). Its trigger shapes are swept the
// same way, and every solid shape they cross on the way counts as overlapped
// in that sub-step, so a fast trigger still reports enter and leave.
#include <algorithm>
#include <cmath>

#include "platform/physics/NxBackend.h"
#include "platform/physics/NxPhysicsSDK.h"

namespace {

// A body is swept when its step is longer than this share of its thinnest shape.
constexpr btScalar kFastShare = 0.5f;
// How far past the first touch a stopped body is put, so that the next
// sub-step surely finds the contact (a sweep stops short of touching by up
// to the shapes' margins, beyond the contact threshold).
constexpr btScalar kStopDepth = 0.02f;
// Hits whose normal is at most this close to square with the motion are
// grazing (a ball rolling along a wall), not stops.
constexpr btScalar kGrazingCosine = 0.02f;

// Half the thinnest extent of a shape in its own frame.
btScalar halfThickness(const btCollisionShape& shape)
{
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 half = (hi - lo) * 0.5f;
    return std::min(half.x(), std::min(half.y(), half.z()));
}

// The shape's transform relative to its body (the body frame sits at the centre of mass).
btTransform shapeInBody(const NxShape& shape)
{
    return toBt(shape.getActor().getCMassLocalPose().getInverseRT() * shape.getLocalPose());
}

// The layer's shape behind one hit of a sweep against a body's compound.
NxShape* hitShape(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info)
{
    const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
    if (compound->getNumChildShapes() == 1)
        return shapeOf(compound->getChildShape(0));
    if (info && info->m_shapePart == -1 && info->m_triangleIndex >= 0 &&
        info->m_triangleIndex < compound->getNumChildShapes())
        return shapeOf(compound->getChildShape(info->m_triangleIndex));
    return nullptr;
}

bool actorsMayMeet(const NxScene& scene, const NxActor& self, const NxActor& other)
{
    if (&self == &other)
        return false;
    if (!self.isDynamic() && !other.isDynamic())
        return false;
    if (self.readActorFlag(NX_AF_DISABLE_COLLISION) || other.readActorFlag(NX_AF_DISABLE_COLLISION))
        return false;
    return (scene.pairFlags(self, other) & NX_IGNORE_PAIR) == 0;
}

// The first stop on its way of one solid shape, or of twins of it: shapes of
// one actor with the same geometry at the same place (a ball's two spheres)
// sweep once, and a hit counts when any twin may meet what was hit.
class SolidSweep : public btCollisionWorld::ConvexResultCallback {
public:
    SolidSweep(const NxScene& scene, const std::vector<const NxShape*>& twins, const btVector3& motion)
        : m_scene(scene), m_twins(twins), m_motion(motion)
    {
        const NxPhysicsSDK& sdk = scene.getPhysicsSDK();
        for (const NxShape* twin : twins)
            m_mask |= sdk.getGroupCollisionMask(twin->getGroup());
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const NxActor* other = actorOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!other || !actorsMayMeet(m_scene, m_twins.front()->getActor(), *other))
            return false;
        return (m_mask & other->backend().solidGroups) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        NxShape* other = hitShape(result.m_hitCollisionObject, result.m_localShapeInfo);
        if (!other || std::none_of(m_twins.begin(), m_twins.end(),
                                   [&](const NxShape* twin) { return m_scene.shapesCollide(*twin, *other); }))
            return m_closestHitFraction;
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                    result.m_hitNormalLocal;
        if (normal.dot(m_motion) > -kGrazingCosine * m_motion.length() * normal.length())
            return m_closestHitFraction;
        m_closestHitFraction = std::min(m_closestHitFraction, result.m_hitFraction);
        return m_closestHitFraction;
    }

private:
    const NxScene& m_scene;
    const std::vector<const NxShape*>& m_twins;
    btVector3 m_motion;
    NxU32 m_mask = 0;
};

// Spheres and boxes of the same size at the same place are twins.
bool twins(const NxShape& a, const NxShape& b)
{
    if (a.getType() != b.getType() || !(a.getLocalPose() == b.getLocalPose()))
        return false;
    if (a.getType() != NX_SHAPE_SPHERE && a.getType() != NX_SHAPE_BOX)
        return false;
    btVector3 loA, hiA, loB, hiB;
    a.backend().shape->getAabb(btTransform::getIdentity(), loA, hiA);
    b.backend().shape->getAabb(btTransform::getIdentity(), loB, hiB);
    return loA == loB && hiA == hiB;
}

// Every solid shape one trigger shape crosses on its way.
class TriggerSweep : public btCollisionWorld::ConvexResultCallback {
public:
    TriggerSweep(const NxScene& scene, NxShape& trigger, std::map<NxTriggerKey, std::pair<NxShape*, NxShape*>>& found)
        : m_scene(scene), m_trigger(trigger), m_found(found)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const NxActor* other = actorOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!other || !actorsMayMeet(m_scene, m_trigger.getActor(), *other))
            return false;
        const NxPhysicsSDK& sdk = m_scene.getPhysicsSDK();
        return (sdk.getGroupCollisionMask(m_trigger.getGroup()) & other->backend().solidGroups) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override
    {
        NxShape* other = hitShape(result.m_hitCollisionObject, result.m_localShapeInfo);
        if (other && !other->isTrigger() && m_scene.shapesCollide(m_trigger, *other)) {
            NxTriggerKey key{m_trigger.getActor().getSerial(), m_trigger.backend().index,
                             other->getActor().getSerial(), other->backend().index};
            m_found[key] = {&m_trigger, other};
        }
        return 1; // keep looking: every crossing counts
    }

private:
    const NxScene& m_scene;
    NxShape& m_trigger;
    std::map<NxTriggerKey, std::pair<NxShape*, NxShape*>>& m_found;
};

// Whether a sweep met one trigger's probe at all.
struct ProbeHit : btCollisionWorld::ConvexResultCallback {
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override
    {
        m_closestHitFraction = result.m_hitFraction;
        return m_closestHitFraction;
    }
};

bool sweepable(const NxShape& shape)
{
    return shape.backend().shape && shape.backend().shape->isConvex();
}

} // namespace

void NxGatherFastBodies(const std::vector<NxActor*>& actors, NxReal dt, std::vector<NxFastBody>& out)
{
    out.clear();
    for (NxActor* actor : actors) {
        if (!actor->isSimulated() || !actor->backend().inWorld)
            continue;
        btRigidBody& body = *actor->backend().body;
        if (!body.isActive())
            continue;
        btScalar step2 = body.getLinearVelocity().length2() * dt * dt;
        if (step2 <= 0)
            continue;
        btScalar thinnest = BT_LARGE_FLOAT;
        for (NxU32 i = 0; i < actor->getNbShapes(); ++i) {
            const NxShape& shape = *actor->getShapes()[i];
            if (sweepable(shape))
                thinnest = std::min(thinnest, halfThickness(*shape.backend().shape));
        }
        if (thinnest < BT_LARGE_FLOAT && step2 > (kFastShare * thinnest) * (kFastShare * thinnest))
            out.push_back({actor, body.getWorldTransform()});
    }
}

void NxStopFastBodies(NxScene& scene, const std::vector<NxFastBody>& fast)
{
    btDiscreteDynamicsWorld& world = *scene.backend().world;
    for (const NxFastBody& f : fast) {
        btRigidBody& body = *f.actor->backend().body;
        const btTransform to = body.getWorldTransform();
        const btVector3 motion = to.getOrigin() - f.from.getOrigin();
        btScalar first = 1;
        const NxU32 count = f.actor->getNbShapes();
        std::vector<bool> swept(count, false);
        std::vector<const NxShape*> group;
        for (NxU32 i = 0; i < count; ++i) {
            const NxShape& shape = *f.actor->getShapes()[i];
            if (swept[i] || !shape.backend().inCompound || !sweepable(shape))
                continue;
            group.assign(1, &shape);
            for (NxU32 j = i + 1; j < count; ++j) {
                const NxShape& other = *f.actor->getShapes()[j];
                if (!swept[j] && other.backend().inCompound && twins(shape, other)) {
                    group.push_back(&other);
                    swept[j] = true;
                }
            }
            const btTransform local = shapeInBody(shape);
            SolidSweep sweep(scene, group, motion);
            world.convexSweepTest(static_cast<const btConvexShape*>(shape.backend().shape.get()), f.from * local,
                                  to * local, sweep, 0);
            first = std::min(first, sweep.m_closestHitFraction);
        }
        if (first >= 1)
            continue;
        first = std::min(btScalar(1), first + kStopDepth / motion.length());
        btTransform back(to.getBasis(), f.from.getOrigin().lerp(to.getOrigin(), first));
        body.setWorldTransform(back);
        body.setInterpolationWorldTransform(back);
        if (body.getMotionState())
            body.getMotionState()->setWorldTransform(back);
        world.updateSingleAabb(&body);
    }
}

void NxSweepFastTriggers(NxScene& scene, const std::vector<NxFastBody>& fast, const std::vector<NxShape*>& triggers,
                         std::map<NxTriggerKey, std::pair<NxShape*, NxShape*>>& found)
{
    btDiscreteDynamicsWorld& world = *scene.backend().world;
    for (const NxFastBody& f : fast) {
        const btTransform to = f.actor->backend().body->getWorldTransform();
        for (NxU32 i = 0; i < f.actor->getNbShapes(); ++i) {
            NxShape& shape = *f.actor->getShapes()[i];
            if (!sweepable(shape))
                continue;
            const btTransform local = shapeInBody(shape);
            const auto* cast = static_cast<const btConvexShape*>(shape.backend().shape.get());
            if (shape.isTrigger()) {
                // The fast body's own trigger against the solid shapes of the scene.
                TriggerSweep sweep(scene, shape, found);
                world.convexSweepTest(cast, f.from * local, to * local, sweep, 0);
                continue;
            }
            if (!shape.backend().inCompound)
                continue;
            // The fast body's solid shape through the triggers of others.
            for (NxShape* trigger : triggers) {
                NxActor& owner = trigger->getActor();
                if (!actorsMayMeet(scene, owner, *f.actor) || !scene.shapesCollide(*trigger, shape))
                    continue;
                btCollisionObject& probe = *trigger->backend().probe;
                probe.setWorldTransform(toBt(trigger->getGlobalPose()));
                ProbeHit hit;
                btCollisionWorld::objectQuerySingle(cast, f.from * local, to * local, &probe,
                                                    probe.getCollisionShape(), probe.getWorldTransform(), hit, 0);
                if (hit.hasHit()) {
                    NxTriggerKey key{owner.getSerial(), trigger->backend().index, f.actor->getSerial(),
                                     shape.backend().index};
                    found[key] = {trigger, &shape};
                }
            }
        }
    }
}
