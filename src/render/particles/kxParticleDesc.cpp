/*
 * Turns one particle element into a description that running instances share. Read finds the kind
 * from its keyword, then fills the same fields in three passes: defaults, the keys of the kind,
 * and the keys common to all kinds. The order matters, because later passes overwrite earlier ones
 * and some values are derived from what was read just before. RecordCount then tells an instance
 * how many records to allocate, which can be more than num.
 */
#include "render/particles/kxParticleDesc.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>

#include "platform/runtime/WideText.h"
#include "render/particles/ParticleKeys.h"
#include "render/particles/ParticleMath.h"

using namespace pmath;

namespace {

// The position in this table is the kind's number, so the order must follow kxParticleType:
// "tornado" sits at index 2, the value of kxParticleTornado. ParticleTypeFromKeyword returns the
// index itself, so a swapped pair would load one effect as the other.
const char* const kKeywords[kxParticleTypeCount] = {
    "leaffall", "smoke", "tornado", "oreol", "waterbubble", "trail", "firework",
    "laser", "flash", "lightning", "rain", "leafblow", "snowfall",
};

// Records the kind's update and fill index directly, whatever num says.
int MinimumRecords(int type)
{
    // The lowest result is 1, so RecordCount turns a num of 0 into one record; callers that want
    // to refuse such a num must test it themselves, as Create does.
    switch (type) {
    case kxParticleLaser: return 3;     // start cap, head, end cap
    case kxParticleLightning: return 2; // the emitter and the far point
    default: return 1;
    }
}

} // namespace

const char* ParticleTypeKeyword(int type)
{
    return type >= 0 && type < kxParticleTypeCount ? kKeywords[type] : nullptr;
}

int ParticleTypeFromKeyword(const char* keyword)
{
    // TinyXML returns null for a missing attribute, so an element without a type ends the same way
    // as one with an unknown keyword.
    if (!keyword)
        return -1;
    for (int i = 0; i < kxParticleTypeCount; ++i)
        if (qvx::EqualsNoCase(keyword, kKeywords[i]))
            return i;
    return -1;
}

kxParticleDesc::kxParticleDesc(int type_) : type(type_) {}

std::int64_t kxParticleDesc::RecordCount() const
{
    const std::int64_t perParticle = type == kxParticleFirework ? 11 : 1;
    // The cast comes before the multiplication, so a huge num cannot overflow 32 bits and slip
    // under the limit Create checks. A firework with num 100 needs 1100 records; a laser with num
    // 1 is raised to 3.
    return std::max<std::int64_t>(std::int64_t(num) * perParticle, MinimumRecords(type));
}

kxParticleDesc* kxParticleDesc::Read(const TiXmlElement& element)
{
    const int type = ParticleTypeFromKeyword(element.Attribute("type"));
    if (type < 0)
        return nullptr;
    // The kind is fixed by the constructor before the passes run, since ApplyDefaults and
    // ReadKindKeys both switch on it.
    auto* desc = new kxParticleDesc(type);
    desc->ApplyDefaults();
    desc->ReadKindKeys(element);
    desc->ReadCommonKeys(element);
    return desc;
}

