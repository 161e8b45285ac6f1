#pragma once
// What the physics world asks of the layers above it. The game objects, the
// command queue, tracks, particles, debris, the mouse and the application
// flags all live above world/physics, so they reach it only through these
// hooks, which their owners set at start-up. An unset hook does nothing (or
// answers "no"), so the physics world runs and tests headless on its own.
#include <cstdint>
#include <vector>

#include "platform/physics/NxPhysics.h"

// The game object class of the object layer; only ever handled by pointer here.
class CGrObject;

struct PhysicsObjectHooks {
    // CGrObject::FromUserData: the game object an actor's user data carries
    // (after the object's marker test), or null.
    CGrObject* (*fromUserData)(void* userData) = nullptr;
    // CGrObject::OnContact(other actor, events).
    void (*onContact)(CGrObject* object, NxActor* other, NxU32 events) = nullptr;
    // The object's type code (ObjectType), its GOF_ flag word, and whether
    // CGrObject::AsBrick is not null.
    std::int32_t (*objectType)(CGrObject* object) = nullptr;
    std::uint32_t (*objectFlags)(CGrObject* object) = nullptr;
    bool (*isBrick)(CGrObject* object) = nullptr;
    // CBrick::KillNow, CGrObject::Die and CGrObject::Remove.
    void (*killNow)(CGrObject* brick) = nullptr;
    void (*die)(CGrObject* object) = nullptr;
    void (*remove)(CGrObject* object) = nullptr;
    // The object's primary actor and every actor it owns (the primary one
    // included; a cloth owns one per node).
    NxActor* (*primaryActor)(CGrObject* object) = nullptr;
    void (*ownedActors)(CGrObject* object, std::vector<NxActor*>& out) = nullptr;
    // Deletes the object (its destructor), which must not release its actors.
    void (*deleteObject)(CGrObject* object) = nullptr;
    // CGrObject::GetID for one of the object's actors (a cloth answers per node).
    std::int32_t (*objectId)(CGrObject* object, NxActor* actor) = nullptr;
    // CGrObject::SetFrozen.
    void (*setFrozen)(CGrObject* object, bool frozen) = nullptr;
    // Raises GOF_ON_TRACK on the object.
    void (*markOnTrack)(CGrObject* object) = nullptr;
    // The object's world matrix (16 floats, row-vector convention) is written.
    void (*setWorldMatrix)(CGrObject* object, const float matrix[16]) = nullptr;
    // OrientFromAxisCode with the object's objDir: the rotation that turns the
    // object along a track's direction and up vector.
    void (*orientAlong)(CGrObject* object, const NxVec3& direction, const NxVec3& up, NxMat33& out) = nullptr;
    // CGrObject::OnTrackEnd, and the bullet type of a bullet (-1 for other objects).
    void (*onTrackEnd)(CGrObject* object) = nullptr;
    std::int32_t (*bulletType)(CGrObject* object) = nullptr;
};

struct PhysicsWorldHooks {
    // g_commandQueue posts: the teleport command of a ball, the joint release,
    // and the force command of a blast (force mode, no merge flags).
    void (*postTeleport)(NxActor* actor) = nullptr;
    void (*postReleaseJoint)(NxJoint* joint) = nullptr;
    void (*postForceAtPosition)(NxActor* actor, const NxVec3& force, const NxVec3& position, NxU32 forceMode) = nullptr;
    // g_commandQueue posts of the set-pose and untrack commands of a track rider.
    void (*postSetPose)(NxActor* actor, const NxMat34& pose) = nullptr;
    void (*postUntrack)(NxActor* actor) = nullptr;
    // kxTrackManager::DetachObject and kxParticleManagerDX::DetachOwner.
    void (*detachFromTracks)(NxActor* actor) = nullptr;
    void (*detachParticles)(NxActor* actor) = nullptr;
    // kxDebrisManager::ReleaseAll and kxDebrisManager::InitScene with the
    // values CreateScene hands over.
    void (*releaseDebris)() = nullptr;
    void (*bindDebris)(NxPhysicsSDK* sdk, NxScene* scene, NxU32 blastGroup, const NxU32* reportGroups,
                       NxU32 reportCount, NxU32 pieceGroup, const NxU32* quietGroups, NxU32 quietCount) = nullptr;
    // The bat's primary actor (g_bat), null without a bat.
    NxActor* (*batActor)() = nullptr;
    // g_brickCount: the bricks left.
    std::int32_t (*bricksLeft)() = nullptr;
    // AppFlag::DrawObjects of the application flag word.
    bool (*drawObjects)() = nullptr;
    // The current mouse ray (origin and unit direction); false when unknown.
    bool (*mouseRay)(NxVec3& origin, NxVec3& direction) = nullptr;
};

extern PhysicsObjectHooks g_physicsObjectHooks;
extern PhysicsWorldHooks g_physicsWorldHooks;

// The game object of an actor through the marker test; null for a null
// actor, an actor without user data or an unset hook.
CGrObject* GameObjectOfActor(const NxActor* actor);
