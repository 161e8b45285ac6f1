// The special bricks: fireworks and their rockets, the flickering light, the
// smoker, the train, the tree and the vibrating brick.
#include "platform/d3d8/D3D8.h"
#include "platform/physics/NxActor.h"
#include "platform/runtime/BinaryIO.h"
#include "platform/runtime/Random.h"
#include "render/models/CAnimationNode.h"
#include "render/models/CSkinMesh.h"
#include "world/levels/CMaterial.h"
#include "world/objects/CBrick.h"
#include "world/objects/ModelAnimation.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/ObjectHooks.h"

#include <cmath>

namespace {

constexpr const char* kFireRocketFile = "Data/Objects/Interactive/fire-rocket.xml";
constexpr std::uint32_t kRocketBurstTime = 2000;

bool IsBallOrBullet(NxActor* other)
{
    const CGrObject* object = other ? CGrObject::FromUserData(other->userData) : nullptr;
    return object && (object->type == static_cast<std::int32_t>(ObjectType::Ball) ||
                      object->type == static_cast<std::int32_t>(ObjectType::Bullet));
}

void StartEffectAt(const char* name, const NxVec3& at)
{
    const float position[3] = {at.x, at.y, at.z};
    if (g_objectHooks.startParticles)
        g_objectHooks.startParticles(name, position);
}

void PlayDeadSound(CGrObject& object)
{
    if (object.material)
        object.PlaySoundPanned(object.material->deadSound.c_str());
}

} // namespace

// --- rocket and firework -----------------------------------------------------

void CFireRocket::Update(DWORD ms, float)
{
    clock += ms;
    if (clock <= kRocketBurstTime || (flags & GOF_REMOVAL_QUEUED))
        return;
    static const char* const kColours[] = {"fireworks/red", "fireworks/yellow", "fireworks/blue", "fireworks/green",
                                           "fireworks/magenta"};
    StartEffectAt(kColours[qvx_rand() % 5], GetPosition());
    PlayDeadSound(*this);
    // The burst happens once, however long the removal takes.
    flags |= GOF_REMOVAL_QUEUED;
    Remove();
}

void CFirework::KillNow() { flags |= GOF_DRUNKEN; }

void CFirework::OnContact(NxActor* other, std::uint32_t)
{
    // One launch and one sound, however many touches follow.
    if (Launched() || (flags & GOF_SHRINKING) || !IsBallOrBullet(other))
        return;
    KillNow();
    PlayDeadSound(*this);
}

void CFirework::Render(DWORD ms, float dt)
{
    // Its animation stands still until it is launched.
    CBrick::Render(Launched() ? ms : 0, dt);
}

void CFirework::Update(DWORD ms, float dt)
{
    CBrick::Update(ms, dt);
    // Decided here, not in Render: the rocket goes up even while nothing is drawn.
    if (Launched() && (!mesh || clock * 4 > GetAnimationLength(mesh)))
        FinishLaunch();
}

void CFirework::FinishLaunch()
{
    clock = 0;
    if (actor)
        actor->raiseBodyFlag(NX_BF_FROZEN);
    flags |= GOF_SHRINKING;
    flags &= ~GOF_DRUNKEN;
    SetGroup(kDyingGroup);
    // Through the queue: loading an object file while the scene's actors are
    // walked would change the array under the walk.
    NxMat34 pose;
    pose.t = GetPosition() + NxVec3{0, 1, 0};
    g_commandQueue.PostSpawnObjectFileAtPose(kFireRocketFile, pose);
}

// --- flicker and smoker ------------------------------------------------------

void CFlicker::SetMaterial(CMaterial* newMaterial)
{
    // Not the brick's own: the energy stays 1, so one hit kills it.
    CGrObject::SetMaterial(newMaterial);
    if (!actor)
        return;
    NxVec3 centre = actor->getCMassLocalPosition();
    centre.y *= 2.0f;
    actor->setCMassOffsetLocalPosition(centre);
    actor->setAngularDamping(0.8f);
}

