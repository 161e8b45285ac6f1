// The scene light: a directional light in device slot 0, set every frame
// from the base light (the record the material gave), moved toward a dark
// colour while the level-end darkening or the night's dimming runs.
#include "platform/d3d8/D3D8.h"
#include "platform/physics/NxActor.h"
#include "world/levels/CMaterial.h"
#include "world/objects/ObjectHooks.h"
#include "world/objects/SceneObjects.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr DWORD kSceneLightSlot = 0;
constexpr float kSceneLightRange = 1000.0f;
// Class flag of the light: the level-end darkening runs.
constexpr std::uint32_t kDarkening = 0x800;
// The colours the darkening and the night's dimming end at, and how fast
// (per unit of dt) each reaches its level.
constexpr float kDarkColour = 0.1f;
constexpr float kDarkeningRate = 0.007f;
constexpr float kNightColour = 0.3f;
constexpr float kNightRate = 0.01f;
// Where the light comes from without a place of its own.
const NxVec3 kDefaultDirection{1, -5, 5};

void Toward(D3DCOLORVALUE& c, float target, float level)
{
    c.r += level * (target - c.r);
    c.g += level * (target - c.g);
    c.b += level * (target - c.b);
    c.a += level * (target - c.a);
}

D3DLIGHT8 Dimmed(const D3DLIGHT8& base, float target, float level)
{
    D3DLIGHT8 l = base;
    Toward(l.Diffuse, target, level);
    Toward(l.Specular, target, level);
    Toward(l.Ambient, target, level);
    return l;
}

void TakeColours(D3DLIGHT8& l, const D3DMATERIAL8& m)
{
    l.Diffuse = m.Diffuse;
    l.Ambient = m.Ambient;
    l.Specular = m.Specular;
}

} // namespace

D3DVECTOR CLight::DirectionFrom(const NxVec3& position)
{
    // The light shines from its place toward the origin; a light at the
    // origin itself has no direction and takes the default one.
    NxVec3 d = NxVec3{-position.x, -position.y, -position.z};
    float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(length > 1e-6f) || !std::isfinite(length)) {
        d = kDefaultDirection;
        length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }
    return D3DVECTOR{d.x / length, d.y / length, d.z / length};
}

void CLight::SetMaterial(CMaterial* newMaterial)
{
    if (!newMaterial)
        return;
    auto record = std::make_unique<D3DLIGHT8>();
    *record = D3DLIGHT8{};
    record->Type = D3DLIGHT_DIRECTIONAL;
    TakeColours(*record, newMaterial->d3dMaterial);
    record->Direction = actor ? DirectionFrom(actor->getGlobalPosition()) : DirectionFrom(NxVec3{0, 0, 0});
    record->Range = kSceneLightRange;
    light = std::move(record);
    flags |= GOF_HAS_LIGHT | GOF_HAS_MATERIAL;
    material = newMaterial;
}

void CLight::SetDeviceLight(const D3DLIGHT8& set)
{
    IDirect3DDevice8* device = g_objectHooks.device ? g_objectHooks.device() : nullptr;
    if (!device)
        return;
    device->SetLight(kSceneLightSlot, &set);
    device->LightEnable(kSceneLightSlot, TRUE);
}

void CLight::Render(DWORD ms, float dt)
{
    clock += ms;
    if (!light)
        return;
    if (flags & kDarkening) {
        scale = std::min(scale + kDarkeningRate * dt, 1.0f);
        SetDeviceLight(Dimmed(*light, kDarkColour, scale));
        return;
    }
    if (flags & GOF_SHRINKING) {
        const float m = kNightRate * dt;
        if (flags & GOF_GROWING) {
            scale += m;
            if (scale > 1.0f) {
                scale = 1.0f;
                flags &= ~GOF_GROWING;
            }
        } else if (flags & GOF_SHRINKING_TO_TARGET) {
            scale -= m;
            if (scale < 0.0f) {
                scale = 0.0f;
                flags &= ~(GOF_SHRINKING_TO_TARGET | GOF_SHRINKING);
            }
        } else if (effectUntil < clock) {
            flags |= GOF_SHRINKING_TO_TARGET;
        }
        SetDeviceLight(Dimmed(*light, kNightColour, scale));
        return;
    }
    if (actor)
        light->Direction = DirectionFrom(actor->getGlobalPosition());
    if (material && g_objectHooks.inMenu && g_objectHooks.inMenu())
        TakeColours(*light, material->d3dMaterial);
    SetDeviceLight(*light);
}

void CLight::LoadExtra(const TiXmlElement*)
{
    // "lightType" names only "dxdirectional" anywhere: the scene light is
    // directional whatever the file says.
}

void CLight::SetFrozen(bool on) { FreezeSceneDecor(*this, on); }

void CLight::FadeToDark(DWORD duration)
{
    effectUntil = clock + duration;
    if (flags & GOF_SHRINKING)
        return;
    scale = 0.0f;
    flags |= GOF_GROWING | GOF_SHRINKING | kDarkening;
}

void CLight::StartNight(DWORD duration)
{
    effectUntil = clock + duration;
    if (flags & GOF_SHRINKING)
        return;
    scale = 0.0f;
    flags |= GOF_GROWING | GOF_SHRINKING;
    flags &= ~kDarkening;
}

void CLight::ResetEffects(DWORD duration)
{
    scale = 0.0f;
    effectUntil = clock + duration;
    flags &= ~(kDarkening | GOF_SHRINKING | GOF_GROWING | GOF_SHRINKING_TO_TARGET);
}
