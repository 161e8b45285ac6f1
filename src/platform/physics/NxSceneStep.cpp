// Stepping a scene and gathering its reports.
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/NxBackend.h"
#include "platform/physics/NxPhysicsSDK.h"

// Advances a scene through time and turns what happened into user callbacks. simulate cuts the
// elapsed time into sub-steps; substep moves kinematic bodies, prepares effectors and joints, runs
// one Bullet step and then gathers contacts, trigger overlaps and joint breaks into the scene's
// backend. The reports wait there until fetchResults calls deliverReports, which hands them out
// and keeps the pairs still touching for the next comparison. NxInstallBulletCallbacks has to run
// before the first step, or shape filtering and materials have no effect.
NxReal NxActorMaxAngularVelocity(const NxActor& actor);

namespace {

// The layer's shape of a wrapper, walking up from a mesh's triangle.
NxShape* wrapperShape(const btCollisionObjectWrapper* w)
{
    // A mesh triangle is tested through a temporary shape that belongs to no NxShape, so the
    // search climbs to the first wrapper that has one, or gives null at the top.
    while (w) {
        if (NxShape* s = shapeOf(w->getCollisionShape()))
            return s;
        w = w->m_parent;
    }
    return nullptr;
}

// Bullet asks this for each pair of compound children before testing them. It narrows
// NxPairFilter's actor-wide answer down to two shapes; a child without an NxShape does not
// collide.
bool childPairCollides(const btCollisionShape* s0, const btCollisionShape* s1)
{
    NxShape* a = shapeOf(s0);
    NxShape* b = shapeOf(s1);
    if (!a || !b)
        return false;
    return a->getActor().getScene().shapesCollide(*a, *b);
}

// Bullet runs this for a newly added contact point, where the friction and restitution it has
// worked out can still be replaced. The solver then uses the values written here.
bool combineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int)
{
    NxShape* a = wrapperShape(w0);
    NxShape* b = wrapperShape(w1);
    if (!a || !b)
        return false;
    NxScene& scene = a->getActor().getScene();
    NxMaterial* ma = scene.getMaterialFromIndex(a->getMaterial());
    NxMaterial* mb = scene.getMaterialFromIndex(b->getMaterial());
    // A shape may still carry the index of a released material; the default, which always exists,
    // stands in for it.
    if (!ma)
        ma = scene.getMaterialFromIndex(0);
    if (!mb)
        mb = scene.getMaterialFromIndex(0);
    // Bullet has one sliding friction per point, so the dynamic value is used and the static one
    // plays no part.
    NxReal friction = NxCombineMaterialValues(ma->getDynamicFriction(), ma->getFrictionCombineMode(),
                                              mb->getDynamicFriction(), mb->getFrictionCombineMode());
    // The flag on either material wins over the combine modes, so it is applied after combining.
    if ((ma->getFlags() | mb->getFlags()) & NX_MF_DISABLE_FRICTION)
        friction = 0;
    cp.m_combinedFriction = friction;
    cp.m_combinedRestitution = NxCombineMaterialValues(ma->getRestitution(), ma->getRestitutionCombineMode(),
                                                       mb->getRestitution(), mb->getRestitutionCombineMode());
    return true;
}

// The shape of an actor behind a compound child index of a contact.
NxShape* contactShape(NxActor& actor, int childIndex)
{
    const btCompoundShape& compound = *actor.backend().compound;
    // With a single child there is nothing to choose, whatever the index holds. Otherwise the
    // index is checked, and one out of range gives null.
    if (compound.getNumChildShapes() == 1)
        return shapeOf(compound.getChildShape(0));
    if (childIndex >= 0 && childIndex < compound.getNumChildShapes())
        return shapeOf(compound.getChildShape(childIndex));
    return nullptr;
}

