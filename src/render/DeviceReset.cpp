// Bringing every device-bound part of the game through a device loss or a
// change of display mode, and releasing them all at shutdown.
#include "platform/d3dx/D3DXMath.h"
#include "render/CDirect3D.h"
#include "render/CDynamicBuffers.h"
#include "render/CTextureManager.h"
#include "render/RenderHooks.h"
#include "render/kxTextureManagerDX.h"

namespace {

// Vertical field of view in radians, about 33.3 degrees.
constexpr float kFieldOfView = 0.58177644f;

// Calling an empty std::function throws, so hooks and holders left unset are skipped here.
void Call(const std::function<void()>& f)
{
    if (f)
        f();
}

void Release(const render::DeviceHolder& holder) { Call(holder.release); }

void Give(const render::DeviceHolder& holder, IDirect3DDevice8* device)
{
    if (holder.setDevice)
        holder.setDevice(device);
}

// A texture bound to a stage is still referenced by the device, so the stages are emptied before
// the caches let their textures go.
void UnbindStages(IDirect3DDevice8* device)
{
    if (!device)
        return;
    for (DWORD stage = 0; stage < 3; ++stage)
        device->SetTexture(stage, nullptr);
}

void ReleaseHolders()
{
    const render::DeviceHolders& h = render::Holders();
    Release(h.console);
    Release(h.forms);
    Release(h.fonts);
    Release(h.trackEditor);
    Release(h.particles);
    Release(h.captions);
}

} // namespace

// Returns the device only when the clear succeeded, so a caller can take null as "do not draw this
// frame". Stencil is cleared only when the application flag reports it, because Clear fails when
// asked for a stencil buffer that does not exist.
IDirect3DDevice8* ClearScreen()
{
    if (!g_direct3D || !g_direct3D->device)
        return nullptr;
    DWORD flags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER;
    if (render::Flag(render::RenderFlag::Stencil))
        flags |= D3DCLEAR_STENCIL;
    if (FAILED(g_direct3D->device->Clear(0, nullptr, flags, 0xFF000000, 1.0f, 0)))
        return nullptr;
    return g_direct3D->device;
}

// Releases everything bound to the device, resets it, then restores states and hands the device
// back. The release half must be complete before Reset, which Direct3D 8 refuses while
// default-pool resources are alive.
void ResetDevice(int* mode, bool* fullscreen)
{
    if (!g_direct3D)
        return;
    IDirect3DDevice8* device = g_direct3D->device;
    Call(render::Hooks().resumeSound);
    UnbindStages(device);
    ReleaseHolders();
    // The forced release also clears this cache's device pointer. SetDevice below therefore sees a
    // change even when the same device comes back, and reloads the emptied entries.
    g_textureManagerDX.ReleaseTextures(true);
    g_textureManager.ReleaseDevice();
    ReleaseSharedBuffers();

    // A device still lost is met again by the next device check.
    g_direct3D->Reset(mode, fullscreen);
    if (render::Flag(render::RenderFlag::Fullscreen))
        Call(render::Hooks().maximiseWindow);

    // Read again after Reset, so all that follows uses the device held now, which may be null.
    device = g_direct3D->device;
    CreateSharedBuffers(device);
    if (device) {
        D3DXMATRIX projection;
        // A zero height counts as 1 to keep the aspect ratio finite; 1280 x 720 gives about 1.78.
        const float height = float(g_direct3D->BackBufferHeight() ? g_direct3D->BackBufferHeight() : 1);
        D3DXMatrixPerspectiveFovLH(&projection, kFieldOfView, float(g_direct3D->BackBufferWidth()) / height, 1.0f,
                                   1000.0f);
        // A reset returns transforms, render states and lights to their defaults, so they are set
        // again here.
        device->SetTransform(D3DTS_PROJECTION, &projection);
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
        device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
        device->LightEnable(0, TRUE);
    }

    const render::DeviceHolders& h = render::Holders();
    // The game cache gets the device first, since the engine cache reloads its textures at once
    // and its load callback may lead there.
    g_textureManager.SetDevice(device);
    g_textureManagerDX.SetDevice(device);
    Give(h.fonts, device);
    Give(h.console, device);
    Give(h.forms, device);
    Give(h.particles, device);
    Give(h.captions, device);
    Give(h.trackEditor, device);
}

HRESULT ReleaseDeviceObjects()
{
    if (g_direct3D)
        UnbindStages(g_direct3D->device);
    ReleaseHolders();
    // The engine cache goes first: its holds give their references back through callbacks that may
    // need the game cache's maps.
    g_textureManagerDX.Clear(true);
    g_textureManager.ReleaseTextures(true);
    ReleaseSharedBuffers();
    return S_OK;
}
