/*
 * Turns a pixel into a ray in world space by unprojecting it at two depths and joining the
 * results. CurrentMouseRay supplies the pixel from the system pointer, and MouseRayAt does the
 * geometry. The outputs are written only on success, so a caller's values survive a false return.
 */
#include "app/MouseRay.h"

#include "app/Globals.h"
#include "platform/d3d8/D3D8.h"
#include "platform/d3dx/D3DXMath.h"
#include "platform/win32/WinWindow.h"
#include "render/CDirect3D.h"

bool MouseRayAt(IDirect3DDevice8* device, float x, float y, NxVec3& origin, NxVec3& direction)
{
    if (!device)
        return false;
    D3DVIEWPORT8 viewport;
    D3DXMATRIX projection, view;
    if (FAILED(device->GetViewport(&viewport)) || FAILED(device->GetTransform(D3DTS_PROJECTION, &projection)) ||
        FAILED(device->GetTransform(D3DTS_VIEW, &view)))
        return false;
    // Depth 0 is the near plane, 1 the far one.
    const D3DXVECTOR3 nearPoint(x, y, 0.0f), farPoint(x, y, 1.0f);
    // The null world matrix counts as identity, so both points come out in world coordinates.
    D3DXVECTOR3 from, to;
    if (!D3DXVec3Unproject(&from, &nearPoint, &viewport, &projection, &view, nullptr) ||
        !D3DXVec3Unproject(&to, &farPoint, &viewport, &projection, &view, nullptr))
        return false;
    NxVec3 along(to.x - from.x, to.y - from.y, to.z - from.z);
    // normalize returns the former length; zero means the two points coincide and give no
    // direction.
    if (along.normalize() <= 0)
        return false;
    origin = NxVec3(from.x, from.y, from.z);
    direction = along;
    return true;
}

bool CurrentMouseRay(NxVec3& origin, NxVec3& direction)
{
    POINT pointer;
    // GetCursorPos gives screen pixels, while the viewport works in client pixels. A pointer
    // outside the client area is not refused.
    if (!g_mainWindow || !GetCursorPos(&pointer) || !ScreenToClient(g_mainWindow, &pointer))
        return false;
    return MouseRayAt(g_direct3D ? g_direct3D->device : nullptr, static_cast<float>(pointer.x),
                      static_cast<float>(pointer.y), origin, direction);
}
