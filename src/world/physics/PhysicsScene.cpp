/*
 * Owns the lifetime of the SDK and of the single current scene. The SDK must be created first,
 * because scenes and the group tables are made through it. InitPhysicsScene then builds a scene
 * and applies the tables, StepPhysics advances it, and CreateScene may replace it at any point
 * between steps. DestroyPhysics takes everything down in dependency order: scene, cached meshes,
 * SDK.
 */
#include "world/physics/PhysicsScene.h"

#include "world/physics/ActorHelpers.h"
#include "world/physics/CNxMeshManager.h"
#include "world/physics/PhysicsHooks.h"
#include "world/physics/PhysicsReports.h"

NxPhysicsSDK* g_NxPhysicsSDK = nullptr;
NxScene* g_NxScene = nullptr;

namespace {

// One call of setGroupCollisionFlag. The pair has no order, so {9, 2} also covers group 2 against
// group 9.
struct GroupSwitch {
    NxCollisionGroup a, b;
    bool enable;
};

// The game's group-collision switches, in the order they are made; every pair
// not named keeps the SDK's default (collide).
constexpr GroupSwitch kGroupSwitches[] = {
    {0, 5, false},  {1, 5, false},  {2, 5, false},  {4, 5, false},  {7, 5, false},  {5, 5, false},  {6, 5, false},
    {3, 5, false},  {9, 2, false},  {9, 5, false},  {9, 3, false},  {3, 2, false},  {3, 3, false},  {3, 1, false},
    {1, 2, true},   {9, 7, true},   {2, 2, true},   {1, 6, true},   {3, 6, true},   {3, 7, true},   {8, 3, false},
    {8, 7, true},   {8, 2, true},   {8, 6, false},  {8, 1, false},  {8, 5, false},  {8, 9, false},  {8, 8, false},
    {10, 3, false}, {10, 7, false}, {10, 2, false}, {10, 6, false}, {10, 1, true},  {10, 5, false}, {10, 9, true},
    {10, 8, false}, {4, 3, false},  {4, 7, true},   {4, 2, false},  {4, 6, false},  {4, 1, false},  {4, 5, false},
    {4, 9, false},  {4, 8, false},  {4, 4, false},  {11, 3, false}, {11, 7, false}, {11, 2, true},  {11, 6, false},
    {11, 1, false}, {11, 5, false}, {11, 9, false}, {11, 8, false}, {11, 4, false}, {12, 3, false}, {12, 7, true},
    {12, 2, true},  {12, 6, false}, {12, 1, true},  {12, 5, false}, {12, 9, true},  {12, 8, true},  {12, 4, true},
};
static_assert(sizeof(kGroupSwitches) / sizeof(kGroupSwitches[0]) == 63, "the game makes 63 group switches");

// One call of setActorGroupPairFlags. These are actor groups, which the SDK keeps apart from the
// shape collision groups above.
struct PairFlags {
    NxActorGroup a, b;
    NxU32 flags;
};

// Contact-notify pairs; a later call for a pair replaces the earlier one, so
// a ball against the board reports the end of a touch only. A brick landing
// on the board reports the start of its touch (its drop sound).
constexpr PairFlags kPairFlags[] = {
    {8, 2, NX_NOTIFY_ON_START_TOUCH},  {8, 7, NX_NOTIFY_ON_START_TOUCH},  {6, 3, NX_NOTIFY_ON_START_TOUCH},
    {7, 3, NX_NOTIFY_ON_START_TOUCH},  {1, 2, NX_NOTIFY_ON_START_TOUCH},  {1, 6, NX_NOTIFY_ON_START_TOUCH},
    {1, 7, NX_NOTIFY_ON_START_TOUCH},  {1, 7, NX_NOTIFY_ON_END_TOUCH},    {2, 2, NX_NOTIFY_ON_START_TOUCH},
    {10, 9, NX_NOTIFY_ON_START_TOUCH}, {10, 1, NX_NOTIFY_ON_START_TOUCH}, {12, 8, NX_NOTIFY_ON_START_TOUCH},
    {12, 1, NX_NOTIFY_ON_START_TOUCH}, {2, 7, NX_NOTIFY_ON_START_TOUCH},
};

} // namespace

HRESULT CreatePhysicsSDK()
{
    // A repeated call keeps the existing SDK and sets the parameters again.
    if (!g_NxPhysicsSDK)
        g_NxPhysicsSDK = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr);
    if (!g_NxPhysicsSDK)
        return E_FAIL;
    g_NxPhysicsSDK->setParameter(56, -0.01f);
    for (NxParameter p : {9u, 39u, 37u, 29u, 27u, 13u, 14u})
        g_NxPhysicsSDK->setParameter(p, 1);
    RegisterActorRegistryListener(*g_NxPhysicsSDK);
    return S_OK;
}

