/*
 * Draws the game objects found through the physics scene's actors: as they are, mirrored in the
 * floor, or flattened into shadows; debris pieces come from their own manager. The shadow caster's
 * mode decides between mirror and shadows, so one frame never gets both. With the stencil switch
 * on, these two passes count on the floor's pixels already holding stencil 1. Each pass sets the
 * device states it needs and then puts fixed values back, not the ones it found.
 */
#include "world/objects/ScenePasses.h"

#include "platform/d3d8/D3D8.h"
#include "platform/d3dx/D3DXMath.h"
#include "platform/physics/NxActor.h"
#include "platform/physics/NxScene.h"
#include "world/objects/CGrObject.h"
#include "world/objects/ObjectHooks.h"
#include "world/objects/SceneGlobals.h"
#include "world/objects/SceneObjects.h"
#include "render/models/CSkinMesh.h"
#include "world/physics/PhysicsScene.h"
#include "world/physics/kxDebrisManager.h"

#include <cstring>

namespace {

IDirect3DDevice8* Device() { return g_objectHooks.device ? g_objectHooks.device() : nullptr; }

// Only the floor area (stencil 1) takes the pass; op is what a drawn pixel
// does to its stencil value.
void LimitToFloor(IDirect3DDevice8* device, DWORD op)
{
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    device->SetRenderState(D3DRS_STENCILREF, 1);
    device->SetRenderState(D3DRS_STENCILMASK, 0xFFFFFFFF);
    device->SetRenderState(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
    // Pixels that fail the stencil or depth test keep their value, so a hidden shadow does not use
    // up a pixel that a later, visible one may darken.
    device->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    device->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    device->SetRenderState(D3DRS_STENCILPASS, op);
}

// The mirror's clip plane is plane 1; the enable word has one bit per plane.
constexpr DWORD kMirrorClipPlaneBit = 1u << 1;

// Every game object whose primary actor this is, in the scene's actor order.
template <class Visit>
void ForEachSceneObject(Visit&& visit)
{
    NxScene* scene = g_NxScene;
    if (!scene)
        return;
    NxActor** actors = scene->getActors();
    // The actor list and its count are read once, so a visit must not create or release actors.
    for (NxU32 i = 0, n = scene->getNbActors(); i < n; ++i) {
        CGrObject* object = CGrObject::FromUserData(actors[i]->userData);
        // An object may be reached through several actors; only its primary one counts, so it is
        // drawn once. An object without an actor is not reached here.
        if (object && object->actor == actors[i])
            visit(*object);
    }
}

} // namespace

void RenderObjects(DWORD ms, bool drawObjects)
{
    if (IDirect3DDevice8* device = Device()) {
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    }
    // The depth states above are set even when the objects are switched off, so what is drawn next
    // can rely on them.
    if (!drawObjects)
        return;
    // dt counts tenths of a second: a frame of 20 ms gives 0.2.
    const float dt = static_cast<float>(ms) * 0.01f;
    ForEachSceneObject([&](CGrObject& object) { object.Render(ms, dt); });
}

void RenderMirror(const ScenePassSwitches& switches)
{
    IDirect3DDevice8* device = Device();
    if (!device || !g_shadowCaster || g_shadowCaster->mode != kShadowMirror || !switches.mirror)
        return;
    if (switches.stencil)
        LimitToFloor(device, D3DSTENCILOP_KEEP);
    D3DXMATRIX view;
    device->GetTransform(D3DTS_VIEW, &view);
    // The plane y = 0 with its normal up: the reflection takes (x, y, z) to (x, -y, z).
    const D3DXPLANE floor(0.0f, 1.0f, 0.0f, 0.0f);
    D3DXMATRIX reflect, mirrored;
    D3DXMatrixReflect(&reflect, &floor);
    // With row vectors the left matrix applies first: the world is reflected, then seen through
    // the normal view.
    D3DXMatrixMultiply(&mirrored, &reflect, &view);
    // This only enables the plane; its equation must already be set on the device.
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, kMirrorClipPlaneBit);
    // The reflection turns every face's winding round.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->SetTransform(D3DTS_VIEW, &mirrored);
    // Zero time, so that whatever objects advance by ms or dt in Render does not move on a second
    // time for the mirror image.
    RenderObjects(0, switches.drawObjects);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
}

