// Scene contents: actors, joints, effectors, materials, pair flags, queries.
#include <algorithm>
#include <cmath>

#include "platform/physics/NxBackend.h"
#include "platform/physics/NxPhysicsSDK.h"

namespace {

// Broad-phase pairs: only actors that can meet at all.
class NxPairFilter : public btOverlapFilterCallback {
public:
    // Holds the scene by reference, so the filter must not outlive it; the scene's own backend
    // owns the filter.
    explicit NxPairFilter(NxScene& scene) : m_scene(scene) {}
    // Bullet asks this when it is about to store an overlapping pair, not again at each step. A
    // later change to what is read here reaches a stored pair only once that pair is dropped and
    // found again.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        // The proxy's client object is the collision object behind it. One that maps to no actor
        // gives null and is turned down below, as are two proxies of the same actor.
        NxActor* a = actorOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        NxActor* b = actorOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a || !b || a == b)
            return false;
        // At least one side must be simulated: between two actors that are not, the solver has
        // nothing to move.
        if (!a->isSimulated() && !b->isSimulated())
            return false;
        if (a->readActorFlag(NX_AF_DISABLE_COLLISION) || b->readActorFlag(NX_AF_DISABLE_COLLISION))
            return false;
        // A coarse test over whole actors: it passes as soon as one group of a may meet one group
        // of b. childPairCollides later decides for the single shapes, so passing here does not
        // mean that they touch.
        if (!(NxActorCollideMask(*a) & b->backend().solidGroups))
            return false;
        return (m_scene.getActorPairFlags(*a, *b) & NX_IGNORE_PAIR) == 0;
    }

private:
    NxScene& m_scene;
};

// Gives both orders of a pair the same key, smaller serial first: actors with serials 7 and 3
// yield (3, 7) either way round. The pair flag map relies on this for its lookups.
std::pair<NxU32, NxU32> pairKey(const NxActor& a, const NxActor& b)
{
    return a.getSerial() < b.getSerial() ? std::make_pair(a.getSerial(), b.getSerial())
                                         : std::make_pair(b.getSerial(), a.getSerial());
}

// Classes a shape by its actor, static or dynamic; a kinematic actor counts as whatever isDynamic
// says, not by whether it is simulated.
bool shapeTypeWanted(const NxShape& shape, NxShapesType type)
{
    bool dynamic = shape.getActor().isDynamic();
    return dynamic ? (type & NX_DYNAMIC_SHAPES) != 0 : (type & NX_STATIC_SHAPES) != 0;
}

// Entry and exit distances of a ray through a box; false when it misses.
bool rayBox(const NxRay& ray, const NxBounds3& box, NxReal& t0, NxReal& t1)
{
    // Starting at 0 leaves out what lies behind the origin, and a ray that begins inside the box
    // gets an entry distance of 0.
    t0 = 0;
    t1 = NX_MAX_F32;
    for (int i = 0; i < 3; ++i) {
        NxReal o = ray.orig[i], d = ray.dir[i];
        // A ray parallel to this pair of faces would divide by about zero. It either runs between
        // them along its whole length, and the axis sets no limit, or it misses.
        if (std::fabs(d) < 1e-12f) {
            if (o < box.min[i] || o > box.max[i])
                return false;
            continue;
        }
        // Distances to the two faces of this axis; with a negative direction the far face comes
        // first, hence the swap. From x = 0 along +x, a box from 2 to 5 gives a = 2 and b = 5.
        NxReal a = (box.min[i] - o) / d, b = (box.max[i] - o) / d;
        if (a > b)
            std::swap(a, b);
        // The ray is inside the box only where it is inside all three intervals, so the latest
        // entry and the earliest exit count. A box wholly behind the origin ends with t1 below 0
        // and fails the test.
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1)
            return false;
    }
    return true;
}

} // namespace