void CreateScene(const NxVec3& gravity)
{
    // Debris goes first, while the scene holding its pieces still exists. This happens even when
    // there is no SDK and no scene can follow.
    if (g_physicsWorldHooks.releaseDebris)
        g_physicsWorldHooks.releaseDebris();
    if (!g_NxPhysicsSDK)
        return;
    if (g_NxScene) {
        // The scene is emptied before its release, and the pointer is nulled so that a failed
        // createScene cannot leave the old one in place.
        ClearScene();
        g_NxPhysicsSDK->releaseScene(*g_NxScene);
        g_NxScene = nullptr;
    }
    NxSceneDesc desc;
    desc.broadPhase = NX_BROADPHASE_COHERENT;
    desc.gravity = gravity;
    desc.userNotify = nullptr;
    desc.userTriggerReport = &g_hfTriggerReport;
    desc.userContactReport = &g_hfContactReport;
    // Fixed substeps of 1/60 s, at most 8 per simulate call. A step of 0.05 s runs as 3 substeps,
    // and one call covers no more than about 0.133 s.
    desc.maxTimestep = 1.0f / 60.0f;
    desc.maxIter = 8;
    desc.timeStepMethod = NX_TIMESTEP_FIXED;
    desc.maxBounds = nullptr;
    desc.limits = nullptr;
    desc.groundPlane = false;
    desc.boundsPlanes = false;
    desc.collisionDetection = true;
    g_NxScene = g_NxPhysicsSDK->createScene(desc);
    if (g_NxScene && g_physicsWorldHooks.bindDebris) {
        // Static, so the pointers handed to the hook stay valid after this call. The counts 2 and
        // 8 passed below must follow any change to these lists.
        static const NxU32 reportGroups[] = {PG_BRICK, PG_METALL};
        static const NxU32 quietGroups[] = {PG_BRICK, PG_METALL, PG_PRIZE, PG_BAT,
                                            PG_BALL,  PG_DECOR,  PG_BALL_CORE, PG_SHOT};
        g_physicsWorldHooks.bindDebris(g_NxPhysicsSDK, g_NxScene, PG_EXPLOSE, reportGroups, 2, PG_DEBRIS, quietGroups,
                                       8);
    }
}

void SetupCollisionGroups(NxPhysicsSDK& sdk)
{
    // Applied in table order, since a later entry for the same pair wins. The pair flags rely on
    // this: 1 against 7 is listed twice.
    for (const GroupSwitch& s : kGroupSwitches)
        sdk.setGroupCollisionFlag(s.a, s.b, s.enable);
    for (const PairFlags& p : kPairFlags)
        sdk.setActorGroupPairFlags(p.a, p.b, p.flags);
}

int InitPhysicsScene()
{
    CreateScene(NxVec3(0, -9.8f, 0));
    // The tables belong to the SDK, not the scene, so a later CreateScene on its own keeps them.
    if (g_NxPhysicsSDK)
        SetupCollisionGroups(*g_NxPhysicsSDK);
    return 0;
}

int StepPhysics(NxReal seconds)
{
    if (!g_NxScene)
        return 0;
    g_NxScene->simulate(seconds);
    // Sends the queued simulation work on its way; without it the loop below could wait for work
    // that has not started.
    g_NxScene->flushStream();
    // The false makes fetchResults return at once, so this spins until the rigid bodies are
    // finished. Results are therefore complete when StepPhysics returns.
    while (!g_NxScene->fetchResults(NX_RIGID_BODY_FINISHED, false)) {
    }
    return 0;
}

void DestroyPhysics()
{
    if (g_NxScene) {
        // The scene goes before the mesh caches, because its shapes may still refer to cached
        // meshes.
        ClearScene();
        if (g_physicsWorldHooks.releaseDebris)
            g_physicsWorldHooks.releaseDebris();
        if (g_NxPhysicsSDK)
            g_NxPhysicsSDK->releaseScene(*g_NxScene);
        g_NxScene = nullptr;
    }
    // Both caches: a convex mesh left cached would outlive the SDK that made it.
    g_triangleMeshManager.ReleaseAll(g_NxPhysicsSDK);
    g_convexMeshManager.ReleaseAll(g_NxPhysicsSDK);
    // Last, because the scene and both caches are released through this pointer.
    if (g_NxPhysicsSDK)
        g_NxPhysicsSDK->release();
    g_NxPhysicsSDK = nullptr;
}
