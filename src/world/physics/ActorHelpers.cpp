/*
 * Finds, freezes, places and destroys physics actors and the game objects behind them. The
 * searches walk the scene's flat actor list and get from an actor to its object through
 * GameObjectOfActor. What they need from an object, or from the game around it, comes through the
 * two hook tables, and each hook is tested before it is called. DestroyObject and ClearScene both
 * go through DestroyActor, so the links from actors to an object are cut before that object is
 * deleted.
 */
#include "world/physics/ActorHelpers.h"

#include <cmath>

#include "world/physics/PhysicsScene.h"

namespace {

constexpr std::int32_t OBJECT_TYPE_PLAIN_BRICK = 4;

// The objects of the scene's plain bricks with their centre-of-mass x, in scene order.
template <class Visit>
void forEachPlainBrick(Visit visit)
{
    // Without the type hook no actor can be told to be a brick, so nothing is visited and the
    // brick searches return null.
    if (!g_NxScene || !g_physicsObjectHooks.objectType)
        return;
    // The array and its length are read once, so the visitor must not create or release actors.
    NxActor** actors = g_NxScene->getActors();
    for (NxU32 i = 0, n = g_NxScene->getNbActors(); i < n; ++i) {
        CGrObject* object = GameObjectOfActor(actors[i]);
        if (object && g_physicsObjectHooks.objectType(object) == OBJECT_TYPE_PLAIN_BRICK)
            visit(object, actors[i]->getCMassGlobalPosition().x);
    }
}

// A missing counter is taken as bricks left, so the search still runs; a counter at zero ends it
// before the scene is walked.
bool noBricksLeft()
{
    return g_physicsWorldHooks.bricksLeft && g_physicsWorldHooks.bricksLeft() == 0;
}

} // namespace

void SetActorCollisionGroup(NxActor* actor, NxU32 group)
{
    if (!actor)
        return;
    actor->setGroup(NxActorGroup(group));
    // The unsigned index is tested before it is lowered: three shapes give 2, 1, 0, and an actor
    // without shapes gives no pass.
    for (NxU32 i = actor->getNbShapes(); i-- > 0;)
        actor->getShapes()[i]->setGroup(NxCollisionGroup(group));
}

// A pointer that the scene does not hold is ignored. Deleting the object may already release the
// actor, so the scene is asked a second time before the release; in that case the detach hooks are
// not called from here.
void DestroyActor(NxActor* actor)
{
    if (!actor || !g_NxScene || !g_NxScene->hasActor(actor))
        return;
    CGrObject* object = GameObjectOfActor(actor);
    const PhysicsObjectHooks& h = g_physicsObjectHooks;
    if (object && h.primaryActor && h.primaryActor(object) == actor) {
        // The object goes: none of its actors may point at it afterwards.
        std::vector<NxActor*> owned;
        if (h.ownedActors)
            h.ownedActors(object, owned);
        // Covers a missing hook and a list without the primary actor; if it is listed twice, the
        // same pointer is merely cleared twice.
        owned.push_back(actor);
        for (NxActor* a : owned)
            if (a && g_NxScene->hasActor(a))
                a->userData = nullptr;
        // This must follow the clearing above, since whatever looks up an owned actor's object
        // during the deletion then finds null instead of a half-destroyed object.
        if (h.deleteObject)
            h.deleteObject(object);
    }
    if (!g_NxScene->hasActor(actor))
        return; // the object's destructor released it
    g_NxScene->releaseActor(*actor);
    if (g_physicsWorldHooks.detachFromTracks)
        g_physicsWorldHooks.detachFromTracks(actor);
    if (g_physicsWorldHooks.detachParticles)
        g_physicsWorldHooks.detachParticles(actor);
}

void DestroyObject(CGrObject* object)
{
    if (object && g_physicsObjectHooks.primaryActor)
        DestroyActor(g_physicsObjectHooks.primaryActor(object));
}

void ClearScene()
{
    g_selectedActors.clear();
    if (g_NxScene) {
        // A copy: destroying one actor may take others (an object's nodes) with it.
        std::vector<NxActor*> actors(g_NxScene->getActors(), g_NxScene->getActors() + g_NxScene->getNbActors());
        // The copy can hold actors that an earlier turn of this loop released, so each is looked
        // up in the scene before it is used.
        for (NxActor* actor : actors)
            if (g_NxScene->hasActor(actor))
                DestroyActor(actor);
    }
    g_namedActors.clear();
}

// The first match in scene order wins when several actors report the same id.
NxActor* FindActorByObjectId(std::int32_t id)
{
    if (!g_NxScene || !g_physicsObjectHooks.objectId)
        return nullptr;
    NxActor** actors = g_NxScene->getActors();
    for (NxU32 i = 0, n = g_NxScene->getNbActors(); i < n; ++i) {
        CGrObject* object = GameObjectOfActor(actors[i]);
        if (object && g_physicsObjectHooks.objectId(object, actors[i]) == id)
            return actors[i];
    }
    return nullptr;
}