// ORs the collision masks of the groups set in the actor's solidGroups, giving the groups that at
// least one of them may meet.
NxU32 NxActorCollideMask(const NxActor& actor)
{
    const NxPhysicsSDK& sdk = actor.getScene().getPhysicsSDK();
    NxU32 mask = 0;
    // Shifts the bits out from the bottom while g follows the group number: 0b101 reads the masks
    // of groups 0 and 2 and stops once no bits are left. An actor with no groups gets mask 0 and
    // so meets nothing.
    for (NxU32 groups = actor.backend().solidGroups, g = 0; groups; ++g, groups >>= 1)
        if (groups & 1)
            mask |= sdk.getGroupCollisionMask(NxCollisionGroup(g));
    return mask;
}

// Builds the Bullet world from its parts upwards, then the default material, then the optional
// ground. m_valid is set last, so valid() is false while this runs.
NxScene::NxScene(NxPhysicsSDK& sdk, const NxSceneDesc& desc)
    : m_sdk(&sdk), m_gravity(desc.gravity), m_maxTimestep(desc.maxTimestep), m_maxIter(desc.maxIter),
      m_method(desc.timeStepMethod), m_contactReport(desc.userContactReport),
      m_triggerReport(desc.userTriggerReport), m_userNotify(desc.userNotify),
      m_backend(std::make_unique<NxSceneBackend>())
{
    userData = desc.userData;
    NxSceneBackend& b = *m_backend;
    b.configuration = std::make_unique<btDefaultCollisionConfiguration>();
    b.dispatcher = std::make_unique<btCollisionDispatcher>(b.configuration.get());
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    // New bodies find their pairs at the next step rather than one by one as
    // they are added: a burst of debris is hundreds of bodies at once.
    broadphase->m_deferedcollide = true;
    b.broadphase = std::move(broadphase);
    b.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The world keeps plain pointers to these four parts, which the backend owns, so they have to
    // exist before it and stay until it is gone.
    b.world = std::make_unique<btDiscreteDynamicsWorld>(b.dispatcher.get(), b.broadphase.get(), b.solver.get(),
                                                        b.configuration.get());
    b.world->setGravity(toBt(m_gravity));
    b.world->getSolverInfo().m_numIterations = 10;
    // Split impulse corrects penetration apart from the velocities, so pushing overlapping bodies
    // out does not add speed to them.
    b.world->getSolverInfo().m_splitImpulse = 1;
    // The pair cache keeps only a plain pointer to the filter. It is set before an actor can be
    // created, so that no pair is formed unfiltered.
    b.filter = std::make_unique<NxPairFilter>(*this);
    b.world->getPairCache()->setOverlapFilterCallback(b.filter.get());
    // Material 0, the default.
    m_materials.push_back(std::make_unique<NxMaterial>(*this, 0, NxMaterialDesc()));
    // Set explicitly, so the default material has these frictions whatever a default
    // NxMaterialDesc holds.
    m_materials[0]->setDynamicFriction(0.5f);
    m_materials[0]->setStaticFriction(0.5f);
    // Goes through the ordinary createActor, which needs the backend to be complete. The ground is
    // therefore a listed actor, the scene's first, and counts in getNbActors.
    if (desc.groundPlane) {
        NxPlaneShapeDesc plane;
        NxActorDesc actor;
        actor.shapes.push_back(&plane);
        createActor(actor);
    }
    m_valid = true;
}

// Joints and actors leave while the world still exists, since they were made for it.
NxScene::~NxScene()
{
    releaseAll();
    m_materials.clear();
    // The world goes ahead of the dispatcher, broad phase, solver and filter that it points to;
    // the backend frees those afterwards.
    m_backend->world.reset();
}

// Joints go first, so that the actor releases find none left to search for. Taking the last one
// each time avoids shifting the rest, and re-reading the list on each round allows for listeners
// that release others meanwhile.
void NxScene::releaseAll()
{
    while (!m_joints.empty())
        releaseJointInternal(*m_joints.back(), true);
    while (!m_actors.empty())
        releaseActor(*m_actors.back());
}

// --- actors ----------------------------------------------------------------