void kxParticleDesc::ApplyDefaults()
{
    // These three hold for every kind unless its case below replaces them, as the laser does with
    // num 6 and size 2.
    num = 100;
    size = 10.0f;
    speed = 5.0f;
    switch (type) {
    case kxParticleLeafFall:
        dimension = {10, 10, 10};
        radius = 1.0f;
        angle = 10.0f;
        speedAngular = 0.5f;
        height = 100.0f;
        break;
    case kxParticleRain:
    case kxParticleSnowfall:
        dimension = {10, 10, 10};
        direction = {0, -1, 0};
        fadeTime = 500.0f;
        break;
    case kxParticleLeafBlow:
        dimension = {1, 1, 1};
        direction = {1, 0, 0};
        radius = 1.0f;
        // This value does not outlast ReadKindKeys, which stores either the file's radius_offset
        // or the radius.
        radiusOffset = 1.0f;
        fadeTime = 0.0f;
        break;
    case kxParticleSmoke:
        height = 100.0f;
        angle = 10.0f;
        width = 1.0f;
        direction = {0, 1, 0};
        fadeTime = 500.0f;
        break;
    case kxParticleTornado:
        height = 100.0f;
        radiusSmall = 10.0f;
        radiusBig = 20.0f;
        direction = {0, 1, 0};
        fadeTime = 500.0f;
        speedAngular = 0.5f;
        break;
    case kxParticleTrail:
        radius = 10.0f;
        // The zero alpha does not hide the marks: the trail's ageing step blends the two colours
        // and then sets the alpha from the life left.
        colour1 = 0x00FFFFFF;
        colour2 = 0x00FF0000;
        fadeTime = 500.0f;
        break;
    case kxParticleFirework:
        radius = 50.0f;
        colour1 = 0xFFFFFFFF;
        colour2 = 0xFFFF0000;
        fadeTime = 500.0f;
        direction = {0, -1, 0};
        break;
    case kxParticleOreol:
        num = 2;
        pulseRate = 2.0f;
        speed = 2.0f;
        speedAngular = 0.5f;
        radiusOffset = 2.0f;
        radius = 0.0f;
        // Bit 0 means something different for each kind (inverse here, project for waterbubble,
        // modulate for trail), so flags can only be read together with type.
        flags |= kxParticleFlagInverse;
        // The upward normal serves when the file gives shadow_position alone, which is enough to
        // set the shadow flag.
        shadowPlane = {0, 1, 0};
        fadeTime = 0.0f;
        break;
    case kxParticleFlash:
        num = 2;
        fadeTime = 500.0f;
        break;
    case kxParticleLaser:
        num = 6;
        size = 2.0f;
        colour1 = 0xFFFFFF00;
        colour2 = 0xFFFF0000;
        fadeTime = 500.0f;
        break;
    case kxParticleLightning:
        num = 10;
        size = 2.0f;
        colour1 = 0xFFFFFF00;
        fadeTime = 500.0f;
        shiftCoeff = 1.0f;
        shakeCoeff = 1.05f;
        break;
    case kxParticleWaterBubble:
        speed = 4.5f;
        radius = 10.0f;
        direction = {0, 1, 0};
        fadeTime = 500.0f;
        break;
    default:
        break;
    }
}

