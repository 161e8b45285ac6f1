#pragma once
// What the materials take from the running game, wired at start-up. Every hook
// is optional: without one, materials load without textures or physics
// materials, animate from time 0 and draw as outside the main pass, so tools
// and tests read materials headless.
#include "platform/base/WinTypes.h"

class IDirect3DTexture8;
class NxScene;

struct MaterialHooks {
    // The game texture cache (managed pool, one mip level, no extra
    // reference); null when the texture cannot be loaded.
    IDirect3DTexture8* (*loadTexture)(const char* name) = nullptr;
    // The current physics scene, or null.
    NxScene* (*currentScene)() = nullptr;
    // g_frameTime: the millisecond clock of the latest frame.
    DWORD (*frameTime)() = nullptr;
    // AppFlag::MainPass of the application flag word.
    bool (*isMainPass)() = nullptr;
};

extern MaterialHooks g_materialHooks;