NxActor* NxScene::createActor(const NxActorDesc& desc)
{
    if (!desc.isValid())
        return nullptr;
    // The serial is drawn before the actor is known to be valid, so a refused descriptor leaves a
    // gap in the numbers. Serials are used for identity and order, not as indices.
    auto actor = std::make_unique<NxActor>(*this, m_sdk->nextSerial(), desc);
    if (!actor->valid())
        return nullptr;
    // The same actor goes into two lists: m_actors owns it, and m_actorPtrs is the plain array
    // that getActors hands out. Both must keep the same members in the same order.
    NxActor* raw = actor.get();
    m_actors.push_back(std::move(actor));
    m_actorPtrs.push_back(raw);
    // deliverReports looks serials up in this set before it touches the actors of a report.
    m_backend->liveActors.insert(raw->getSerial());
    return raw;
}

// Compares addresses without reading through the pointer, so a pointer to an actor already
// released can be asked about. The cost grows with the number of actors.
bool NxScene::hasActor(const NxActor* actor) const
{
    return actor && std::find(m_actorPtrs.begin(), m_actorPtrs.end(), actor) != m_actorPtrs.end();
}

// Drops what the scene has stored under the actor's serial. Its contacts and trigger overlaps
// vanish without an end-touch or leave event, and the actor pointers kept in those records cannot
// be left dangling.
void NxScene::forgetActor(NxActor& actor)
{
    NxSceneBackend& b = *m_backend;
    NxU32 s = actor.getSerial();
    // From here on deliverReports skips the actor, even in event lists it has already copied out
    // of the backend.
    b.liveActors.erase(s);
    for (auto it = b.pairs.begin(); it != b.pairs.end();)
        it = (it->first.first == s || it->first.second == s) ? b.pairs.erase(it) : std::next(it);
    // In a trigger key, element 0 is the serial of the trigger's actor and element 2 that of the
    // other actor; 1 and 3 are shape indices.
    for (auto it = b.triggerOverlaps.begin(); it != b.triggerOverlaps.end();)
        it = (std::get<0>(it->first) == s || std::get<2>(it->first) == s) ? b.triggerOverlaps.erase(it) : std::next(it);
    b.triggerEvents.erase(std::remove_if(b.triggerEvents.begin(), b.triggerEvents.end(),
                                         [s](const NxTriggerEvent& e) {
                                             return std::get<0>(e.key) == s || std::get<2>(e.key) == s;
                                         }),
                          b.triggerEvents.end());
    // The flags are keyed by serial too, and would otherwise stay in the map for as long as the
    // scene lives.
    for (auto it = m_actorPairFlags.begin(); it != m_actorPairFlags.end();)
        it = (it->first.first == s || it->first.second == s) ? m_actorPairFlags.erase(it) : std::next(it);
}

void NxScene::releaseActor(NxActor& actor)
{
    // An actor that this scene does not own is ignored.
    auto it = std::find_if(m_actors.begin(), m_actors.end(), [&](const auto& a) { return a.get() == &actor; });
    if (it == m_actors.end())
        return;
    // Its joints and effectors go with it.
    for (std::size_t i = m_joints.size(); i-- > 0;) {
        // A release runs listeners that may release further joints, so the list can shrink by more
        // than one. Checking i again keeps the index in range.
        if (i >= m_joints.size())
            continue;
        NxJoint& j = *m_joints[i];
        if (j.getActor(0) == &actor || j.getActor(1) == &actor)
            releaseJointInternal(j, true);
    }
    // Walking backwards means an erase moves only entries that have already been looked at.
    for (std::size_t i = m_effectors.size(); i-- > 0;)
        if (m_effectors[i]->getBody(0) == &actor || m_effectors[i]->getBody(1) == &actor)
            m_effectors.erase(m_effectors.begin() + std::ptrdiff_t(i));
    m_sdk->notifyActorRelease(actor);
    forgetActor(actor);
    it = std::find_if(m_actors.begin(), m_actors.end(), [&](const auto& a) { return a.get() == &actor; });
    if (it == m_actors.end())
        return; // a listener released it already
    // Ownership is taken out and both lists are updated before the destructor runs, so whatever it
    // calls no longer finds the actor in the scene.
    std::unique_ptr<NxActor> owned = std::move(*it);
    m_actors.erase(it);
    m_actorPtrs.erase(std::find(m_actorPtrs.begin(), m_actorPtrs.end(), &actor));
    owned.reset();
}