// Every solid shape touching one trigger shape.
class TriggerProbe : public btCollisionWorld::ContactResultCallback {
public:
    // Keeps references to the scene, the trigger and the caller's map, so a probe object is meant
    // to live for one contact test.
    TriggerProbe(NxScene& scene, NxShape& trigger, const btCollisionObject* probe,
                 std::map<NxTriggerKey, std::pair<NxShape*, NxShape*>>& found)
        : m_scene(scene), m_trigger(trigger), m_probe(probe), m_found(found)
    {
    }

    // Much like NxPairFilter, but asks isDynamic where that asks isSimulated, so a dynamic actor
    // that is not being simulated can still set off a static trigger.
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        NxActor* other = actorOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        NxActor& self = m_trigger.getActor();
        if (!other || other == &self)
            return false;
        if (!self.isDynamic() && !other->isDynamic())
            return false;
        if (self.readActorFlag(NX_AF_DISABLE_COLLISION) || other->readActorFlag(NX_AF_DISABLE_COLLISION))
            return false;
        if (m_scene.getActorPairFlags(self, *other) & NX_IGNORE_PAIR)
            return false;
        const NxPhysicsSDK& sdk = m_scene.getPhysicsSDK();
        // Uses the mask of the trigger's own group, not of its whole actor, since only this one
        // shape is being tested.
        return (sdk.getGroupCollisionMask(m_trigger.getGroup()) & other->backend().solidGroups) != 0;
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override
    {
        if (cp.getDistance() > 0)
            return 0;
        // Bullet may pass the two sides in either order, so the other shape is on whichever side
        // is not the probe.
        const btCollisionObjectWrapper* otherWrap = w0->getCollisionObject() == m_probe ? w1 : w0;
        NxShape* other = wrapperShape(otherWrap);
        // Triggers do not set off each other. The group check is repeated because needsCollision
        // passes a whole actor once one of its groups fits.
        if (!other || other->isTrigger() || !m_scene.shapesCollide(m_trigger, *other))
            return 0;
        // The key sorts by trigger actor, trigger shape, other actor, other shape, which is the
        // order of delivery. Several contact points of one shape pair fall on the same key and
        // leave one entry.
        NxTriggerKey key{m_trigger.getActor().getSerial(), m_trigger.backend().index, other->getActor().getSerial(),
                         other->backend().index};
        m_found[key] = {&m_trigger, other};
        return 0;
    }

private:
    NxScene& m_scene;
    NxShape& m_trigger;
    const btCollisionObject* m_probe;
    std::map<NxTriggerKey, std::pair<NxShape*, NxShape*>>& m_found;
};

// One sub-step's share of a kinematic move: the body covers 1 / substepsLeft
// of the way to the target, so a move spread over a call's sub-steps gives
// the body (and what it pushes) the same speed at any frame length. Bullet
// takes a kinematic body's velocity from how far it moved in the sub-step.
// True once the body stands at the target.
bool moveKinematicBody(btRigidBody& body, const btTransform& target, NxU32 substepsLeft)
{
    // The last sub-step sets the target itself, so rounding in the earlier shares cannot leave the
    // body slightly off.
    if (substepsLeft <= 1) {
        body.setWorldTransform(target);
        return true;
    }
    const btTransform& now = body.getWorldTransform();
    // The share is of the way still left, so the steps come out equal. Over 4 sub-steps and 8
    // units: 1/4 of 8, 1/3 of 6, 1/2 of 4, then the rest, 2 units each time.
    const btScalar share = btScalar(1) / btScalar(substepsLeft);
    const btQuaternion turned = now.getRotation().slerp(target.getRotation(), share);
    body.setWorldTransform(btTransform(turned, now.getOrigin().lerp(target.getOrigin(), share)));
    return false;
}

} // namespace

// These are Bullet globals, shared by all scenes in the process. That is why the callbacks find
// the scene through the shapes they are given.
void NxInstallBulletCallbacks()
{
    gCompoundChildShapePairCallback = childPairCollides;
    gCompoundCompoundChildShapePairCallback = childPairCollides;
    gContactAddedCallback = combineMaterials;
}

