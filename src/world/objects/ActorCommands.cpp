// The commands that act on one actor: its spin, its place, freezing it, a
// teleport, the board's quake, and an explosion that ends what it reaches.
#include "platform/physics/NxActor.h"
#include "platform/physics/NxScene.h"
#include "platform/physics/NxShape.h"
#include "world/objects/CGrObject.h"
#include "world/objects/GameCommandHandlers.h"
#include "world/objects/ObjectHooks.h"
#include "world/physics/PhysicsScene.h"

#include <vector>

namespace {

// How far a quake lifts the board while it lasts.
const NxVec3 kQuakeLift{0, 0.25f, 0};
// The most shapes one explosion reaches.
constexpr NxU32 kMaxExplosionShapes = 1024;
// Pan -101: the sample keeps its own pan.
constexpr int kOwnPan = -101;

} // namespace

bool ExecuteSetAngularVelocity(CGameCommand& record)
{
    if (record.target)
        record.target->setAngularVelocity(record.vector);
    return true;
}

bool ExecuteSetPosition(CGameCommand& record)
{
    if (record.target)
        record.target->setGlobalPosition(record.vector);
    return true;
}

bool ExecuteFreezeActor(CGameCommand& record)
{
    if (record.target)
        record.target->raiseBodyFlag(NX_BF_FROZEN);
    return true;
}

bool ExecuteTeleport(CGameCommand& record)
{
    if (!record.target || !g_NxScene)
        return true;
    // Every destination in scene order: the last one is where the actor stays.
    NxActor** actors = g_NxScene->getActors();
    for (NxU32 i = 0, n = g_NxScene->getNbActors(); i < n; ++i) {
        const CGrObject* object = CGrObject::FromUserData(actors[i]->userData);
        if (!object || object->type != static_cast<std::int32_t>(ObjectType::TeleportDest))
            continue;
        const NxVec3 to = actors[i]->getGlobalPosition();
        const NxVec3 from = record.target->getGlobalPosition();
        record.target->setGlobalPosition(NxVec3{to.x, from.y, to.z});
        if (g_objectHooks.playSound)
            g_objectHooks.playSound("teleport", kOwnPan, false);
    }
    return true;
}

bool ExecuteQuake(CGameCommand& record)
{
    // record.position is where the board stood when the quake was posted.
    if (!record.target)
        return true;
    if (!record.timer.GetCountdownProgress(nullptr)) {
        record.target->setGlobalPosition(record.position + kQuakeLift);
        return false;
    }
    record.target->setGlobalPosition(record.position);
    return true;
}

bool ExecuteExplosion(CGameCommand& record)
{
    if (!g_NxScene)
        return true;
    const NxU32 groups = record.param1 == 1 ? (1u << PG_BRICK) | (1u << PG_METALL) : (1u << PG_BRICK);
    std::vector<NxShape*> shapes(kMaxExplosionShapes);
    const NxU32 found = g_NxScene->overlapSphereShapes(NxSphere(record.vector, record.value1), NX_DYNAMIC_SHAPES,
                                                       kMaxExplosionShapes, shapes.data(), nullptr, groups,
                                                       nullptr, true);
    // Once per shape, so an object with several shapes inside dies as often.
    for (NxU32 i = found < kMaxExplosionShapes ? found : kMaxExplosionShapes; i-- > 0;)
        if (CGrObject* object = CGrObject::FromUserData(shapes[i]->getActor().userData))
            object->Die();
    return true;
}
