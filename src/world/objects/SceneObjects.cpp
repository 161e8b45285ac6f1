/*
 * Makes, replaces and deletes the scene objects that exist once per kind, and draws and freezes
 * the board. Each Create goes through Replace, which removes the current object before it records
 * the new one in the kind's global. The destructors clear that global through Forget, so a deleted
 * object leaves no stale pointer behind.
 */
#include "world/objects/SceneObjects.h"

#include "platform/d3d8/D3D8.h"
#include "platform/physics/NxActor.h"
#include "platform/physics/NxShape.h"
#include "render/models/CSkinMesh.h"
#include "world/objects/ObjectHooks.h"
#include "world/objects/SceneGlobals.h"
#include "world/physics/ActorHelpers.h"
#include "world/physics/PhysicsScene.h"

namespace {

// Destroys the current object of the kind, then makes and records the new one.
template <class T>
T* Replace(T*& current, T* (*make)())
{
    // The renderer's own light has no actor, so no scene clear takes it.
    if (current && !current->actor)
        delete current;
    else
        DestroyObject(current);
    current = make();
    return current;
}

// The comparison matters when a newer object has already taken the global: the older one's
// destructor then leaves it alone.
template <class T>
void Forget(T*& current, T* self)
{
    if (current == self)
        current = nullptr;
}

IDirect3DDevice8* Device() { return g_objectHooks.device ? g_objectHooks.device() : nullptr; }

// The device keeps this state until it is set again, so each switch to false needs a matching
// true, or later draws would leave no depth.
void DepthWrites(IDirect3DDevice8* device, bool on)
{
    if (device)
        device->SetRenderState(D3DRS_ZWRITEENABLE, on ? TRUE : FALSE);
}

} // namespace

CBoard::CBoard() : CGrObject(ObjectType::Board) {}
CBoard::~CBoard() { Forget(g_board, this); }
CBoard* CBoard::Create()
{
    return Replace<CBoard>(g_board, [] { return new CBoard; });
}

void CBoard::SetGroup(std::uint16_t group)
{
    // The base call has to come first: run afterwards, it would put the first shape back into the
    // common group.
    CGrObject::SetGroup(group);
    if (actor && actor->getNbShapes() > 0)
        actor->getShapes()[0]->setGroup(PG_BOARD_BASE);
}

void CBoard::SetFrozen(bool on)
{
    // The pose is reset whichever way the flag goes, so unfreezing also sends the board to the
    // origin. The flag changes even when there is no actor.
    if (actor) {
        NxMat34 origin;
        origin.id();
        actor->setGlobalPose(origin);
    }
    SetFlag(GOF_FROZEN, on);
}

void CBoard::DrawStencilFrame(DWORD, float)
{
    IDirect3DDevice8* device = Device();
    DepthWrites(device, false);
    if (mesh) {
        WorldFromPose();
        mesh->DrawFrameTree(device, world, "Stencil");
    }
    DepthWrites(device, true);
}

void CBoard::DrawBorder(DWORD, float)
{
    IDirect3DDevice8* device = Device();
    // Leaves before any device state is touched, so there is nothing to restore.
    if (!mesh)
        return;
    DepthWrites(device, false);
    WorldFromPose();
    mesh->DrawFrame(device, world, "Bottom");
    // Depth writes return before the border is drawn, so the border hides what lies behind it
    // while "Bottom" leaves no depth.
    DepthWrites(device, true);
    mesh->DrawFrameTree(device, world, "Border");
}

CBackGround::CBackGround() : CGrObject(ObjectType::Background) {}
CBackGround::~CBackGround() { Forget(g_background, this); }
CBackGround* CBackGround::Create()
{
    return Replace<CBackGround>(g_background, [] { return new CBackGround; });
}

CLight::CLight() : CGrObject(ObjectType::Light) {}
CLight::~CLight() { Forget(g_light, this); }
CLight* CLight::Create()
{
    return Replace<CLight>(g_light, [] { return new CLight; });
}

// The matrix is the identity until it is first computed, so a reader that comes early does not get
// unset floats.
CShadowCaster::CShadowCaster() : CGrObject(ObjectType::ShadowCaster) { D3DXMatrixIdentity(&shadowMatrix); }
CShadowCaster::~CShadowCaster() { Forget(g_shadowCaster, this); }
CShadowCaster* CShadowCaster::Create()
{
    return Replace<CShadowCaster>(g_shadowCaster, [] { return new CShadowCaster; });
}

// Without an actor not even the flag changes. A kinematic body is not moved by gravity or
// collisions, which holds the object in place until the flag is cleared.
void FreezeSceneDecor(CGrObject& object, bool on)
{
    if (!object.actor)
        return;
    object.SetFlag(GOF_FROZEN, on);
    if (on)
        object.actor->raiseBodyFlag(NX_BF_KINEMATIC);
    else
        object.actor->clearBodyFlag(NX_BF_KINEMATIC);
}

void DestroyDetachedSceneObjects()
{
    auto drop = [](auto*& current) {
        if (current && !current->actor)
            delete current;
    };
    // Each delete nulls its global through the destructor, so a repeated call finds nothing to
    // delete. Objects with an actor are left for the scene clear, which would otherwise meet a
    // freed object.
    drop(g_board);
    drop(g_background);
    drop(g_light);
    drop(g_shadowCaster);
}
