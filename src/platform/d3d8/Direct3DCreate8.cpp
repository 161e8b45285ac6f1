/*
 * Defines a Direct3DCreate8 that returns null for any version.
 */
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8Testing.h"
#include "platform/d3d8/D3D8Window.h"
#include "platform/d3d8/D3DX8Texture.h"

IDirect3D8* Direct3DCreate8(UINT) { return nullptr; }