void NxScene::simulate(NxReal elapsedTime)
{
    // Written as a negation so that NaN is refused as well. No time passes, but results count as
    // pending, so a following fetchResults still delivers.
    if (!(elapsedTime > 0) || !std::isfinite(elapsedTime)) {
        m_resultsPending = true;
        return;
    }
    if (m_method == NX_TIMESTEP_VARIABLE) {
        // The whole time is one sub-step, so a kinematic move reaches its target at once; the
        // accumulator is not used.
        substep(elapsedTime, 1);
    } else {
        m_accumulator += elapsedTime;
        // A little slack so that float rounding of equal steps never loses a sub-step.
        NxU32 steps = NxU32(m_accumulator / m_maxTimestep + 1e-4);
        // Drops the whole steps beyond the limit but keeps the fraction. With a step of 0.02 and a
        // limit of 8, 0.25 holds 12 steps: the accumulator becomes 0.01 + 0.16, and the
        // subtraction after the loop leaves 0.01.
        if (steps > m_maxIter) {
            steps = m_maxIter;
            m_accumulator = std::fmod(m_accumulator, NxReal(m_maxTimestep)) + steps * m_maxTimestep;
        }
        for (NxU32 i = 0; i < steps; ++i)
            substep(m_maxTimestep, steps - i);
        // When the slack above granted a step that was a hair short, this comes out just below
        // zero, so it is set back to 0.
        m_accumulator -= steps * m_maxTimestep;
        if (m_accumulator < 0)
            m_accumulator = 0;
    }
    m_resultsPending = true;
}

bool NxScene::checkResults(NxSimulationStatus, bool)
{
    return true;
}

bool NxScene::fetchResults(NxSimulationStatus, bool, NxU32* errorState)
{
    // Written on each call, whether or not there is something to deliver.
    if (errorState)
        *errorState = 0;
    // The flag is cleared before delivery, so one simulate is reported once. m_delivering stops a
    // callback that calls fetchResults from starting a second delivery inside the first.
    if (m_resultsPending && !m_delivering) {
        m_resultsPending = false;
        deliverReports();
    }
    return true;
}

// The order matters: moves, effectors and joint preparation feed the Bullet step, and the
// gathering reads its outcome.
void NxScene::substep(NxReal dt, NxU32 substepsLeft)
{
    NxSceneBackend& b = *m_backend;
    for (NxActor* actor : m_actorPtrs) {
        NxActorBackend& ab = actor->backend();
        // A Bullet body's origin is its centre of mass, so the actor's target pose is first
        // carried over to that frame. hasMove stays set until the last share has been made.
        if (ab.hasMove && actor->isKinematic())
            ab.hasMove = !moveKinematicBody(*ab.body, toBt(ab.moveTarget * actor->getCMassLocalPose()), substepsLeft);
    }
    // Applied in each sub-step rather than once per simulate, because Bullet clears the applied
    // forces after a step.
    for (auto& effector : m_effectors)
        effector->apply();
    // A joint the solver passes over, for instance between sleeping bodies, would otherwise keep
    // the forces of an earlier step and could be taken for breaking.
    for (auto& joint : m_joints)
        joint->backend().feedback = btJointFeedback();
    NxJointPreStep(*this, dt);
    NxGatherFastBodies(m_actorPtrs, dt, b.fastBodies);
    // With zero sub-steps allowed, Bullet does no time keeping of its own and advances by exactly
    // dt. The accumulator in simulate is then the only one.
    b.world->stepSimulation(dt, 0, dt);
    NxStopFastBodies(*this, b.fastBodies);
    ++m_substeps;
    for (NxActor* actor : m_actorPtrs) {
        if (!actor->isSimulated())
            continue;
        btRigidBody& body = *actor->backend().body;
        NxReal limit = NxActorMaxAngularVelocity(*actor);
        btVector3 w = body.getAngularVelocity();
        // Compares squares to avoid a root in the usual case, then shortens the vector without
        // turning it: a speed of 14 with a limit of 7 is halved.
        if (w.length2() > limit * limit)
            body.setAngularVelocity(w * (limit / w.length()));
    }
    collectContacts();
    collectTriggers();
    NxJointCheckBreaks(*this, dt);
}

