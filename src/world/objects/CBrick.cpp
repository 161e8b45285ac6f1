/*
 * Carries a brick from its hits to its removal. Update plays the period sound, moves the light,
 * steps the texture frames and then calls UpdateBrick, which counts down to death or lifts a
 * knocked-away brick out of play. OnHit and KillNow do not kill by themselves: they leave their
 * result in energy, deathTimer and dieNow, and the next UpdateBrick acts on it by calling Die.
 * Render draws through CGrObject and changes a flag and the turn just for the length of that call.
 */
#include "world/objects/CBrick.h"

#include "platform/d3d8/D3D8.h"
#include "platform/physics/NxActor.h"
#include "platform/physics/NxShape.h"
#include "platform/runtime/Random.h"
#include "world/levels/CMaterial.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/ObjectHooks.h"
#include "world/objects/PrizeDrops.h"
#include "world/objects/SceneGlobals.h"
#include "world/physics/ActorHelpers.h"

#include <algorithm>
#include <limits>

namespace {

IDirect3DDevice8* Device() { return g_objectHooks.device ? g_objectHooks.device() : nullptr; }

// Where an attached effect of a brick stands: its actor's position and box.
void BrickEffectPoint(float* position, float* box, void* owner)
{
    // AttachEffect passes this as a CBrick*, so the cast back from void* must name that same type.
    auto* brick = static_cast<CBrick*>(owner);
    NxVec3 centre;
    NxBounds3 bounds;
    GetActorPositionAndBounds(&centre, &bounds, brick->actor);
    position[0] = centre.x;
    position[1] = centre.y;
    position[2] = centre.z;
    if (box) {
        const float corners[6] = {bounds.min.x, bounds.min.y, bounds.min.z, bounds.max.x, bounds.max.y, bounds.max.z};
        std::copy(corners, corners + 6, box);
    }
}

void ScaleColour(D3DCOLORVALUE& c, float s)
{
    c.r *= s;
    c.g *= s;
    c.b *= s;
    c.a *= s;
}

} // namespace

CBrick::CBrick() : CGrObject(ObjectType::Brick), nextSoundTime(static_cast<std::uint32_t>(qvx_rand() % 3000))
{
    // Both constructors count the brick because the destructor uncounts it; a new constructor must
    // do the same.
    ++g_brickCount;
}

CBrick::CBrick(ObjectType kind) : CGrObject(kind), nextSoundTime(static_cast<std::uint32_t>(qvx_rand() % 3000))
{
    clock = 0;
    ++g_brickCount;
}

CBrick::~CBrick() { --g_brickCount; }

void CBrick::KillNow()
{
    // UpdateBrick looks at dieNow only while energy is below 1, so the flag alone would not kill a
    // brick with energy left.
    energy = 0;
    deathTimer = 0;
    dieNow = true;
    if (material)
        PlaySoundPanned(material->deadSound.c_str());
}

void CBrick::DropPrize()
{
    if (flags & GOF_PRIZE_DROPPED)
        return;
    ::DropPrize(prizeValue, GetCMassPosition(), 0);
    flags |= GOF_PRIZE_DROPPED;
}

void CBrick::Die()
{
    // A brick dies once, however its death came about.
    if (m_dead)
        return;
    m_dead = true;
    // Does nothing if the prize fell earlier, since GOF_PRIZE_DROPPED outlasts the first call.
    DropPrize();
    CGrObject::Die();
}

void CBrick::KnockAway()
{
    ReleaseActorJoints(actor);
    SetGroup(kDyingGroup);
    if (actor) {
        actor->raiseBodyFlag(NX_BF_KINEMATIC);
        actor->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
        actor->raiseBodyFlag(NX_BF_FROZEN);
        NxShape* const* shapes = actor->getShapes();
        for (NxU32 i = actor->getNbShapes(); i-- > 0;) {
            shapes[i]->setGroup(kDyingGroup);
            // Trigger shapes report overlaps but push nothing, so the rising brick passes through
            // whatever is above it.
            shapes[i]->setFlag(NX_TRIGGER_ENABLE, true);
        }
    }
    // From the next UpdateBrick on, these flags bypass the energy and death timer branch: the
    // brick ends in Remove, whatever its energy.
    flags |= GOF_KNOCKED_AWAY | GOF_SHRINKING;
}

