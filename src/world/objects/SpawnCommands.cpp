// The commands that load object files into the scene: a prize or a spawned
// object after its delay, and an object file at a pose (a cannon's kernel, a
// wall that a prize brings).
#include "platform/physics/NxActor.h"
#include "platform/runtime/Random.h"
#include "world/objects/CGrObject.h"
#include "world/objects/GameCommandHandlers.h"
#include "world/objects/ObjectFileReader.h"

namespace {

// Spawned objects above this height get the larger upward push.
constexpr NxReal kHighSpawn = 1.0f;

} // namespace

bool ExecuteSpawnObjectFile(CGameCommand& record)
{
    if (!record.timer.GetCountdownProgress(nullptr))
        return false;
    std::vector<NxActor*> created;
    LoadObjectFile(record.path.c_str(), record.vector, NxMat33(), created);
    for (NxActor* actor : created) {
        const int steps = actor->getGlobalPosition().y > kHighSpawn ? qvx_rand() % 50 : qvx_rand() % 20;
        actor->setLinearVelocity(NxVec3{0, steps * 0.1f, 0});
        if (CGrObject* object = CGrObject::FromUserData(actor->userData))
            object->flags &= ~GOF_HAS_MATERIAL;
    }
    return true;
}

bool ExecuteSpawnObjectFileAtPose(CGameCommand& record)
{
    std::vector<NxActor*> created;
    LoadObjectFile(record.path.c_str(), record.pose.t, record.pose.M, created);
    return true;
}