// Compares addresses and does not read through the pointer, so a caller may ask about an object
// that has since been deleted.
bool IsObjectAlive(const CGrObject* object)
{
    if (!object || !g_NxScene)
        return false;
    NxActor** actors = g_NxScene->getActors();
    for (NxU32 i = 0, n = g_NxScene->getNbActors(); i < n; ++i)
        if (GameObjectOfActor(actors[i]) == object)
            return true;
    return false;
}

// Returns 0 both for an actor without an object and for a missing hook, so 0 cannot be told apart
// from a real id of 0.
std::int32_t GetObjectIdOfActor(NxActor* actor)
{
    CGrObject* object = GameObjectOfActor(actor);
    if (!object || !g_physicsObjectHooks.objectId)
        return 0;
    return g_physicsObjectHooks.objectId(object, actor);
}

NxActor* FindTrackActorById(std::int32_t id)
{
    NxActor* actor = FindActorByObjectId(id);
    if (actor && g_physicsObjectHooks.markOnTrack)
        g_physicsObjectHooks.markOnTrack(GameObjectOfActor(actor));
    return actor;
}

void ReleaseActorJoints(NxActor* actor)
{
    if (!actor || !g_NxScene || !g_physicsWorldHooks.postReleaseJoint)
        return;
    // The scene holds a single joint iterator, so it is rewound first, and nothing inside the loop
    // may start another joint walk.
    g_NxScene->resetJointIterator();
    while (NxJoint* joint = g_NxScene->getNextJoint()) {
        NxActor *a0, *a1;
        joint->getActors(&a0, &a1);
        if (a0 == actor || a1 == actor)
            g_physicsWorldHooks.postReleaseJoint(joint);
    }
}

// Freezing records each shape's trigger flags and then makes it a trigger; unfreezing writes the
// recorded flags back and drops the record. The object is told in both directions, even when no
// shape had a record.
void FreezeActor(NxActor* actor, bool freeze)
{
    if (!actor)
        return;
    NxActor* bat = g_physicsWorldHooks.batActor ? g_physicsWorldHooks.batActor() : nullptr;
    CGrObject* object = GameObjectOfActor(actor);
    // Even a request to freeze ends with the bat's object told that it is not frozen, and the
    // bat's shapes are left untouched.
    if (bat && actor == bat) {
        if (object && g_physicsObjectHooks.setFrozen)
            g_physicsObjectHooks.setFrozen(object, false);
        return;
    }
    // Each shape remembers whether it was a trigger before it froze, so that
    // unfreezing gives a trigger shape its own flags back.
    std::map<std::pair<NxU32, NxU32>, NxU32>& ownTriggers = FrozenTriggerFlags();
    for (NxU32 i = actor->getNbShapes(); i-- > 0;) {
        NxShape* shape = actor->getShapes()[i];
        // The shape's index is part of the key, so a frozen actor's shapes must keep their order
        // until it is unfrozen.
        auto key = std::make_pair(actor->getSerial(), i);
        if (freeze) {
            // emplace keeps an existing entry, so a second freeze does not overwrite the original
            // flags with the trigger flags that the first one set.
            ownTriggers.emplace(key, shape->getFlags() & NX_TRIGGER_ENABLE);
            shape->setFlag(NX_TRIGGER_ENABLE, true);
        } else {
            // A shape that never froze keeps its flags: a shot that starts a
            // track ride keeps its trigger.
            auto it = ownTriggers.find(key);
            if (it == ownTriggers.end())
                continue;
            const NxU32 own = it->second;
            // With the entry gone, the next freeze records the shape's flags afresh.
            ownTriggers.erase(it);
            // NX_TRIGGER_ENABLE covers all three flags, so each is restored by itself: a shape
            // that had only NX_TRIGGER_ON_ENTER keeps that one and loses the other two, and a
            // solid shape, recorded as 0, loses all three.
            shape->setFlag(NX_TRIGGER_ON_ENTER, (own & NX_TRIGGER_ON_ENTER) != 0);
            shape->setFlag(NX_TRIGGER_ON_LEAVE, (own & NX_TRIGGER_ON_LEAVE) != 0);
            shape->setFlag(NX_TRIGGER_ON_STAY, (own & NX_TRIGGER_ON_STAY) != 0);
        }
    }
    if (object && g_physicsObjectHooks.setFrozen)
        g_physicsObjectHooks.setFrozen(object, freeze);
    // The whole scene is woken, not just this actor, so that sleeping neighbours respond to the
    // shapes again.
    if (!freeze)
        WakeAllActors();
}

void WakeAllActors()
{
    if (!g_NxScene || !g_physicsWorldHooks.drawObjects || !g_physicsWorldHooks.drawObjects())
        return;
    NxActor** actors = g_NxScene->getActors();
    for (NxU32 i = 0, n = g_NxScene->getNbActors(); i < n; ++i)
        actors[i]->wakeUp(0.4f);
}

