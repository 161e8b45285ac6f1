#pragma once
// The one SDK object and the current scene, their creation, the SDK-wide
// group tables and the fixed step.
#include "platform/base/WinTypes.h"
#include "platform/physics/NxPhysics.h"

extern NxPhysicsSDK* g_NxPhysicsSDK;
extern NxScene* g_NxScene; // null until the first scene exists

// The collision groups the game uses.
enum PhysicsGroup : NxU32 {
    PG_DEFAULT = 0,
    PG_BALL = 1,
    PG_BRICK = 2,
    PG_PRIZE = 3,
    PG_EXPLOSE = 4,
    PG_DECOR = 5,
    PG_BAT = 6,
    PG_BOARD = 7,
    PG_SHOT = 8,
    PG_BALL_CORE = 9,
    PG_WALL = 10,
    PG_BOARD_BASE = 11,
    PG_METALL = 12,
    PG_DEBRIS = 13,
};

// The groups a mouse pick considers: 1, 2, 3, 5, 7 and 12.
constexpr NxU32 PICKABLE_GROUPS = 0x10AE;

// Creates the SDK and sets its parameters; E_FAIL when it cannot be created.
HRESULT CreatePhysicsSDK();
// Releases debris, clears and releases the old scene, creates a new one with
// the gravity and the two report objects, and binds the debris manager to it.
void CreateScene(const NxVec3& gravity);
// CreateScene with (0, -9.8, 0), then the group-collision table and the
// contact-notify pairs on the SDK. Returns 0.
int InitPhysicsScene();
// Applies the game's group-collision switches and contact-notify pairs to an SDK.
void SetupCollisionGroups(NxPhysicsSDK& sdk);
// simulate, flushStream, then fetchResults until the results are in; the
// reports run inside. Returns 0; nothing without a scene.
int StepPhysics(NxReal seconds);
// Shutdown: the scene cleared and released, debris, both mesh caches, then
// the SDK released.
void DestroyPhysics();
