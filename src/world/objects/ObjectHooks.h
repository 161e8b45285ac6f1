#pragma once
// Seams to subsystems above or beside the game objects that are wired at
// start-up: each hook is optional, and an unset hook makes its call do nothing
// (so the world runs headless in tests and tools).
#include "platform/base/WinTypes.h"

#include <cstdint>

class CGrObject;
class CSkinMesh;
class IDirect3DDevice8;
class NxActor;
class kxParticleInstanceDX;
class kxTrackManager;

struct ObjectHooks {
    // The game's device (null while there is none: objects then update without drawing).
    IDirect3DDevice8* (*device)() = nullptr;
    // CCamera::ShakeStrong, started by a posted quake.
    void (*shakeCameraStrong)() = nullptr;
    // CScoreLibrary::AddScore: the material's brick score of a destroyed brick.
    void (*addScore)(std::int32_t points) = nullptr;
    // Whether the shadow caster draws in its mirror mode (sinking bricks bubble then).
    bool (*shadowCasterMirrorMode)() = nullptr;
    // The shadow caster's planar shadow matrix (16 floats, row-vector form);
    // false when there is no shadow caster.
    bool (*shadowMatrix)(float out[16]) = nullptr;
    // AppFlag::MainPass of the application flag word.
    bool (*isMainPass)() = nullptr;
    // CSoundManager::PlaySound: the channel, or 0.
    DWORD (*playSound)(const char* name, int pan, bool loop) = nullptr;
    // kxParticleManagerDX::StartAttached: an effect that follows its owner
    // through the callback; the borrowed instance, or null.
    kxParticleInstanceDX* (*startAttachedParticles)(const char* name, void (*callback)(float* position, float* box, void* owner),
                                                    void* owner) = nullptr;
    // kxParticleManagerDX::Start at a position; the borrowed instance, or null.
    kxParticleInstanceDX* (*startParticles)(const char* name, const float position[3]) = nullptr;
    // The second point of a two-point effect (a beam, a bolt).
    void (*setParticleEndPoint)(kxParticleInstanceDX* instance, const float position[3]) = nullptr;
    // The game's track manager (homing rockets make their flight tracks there).
    kxTrackManager* (*trackManager)() = nullptr;
    // CCamera::Shake, the short shake.
    void (*shakeCamera)() = nullptr;
    // Every track stops (kxTrackManager::SetSimulating(false)) and the
    // track manager's running bit is cleared: a train was hit.
    void (*stopTracks)() = nullptr;
    // kxParticleManagerDX::DetachOwner: stops every effect the object owns.
    void (*detachParticles)(void* owner) = nullptr;
    // g_frameTime, the millisecond clock of the latest frame (0 without it).
    DWORD (*frameTime)() = nullptr;
    // AppFlag::WallActive: a wall stands, so no wall prize drops.
    bool (*wallActive)() = nullptr;
    // CScoreLibrary::GetLives: the player's lives (0 without it).
    std::int32_t (*lives)() = nullptr;
    // Sets AppFlag::WallActive.
    void (*setWallActive)(bool on) = nullptr;
    // AppFlag::Paused.
    bool (*paused)() = nullptr;
    // Queues a frame of a model to be drawn after the objects with its
    // materials' alphas at alpha (16 floats of the world matrix, row-vector form).
    void (*queueFrameRender)(const float world[16], CSkinMesh* model, const char* frameName, float alpha) = nullptr;
    // AppFlag::StillBackground: the backdrop stands still.
    bool (*stillBackground)() = nullptr;
    // GameMode::Menu: the menus show (the scene light follows its material).
    bool (*inMenu)() = nullptr;
};

extern ObjectHooks g_objectHooks;

// True in the main pass, and whenever no pass is told (headless).
inline bool InMainPass() { return !g_objectHooks.isMainPass || g_objectHooks.isMainPass(); }
inline bool GamePaused() { return g_objectHooks.paused && g_objectHooks.paused(); }
