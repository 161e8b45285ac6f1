#include "world/objects/RenderConnection.h"

#include "render/CCamera.h"
#include "render/CDirect3D.h"
#include "world/objects/ObjectHooks.h"

void ConnectGameObjectsToRender()
{
    g_objectHooks.device = []() -> IDirect3DDevice8* { return g_direct3D ? g_direct3D->device : nullptr; };
    g_objectHooks.shakeCameraStrong = [] { g_camera.ShakeStrong(); };
}
