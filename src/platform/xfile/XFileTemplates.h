#pragma once
// Decoders of the standard templates whose data the models read: transform
// matrices, animation keys and materials. Each fails on missing or ill-typed
// members and on counts the data cannot hold.
#include "platform/base/D3DTypes.h"
#include "platform/xfile/XFileData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace xfile {

// FrameTransformMatrix: 16 floats, row by row.
bool ReadTransformMatrix(const XFileData& object, float out[16]);

enum XAnimationKeyType : std::uint32_t { kKeyRotation = 0, kKeyScale = 1, kKeyPosition = 2, kKeyMatrix = 4 };

struct XTimedKey {
    std::uint32_t time = 0;
    std::vector<float> values; // 4 (w, x, y, z), 3 or 16 by the key type
};

struct XAnimationKey {
    std::uint32_t keyType = 0;
    std::vector<XTimedKey> keys;
};

// AnimationKey: key type, count, then {time, value count, values}. Only the
// types 0, 1, 2 and 4 are accepted, each with its own number of values.
bool ReadAnimationKey(const XFileData& object, XAnimationKey& out);

struct XMaterial {
    D3DCOLORVALUE faceColor;
    float power = 0.0f;
    D3DCOLORVALUE specular;
    D3DCOLORVALUE emissive;
    std::string textureFilename; // empty without a TextureFilename child
};

// Material: ColorRGBA face colour, power, ColorRGB specular and emissive, and
// an optional TextureFilename child.
bool ReadMaterial(const XFileData& object, XMaterial& out);

} // namespace xfile