// --- joints ----------------------------------------------------------------

NxJoint* NxScene::createJoint(const NxJointDesc& desc)
{
    // A refused descriptor creates nothing and draws no serial.
    if (!desc.isValid())
        return nullptr;
    // A null actor passes here; a non-null one must belong to this scene, because one world cannot
    // solve a constraint on another world's body.
    for (NxActor* a : desc.actor)
        if (a && !hasActor(a))
            return nullptr;
    auto joint = std::make_unique<NxJoint>(*this, m_sdk->nextSerial(), desc);
    if (!joint->valid())
        return nullptr;
    m_joints.push_back(std::move(joint));
    return m_joints.back().get();
}

// Returns joints in creation order and null at the end. It does not wrap round: resetJointIterator
// starts again.
NxJoint* NxScene::getNextJoint()
{
    return m_jointIterator < m_joints.size() ? m_joints[m_jointIterator++].get() : nullptr;
}

void NxScene::releaseJoint(NxJoint& joint)
{
    releaseJointInternal(joint, true);
}

void NxScene::releaseJointInternal(NxJoint& joint, bool notify)
{
    // Finds the joint by address, so one already released or owned by another scene is ignored.
    auto it = std::find_if(m_joints.begin(), m_joints.end(), [&](const auto& j) { return j.get() == &joint; });
    if (it == m_joints.end())
        return;
    // Listeners are told while the joint is still alive and listed, so they can read it.
    if (notify)
        m_sdk->notifyJointRelease(joint);
    // A listener may have released this joint or changed the list, which would make the old
    // iterator invalid, so the search is repeated.
    it = std::find_if(m_joints.begin(), m_joints.end(), [&](const auto& j) { return j.get() == &joint; });
    if (it == m_joints.end())
        return;
    std::size_t index = std::size_t(it - m_joints.begin());
    // Keeps a walk with getNextJoint from skipping a joint. With the iterator at 3, removing index
    // 1 moves the next joint from 3 to 2, so the iterator follows. Removing index 3 itself needs
    // no change, as its successor moves into that place.
    if (m_jointIterator > index)
        --m_jointIterator;
    NxSceneBackend& b = *m_backend;
    // A break waiting for fetchResults holds a plain pointer to the joint, so it has to go with
    // it.
    b.jointBreaks.erase(std::remove_if(b.jointBreaks.begin(), b.jointBreaks.end(),
                                       [&](const NxJointBreakEvent& e) { return e.joint == &joint; }),
                        b.jointBreaks.end());
    // Removed from the list first and destroyed after, so the destructor runs with the list
    // already consistent.
    std::unique_ptr<NxJoint> owned = std::move(*it);
    m_joints.erase(it);
    owned.reset();
}

// --- effectors -------------------------------------------------------------

NxSpringAndDamperEffector* NxScene::createSpringAndDamperEffector(const NxSpringAndDamperEffectorDesc& desc)
{
    if (!desc.isValid())
        return nullptr;
    // As with joints, a null body is allowed, but a given one must be an actor of this scene.
    if ((desc.body1 && !hasActor(desc.body1)) || (desc.body2 && !hasActor(desc.body2)))
        return nullptr;
    m_effectors.push_back(std::make_unique<NxSpringAndDamperEffector>(*this, desc));
    return m_effectors.back().get();
}

void NxScene::releaseEffector(NxSpringAndDamperEffector& effector)
{
    auto it = std::find_if(m_effectors.begin(), m_effectors.end(), [&](const auto& e) { return e.get() == &effector; });
    if (it != m_effectors.end())
        m_effectors.erase(it);
}

// --- materials -------------------------------------------------------------