void CBrick::AttachEffect(const std::string& name)
{
    effectNames.push_back(name);
    if (g_objectHooks.startAttachedParticles)
        g_objectHooks.startAttachedParticles(name.c_str(), &BrickEffectPoint, this);
}

void CBrick::MoveBy(float dx, float dy, float dz)
{
    if (!actor)
        return;
    const NxVec3 p = actor->getGlobalPosition();
    actor->setGlobalPosition(NxVec3{p.x + dx, p.y + dy, p.z + dz});
}

void CBrick::SetMaterial(CMaterial* newMaterial)
{
    CGrObject::SetMaterial(newMaterial);
    // Comes after the base call because it reads the material just set.
    OnMaterialSet();
}

void CBrick::OnMaterialSet()
{
    if (!material)
        return;
    energy = material->brickEnergy;
    // Type 4 shows its remaining energy as a frame: energy 3 gives frame 2, and OnHit steps it
    // down to 1 and 0.
    if (material->brickType == 4)
        textureFrame = energy - 1;
}

void CBrick::SetFrozen(bool on) { CGrObject::SetFrozen(on); }

void CBrick::OnHit(bool instant)
{
    if (!material)
        return;
    if (material->brickType == 4) {
        textureFrame = std::max(0, energy - 1);
    } else if (material->brickType == 3) {
        flags |= GOF_TEXTURE_ANIM;
        textureAnimTime = 0;
    }
    if (energy <= 0) {
        if (instant) {
            deathTimer = 0;
            dieNow = true;
        } else if (deathTimer == 0 && !dieNow) {
            // Only the first slow fatal hit starts the delay; later ones find the timer running
            // and cannot prolong it. A delay of 0 leaves the timer at 0, and the next UpdateBrick
            // takes it below 0.
            deathTimer = material->exploseDelay;
        }
        PlaySoundPanned(material->deadSound.c_str());
        return;
    }
    PlaySoundPanned(material->hitSound.c_str());
    // Reached only while energy is left, so a fatal hit posts no chips here.
    if (material->exploseType == 6)
        g_commandQueue.PostChips(actor, 1500);
}

void CBrick::UpdatePeriodSound()
{
    if (nextSoundTime >= clock)
        return;
    if (material && !material->periodSound.empty()) {
        PlaySoundPanned(material->periodSound.c_str());
        // The next sound comes 5000 to 7999 after this one, so bricks sharing a material drift
        // apart instead of sounding together.
        nextSoundTime = clock + 5000 + static_cast<std::uint32_t>(qvx_rand() % 3000);
    } else {
        // No clock value exceeds this maximum, so the brick stays silent until something sets
        // nextSoundTime again.
        nextSoundTime = std::numeric_limits<std::uint32_t>::max();
    }
}

void CBrick::UpdateLight()
{
    if (!light || !(flags & GOF_HAS_LIGHT))
        return;
    const NxVec3 centre = GetCMassPosition();
    light->Position = D3DVECTOR{centre.x, centre.y, centre.z};
    light->Falloff = 0.0f;
    if (flags & GOF_SHRINKING) {
        ScaleColour(light->Diffuse, scale);
        ScaleColour(light->Specular, scale);
        ScaleColour(light->Ambient, scale);
    }
    IDirect3DDevice8* device = Device();
    // With a negative lightIndex the light is still updated, but the device never receives it.
    if (device && lightIndex >= 0) {
        device->SetLight(static_cast<DWORD>(lightIndex), light.get());
        device->LightEnable(static_cast<DWORD>(lightIndex), TRUE);
    }
}