void RenderShadows(const ScenePassSwitches& switches)
{
    IDirect3DDevice8* device = Device();
    if (!device || !g_shadowCaster || g_shadowCaster->mode == kShadowMirror || !switches.shadows)
        return;
    // A shadowed pixel's stencil leaves 1, so a second shadow over it fails
    // the test: each pixel is darkened once.
    if (switches.stencil)
        LimitToFloor(device, D3DSTENCILOP_INCR);
    // Shadows leave no depth, so they cannot hide anything drawn after them.
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // This mode weighs the source by one minus its alpha and the target by the alpha, and
    // overrides the destination factor. A black pixel of alpha 0.6 thus leaves 60 percent of the
    // colour below it: a higher alpha means a fainter shadow.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_BOTHINVSRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_BOTHINVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    D3DMATERIAL8 black{};
    black.Diffuse.a = kShadowAlpha;
    black.Ambient.a = kShadowAlpha;
    device->SetMaterial(&black);
    // Textures bound by earlier draws would otherwise colour the shadows.
    for (DWORD stage = 0; stage < 3; ++stage)
        device->SetTexture(stage, nullptr);
    ForEachSceneObject([](CGrObject& object) { object.RenderShadow(0, 0.0f); });
    // The black material, the empty texture stages and the blend factors are not put back, so
    // later draws must set their own.
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
}

namespace {

// A piece's pose as a row-vector world matrix, scaled about its centre.
D3DXMATRIX PieceWorld(const kxDebrisPiece& piece)
{
    // The fade shrinks the piece: size 2 at fade 0.5 is drawn at scale 1, and at fade 0 it
    // vanishes.
    const float s = piece.size * piece.fade;
    D3DXMATRIX m;
    // Row and column are swapped because the physics matrix is meant for column vectors and
    // Direct3D's for row vectors; copied straight, the pieces would turn the wrong way.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.m[r][c] = s * piece.world.M(c, r);
    // The position is not scaled, so a fading piece shrinks where it is instead of sliding toward
    // the origin.
    m._41 = piece.world.t.x;
    m._42 = piece.world.t.y;
    m._43 = piece.world.t.z;
    m._44 = 1.0f;
    return m;
}

bool RenderDebrisPiece(kxDebrisPiece& piece, void* device)
{
    if (piece.model)
        piece.model->Draw(static_cast<IDirect3DDevice8*>(device), PieceWorld(piece));
    return true; // drawing never ends a piece
}

} // namespace

void RenderDebris()
{
    IDirect3DDevice8* device = Device();
    if (!device)
        return;
    D3DXMATRIX world;
    // Drawing the pieces can change the world transform, so it is saved here and put back after
    // the last one.
    device->GetTransform(D3DTS_WORLD, &world);
    g_debrisManager.ForEachPiece(&RenderDebrisPiece, device);
    device->SetTransform(D3DTS_WORLD, &world);
}

void ConnectGameObjectsToShadowCaster()
{
    ObjectHooks& o = g_objectHooks;
    // Without a caster the answer is false, the same as for a caster that throws shadows.
    o.shadowCasterMirrorMode = [] { return g_shadowCaster && g_shadowCaster->mode == kShadowMirror; };
    o.shadowMatrix = [](float out[16]) {
        // A false result leaves the caller's array untouched, so the caller must check it before
        // using the matrix.
        if (!g_shadowCaster)
            return false;
        // Copies the sixteen floats row by row, from _11 to _44; the caller's array must hold all
        // of them.
        std::memcpy(out, &g_shadowCaster->shadowMatrix._11, sizeof(float) * 16);
        return true;
    };
}