NxMaterial* NxScene::createMaterial(const NxMaterialDesc& desc)
{
    if (!desc.isValid())
        return nullptr;
    // Takes the lowest free slot, from 1 because slot 0 is never freed. With 1 and 3 in use and 2
    // released, the next material gets index 2, and shapes that still carry index 2 take it on.
    for (std::size_t i = 1; i < m_materials.size(); ++i) {
        if (!m_materials[i]) {
            m_materials[i] = std::make_unique<NxMaterial>(*this, NxMaterialIndex(i), desc);
            return m_materials[i].get();
        }
    }
    // Caps the table so that the highest index handed out is 0xfffe.
    if (m_materials.size() >= 0xffff)
        return nullptr;
    m_materials.push_back(std::make_unique<NxMaterial>(*this, NxMaterialIndex(m_materials.size()), desc));
    return m_materials.back().get();
}

// Leaves the default material alone, as well as one that is not in the slot its index names.
// Shapes keep the index; combineMaterials falls back to material 0 while the slot is empty.
void NxScene::releaseMaterial(NxMaterial& material)
{
    NxMaterialIndex i = material.getMaterialIndex();
    if (i == 0 || i >= m_materials.size() || m_materials[i].get() != &material)
        return;
    m_materials[i].reset();
    // Trailing free slots are cut so that getHighestMaterialIndex names a live material. Free
    // slots in the middle stay, since moving a material would change its index.
    while (m_materials.size() > 1 && !m_materials.back())
        m_materials.pop_back();
}

NxMaterial* NxScene::getMaterialFromIndex(NxMaterialIndex index)
{
    return index < m_materials.size() ? m_materials[index].get() : nullptr;
}

// Counts live materials only, so with free slots in between it is less than the highest index plus
// one.
NxU32 NxScene::getNbMaterials() const
{
    return NxU32(std::count_if(m_materials.begin(), m_materials.end(), [](const auto& m) { return m != nullptr; }));
}

// --- world settings and flags ---------------------------------------------

void NxScene::setGravity(const NxVec3& gravity)
{
    m_gravity = gravity;
    m_backend->world->setGravity(toBt(gravity));
    // Bullet's world hands a new gravity only to bodies that are awake, so sleeping ones are set
    // and woken here; otherwise they would rest on as if nothing had changed.
    for (NxActor* a : m_actorPtrs)
        if (a->isSimulated() && !a->readBodyFlag(NX_BF_DISABLE_GRAVITY)) {
            a->backend().body->setGravity(toBt(gravity));
            a->backend().body->activate(true);
        }
}

void NxScene::setActorPairFlags(NxActor& a, NxActor& b, NxU32 flags)
{
    auto key = pairKey(a, b);
    NxU32 old = getActorPairFlags(a, b);
    // Zero is stored as no entry, which getActorPairFlags reads back as 0, so the map holds only
    // pairs with flags set.
    if (flags)
        m_actorPairFlags[key] = flags;
    else
        m_actorPairFlags.erase(key);
    // The XOR is non-zero only when the ignore bit flips. NxPairFilter decides on that bit when a
    // pair is formed, so both actors have to be told; the notify bits are read at delivery and
    // need nothing here.
    if ((old ^ flags) & NX_IGNORE_PAIR) {
        a.shapesChanged();
        b.shapesChanged();
    }
}

NxU32 NxScene::getActorPairFlags(NxActor& a, NxActor& b) const
{
    auto it = m_actorPairFlags.find(pairKey(a, b));
    return it == m_actorPairFlags.end() ? 0 : it->second;
}

// Unlike getActorPairFlags, adds the flags of the two actor groups; deliverReports uses this to
// choose what to report.
NxU32 NxScene::pairFlags(const NxActor& a, const NxActor& b) const
{
    auto it = m_actorPairFlags.find(pairKey(a, b));
    NxU32 own = it == m_actorPairFlags.end() ? 0 : it->second;
    return own | m_sdk->getActorGroupPairFlags(a.getGroup(), b.getGroup());
}

