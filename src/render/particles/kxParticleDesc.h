#pragma once
// The description of one particle effect: one `particle` element of a file in
// the particle folder, read once and shared by every instance started from it.
#include <cstdint>
#include <string>

#include "foundation/kxRef.h"
#include "platform/d3dx/D3DXMath.h"
#include "platform/base/D3DTypes.h"

class TiXmlElement;

// The thirteen kinds, numbered as the files and the game know them.
enum kxParticleType : std::int32_t {
    kxParticleLeafFall = 0,
    kxParticleSmoke = 1,
    kxParticleTornado = 2,
    kxParticleOreol = 3,
    kxParticleWaterBubble = 4,
    kxParticleTrail = 5,
    kxParticleFirework = 6,
    kxParticleLaser = 7,
    kxParticleFlash = 8,
    kxParticleLightning = 9,
    kxParticleRain = 10,
    kxParticleLeafBlow = 11,
    kxParticleSnowfall = 12,
    kxParticleTypeCount = 13,
};

// The keyword of a kind ("leaffall"...), null outside the table.
const char* ParticleTypeKeyword(int type);
// The kind of a keyword in any case, -1 when it names none.
int ParticleTypeFromKeyword(const char* keyword);

// Flag bits of a description.
constexpr std::uint32_t kxParticleFlagModulate = 1u << 0;  // trail, firework, laser, lightning
constexpr std::uint32_t kxParticleFlagInverse = 1u << 0;   // oreol: turn back and forth
constexpr std::uint32_t kxParticleFlagProject = 1u << 0;   // waterbubble: projection plane
constexpr std::uint32_t kxParticleFlagShadow = 1u << 1;    // oreol: halo on a plane

class kxParticleDesc : public kxRef {
public:
    explicit kxParticleDesc(int type);

    // Reads a `particle` element: the kind's defaults, its keys, then the
    // common keys. Null when the element names no known type.
    static kxParticleDesc* Read(const TiXmlElement& element);

    int type;
    std::string texture;
    std::int32_t num = 100;
    std::uint32_t flags = 0;
    float size = 10.0f;
    float speed = 5.0f;

    // The kind keys; each kind uses the few its file format names.
    D3DXVECTOR3 dimension;      // leaffall, rain, snowfall, leafblow
    D3DXVECTOR3 direction;      // unit length (zero stays zero)
    D3DXVECTOR3 shadowPlane;    // oreol, waterbubble: unit plane normal
    D3DXVECTOR3 shadowPosition; // oreol, waterbubble: a point of the plane
    D3DXVECTOR3 axisE1, axisE2; // leafblow: the loop plane across the wind
    float fadeTime = 0.0f;    // fade_time_msec
    float radius = 0.0f;
    float radiusOffset = 0.0f;
    float radiusSmall = 0.0f, radiusBig = 0.0f;
    float angle = 0.0f;        // degrees
    float speedAngular = 0.0f; // radians per second
    float height = 0.0f;
    float width = 0.0f;
    float pulseRate = 0.0f;    // oreol: its `speed` key
    float shiftCoeff = 0.0f, shakeCoeff = 0.0f;
    D3DCOLOR colour1 = 0, colour2 = 0;

    // Records an instance of this description holds (11 per particle for a
    // firework, at least what the kind's fixed records need).
    std::int64_t RecordCount() const;

private:
    void ApplyDefaults();
    void ReadKindKeys(const TiXmlElement& element);
    void ReadCommonKeys(const TiXmlElement& element);
};