// Rebuilds the touching pairs from Bullet's manifolds, then compares them with the stored ones to
// find which began and which ended.
void NxScene::collectContacts()
{
    NxSceneBackend& b = *m_backend;
    struct Current {
        NxActor* actors[2];
        NxContactStreamData stream;
        btVector3 normalForce{0, 0, 0};
        btVector3 frictionForce{0, 0, 0};
    };
    std::map<std::pair<NxU32, NxU32>, Current> now;
    NxReal inverseStep = 1 / m_maxTimestep;
    btCollisionDispatcher& dispatcher = *b.dispatcher;
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        // A manifold can outlive its contacts while the boxes still overlap, so an empty one does
        // not count as touching.
        if (m->getNumContacts() == 0)
            continue;
        NxActor* a0 = actorOf(m->getBody0());
        NxActor* a1 = actorOf(m->getBody1());
        if (!a0 || !a1 || a0 == a1)
            continue;
        // The actor with the smaller serial goes first, whichever way Bullet holds the pair; what
        // is read from body 0 and body 1 below has to be swapped along with it.
        bool swap = a0->getSerial() > a1->getSerial();
        NxActor* first = swap ? a1 : a0;
        NxActor* second = swap ? a0 : a1;
        auto key = std::make_pair(first->getSerial(), second->getSerial());
        // Two actors may share several manifolds, one per pair of shapes. They add up into one
        // entry with one stream pair each.
        auto found = now.find(key);
        if (found == now.end())
            found = now.emplace(key, Current{{first, second}, {}, {0, 0, 0}, {0, 0, 0}}).first;
        Current& cur = found->second;
        NxContactShapePair sp;
        // The shapes are read from the first point and stand for the whole manifold.
        const btManifoldPoint& p0 = m->getContactPoint(0);
        NxShape* s0 = contactShape(*a0, p0.m_index0);
        NxShape* s1 = contactShape(*a1, p0.m_index1);
        sp.shapes[0] = swap ? s1 : s0;
        sp.shapes[1] = swap ? s0 : s1;
        btVector3 normal(0, 0, 0);
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // Bullet's normal points from body 1 to body 0; ours from shapes[1] to shapes[0].
            btVector3 nrm = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
            normal += nrm;
            NxContactPoint cp;
            cp.point = toNx((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            cp.separation = pt.getDistance();
            cp.normalForce = pt.m_appliedImpulse * inverseStep;
            sp.points.push_back(cp);
            cur.normalForce += nrm * (pt.m_appliedImpulse * inverseStep);
            cur.frictionForce += (pt.m_lateralFrictionDir1 * pt.m_appliedImpulseLateral1 +
                                  pt.m_lateralFrictionDir2 * pt.m_appliedImpulseLateral2) *
                                 inverseStep * (swap ? -1.0f : 1.0f);
        }
        // Opposite normals can cancel out to zero; such a sum stays zero, as normalizing it would
        // divide by zero.
        if (normal.length2() > 0)
            normal.normalize();
        sp.normal = toNx(normal);
        cur.stream.pairs.push_back(std::move(sp));
    }
    for (auto& [key, cur] : now) {
        // Creates the state on first contact. Stream and forces are replaced, so they show the
        // latest sub-step, while events are OR-ed and keep what earlier sub-steps saw.
        NxPairState& st = b.pairs[key];
        st.actors[0] = cur.actors[0];
        st.actors[1] = cur.actors[1];
        if (!st.touching)
            st.events |= NX_NOTIFY_ON_START_TOUCH;
        st.touching = true;
        st.stream = std::move(cur.stream);
        st.normalForce = cur.normalForce;
        st.frictionForce = cur.frictionForce;
    }
    // A pair that was touching but is missing from this sub-step has ended. It is kept while it
    // has events to report: touching in sub-step 1 and gone in 2 leaves start and end together
    // until delivery.
    for (auto it = b.pairs.begin(); it != b.pairs.end();) {
        NxPairState& st = it->second;
        if (st.touching && !now.count(it->first)) {
            st.touching = false;
            st.events |= NX_NOTIFY_ON_END_TOUCH;
        }
        it = (!st.touching && st.events == 0) ? b.pairs.erase(it) : std::next(it);
    }
}