// The final word on two single shapes: the flag on either one is enough to switch the collision
// off, otherwise their groups decide.
bool NxScene::shapesCollide(const NxShape& a, const NxShape& b) const
{
    if ((a.getFlags() | b.getFlags()) & NX_SF_DISABLE_COLLISION)
        return false;
    return m_sdk->getGroupCollisionFlag(a.getGroup(), b.getGroup());
}

void NxScene::setTiming(NxReal maxTimestep, NxU32 maxIter, NxTimeStepMethod method)
{
    // Zero or a negative step keeps the old value, and so does zero maxIter; simulate divides by
    // the step, so it must stay above zero. The method is replaced in either case.
    if (maxTimestep > 0)
        m_maxTimestep = maxTimestep;
    if (maxIter > 0)
        m_maxIter = maxIter;
    m_method = method;
}

void NxScene::getTiming(NxReal& maxTimestep, NxU32& maxIter, NxTimeStepMethod& method) const
{
    maxTimestep = m_maxTimestep;
    maxIter = m_maxIter;
    method = m_method;
}

// --- queries ---------------------------------------------------------------

NxShape* NxScene::raycastClosestShape(const NxRay& worldRay, NxShapesType shapeType, NxRaycastHit& hit, NxU32 groups,
                                      NxReal maxDist, NxU32, const NxGroupsMask*)
{
    // Works on a copy with a unit direction, so that distances along it are world lengths and
    // compare directly with maxDist. A zero direction hits nothing.
    NxRay ray = worldRay;
    if (ray.dir.normalize() == 0)
        return nullptr;
    NxShape* best = nullptr;
    NxReal bestDist = maxDist;
    for (NxActor* actor : m_actorPtrs) {
        for (NxU32 i = 0; i < actor->getNbShapes(); ++i) {
            NxShape* shape = actor->getShapes()[i];
            // The group number picks one bit of the mask, so group 3 needs 0b1000 set in groups.
            if (!shapeTypeWanted(*shape, shapeType) || !(groups & (1u << shape->getGroup())) ||
                shape->getFlag(NX_SF_DISABLE_RAYCASTING))
                continue;
            NxVec3 normal;
            NxReal dist;
            // A plane has no end to cast across, so it is solved directly.
            if (NxPlaneShape* plane = shape->isPlane()) {
                NxMat34 pose = shape->getGlobalPose();
                NxVec3 n = pose.M * plane->getNormal();
                // Moves the plane's offset into world space: with n = (0, 1, 0), D = 1 and the
                // shape at height 2, d is 3.
                NxReal d = plane->getD() + n.dot(pose.t);
                NxReal denom = n.dot(ray.dir);
                // The ray runs parallel to the plane and never crosses it.
                if (std::fabs(denom) < 1e-12f)
                    continue;
                // Solves n.(orig + dir * dist) = d. From height 10 straight down onto d = 3, this
                // is (3 - 10) / -1 = 7. A negative result lies behind the origin.
                dist = (d - n.dot(ray.orig)) / denom;
                if (dist < 0)
                    continue;
                // The normal is turned to face the side the ray comes from, so a plane can be hit
                // from both sides.
                normal = denom < 0 ? n : -n;
            } else {
                NxBounds3 box;
                shape->getWorldBounds(box);
                NxReal t0, t1;
                // A shape whose box begins beyond the best hit so far cannot be closer, which
                // spares the exact cast.
                if (!rayBox(ray, box, t0, t1) || t0 > bestDist)
                    continue;
                // Cast only across the shape's box, so long rays keep their precision.
                NxReal start = std::max(NxReal(0), t0 - 0.1f);
                // The margin of 0.1 at both ends keeps a surface lying right on the box within the
                // segment.
                NxReal end = t1 + 0.1f;
                btVector3 from = toBt(ray.orig + ray.dir * start), to = toBt(ray.orig + ray.dir * end);
                btCollisionWorld::ClosestRayResultCallback cb(from, to);
                btCollisionObject& probe = *shape->backend().probe;
                // The probe stands in for the shape alone, without the rest of its actor, and has
                // to be moved to the current pose before each use.
                probe.setWorldTransform(toBt(shape->getGlobalPose()));
                btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), from),
                                                btTransform(btMatrix3x3::getIdentity(), to), &probe,
                                                probe.getCollisionShape(), probe.getWorldTransform(), cb);
                if (!cb.hasHit())
                    continue;
                // The fraction counts along the short segment, not the whole ray. A box from 2 to
                // 5 is cast from 1.9 to 5.1; a fraction of 0.03125 is 0.1 of those 3.2, so the
                // distance is 2.
                dist = start + (end - start) * cb.m_closestHitFraction;
                normal = toNx(cb.m_hitNormalWorld);
            }
            // The first hit may lie exactly at maxDist; later ones must be strictly closer, so of
            // two equal hits the earlier actor's shape stays. hit is written only here and is left
            // untouched when nothing is found.
            if (dist <= bestDist && (!best || dist < bestDist)) {
                best = shape;
                bestDist = dist;
                hit.shape = shape;
                hit.distance = dist;
                hit.worldImpact = ray.orig + ray.dir * dist;
                hit.worldNormal = normal;
                hit.materialIndex = shape->getMaterial();
                hit.faceID = 0;
                hit.flags = 0;
            }
        }
    }
    return best;
}

