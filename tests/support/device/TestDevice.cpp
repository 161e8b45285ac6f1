/*
 * Sets up a small windowed Direct3D device and gives drawing tests a solid texture, a camera aimed
 * at the origin and a pixel reader. A test passes WindowedParams to CreateDevice, draws with
 * SolidTexture and LookAt, then picks colours with At from an image it has read back.
 */
#include "support/device/TestDevice.h"

namespace qvxdevice {

D3DPRESENT_PARAMETERS WindowedParams(UINT width, UINT height, D3DFORMAT depth)
{
    D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_FLIP;
    pp.Windowed = TRUE;
    // D3DFMT_UNKNOWN turns the automatic depth buffer off; another format turns it on.
    pp.EnableAutoDepthStencil = depth != D3DFMT_UNKNOWN;
    pp.AutoDepthStencilFormat = depth;
    return pp;
}

HRESULT CreateDevice(const D3DPRESENT_PARAMETERS& params, IDirect3D8*& d3d, IDirect3DDevice8*& device)
{
    d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (!d3d)
        return E_FAIL;
    // CreateDevice takes a pointer it may write through, so it gets a copy and the caller's params
    // stay as they were.
    D3DPRESENT_PARAMETERS pp = params;
    return d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device);
}

IDirect3DTexture8* SolidTexture(IDirect3DDevice8* device, D3DCOLOR colour, UINT size)
{
    IDirect3DTexture8* texture = nullptr;
    if (device->CreateTexture(size, size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture) != D3D_OK)
        return nullptr;
    D3DLOCKED_RECT locked;
    if (texture->LockRect(0, &locked, nullptr, 0) != D3D_OK) {
        texture->Release();
        return nullptr;
    }
    for (UINT y = 0; y < size; ++y) {
        // Pitch counts bytes and may exceed size * 4, so the row address is worked out on BYTE
        // before the cast.
        auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
        for (UINT x = 0; x < size; ++x)
            row[x] = colour;
    }
    texture->UnlockRect(0);
    return texture;
}

void LookAt(IDirect3DDevice8* device, const D3DXVECTOR3& eye, float fovY, float aspect, float zNear, float zFar)
{
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, fovY, aspect, zNear, zFar);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
}

Rgb At(const d3d8test::Image& image, unsigned x, unsigned y)
{
    const std::uint8_t* p = image.Pixel(x, y);
    return {p[0], p[1], p[2]};
}

} // namespace qvxdevice
