#pragma once
// The scene's singletons and counters. Creating a new bat, board, background,
// light or shadow caster destroys the old one; the counters are kept by the
// constructors and destructors of their classes and read by the rules of play.
#include <cstdint>

class CBat;
class CBoard;
class CBackGround;
class CLight;
class CShadowCaster;

extern CBat* g_bat;
extern CBoard* g_board;
extern CBackGround* g_background;
extern CLight* g_light;
extern CShadowCaster* g_shadowCaster;

extern int g_ballCount;
extern int g_brickCount;
extern int g_prizeCount;

// The id of the last game object made (the first of a run gets 1).
extern std::int32_t g_nextObjectId;
// Device light slots held by object lights (slot 0 is the scene light).
extern int g_objectLightCount;

constexpr int kFirstObjectLightSlot = 1;
constexpr int kLastObjectLightSlot = 7;

// The lowest free object light slot, taken; -1 when all are held.
int AcquireObjectLightSlot();
void ReleaseObjectLightSlot(int slot);
