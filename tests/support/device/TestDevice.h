#pragma once
// A Direct3D device on a hidden window of a small back buffer, solid
// textures and a camera for the tests and benchmarks that draw on it.
#include <array>

#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8Testing.h"
#include "platform/d3dx/D3DXMath.h"

namespace qvxdevice {

using Rgb = std::array<int, 3>;

// Windowed, one back buffer of X8R8G8B8; D3DFMT_UNKNOWN for no depth buffer.
D3DPRESENT_PARAMETERS WindowedParams(UINT width, UINT height, D3DFORMAT depth = D3DFMT_D24S8);

// Direct3D and a hardware-vertex-processing device on it. E_FAIL when there
// is no Direct3D, else what CreateDevice says; the caller releases both.
HRESULT CreateDevice(const D3DPRESENT_PARAMETERS& params, IDirect3D8*& d3d, IDirect3DDevice8*& device);

// A managed A8R8G8B8 texture of size x size texels of one colour (nullptr on failure).
IDirect3DTexture8* SolidTexture(IDirect3DDevice8* device, D3DCOLOR colour, UINT size = 4);

// View from eye towards the origin (y up) and a perspective of the given field of view.
void LookAt(IDirect3DDevice8* device, const D3DXVECTOR3& eye, float fovY, float aspect, float zNear, float zFar);

// R, G, B at a pixel of a read-back image (top-down).
Rgb At(const d3d8test::Image& image, unsigned x, unsigned y);

} // namespace qvxdevice