void kxParticleDesc::ReadKindKeys(const TiXmlElement& e)
{
    using namespace particlekeys;
    // Each kind reads only its own keys; a key that belongs to another kind is ignored here. Keys
    // in a shared case must suit both kinds, with a test on type where they differ.
    switch (type) {
    case kxParticleLeafFall:
        ReadVector(e, "dimension", dimension);
        ReadFloat(e, "radius", radius);
        ReadFloat(e, "angle", angle);
        ReadFloat(e, "speed_angular", speedAngular);
        ReadFloat(e, "height", height);
        break;
    case kxParticleRain:
    case kxParticleSnowfall:
        ReadVector(e, "dimension", dimension);
        ReadDirection(e, "direction", direction);
        ReadFloat(e, "fade_time_msec", fadeTime);
        break;
    case kxParticleLeafBlow:
        ReadVector(e, "dimension", dimension);
        ReadDirection(e, "direction", direction);
        ReadFloat(e, "radius", radius);
        // Without its own key the hub distance range collapses onto the radius.
        if (!ReadFloat(e, "radius_offset", radiusOffset))
            radiusOffset = radius;
        ReadFloat(e, "fade_time_msec", fadeTime);
        // The axes are derived after the direction is read, so they follow the file's wind and not
        // just the default. The second is perpendicular to both the first axis and the wind, which
        // makes the pair span the plane across it.
        axisE1 = GetPerpendicularVector(direction);
        axisE2 = SafeNormalize(Cross(axisE1, direction));
        break;
    case kxParticleSmoke:
        ReadFloat(e, "height", height);
        ReadFloat(e, "angle", angle);
        ReadFloat(e, "width", width);
        ReadDirection(e, "direction", direction);
        ReadFloat(e, "fade_time_msec", fadeTime);
        break;
    case kxParticleTornado:
        ReadFloat(e, "height", height);
        ReadFloat(e, "radius_small", radiusSmall);
        ReadFloat(e, "radius_big", radiusBig);
        ReadDirection(e, "direction", direction);
        ReadFloat(e, "fade_time_msec", fadeTime);
        ReadFloat(e, "speed_angular", speedAngular);
        break;
    case kxParticleTrail:
    case kxParticleFirework:
        ReadFloat(e, "radius", radius);
        ReadColour(e, "colour1", colour1);
        ReadColour(e, "colour2", colour2);
        ReadFloat(e, "fade_time_msec", fadeTime);
        ReadFlag(e, "modulate_colour", flags, kxParticleFlagModulate);
        if (type == kxParticleFirework)
            ReadDirection(e, "direction", direction);
        break;
    case kxParticleOreol:
        // The oreol's speed key is read twice: here as the pulse rate, and again in ReadCommonKeys
        // as the ordinary speed. Changing either read leaves the other in place.
        ReadFloat(e, "speed", pulseRate);
        ReadFloat(e, "speed_angular", speedAngular);
        ReadFloat(e, "radius_offset", radiusOffset);
        ReadFloat(e, "radius", radius);
        ReadFlag(e, "inverse_rotation", flags, kxParticleFlagInverse);
        if (ReadDirection(e, "shadow_plane", shadowPlane))
            flags |= kxParticleFlagShadow;
        if (ReadVector(e, "shadow_position", shadowPosition))
            flags |= kxParticleFlagShadow;
        ReadFloat(e, "fade_time_msec", fadeTime);
        break;
    case kxParticleFlash:
        ReadDirection(e, "direction", direction);
        ReadFloat(e, "fade_time_msec", fadeTime);
        break;
    case kxParticleLaser:
        ReadColour(e, "colour1", colour1);
        ReadColour(e, "colour2", colour2);
        ReadFloat(e, "fade_time_msec", fadeTime);
        ReadFlag(e, "modulate_colour", flags, kxParticleFlagModulate);
        break;
    case kxParticleLightning:
        // Lightning has a single colour, so its key is named without a number and lands in
        // colour1.
        ReadColour(e, "colour", colour1);
        ReadFloat(e, "fade_time_msec", fadeTime);
        ReadFloat(e, "shift_coeff", shiftCoeff);
        ReadFloat(e, "shake_coeff", shakeCoeff);
        ReadFlag(e, "modulate_colour", flags, kxParticleFlagModulate);
        break;
    case kxParticleWaterBubble:
        ReadFloat(e, "radius", radius);
        ReadDirection(e, "direction", direction);
        // The plane normal replaces the surface normal. It is made unit
        // length like every other direction: only then does emitter + h x D
        // land on the plane, and the bubble size stay independent of it.
        D3DXVECTOR3 plane;
        // The normal is read into a local first, so a zero vector leaves the surface normal as it
        // was.
        if (ReadDirection(e, "shadow_plane", plane) && !IsZeroVector(plane)) {
            direction = plane;
            shadowPlane = plane;
            flags |= kxParticleFlagProject;
        }
        // A position alone also turns projection on, with the surface normal as the plane's
        // normal. With normal (0, 1, 0), an emitter at y = 10 and this point at y = 3, the update
        // gets h = -7 and bubbles are born at y = 3.
        if (ReadVector(e, "shadow_position", shadowPosition))
            flags |= kxParticleFlagProject;
        ReadFloat(e, "fade_time_msec", fadeTime);
        break;
    }
}

void kxParticleDesc::ReadCommonKeys(const TiXmlElement& e)
{
    using namespace particlekeys;
    // Assigning a null pointer to a std::string is undefined, so a missing texture must leave the
    // string alone.
    if (const char* name = e.Attribute("texture"))
        texture = name;
    ReadFloat(e, "size", size);
    std::int32_t count = 0;
    // The count goes through a local so that a num of 0 or below keeps the kind's default: a laser
    // with num 0 still has 6.
    if (ReadInt(e, "num", count) && count >= 1)
        num = count;
    ReadFloat(e, "speed", speed);
}
