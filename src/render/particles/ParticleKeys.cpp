/*
 * Turns the attribute text of an XML element into typed values. Each reader looks up its key and
 * returns false before touching the output, so a default stored there beforehand survives a
 * missing attribute.
 */
#include "render/particles/ParticleKeys.h"

#include <tinyxml.h>

#include "foundation/StringUtils.h"
#include "foundation/TextParsers.h"
#include "render/particles/ParticleMath.h"

namespace particlekeys {

bool ReadFloat(const TiXmlElement& element, const char* key, float& value)
{
    const char* text = element.Attribute(key);
    if (!text)
        return false;
    ParseFloats(text, &value, 1);
    return true;
}

bool ReadInt(const TiXmlElement& element, const char* key, std::int32_t& value)
{
    const char* text = element.Attribute(key);
    if (!text)
        return false;
    ParseInts(text, &value, 1);
    return true;
}

bool ReadVector(const TiXmlElement& element, const char* key, D3DXVECTOR3& value)
{
    const char* text = element.Attribute(key);
    if (!text)
        return false;
    float xyz[3];
    ParseFloats(text, xyz, 3);
    value = D3DXVECTOR3(xyz[0], xyz[1], xyz[2]);
    return true;
}

bool ReadDirection(const TiXmlElement& element, const char* key, D3DXVECTOR3& value)
{
    if (!ReadVector(element, key, value))
        return false;
    // Runs only when the attribute was present, so a caller's default is never normalised. The
    // text "3 0 4" ends as 0.6, 0, 0.8.
    value = pmath::SafeNormalize(value);
    return true;
}

bool ReadColour(const TiXmlElement& element, const char* key, D3DCOLOR& value)
{
    const char* text = element.Attribute(key);
    if (!text)
        return false;
    value = ParseColour(text);
    return true;
}

bool ReadFlag(const TiXmlElement& element, const char* key, std::uint32_t& flags, std::uint32_t bit)
{
    const char* text = element.Attribute(key);
    if (!text)
        return false;
    // Only the given bit changes, so several keys can share one flags word: flags 5 with bit 4 and
    // a false word become 1.
    if (IsTrueString(text))
        flags |= bit;
    else if (IsFalseString(text))
        flags &= ~bit;
    return true;
}

} // namespace particlekeys
