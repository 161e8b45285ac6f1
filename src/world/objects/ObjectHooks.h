#pragma once
// Seams to subsystems above or beside the game objects that are wired at
// start-up: each hook is optional, and an unset hook makes its call do nothing
// (so the world runs headless in tests and tools).
#include <cstdint>

class NxActor;
class CGrObject;

struct ObjectHooks {
    // DestroyActor of the physics scene: releases the actor and its game object.
    void (*destroyActor)(NxActor* actor) = nullptr;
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
};

extern ObjectHooks g_objectHooks;