void CFlicker::Update(DWORD ms, float dt)
{
    CBrick::Update(ms, dt);
    if (!light)
        return;
    if (!m_hasBaseDiffuse) {
        m_baseDiffuse = light->Diffuse;
        m_hasBaseDiffuse = true;
    }
    lightLevel += lightStep * dt;
    if (lightLevel >= 1.0f) {
        lightLevel = 1.0f;
        lightStep = -0.1f;
    } else if (lightLevel <= 0.0f) {
        lightLevel = 0.0f;
        lightStep = 0.1f;
    }
    const D3DCOLORVALUE& c = m_baseDiffuse;
    light->Diffuse = D3DCOLORVALUE{1.0f + lightLevel * (c.r - 1.0f), 0.5f + lightLevel * (c.g - 0.5f),
                                   lightLevel * c.b, lightLevel * c.a};
    IDirect3DDevice8* device = g_objectHooks.device ? g_objectHooks.device() : nullptr;
    if (device && lightIndex >= 0) {
        device->SetLight(static_cast<DWORD>(lightIndex), light.get());
        device->LightEnable(static_cast<DWORD>(lightIndex), TRUE);
    }
}

// --- train and tree ----------------------------------------------------------

void CTrain::OnContact(NxActor* other, std::uint32_t)
{
    if (IsBallOrBullet(other))
        KillNow();
}

void CTrain::KillNow()
{
    if (g_objectHooks.stopTracks)
        g_objectHooks.stopTracks();
}

void CTree::OnContact(NxActor* other, std::uint32_t events)
{
    CBrick::OnContact(other, events);
    if (!IsBallOrBullet(other))
        return;
    g_commandQueue.PostJitter(actor, 500);
    StartEffectAt("LeafFall", GetPosition() + NxVec3{0, 7, 0});
}

// --- vibrating brick ---------------------------------------------------------

CVibro::CVibro() : phase(static_cast<float>(qvx_rand() % 100) * 0.1f) { flags |= GOF_CLASS_10000000; }

void CVibro::SetMaterial(CMaterial* newMaterial)
{
    CGrObject::SetMaterial(newMaterial);
    if (actor) {
        actor->raiseBodyFlag(NX_BF_KINEMATIC);
        actor->raiseBodyFlag(NX_BF_FROZEN_ROT);
    }
    // The object reader binds the material last, with the actor where the
    // file put it: that is the pose to bob about (not the origin).
    RememberPose();
}

void CVibro::RememberPose()
{
    if (!actor)
        return;
    rememberedOrientation = actor->getGlobalOrientation();
    rememberedPosition = actor->getGlobalPosition();
}

void CVibro::Update(DWORD ms, float dt)
{
    if (energy > 0 && actor) {
        phase += dt;
        const float y = baseHeight + 0.25f * std::sin(0.025f * phase);
        actor->setGlobalPose(NxMat34(rememberedOrientation, NxVec3{rememberedPosition.x, y, rememberedPosition.z}));
    }
    CBrick::Update(ms, dt);
}

bool CVibro::Save(qvx::BinaryWriter& file)
{
    if (!CBrick::Save(file))
        return false;
    if (flags & GOF_CLASS_10000000)
        file.WriteF32(baseHeight);
    return file.Ok();
}

bool CVibro::Load(qvx::BinaryReader& file)
{
    if (!CBrick::Load(file))
        return false;
    if ((flags & GOF_CLASS_10000000) && !file.ReadF32(baseHeight))
        return false;
    RememberPose();
    return true;
}

void CVibro::SetFrozen(bool on)
{
    CBrick::SetFrozen(on);
    if (on || !actor)
        return;
    actor->raiseBodyFlag(NX_BF_KINEMATIC);
    actor->raiseBodyFlag(NX_BF_FROZEN_ROT);
    RememberPose();
}
