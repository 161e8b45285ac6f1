// The aids that prizes bring for a while: the wall behind the bat, the
// barrier and the pinball flippers. Each lives a fixed play time with a bar
// item that shows it, and never moves by physics.
#include "platform/physics/NxActor.h"
#include "render/models/CFrameNode.h"
#include "render/models/CSkinMesh.h"
#include "world/levels/CMaterial.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/LevelDevices.h"
#include "world/objects/ObjectHooks.h"

bool g_pinballItemToggle = false;

namespace {

int g_liveWalls = 0;

CGrObject* ObjectOf(NxActor* other) { return other ? CGrObject::FromUserData(other->userData) : nullptr; }

bool IsKind(const CGrObject* object, ObjectType kind)
{
    return object && object->type == static_cast<std::int32_t>(kind);
}

// The barrier's and the flipper's rule: a shot that hits is removed with the
// hit sound, and returns true; a ball only sounds.
bool StopShot(CGrObject& aid, CGrObject* other)
{
    const char* sound = aid.material ? aid.material->hitSound.c_str() : nullptr;
    if (IsKind(other, ObjectType::Bullet)) {
        other->Remove();
        aid.PlaySoundPanned(sound);
        return true;
    }
    if (IsKind(other, ObjectType::Ball))
        aid.PlaySoundPanned(sound);
    return false;
}

} // namespace

template <ObjectType Kind>
void CTemporaryAid<Kind>::SetFrozen(bool on)
{
    this->SetFlag(GOF_FROZEN, on);
    NxActor* a = this->actor;
    if (!a)
        return;
    a->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    a->raiseBodyFlag(NX_BF_FROZEN);
    a->raiseBodyFlag(NX_BF_KINEMATIC);
}

template class CTemporaryAid<ObjectType::Wall>;
template class CTemporaryAid<ObjectType::Pregrada>;
template class CTemporaryAid<ObjectType::Pinball>;

// --- wall --------------------------------------------------------------------

CWall::CWall()
{
    // Counted, so that the flag stays up while a second wall still stands.
    if (g_liveWalls++ == 0 && g_objectHooks.setWallActive)
        g_objectHooks.setWallActive(true);
    barItem = AddBarItem("icons/wall.png", "Wall", kLifetime);
}

CWall::~CWall()
{
    if (--g_liveWalls == 0 && g_objectHooks.setWallActive)
        g_objectHooks.setWallActive(false);
}

int CWall::LiveCount() { return g_liveWalls; }

void CWall::Update(DWORD ms, float)
{
    age += ms;
    if (age > kLifetime)
        Remove();
}

void CWall::Render(DWORD ms, float dt)
{
    if (InMainPass())
        CGrObject::Render(ms, dt);
}

void CWall::OnContact(NxActor* other, std::uint32_t)
{
    if (IsKind(ObjectOf(other), ObjectType::Ball))
        Remove();
}

// --- barrier -----------------------------------------------------------------

CPregrada::CPregrada() { barItem = AddBarItem("icons/metall.png", "Pregrada", 10000); }

void CPregrada::Update(DWORD ms, float)
{
    age += ms;
    if (age > kLifetime)
        Remove();
}

std::uint32_t CPregrada::AnimationClock(std::uint32_t t, DWORD ms, DWORD* drawMs)
{
    if (t <= 559) {
        *drawMs = ms; // rising
        return t;
    }
    if (t > 9279) {
        // Lowering over the last 720 ms: animation times 720 to 1040.
        *drawMs = ms;
        std::uint32_t c = t - 8560;
        if (c + ms > 1039)
            c = ms < 1040 ? 1040 - ms : 0;
        return c;
    }
    *drawMs = 0; // holding
    return 560;
}

void CPregrada::Render(DWORD ms, float dt)
{
    if (!InMainPass())
        return;
    const std::uint32_t t = clock;
    DWORD drawMs = 0;
    clock = AnimationClock(t, ms, &drawMs);
    CGrObject::Render(drawMs, dt);
    clock = t + ms;
}

void CPregrada::RenderShadow(DWORD ms, float dt)
{
    const std::uint32_t t = clock;
    if (t >= 560 && t <= 9279) {
        clock = 560;
        CGrObject::RenderShadow(ms, dt);
    }
    clock = t + ms;
}

void CPregrada::OnContact(NxActor* other, std::uint32_t) { StopShot(*this, ObjectOf(other)); }

// --- pinball flippers ----------------------------------------------------------

CPinball::CPinball()
{
    if (g_pinballItemToggle)
        barItem = AddBarItem("icons/pinball.png", "Pinball", 15000);
    g_pinballItemToggle = !g_pinballItemToggle;
}

void CPinball::Update(DWORD ms, float)
{
    lifetime += ms;
    if (lifetime > kLifetime)
        Remove();
}

void CPinball::Render(DWORD ms, float)
{
    if (!InMainPass())
        return;
    if (flipping)
        clock += ms;
    if (mesh)
        mesh->Animate(clock * 4);
    if (frame) {
        // The flippers' frames carry their place on the board.
        D3DXMATRIX lift;
        D3DXMatrixTranslation(&lift, 0.0f, 0.0f, 1.5f);
        frame->UpdateCombined(lift);
        IDirect3DDevice8* device = g_objectHooks.device ? g_objectHooks.device() : nullptr;
        if ((flags & GOF_HAS_MATERIAL) && material) {
            material->Apply(device, textureFrame);
            frame->DrawGeometry(device);
            material->Reset(device);
        } else {
            frame->Draw(device);
        }
        if (actor) {
            // The body follows the animated frame.
            const D3DXMATRIX& m = frame->combined;
            NxMat34 pose;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    pose.M(r, c) = m.m[c][r];
            pose.t = NxVec3{m._41, m._42, m._43};
            actor->setCMassGlobalPose(pose);
        }
    } else {
        // A flipper model without the flippers' frames is drawn whole where its body stands.
        CGrObject::Render(0, 0.0f);
    }
    if (clock > 600) {
        clock = 0;
        flipping = 0;
    }
}

void CPinball::OnContact(NxActor* other, std::uint32_t)
{
    CGrObject* object = ObjectOf(other);
    if (!StopShot(*this, object) && IsKind(object, ObjectType::Ball))
        flipping = 1;
}
