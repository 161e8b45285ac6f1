/*
 * Fills g_objectHooks with small functions that forward to the renderer's globals, then lets the
 * shadow caster add its own hooks.
 */
#include "world/objects/RenderConnection.h"

#include "render/CCamera.h"
#include "render/CDirect3D.h"
#include "render/CFrameRenderQueue.h"
#include "render/particles/kxParticleInstanceDX.h"
#include "render/particles/kxParticleManagerDX.h"
#include "world/objects/ObjectHooks.h"
#include "world/objects/ScenePasses.h"

void ConnectGameObjectsToRender()
{
    ObjectHooks& o = g_objectHooks;
    // g_direct3D is read at each call, not when the hook is set, so callers get the current
    // device, or null while there is none.
    o.device = []() -> IDirect3DDevice8* { return g_direct3D ? g_direct3D->device : nullptr; };
    o.shakeCameraStrong = [] { g_camera.ShakeStrong(); };
    o.shakeCamera = [] { g_camera.Shake(); };
    o.startParticles = [](const char* name, const float position[3]) {
        // This copy lives only until Start returns.
        const D3DXVECTOR3 at(position[0], position[1], position[2]);
        return g_particleManager.Start(name, &at);
    };
    o.setParticleEndPoint = [](kxParticleInstanceDX* instance, const float position[3]) {
        instance->secondPoint = D3DXVECTOR3(position[0], position[1], position[2]);
    };
    o.queueFrameRender = [](const float world[16], CSkinMesh* model, const char* frameName, float alpha) {
        QueueFrameRender(D3DXMATRIX(world), model, nullptr, frameName, alpha);
    };
    ConnectGameObjectsToShadowCaster();
}