// Tests each trigger shape against the world and compares the result with the previous sub-step's
// overlaps.
void NxScene::collectTriggers()
{
    NxSceneBackend& b = *m_backend;
    std::map<NxTriggerKey, std::pair<NxShape*, NxShape*>> now;
    std::vector<NxShape*> triggers;
    for (NxActor* actor : m_actorPtrs) {
        for (NxU32 i = 0; i < actor->getNbShapes(); ++i) {
            NxShape* shape = actor->getShapes()[i];
            if (!shape->isTrigger())
                continue;
            triggers.push_back(shape);
            btCollisionObject& probe = *shape->backend().probe;
            // The probe does not follow its actor by itself, so it is placed at the shape's pose
            // after the step.
            probe.setWorldTransform(toBt(shape->getGlobalPose()));
            TriggerProbe cb(*this, *shape, &probe, now);
            b.world->contactTest(&probe, cb);
        }
    }
    // Adds to the same map before the comparison, so overlaps found for fast bodies lead to enter
    // and leave like the others. The list is good for this sub-step only and is emptied next.
    NxSweepFastTriggers(*this, b.fastBodies, triggers, now);
    b.fastBodies.clear();
    // In the new map but not in the old one means entered; the loop after it looks the other way
    // round for left. An overlap is remembered even if its trigger does not ask for the event.
    for (const auto& [key, shapes] : now)
        if (!b.triggerOverlaps.count(key) && shapes.first->getFlag(NX_TRIGGER_ON_ENTER))
            b.triggerEvents.push_back({key, shapes.first, shapes.second, NX_TRIGGER_ON_ENTER});
    for (const auto& [key, shapes] : b.triggerOverlaps)
        if (!now.count(key) && shapes.first->getFlag(NX_TRIGGER_ON_LEAVE))
            b.triggerEvents.push_back({key, shapes.first, shapes.second, NX_TRIGGER_ON_LEAVE});
    // Replaced only after both comparisons. The shape pointers kept here are read again in the
    // next sub-step, which is why forgetActor removes a released actor's entries.
    b.triggerOverlaps = std::move(now);
}

