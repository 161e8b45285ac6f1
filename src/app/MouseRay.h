#pragma once
// The ray under the mouse: what the console's pick and the world's
// pick-under-the-mouse cast into the scene.
#include "platform/physics/NxPhysics.h"

class IDirect3DDevice8;

// The ray through a point of the client area (pixels) by the device's
// viewport, projection and view: origin on the near plane, unit direction.
// False without a device or when the transforms cannot be inverted.
bool MouseRayAt(IDirect3DDevice8* device, float x, float y, NxVec3& origin, NxVec3& direction);

// The same at the system pointer over the main window.
bool CurrentMouseRay(NxVec3& origin, NxVec3& direction);
