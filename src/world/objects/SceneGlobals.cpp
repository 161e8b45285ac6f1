#include "world/objects/SceneGlobals.h"

CBat* g_bat = nullptr;
CBoard* g_board = nullptr;
CBackGround* g_background = nullptr;
CLight* g_light = nullptr;
CShadowCaster* g_shadowCaster = nullptr;

int g_ballCount = 0;
int g_brickCount = 0;
int g_prizeCount = 0;

std::int32_t g_nextObjectId = 0;
int g_objectLightCount = 0;

namespace {
// One bit per slot: objects die in any order, so a plain count would hand a
// live light's slot to the next object.
unsigned g_heldLightSlots = 0;
} // namespace

int AcquireObjectLightSlot()
{
    for (int slot = kFirstObjectLightSlot; slot <= kLastObjectLightSlot; ++slot) {
        if (!(g_heldLightSlots & (1u << slot))) {
            g_heldLightSlots |= 1u << slot;
            ++g_objectLightCount;
            return slot;
        }
    }
    return -1;
}

void ReleaseObjectLightSlot(int slot)
{
    if (slot < kFirstObjectLightSlot || slot > kLastObjectLightSlot || !(g_heldLightSlots & (1u << slot)))
        return;
    g_heldLightSlots &= ~(1u << slot);
    --g_objectLightCount;
}
