/*
 * Ties a game object to its physics actor and to the light slot, sound channel and particles it
 * holds for its lifetime. The constructor enters the object in the registry and AttachActor stores
 * it in the actor's user data; FromUserData goes the other way, trusting a pointer only if the
 * registry knows it. Each frame's drawing can take its matrix from WorldFromPose, which copies the
 * actor's pose. Bits in the shared flag word make scoring and shattering happen once. Calls
 * through g_objectHooks are optional, so each entry is tested before use.
 */
#include "world/objects/CGrObject.h"

#include "platform/audio/Bass.h"
#include "platform/physics/NxActor.h"
#include "platform/physics/NxShape.h"
#include "platform/runtime/Random.h"
#include "render/models/CSkinMesh.h"
#include "world/levels/CMaterial.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/GameObjectRegistry.h"
#include "world/objects/ObjectHooks.h"
#include "world/objects/SceneGlobals.h"

#include <algorithm>
#include <cstdio>

// The clock starts anywhere from 0 to 9999, so objects created together do not run in step. The id
// given here is provisional for a level object, since Load replaces it.
CGrObject::CGrObject(ObjectType objectType)
    : type(static_cast<std::int32_t>(objectType)), id(++g_nextObjectId),
      clock(static_cast<std::uint32_t>(qvx_rand() % 10000))
{
    D3DXMatrixIdentity(&world);
    RegisterGameObject(this);
}

CGrObject::~CGrObject()
{
    // Unregistering comes first, so FromUserData no longer returns this object while the rest is
    // torn down.
    UnregisterGameObject(this);
    if (light) {
        if (IDirect3DDevice8* device = g_objectHooks.device ? g_objectHooks.device() : nullptr)
            if (lightIndex >= 0)
                device->LightEnable(static_cast<DWORD>(lightIndex), FALSE);
        ReleaseObjectLightSlot(lightIndex);
        light.reset();
    }
    // The instance itself may already be gone: the manager stops what the
    // object owns without the object touching the borrowed pointer.
    if (particles && g_objectHooks.detachParticles)
        g_objectHooks.detachParticles(this);
    particles = nullptr;
    if (loopChannel)
        BASS_ChannelStop(loopChannel);
    // The actor is not touched: it may be gone already, and a user data left
    // pointing here no longer passes FromUserData.
}

CGrObject* CGrObject::FromUserData(void* userData)
{
    // Only live objects are looked at, so no other record's memory is read.
    CGrObject* object = FindGameObject(userData);
    return object && object->marker == kGameObjectMarker ? object : nullptr;
}

const char* CGrObject::GetTypeName() const
{
    switch (static_cast<ObjectType>(type)) {
    case ObjectType::Board:
        return "Board";
    case ObjectType::Bat:
        return "Bat";
    case ObjectType::Ball:
        return "Ball";
    case ObjectType::Brick:
        return "Brick";
    case ObjectType::Prize:
        return "Prize";
    case ObjectType::ShadowCaster:
        return "Shadow Caster";
    case ObjectType::Light:
        return "Light";
    default:
        return "None";
    }
}

// Gives names such as "Brick 12". It has to run again whenever the actor or the id changes, which
// is why both AttachActor and Load call it.
void CGrObject::NameActor()
{
    if (!actor)
        return;
    char name[260] = {};
    std::snprintf(name, sizeof name, "%s %d", GetTypeName(), id);
    actor->setName(name); // the physics layer keeps its own copy
}

HRESULT CGrObject::AttachActor(NxActor* newActor)
{
    actor = newActor;
    if (actor)
        actor->userData = this;
    NameActor();
    return 0;
}

// Replaces the list's contents with the actors in reverse order: A, B, C comes out as C, B, A. The
// primary actor appears only if it is also in actors.
void CGrObject::ListActors(std::vector<NxActor*>& list) const
{
    list.clear();
    list.insert(list.end(), actors.rbegin(), actors.rend());
}

// Null is ignored rather than stored, so a model that Load cannot find leaves GOF_HAS_MESH as the
// file set it.
void CGrObject::SetMesh(CSkinMesh* model)
{
    if (!model)
        return;
    mesh = model;
    flags |= GOF_HAS_MESH;
}

void CGrObject::SetFrame(CFrameNode* modelFrame)
{
    if (!modelFrame)
        return;
    frame = modelFrame;
    flags |= GOF_HAS_FRAME;
}

NxVec3 CGrObject::GetPosition() const { return actor ? actor->getGlobalPosition() : NxVec3{0, 0, 0}; }

NxVec3 CGrObject::GetCMassPosition() const { return actor ? actor->getCMassGlobalPosition() : NxVec3{0, 0, 0}; }

void CGrObject::SetSphereRadius(float radius)
{
    if (!actor)
        return;
    NxShape* const* shapes = actor->getShapes();
    for (NxU32 i = actor->getNbShapes(); i-- > 0;)
        if (NxSphereShape* sphere = shapes[i]->isSphere())
            sphere->setRadius(radius);
}

DWORD CGrObject::PlaySoundPanned(const char* name)
{
    if (!g_objectHooks.playSound || !name)
        return 0;
    // Four pan units per world unit: x = -10 gives -40, and anything beyond x = 25 stays at 100.
    // Without an actor the position is zero, so the sound is centred.
    const int pan = std::clamp(static_cast<int>(GetPosition().x * 4.0f), -100, 100);
    return g_objectHooks.playSound(name, pan, false);
}

void CGrObject::AddBrickScore()
{
    if (flags & GOF_SCORED)
        return;
    // Set even when there is no material, so a material bound later cannot score for this object.
    flags |= GOF_SCORED;
    if (material && g_objectHooks.addScore)
        g_objectHooks.addScore(material->brickScore);
}

void CGrObject::PostShatter()
{
    if (flags & GOF_REMOVAL_QUEUED)
        return;
    flags |= GOF_REMOVAL_QUEUED;
    g_commandQueue.PostShatter(actor, 1500);
}

// Scale is not applied here. Without an actor the matrix keeps its last value, at first the
// identity from the constructor.
void CGrObject::WorldFromPose()
{
    if (!actor)
        return;
    NxMat34 pose = actor->getGlobalPose();
    if (drawTurn)
        pose.M = *drawTurn * pose.M;
    // The pose's rotation transposed into the upper 3x3 (row vectors), its
    // translation into the fourth row.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            world.m[r][c] = pose.M(c, r);
    world._14 = world._24 = world._34 = 0.0f;
    world._41 = pose.t.x;
    world._42 = pose.t.y;
    world._43 = pose.t.z;
    world._44 = 1.0f;
}

void CGrObject::ReportCMassPosition(float* position, float*, void* owner)
{
    const NxVec3 p = static_cast<CGrObject*>(owner)->GetCMassPosition();
    position[0] = p.x;
    position[1] = p.y;
    position[2] = p.z;
}

// With scale 0.95, change 0.1 and target 1.0, growing gives min(1.05, 1.0) = 1.0. On arrival min
// and max return the target itself, so the exact float comparison below holds. The arriving step
// still returns true; the next call returns false.
bool CGrObject::StepScaleToward(float target, float change)
{
    if (!(flags & (GOF_GROWING | GOF_SHRINKING_TO_TARGET)))
        return false;
    if (flags & GOF_GROWING)
        scale = std::min(scale + change, target);
    else
        scale = std::max(scale - change, target);
    if (scale == target)
        flags &= ~(GOF_GROWING | GOF_SHRINKING_TO_TARGET);
    return true;
}
