// The backdrop: turns slowly about the vertical axis, drawn in the main pass
// only (its reflection and shadow would fall on nothing).
#include "platform/d3d8/D3D8.h"
#include "platform/physics/NxActor.h"
#include "platform/runtime/BinaryIO.h"
#include "world/objects/ObjectFileAttributes.h"
#include "world/objects/ObjectHooks.h"
#include "world/objects/SceneObjects.h"

#include <cmath>

namespace {

// Drawn at this share of its size about its centre of mass.
constexpr float kBackdropScale = 0.75f;

// With no hook every pass counts as the main one.
bool MainPass() { return !g_objectHooks.isMainPass || g_objectHooks.isMainPass(); }

void StageZeroFilters(IDirect3DDevice8* device, DWORD minification, DWORD magnification)
{
    device->SetTextureStageState(0, D3DTSS_MINFILTER, minification);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, magnification);
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
}

} // namespace

void CBackGround::Update(DWORD, float)
{
    // The angle stands still too, so turning later resumes from where it stopped.
    if (g_objectHooks.stillBackground && g_objectHooks.stillBackground())
        return;
    // Once per update, whatever its length, as the backdrop always turned.
    angle -= speed;
    if (!actor)
        return;
    // The orientation is built from the whole angle each time, so rounding errors do not pile up
    // in the matrix. Angle 0 gives the identity; at a quarter turn (c = 0, s = 1) the x axis
    // points along -z.
    const float c = std::cos(angle), s = std::sin(angle);
    NxMat33 turn;
    turn.setRow(0, NxVec3{c, 0, s});
    turn.setRow(1, NxVec3{0, 1, 0});
    turn.setRow(2, NxVec3{-s, 0, c});
    actor->setGlobalOrientation(turn);
}

void CBackGround::Render(DWORD ms, float dt)
{
    if (!MainPass())
        return;
    IDirect3DDevice8* device = g_objectHooks.device ? g_objectHooks.device() : nullptr;
    if (device)
        StageZeroFilters(device, D3DTEXF_POINT, D3DTEXF_LINEAR);
    // Set again on every draw, so a scale given elsewhere does not reach the picture.
    scale = kBackdropScale;
    flags |= GOF_SHRINKING;
    CGrObject::Render(ms, dt);
    // Stage 0 is left on point filtering for whatever is drawn next, whatever it had before.
    if (device)
        StageZeroFilters(device, D3DTEXF_POINT, D3DTEXF_POINT);
}

bool CBackGround::Save(qvx::BinaryWriter& file)
{
    if (!CGrObject::Save(file))
        return false;
    // Only a backdrop that went through LoadExtra has this flag and stores its speed; Load tests
    // the same flag.
    if (flags & GOF_CLASS_400)
        file.WriteF32(speed);
    return file.Ok();
}

bool CBackGround::Load(qvx::BinaryReader& file)
{
    if (!CGrObject::Load(file))
        return false;
    return !(flags & GOF_CLASS_400) || file.ReadF32(speed);
}

void CBackGround::LoadExtra(const TiXmlElement* extra)
{
    if (!extra)
        return;
    flags |= GOF_CLASS_400;
    ObjectAttributes a(*extra);
    speed = a.Real("speed", speed);
    // The place is applied at once and also kept, because SetFrozen(false) puts the actor back
    // there.
    if (a.Has("translation")) {
        translation = a.Vector("translation", translation);
        if (actor)
            actor->setGlobalPosition(translation);
    }
}

// The actor is set upright both on freezing and on thawing, but angle is kept, so the next turning
// Update brings back the old heading.
void CBackGround::SetFrozen(bool on)
{
    if (actor) {
        if (!on)
            actor->setGlobalPosition(translation);
        NxMat33 identity;
        identity.id();
        actor->setGlobalOrientation(identity);
    }
    SetFlag(GOF_FROZEN, on);
}
