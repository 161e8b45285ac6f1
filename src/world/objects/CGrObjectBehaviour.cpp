// The base behaviour of the game objects' virtual operations (drawing and the
// level record live beside this file).
#include "platform/audio/Bass.h"
#include "platform/physics/NxActor.h"
#include "platform/physics/NxShape.h"
#include "world/levels/CMaterial.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/CGrObject.h"
#include "world/objects/ObjectHooks.h"
#include "world/physics/ActorHelpers.h"

namespace {

// The point a sinking object's bubbles rise from, kept by the object.
void BubblePoint(float* position, float*, void* owner)
{
    // Only x and z follow the centre of mass. The height stays at 0.1, so the bubbles keep one
    // level while the object sinks.
    auto* object = static_cast<CGrObject*>(owner);
    const NxVec3 p = object->GetCMassPosition();
    position[0] = p.x;
    position[1] = 0.1f;
    position[2] = p.z;
}

} // namespace

// Remove only posts a command, so an object may come through here again before the queue runs.
// Falling below y = -10 takes precedence over shrinking. Shrinking takes 0.03 off the scale per
// unit of dt: from 1.0 with dt = 1, step 33 leaves 0.01 and step 34 goes below zero and posts the
// removal.
void CGrObject::Update(DWORD, float dt)
{
    if (actor && actor->getCMassGlobalPosition().y < -10.0f) {
        Remove();
        return;
    }
    if (flags & GOF_SHRINKING) {
        scale -= 0.03f * dt;
        if (scale < 0.0f)
            Remove();
    }
}

void CGrObject::OnContact(NxActor*, std::uint32_t) {}

void CGrObject::LoadExtra(const TiXmlElement*) {}

void CGrObject::Remove()
{
    // One pending removal per object: every later command for the actor is dropped.
    g_commandQueue.PostRemoveActor(actor, kMergeExclusive);
}

void CGrObject::BreakJoints()
{
    if (flags & GOF_JOINTS_BROKEN)
        return;
    // Set before the release, so a repeated call returns early and the joints are released once.
    flags |= GOF_JOINTS_BROKEN;
    ReleaseActorJoints(actor);
}

// Joints and score are each guarded by a flag, so a second Die repeats neither. The material's
// exploseType then picks the ending; without a material the value is -1 and the object is simply
// removed. Types 3 and 4 post no removal here: the object goes on falling until Update finds it
// below y = -10.
void CGrObject::Die()
{
    BreakJoints();
    AddBrickScore();
    // Gravity and contacts do not move a kinematic body, so the flag has to go before it can fall.
    // The slight downward velocity and the wake-up set a resting body in motion.
    if (actor && actor->readBodyFlag(NX_BF_KINEMATIC)) {
        actor->clearBodyFlag(NX_BF_KINEMATIC);
        actor->setLinearVelocity(NxVec3{0, -0.1f, 0});
        actor->wakeUp(0.4f);
    }
    switch (material ? material->exploseType : -1) {
    case 0:
        Remove();
        SetGroup(kDyingGroup);
        break;
    case 3: {
        flags |= GOF_DYING;
        SetGroup(kDyingGroup);
        const bool mirror = g_objectHooks.shadowCasterMirrorMode && g_objectHooks.shadowCasterMirrorMode();
        if (!particles && mirror && g_objectHooks.startAttachedParticles)
            particles = g_objectHooks.startAttachedParticles("waterbubbles", &BubblePoint, this);
        break;
    }
    case 4:
        flags |= GOF_DYING;
        SetGroup(kDyingGroup);
        break;
    case 5:
        // Holds the body in place while Update shrinks it; without this it would fall as it fades.
        if (actor)
            actor->raiseBodyFlag(NX_BF_FROZEN);
        flags |= GOF_SHRINKING;
        SetGroup(kDyingGroup);
        break;
    case 6:
        PostShatter();
        SetGroup(kDyingGroup);
        break;
    default:
        Remove();
        break;
    }
}

void CGrObject::OnTrackEnd() { flags &= ~GOF_ON_TRACK; }

void CGrObject::SetPosition(float x, float y, float z)
{
    if (actor)
        actor->setGlobalPosition(NxVec3{x, y, z});
}

