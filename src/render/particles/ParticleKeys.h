#pragma once
// Readers of the attributes of a `particle` element, in the engine's forms:
// numbers and vectors through the number reader (with "rnd a b" drawn once),
// colours as 0xAARRGGBB or "a r g b", flags through the boolean words. Each
// returns whether the attribute was present; a present attribute is parsed
// into zeroed storage, so unparsable text gives 0.
#include <cstdint>

#include "platform/base/D3DTypes.h"
#include "platform/d3dx/D3DXMath.h"

class TiXmlElement;

namespace particlekeys {

bool ReadFloat(const TiXmlElement& element, const char* key, float& value);
bool ReadInt(const TiXmlElement& element, const char* key, std::int32_t& value);
bool ReadVector(const TiXmlElement& element, const char* key, D3DXVECTOR3& value);
// A vector made unit length after reading (a zero vector stays zero).
bool ReadDirection(const TiXmlElement& element, const char* key, D3DXVECTOR3& value);
bool ReadColour(const TiXmlElement& element, const char* key, D3DCOLOR& value);
// Sets or clears bit in flags for a true or false word; other text leaves it.
bool ReadFlag(const TiXmlElement& element, const char* key, std::uint32_t& flags, std::uint32_t bit);

} // namespace particlekeys
