// Thunderbolts: each bolt falls onto a brick that still holds its prize, the
// bricks taken from the end of the scene's actor list towards its start.
#include "platform/physics/NxActor.h"
#include "platform/physics/NxScene.h"
#include "platform/runtime/Random.h"
#include "world/objects/CGrObject.h"
#include "world/objects/GameEffectHooks.h"
#include "world/objects/GameEffects.h"
#include "world/objects/ObjectFileReader.h"
#include "world/objects/SceneGlobals.h"
#include "world/physics/PhysicsScene.h"

#include <algorithm>

namespace {

constexpr const char* kBoltFile = "Data/Objects/Interactive/thunderbolt.xml";
// Each bolt starts higher than the one before it.
constexpr float kBoltBaseHeight = 30.0f;
constexpr float kBoltHeightStep = 20.0f;

// The index of the last brick below `below` that has not dropped its prize, or -1.
int FindBrickBelow(int below)
{
    NxActor** actors = g_NxScene->getActors();
    for (int i = std::min(below, static_cast<int>(g_NxScene->getNbActors())) - 1; i >= 0; --i) {
        CGrObject* object = CGrObject::FromUserData(actors[i]->userData);
        if (object && object->AsBrick() && !object->HasFlag(GOF_PRIZE_DROPPED))
            return i;
    }
    return -1;
}

NxVec3 RandomPoint()
{
    const int x = qvx_rand() % 40 - 20;
    const int z = qvx_rand() % 30 - 10;
    return NxVec3{static_cast<float>(x), 0, static_cast<float>(z)};
}

} // namespace

void StartThunderbolts(int n)
{
    if (g_gameEffectHooks.levelTransition && g_gameEffectHooks.levelTransition())
        return;
    if (!g_NxScene)
        return;
    n = std::min(n, g_brickCount);
    // The actors the bolts make join the scene's end: the search keeps to
    // the actors that stood before the first bolt.
    int searchBelow = static_cast<int>(g_NxScene->getNbActors());
    bool random = false;
    NxMat33 identity;
    identity.id();
    for (int k = 0; k < n; ++k) {
        NxVec3 target;
        const int found = random ? -1 : FindBrickBelow(searchBelow);
        if (found >= 0) {
            target = g_NxScene->getActors()[found]->getCMassGlobalPosition();
            searchBelow = found;
        } else {
            random = true;
            target = RandomPoint();
        }
        target.y += kBoltBaseHeight + kBoltHeightStep * static_cast<float>(k);
        std::vector<NxActor*> made;
        LoadObjectFile(kBoltFile, target, identity, made);
    }
}