// Meant for kinematic actors: the body travels to the point during the next simulation step,
// pushing what it meets, whereas SetPosition puts it there at once.
void CGrObject::MoveTo(float x, float y, float z)
{
    if (actor)
        actor->moveGlobalPosition(NxVec3{x, y, z});
}

void CGrObject::MoveBy(float dx, float dy, float dz)
{
    if (!actor)
        return;
    const NxVec3 p = actor->getGlobalPosition();
    actor->moveGlobalPosition(NxVec3{p.x + dx, p.y + dy, p.z + dz});
}

void CGrObject::Rotate(const NxMat33&) {}

// PhysX uses the actor's group for contact reports and the shapes' groups for collision filtering,
// so both are changed together.
void CGrObject::SetGroup(std::uint16_t group)
{
    if (!actor)
        return;
    actor->setGroup(group);
    NxShape* const* shapes = actor->getShapes();
    for (NxU32 i = actor->getNbShapes(); i-- > 0;)
        shapes[i]->setGroup(group);
}

std::int32_t CGrObject::GetID() { return id; }

CGrObject* CGrObject::AsBrick() { return nullptr; }

void CGrObject::ReservedHook(std::int32_t) {}

// With no material, index 0 and density 5.0 are used. Before an actor is attached only the
// pointer, the flag and the loop sound are handled, so mass and shape materials need a call made
// after attaching.
void CGrObject::SetMaterial(CMaterial* newMaterial)
{
    material = newMaterial;
    std::uint16_t index = 0;
    float density = 5.0f;
    if (material) {
        flags |= GOF_HAS_MATERIAL;
        index = material->physicsIndex;
        density = material->density;
    } else {
        flags &= ~GOF_HAS_MATERIAL;
    }
    if (actor) {
        // Puts the mass centre at local y = 0, keeping x and z. updateMassFromShapes is left out
        // in this branch because it would work out the mass centre from the shapes again.
        if (flags & GOF_STAND_UP) {
            NxVec3 centre = actor->getCMassLocalPosition();
            centre.y = 0.0f;
            actor->setCMassOffsetLocalPosition(centre);
            actor->setAngularDamping(0.8f);
        } else if (actor->isDynamic() && density > 0.0f) {
            // A density of 0 or below would make the body massless (static in
            // the solver); such a body keeps the mass it has.
            actor->updateMassFromShapes(density, 0.0f);
        }
        NxShape* const* shapes = actor->getShapes();
        for (NxU32 i = actor->getNbShapes(); i-- > 0;)
            shapes[i]->setMaterial(index);
    }
    if (material && !material->loopSound.empty() && g_objectHooks.playSound) {
        // A material bound twice would otherwise leave the first loop playing forever.
        if (loopChannel)
            BASS_ChannelStop(loopChannel);
        loopChannel = g_objectHooks.playSound(material->loopSound.c_str(), -101, true);
    }
}

void CGrObject::OnMaterialSet() {}

void CGrObject::SetFrozen(bool on)
{
    SetFlag(GOF_FROZEN, on);
    if (!actor)
        return;
    if (on) {
        actor->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
        // Has to be read before NX_BF_FROZEN is raised: that flag includes NX_BF_FROZEN_ROT, so
        // the earlier state would be lost.
        SetFlag(GOF_SAVED_FROZEN_ROT, actor->readBodyFlag(NX_BF_FROZEN_ROT));
        actor->raiseBodyFlag(NX_BF_FROZEN);
        actor->raiseBodyFlag(NX_BF_KINEMATIC);
        return;
    }
    actor->clearBodyFlag(NX_BF_DISABLE_GRAVITY);
    actor->clearBodyFlag(NX_BF_FROZEN);
    // An object on a track is driven kinematically and must stay so after thawing. Clearing
    // NX_BF_FROZEN also dropped any rotation lock, so the saved bit below brings it back.
    if (!(flags & GOF_ON_TRACK))
        actor->clearBodyFlag(NX_BF_KINEMATIC);
    if (flags & GOF_SAVED_FROZEN_ROT)
        actor->raiseBodyFlag(NX_BF_FROZEN_ROT);
    if (flags & GOF_ON_TRACK)
        actor->raiseBodyFlag(NX_BF_KINEMATIC);
    if (flags & GOF_NO_GRAVITY)
        actor->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
}
