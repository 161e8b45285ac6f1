#pragma once
// One particle and one vertex of the particle system. The vertex keeps the
// engine's 24-byte XYZ | DIFFUSE | TEX1 layout that the particle buffer is
// created with; the record is plain memory of the instance (never stored).
#include <cstdint>

#include "platform/d3dx/D3DXMath.h"
#include "platform/base/D3DTypes.h"

// The vertex format of the particle buffer: XYZ | DIFFUSE | TEX1.
constexpr DWORD kxParticleFVF = 0x142;

struct kxParticleVertex {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
static_assert(sizeof(kxParticleVertex) == 24, "particle vertex layout");

// Life states shared by most kinds; some kinds use the state word otherwise
// (leaffall keeps its swing direction there, oreol two bits).
enum kxParticleState : std::int32_t {
    kxStateDead = 0,
    kxStateFadingIn = 1,
    kxStateAlive = 2,
    kxStateFadingOut = 3,
    kxStateWaiting = 4,
};

struct kxParticleRecord {
    D3DXVECTOR3 position;
    D3DXVECTOR3 direction; // as a rule the unit vector of motion
    D3DXVECTOR3 start;     // emitter at birth, or a kind's axis or centre
    float size = 0.0f;
    float widthFactor = 1.0f;
    float param[4] = {0, 0, 0, 0}; // kind-specific: distance, speed, angle, phase...
    float timer = 0.0f;            // milliseconds
    D3DCOLOR colour = 0;
    std::int32_t state = kxStateDead;
    std::int32_t word = 0;             // kind-specific
    kxParticleRecord* parent = nullptr; // a firework tail's head
};