void CBrick::UpdateTextureAnimation(DWORD ms)
{
    if (!(flags & GOF_TEXTURE_ANIM))
        return;
    if (!material) {
        flags &= ~GOF_TEXTURE_ANIM;
        return;
    }
    textureAnimTime += static_cast<std::int32_t>(ms);
    // An animTime of 0 in the data would divide by zero: a frame lasts 1 ms at least.
    const std::int32_t frameTime = std::max(1, material->animTime);
    // Integer division picks the frame: with animTime 50, an accumulated 120 ms gives frame 2.
    const std::int32_t animFrame = textureAnimTime / frameTime;
    if (animFrame > static_cast<std::int32_t>(material->textureNames.size())) {
        flags &= ~GOF_TEXTURE_ANIM;
        textureFrame = 0;
    } else {
        textureFrame = animFrame;
    }
}

void CBrick::Update(DWORD ms, float dt)
{
    UpdatePeriodSound();
    UpdateLight();
    UpdateTextureAnimation(ms);
    UpdateBrick(ms, dt);
}

void CBrick::UpdateBrick(DWORD ms, float dt)
{
    if (flags & GOF_KNOCKED_AWAY) {
        const NxVec3 p = GetPosition();
        SetPosition(p.x, p.y + 0.007f * static_cast<float>(ms), p.z);
        // The return keeps the shrinking test below from calling Remove a second time in the same
        // update.
        if (GetCMassPosition().y > 14.0f) {
            Remove();
            return;
        }
        if (flags & GOF_SHRINKING) {
            // A scale of 1 falls below 0.2 once the dt values add up to a little over 160.
            scale -= 0.005f * dt;
            if (scale < 0.2f)
                Remove();
        }
        return;
    }
    if (energy < 1) {
        if (flags & GOF_REMOVAL_QUEUED)
            Remove();
        deathTimer -= static_cast<std::int32_t>(ms);
        // With a delay of 200 and updates of 16 ms, the timer reaches -8 at the thirteenth update
        // and the brick dies there.
        if (dieNow || deathTimer < 0) {
            dieNow = false;
            Die();
            // Parks the timer so that the following updates do not come straight back to Die.
            deathTimer = 100000;
        }
    }
    CGrObject::Update(ms, dt);
}

void CBrick::Render(DWORD ms, float dt)
{
    // The render state is a bit mask: 2 enables clip plane 1 alone, and the 0 at the end disables
    // it for later drawing.
    IDirect3DDevice8* device = Device();
    if (device)
        device->SetRenderState(D3DRS_CLIPPLANEENABLE, 2);
    // Bricks whose object file disabled their material draw with the model's own.
    const bool withoutMaterial = (flags & GOF_BIG) && (flags & GOF_HAS_MATERIAL);
    // Hidden for this draw only; the local remembers to restore it, since the flag can no longer
    // tell.
    if (withoutMaterial)
        flags &= ~GOF_HAS_MATERIAL;
    if (flags & GOF_CLASS_400) {
        // The swing advances once a frame: the mirror pass draws the same angle.
        const bool mainPass = !g_objectHooks.isMainPass || g_objectHooks.isMainPass();
        if (mainPass) {
            angle += angleSpeed;
            // At a limit the angle is clamped and the speed's sign is set outright, not flipped:
            // with maxAngle 0.5, 0.45 + 0.1 becomes 0.5 and the speed -0.1. A maxAngle of 0 lets
            // the brick turn round and round.
            if (maxAngle != 0.0f) {
                if (angle >= maxAngle) {
                    angle = maxAngle;
                    angleSpeed = -std::abs(angleSpeed);
                } else if (angle <= -maxAngle) {
                    angle = -maxAngle;
                    angleSpeed = std::abs(angleSpeed);
                }
            }
        }
        NxMat33 turn;
        turn.rotY(angle);
        drawTurn = &turn;
        CGrObject::Render(ms, dt);
        // The pointer refers to a local matrix and must not outlive this block.
        drawTurn = nullptr;
    } else {
        CGrObject::Render(ms, dt);
    }
    if (withoutMaterial)
        flags |= GOF_HAS_MATERIAL;
    if (device)
        device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
}