void ActorWorldMatrix(const NxActor& actor, float out[16])
{
    NxMat34 pose = actor.getGlobalPose();
    // Row-vector convention: the rotation transposed, the position in the fourth row.
    for (int r = 0; r < 3; ++r) {
        // The indices are swapped here: out[1], row 0 and column 1, takes M(1, 0).
        for (int c = 0; c < 3; ++c)
            out[r * 4 + c] = pose.M(c, r);
        out[r * 4 + 3] = 0;
    }
    out[12] = pose.t.x;
    out[13] = pose.t.y;
    out[14] = pose.t.z;
    out[15] = 1;
}

void UpdateWorldFromActor(CGrObject* object)
{
    if (!object || !g_physicsObjectHooks.primaryActor || !g_physicsObjectHooks.setWorldMatrix)
        return;
    NxActor* actor = g_physicsObjectHooks.primaryActor(object);
    if (!actor)
        return;
    float m[16];
    ActorWorldMatrix(*actor, m);
    g_physicsObjectHooks.setWorldMatrix(object, m);
}

// Either output may be null and is then skipped. A null actor leaves both as they were, so the
// caller has to set them beforehand if it reads them regardless.
void GetActorPositionAndBounds(NxVec3* position, NxBounds3* box, NxActor* actor)
{
    if (!actor)
        return;
    if (position)
        *position = actor->getCMassGlobalPosition();
    if (!box)
        return;
    // An actor without shapes hands back this empty box; otherwise the first shape's box replaces
    // it and the others widen it.
    box->setEmpty();
    for (NxU32 i = 0; i < actor->getNbShapes(); ++i) {
        NxBounds3 b;
        actor->getShapes()[i]->getWorldBounds(b);
        if (i == 0)
            *box = b;
        else
            box->combine(b);
    }
}

// positions must have room for two entries whenever there is a bat. Without a bat the second entry
// is not written.
void GetActorAndBatPosition(NxVec3* positions, NxBounds3* box, NxActor* actor)
{
    if (!actor)
        return;
    GetActorPositionAndBounds(positions, box, actor);
    NxActor* bat = g_physicsWorldHooks.batActor ? g_physicsWorldHooks.batActor() : nullptr;
    if (positions && bat)
        positions[1] = bat->getGlobalPosition();
}

// groups is a bit mask of shape groups, and the ray has no practical length limit. PhysX expects
// the direction to be normalised.
NxActor* RaycastClosestActor(const NxVec3& origin, const NxVec3& direction, NxU32 groups)
{
    if (!g_NxScene)
        return nullptr;
    NxRaycastHit hit;
    NxShape* shape = g_NxScene->raycastClosestShape(NxRay(origin, direction), NX_ALL_SHAPES, hit, groups, NX_MAX_F32);
    return shape ? &shape->getActor() : nullptr;
}

NxActor* PickActorUnderMouse()
{
    NxVec3 origin, direction;
    if (!g_physicsWorldHooks.mouseRay || !g_physicsWorldHooks.mouseRay(origin, direction))
        return nullptr;
    return RaycastClosestActor(origin, direction, PICKABLE_GROUPS);
}

CGrObject* FindBrickBySide(int side)
{
    if (noBricksLeft())
        return nullptr;
    CGrObject* best = nullptr;
    NxReal bestValue = 0;
    forEachPlainBrick([&](CGrObject* object, NxReal x) {
        // The smallest value wins, so the sign picks the side. For bricks at x = -3, 1 and 5, a
        // negative side picks -3; a positive side compares 3, -1 and -5 and picks 5; zero compares
        // 3, 1 and 5 and picks 1. Equal values keep the brick that comes first in the scene.
        NxReal value = side < 0 ? x : (side > 0 ? -x : std::fabs(x));
        if (!best || value < bestValue) {
            best = object;
            bestValue = value;
        }
    });
    return best;
}

CGrObject* FindBrickNearestX(NxReal x)
{
    if (noBricksLeft())
        return nullptr;
    // The argument only counts when there is no bat.
    NxActor* bat = g_physicsWorldHooks.batActor ? g_physicsWorldHooks.batActor() : nullptr;
    if (bat)
        x = bat->getGlobalPosition().x;
    CGrObject* best = nullptr;
    NxReal bestDistance = 0;
    forEachPlainBrick([&](CGrObject* object, NxReal bx) {
        NxReal d = std::fabs(bx - x);
        if (!best || d < bestDistance) {
            best = object;
            bestDistance = d;
        }
    });
    return best;
}

void OnBlastPush(NxActor* actor, const NxVec3& position, const NxVec3& force)
{
    // The hook takes the force before the position, the reverse of this function's own order.
    if (actor && g_physicsWorldHooks.postForceAtPosition)
        g_physicsWorldHooks.postForceAtPosition(actor, force, position, NX_SMOOTH_IMPULSE);
}
