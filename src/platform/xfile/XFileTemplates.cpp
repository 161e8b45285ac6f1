/*
 * Each decoder reads an object's values in their fixed order through a cursor and stops at the
 * first that does not fit. Values left over are not looked at, and after a failure the output may
 * be partly filled.
 */
#include "platform/xfile/XFileTemplates.h"

#include "platform/xfile/XValueCursor.h"

namespace xfile {
namespace {

// The file's RGB colours carry no alpha, so it is set to opaque.
bool ReadRgb(XValueCursor& c, D3DCOLORVALUE& out)
{
    out.a = 1.0f;
    return c.Float(out.r) && c.Float(out.g) && c.Float(out.b);
}

// Zero marks a key type that is not supported.
std::uint32_t ValuesForKeyType(std::uint32_t type)
{
    switch (type) {
    case kKeyRotation:
        return 4;
    case kKeyScale:
    case kKeyPosition:
        return 3;
    case kKeyMatrix:
        return 16;
    default:
        return 0;
    }
}

} // namespace

bool ReadTransformMatrix(const XFileData& object, float out[16])
{
    XValueCursor c(object);
    for (int i = 0; i < 16; ++i)
        if (!c.Float(out[i]))
            return false;
    return true;
}

bool ReadAnimationKey(const XFileData& object, XAnimationKey& out)
{
    XValueCursor c(object);
    std::uint32_t count = 0;
    if (!c.Dword(out.keyType) || !c.Dword(count))
        return false;
    const std::uint32_t want = ValuesForKeyType(out.keyType);
    // Each key holds its time, its value count and the values: 6 entries for a rotation, 18 for a
    // matrix.
    if (want == 0 || !c.HasRoomFor(count, 2 + want))
        return false;
    out.keys.assign(count, XTimedKey{});
    for (XTimedKey& key : out.keys) {
        std::uint32_t n = 0;
        if (!c.Dword(key.time) || !c.Dword(n) || n != want)
            return false;
        key.values.resize(n);
        for (float& v : key.values)
            if (!c.Float(v))
                return false;
    }
    return true;
}

bool ReadMaterial(const XFileData& object, XMaterial& out)
{
    XValueCursor c(object);
    out = XMaterial{};
    if (!c.Float(out.faceColor.r) || !c.Float(out.faceColor.g) || !c.Float(out.faceColor.b) ||
        !c.Float(out.faceColor.a) || !c.Float(out.power) || !ReadRgb(c, out.specular) || !ReadRgb(c, out.emissive))
        return false;
    for (const XFileChild& child : object.children) {
        const XFileData* data = child.Get();
        // With several such children the last one gives the name.
        if (data && IsTemplate(*data, "TextureFilename")) {
            XValueCursor t(*data);
            if (!t.String(out.textureFilename))
                return false;
        }
    }
    return true;
}

} // namespace xfile
