// The shadow caster: its place is the light the planar shadows fall from,
// and its mode says whether the frame draws shadows or the floor mirror.
#include "platform/physics/NxActor.h"
#include "platform/runtime/BinaryIO.h"
#include "world/objects/ObjectFileAttributes.h"
#include "world/objects/SceneObjects.h"

#include <strings.h>

#include <cmath>

namespace {

struct ModeName {
    const char* name;
    std::int32_t mode;
};
const ModeName kModeNames[] = {
    {"dxdirectional", kShadowDirectional},
    {"dxpoint", kShadowPoint},
    {"mirrors", kShadowMirror},
};

} // namespace

std::int32_t CShadowCaster::ModeFromName(const char* name, std::int32_t fallback)
{
    if (!name)
        return fallback;
    for (const ModeName& m : kModeNames)
        if (strcasecmp(name, m.name) == 0)
            return m.mode;
    return fallback;
}

D3DXMATRIX CShadowCaster::ShadowMatrixFor(std::int32_t mode, const NxVec3& position)
{
    D3DXVECTOR4 l(position.x, position.y, position.z, 0.0f);
    if (mode == kShadowDirectional) {
        const float length = std::sqrt(l.x * l.x + l.y * l.y + l.z * l.z);
        if (length > 0.0f) {
            l.x /= length;
            l.y /= length;
            l.z /= length;
        }
    } else if (mode == kShadowPoint) {
        l.w = 1.0f;
    }
    // The floor plane as the level data gives it: its normal is normalised
    // away, so the shadows fall on y = 0.
    const D3DXPLANE floor(0.0f, 0.1f, 0.0f, 0.0f);
    D3DXMATRIX m;
    D3DXMatrixShadow(&m, &l, &floor);
    return m;
}

void CShadowCaster::Render(DWORD, float)
{
    if (actor)
        shadowMatrix = ShadowMatrixFor(mode, actor->getGlobalPosition());
}

bool CShadowCaster::Save(qvx::BinaryWriter& file)
{
    if (!CGrObject::Save(file))
        return false;
    file.WriteI32(mode);
    return file.Ok();
}

bool CShadowCaster::Load(qvx::BinaryReader& file)
{
    return CGrObject::Load(file) && file.ReadI32(mode);
}

void CShadowCaster::LoadExtra(const TiXmlElement* extra)
{
    if (!extra)
        return;
    const ObjectAttributes a(*extra);
    mode = ModeFromName(a.Text("shadowType", nullptr), mode);
}

void CShadowCaster::SetFrozen(bool on) { FreezeSceneDecor(*this, on); }
