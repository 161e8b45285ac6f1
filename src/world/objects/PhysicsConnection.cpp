/*
 * Fills the two hook tables through which the physics side reaches the game objects. The object
 * table turns each call into a method call or field access on the object given, and the world
 * table passes requests on to the command queue, the bat, the brick count and the debris manager.
 * The hooks capture nothing and look up their globals when called, so a new bat needs no new
 * wiring. The command queue is connected last, with the SDK pointer as it stands at that moment.
 * Clearing a scene also resets the queue.
 */
#include "world/objects/PhysicsConnection.h"

#include "world/objects/CBat.h"
#include "world/objects/CBrick.h"
#include "world/objects/CCloth.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/CGrObject.h"
#include "world/objects/CommandQueueReleaseListener.h"
#include "world/objects/SceneGlobals.h"
#include "world/physics/ActorHelpers.h"
#include "world/physics/PhysicsHooks.h"
#include "world/physics/PhysicsScene.h"
#include "world/physics/kxDebrisManager.h"

#include <vector>

void ConnectGameObjectsToPhysics()
{
    PhysicsObjectHooks& o = g_physicsObjectHooks;
    // This hook turns an actor's user data into an object. The others in this table use the object
    // without a null test, so their callers must have one.
    o.fromUserData = &CGrObject::FromUserData;
    o.onContact = [](CGrObject* object, NxActor* other, NxU32 events) { object->OnContact(other, events); };
    o.objectType = [](CGrObject* object) { return object->type; };
    o.objectFlags = [](CGrObject* object) { return object->flags; };
    o.isBrick = [](CGrObject* object) { return object->AsBrick() != nullptr; };
    o.killNow = [](CGrObject* object) {
        if (CGrObject* brick = object->AsBrick())
            static_cast<CBrick*>(brick)->KillNow();
    };
    o.die = [](CGrObject* object) { object->Die(); };
    o.remove = [](CGrObject* object) { object->Remove(); };
    o.primaryActor = [](CGrObject* object) { return object->actor; };
    // Appends without clearing out, the primary actor last and only when there is one.
    o.ownedActors = [](CGrObject* object, std::vector<NxActor*>& out) {
        out.insert(out.end(), object->actors.begin(), object->actors.end());
        if (object->actor)
            out.push_back(object->actor);
    };
    o.deleteObject = [](CGrObject* object) { delete object; };
    // A cloth's nodes have ids of their own, so joints and tracks find the node.
    o.objectId = [](CGrObject* object, NxActor* actor) {
        // The type code alone decides the cast, so only a CCloth may carry the Cloth code; the
        // same holds for CBullet and the Bullet code in bulletType.
        if (object->type == static_cast<std::int32_t>(ObjectType::Cloth))
            return static_cast<CCloth*>(object)->GetID(actor);
        return object->GetID();
    };
    o.setFrozen = [](CGrObject* object, bool frozen) { object->SetFrozen(frozen); };
    o.markOnTrack = [](CGrObject* object) { object->flags |= GOF_ON_TRACK; };
    // The 16 floats are copied, so the caller's array may go away afterwards.
    o.setWorldMatrix = [](CGrObject* object, const float matrix[16]) { object->world = D3DXMATRIX(matrix); };
    // The rows start as the actor's orientation, which an axis code of 255 keeps.
    o.orientAlong = [](CGrObject* object, const NxVec3& direction, const NxVec3& up, NxMat33& out) {
        // out is read as well as written: the caller must fill it with the current orientation
        // before the call.
        NxVec3 rows[3] = {out.getRow(0), out.getRow(1), out.getRow(2)};
        OrientFromAxisCode(direction, up, rows, object->objDir);
        for (int i = 0; i < 3; ++i)
            out.setRow(i, rows[i]);
    };
    o.onTrackEnd = [](CGrObject* object) { object->OnTrackEnd(); };
    o.bulletType = [](CGrObject* object) -> std::int32_t {
        return object->type == static_cast<std::int32_t>(ObjectType::Bullet) ? static_cast<CBullet*>(object)->bulletType
                                                                             : -1;
    };

    PhysicsWorldHooks& w = g_physicsWorldHooks;
    w.postTeleport = [](NxActor* actor) { g_commandQueue.PostTeleport(actor); };
    w.postReleaseJoint = [](NxJoint* joint) { g_commandQueue.PostReleaseJoint(joint); };
    w.postForceAtPosition = [](NxActor* actor, const NxVec3& force, const NxVec3& position, NxU32 forceMode) {
        g_commandQueue.PostForceAtPosition(actor, force, position, static_cast<std::int32_t>(forceMode));
    };
    // Gives null while there is no bat, which callers have to expect.
    w.batActor = []() -> NxActor* { return g_bat ? g_bat->actor : nullptr; };
    w.bricksLeft = [] { return static_cast<std::int32_t>(g_brickCount); };
    w.postSetPose = [](NxActor* actor, const NxMat34& pose) { g_commandQueue.PostSetPose(actor, pose); };
    w.postUntrack = [](NxActor* actor) { g_commandQueue.PostUntrack(actor); };

    w.releaseDebris = [] { g_debrisManager.ReleaseAll(); };
    w.bindDebris = [](NxPhysicsSDK* sdk, NxScene*, NxU32 blastGroup, const NxU32* reportGroups, NxU32 reportCount,
                      NxU32 pieceGroup, const NxU32* quietGroups, NxU32 quietCount) {
        // The groups arrive as NxU32 arrays and are copied into the element types InitScene takes.
        // The copies die with this call, so no pointer into them may be kept. Group numbers must
        // fit 16 bits: 65537 would turn into 1.
        const std::vector<NxActorGroup> report(reportGroups, reportGroups + (reportGroups ? reportCount : 0));
        const std::vector<NxCollisionGroup> quiet(quietGroups, quietGroups + (quietGroups ? quietCount : 0));
        g_debrisManager.InitScene(sdk, static_cast<NxU16>(blastGroup), report.data(), reportCount,
                                  static_cast<NxU16>(pieceGroup), quiet.data(), quietCount);
    };

    ConnectCommandQueue(g_NxPhysicsSDK);
}

// Queued commands hold plain pointers to actors and joints, which would dangle once the scene is
// cleared. The reset comes second so that it also covers commands posted during the clearing.
void ClearSceneAndCommands()
{
    ClearScene();
    g_commandQueue.Reset();
}