// User callbacks may release actors and joints in the middle of this. Each part therefore works
// from its own list and checks that the objects still exist before touching them.
void NxScene::deliverReports()
{
    NxSceneBackend& b = *m_backend;
    m_delivering = true;
    auto alive = [&](NxU32 serial) { return b.liveActors.count(serial) != 0; };

    // 1. Contacts, by actor pair.
    struct Pending {
        std::pair<NxU32, NxU32> key;
        NxU32 events;
    };
    std::vector<Pending> contacts;
    // Picks the pairs before the first callback runs, because a callback that releases an actor
    // erases entries from this map.
    for (auto& [key, st] : b.pairs) {
        if (st.touching)
            st.events |= NX_NOTIFY_ON_TOUCH;
        // Only events that the pair's own or its groups' flags ask for are passed on. A pair that
        // has just begun and still touches has start and touch; if only start is wanted, only
        // start is sent.
        NxU32 wanted = pairFlags(*st.actors[0], *st.actors[1]) &
                       (NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH | NX_NOTIFY_ON_TOUCH);
        if (st.events & wanted)
            contacts.push_back({key, st.events & wanted});
        // Cleared even when nobody wanted them, so that old events do not turn up in a later
        // delivery.
        st.events = 0;
    }
    // Ended pairs are dropped now that their events are copied; those still touching stay, so the
    // next sub-step does not take them for new.
    for (auto it = b.pairs.begin(); it != b.pairs.end();)
        it = it->second.touching ? std::next(it) : b.pairs.erase(it);
    for (const Pending& p : contacts) {
        // Looked up again for each report, as an earlier callback may have removed the pair.
        auto it = b.pairs.find(p.key);
        NxContactStreamData stream;
        NxContactPair pair;
        if (it != b.pairs.end()) {
            // A copy, so the points stay valid even if the callback releases an actor and the
            // stored state goes with it.
            stream = it->second.stream;
            pair.actors[0] = it->second.actors[0];
            pair.actors[1] = it->second.actors[1];
            pair.sumNormalForce = toNx(it->second.normalForce);
            pair.sumFrictionForce = toNx(it->second.frictionForce);
        } else {
            // Ended this step: find the actors again by serial.
            for (NxActor* a : m_actorPtrs) {
                // No state is left for such a pair, so its report carries the two actors but no
                // contact points. An actor that has been released is not found and stays null.
                if (a->getSerial() == p.key.first)
                    pair.actors[0] = a;
                else if (a->getSerial() == p.key.second)
                    pair.actors[1] = a;
            }
        }
        // The report pointer is read again each time, since a callback may replace or clear it.
        if (!alive(p.key.first) || !alive(p.key.second) || !pair.actors[0] || !pair.actors[1] || !m_contactReport)
            continue;
        pair.stream = &stream;
        m_contactReport->onContactNotify(pair, p.events);
    }

    // 2. Triggers, by shape pair; stays last for each pair.
    std::vector<NxTriggerEvent> events = std::move(b.triggerEvents);
    // A moved-from vector is only promised to be valid, so it is emptied explicitly before new
    // events are added.
    b.triggerEvents.clear();
    // Built after the contact callbacks, so overlaps of actors released there are already gone.
    for (const auto& [key, shapes] : b.triggerOverlaps)
        if (shapes.first->getFlag(NX_TRIGGER_ON_STAY))
            events.push_back({key, shapes.first, shapes.second, NX_TRIGGER_ON_STAY});
    // Has to be stable: events of one shape pair share a key and must keep the order they were
    // added in, enter before leave across sub-steps, and stay last.
    std::stable_sort(events.begin(), events.end(),
                     [](const NxTriggerEvent& x, const NxTriggerEvent& y) { return x.key < y.key; });
    for (const NxTriggerEvent& e : events) {
        // The serials are checked first because the shape pointers in this local list may belong
        // to an actor that an earlier callback released.
        if (!m_triggerReport || !alive(std::get<0>(e.key)) || !alive(std::get<2>(e.key)))
            continue;
        m_triggerReport->onTrigger(*e.trigger, *e.other, e.status);
    }

    // 3. Joint breaks.
    std::vector<NxJointBreakEvent> breaks = std::move(b.jointBreaks);
    b.jointBreaks.clear();
    for (const NxJointBreakEvent& e : breaks) {
        // Compares addresses only, without reading the joint, as an earlier callback may have
        // released it.
        bool exists = std::any_of(m_joints.begin(), m_joints.end(), [&](const auto& j) { return j.get() == e.joint; });
        // Returning true from onJointBreak asks for the joint to be released; otherwise it stays
        // in the scene. releaseJoint searches for it again, so a callback that has already
        // released it does no harm.
        if (exists && m_userNotify && m_userNotify->onJointBreak(e.force, *e.joint))
            releaseJoint(*e.joint);
    }
    m_delivering = false;
}