NxU32 NxScene::overlapSphereShapes(const NxSphere& worldSphere, NxShapesType shapeType, NxU32 nbShapes,
                                   NxShape** shapes, NxUserEntityReport<NxShape*>* callback, NxU32 activeGroups,
                                   const NxGroupsMask*, bool accurateCollision)
{
    // Keeps a zero radius from giving Bullet an empty sphere; the box test below still uses the
    // radius as passed.
    btSphereShape sphereShape(std::max(worldSphere.radius, NxReal(1e-4)));
    btCollisionObject sphere;
    sphere.setCollisionShape(&sphereShape);
    sphere.setWorldTransform(btTransform(btMatrix3x3::getIdentity(), toBt(worldSphere.center)));

    struct Overlap : btCollisionWorld::ContactResultCallback {
        bool hit = false;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override
        {
            // Bullet also reports points that are close but still apart, so only a distance of
            // zero or less counts as an overlap.
            if (cp.getDistance() <= 0)
                hit = true;
            return 0;
        }
    };

    std::vector<NxShape*> found;
    for (NxActor* actor : std::vector<NxActor*>(m_actorPtrs)) {
        for (NxU32 i = 0; i < actor->getNbShapes(); ++i) {
            NxShape* shape = actor->getShapes()[i];
            if (!shapeTypeWanted(*shape, shapeType) || !(activeGroups & (1u << shape->getGroup())))
                continue;
            NxBounds3 box;
            shape->getWorldBounds(box);
            // Clamping the centre into the box gives the box's nearest point, or the centre itself
            // when it lies inside. Centre x = 5 against a box ending at 3 gives a gap of 2: radius
            // 2 overlaps, since touching counts, and 1.9 does not.
            NxVec3 c = worldSphere.center, closest = c;
            closest.max(box.min);
            closest.min(box.max);
            if ((closest - c).magnitudeSquared() > worldSphere.radius * worldSphere.radius)
                continue;
            if (accurateCollision) {
                btCollisionObject& probe = *shape->backend().probe;
                probe.setWorldTransform(toBt(shape->getGlobalPose()));
                Overlap cb;
                // Runs after the cheap box test and can only remove shapes, never add one that the
                // box test refused.
                m_backend->world->contactPairTest(&sphere, &probe, cb);
                if (!cb.hit)
                    continue;
            }
            found.push_back(shape);
        }
    }
    // Writes at most nbShapes entries but returns the full count: with 5 found and room for 3,
    // three are written and 5 is returned, so a caller must not read that many from the array.
    for (NxU32 i = 0; i < found.size() && i < nbShapes && shapes; ++i)
        shapes[i] = found[i];
    // Called once with the whole list, after the search is over. The array is local and is gone
    // when this function returns.
    if (callback && !found.empty())
        callback->onEvent(NxU32(found.size()), found.data());
    return NxU32(found.size());
}
