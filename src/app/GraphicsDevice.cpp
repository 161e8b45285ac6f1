/*
 * Forwards the game's device calls to the single CDirect3D in g_direct3D and hands its device to
 * the managers that draw. CreateDirect3D has to come before CreateDevice, and both before the
 * hand-overs, which pass on whatever device exists at that moment. The frame calls report S_OK
 * when there is no device, so the loops run on without drawing, while CreateDevice fails if the
 * object is absent. Resets reach the managers through the holders that ConnectDeviceLayer
 * registers.
 */
#include "app/GraphicsDevice.h"

#include "foundation/AppFlags.h"
#include "app/Globals.h"
#include "app/Settings.h"
#include "console/CGameConsole.h"
#include "platform/d3d8/D3D8Window.h"
#include "platform/d3dx/D3DXMath.h"
#include "platform/win32/SdlWindow.h"
#include "platform/win32/WinWindow.h"
#include "render/CCamera.h"
#include "render/CDirect3D.h"
#include "render/CDynamicBuffers.h"
#include "render/CTextureManager.h"
#include "render/RenderHooks.h"
#include "render/kxTextureManagerDX.h"
#include "render/models/CSkinMeshManager.h"
#include "render/particles/kxParticleManagerDX.h"
#include "sound/CSoundManager.h"
#include "tracks/kxTrackEditor.h"
#include "ui/fonts/kxFontManager.h"
#include "ui/fonts/kxTextEffectManager.h"
#include "ui/forms/kxFormDXManager.h"

namespace gfx {

namespace {

// Vertical angle in radians, as D3DX expects it: about 33.3 degrees.
constexpr float kFieldOfView = 0.58177644f;
// CCamera::Control codes: the eye orbits the look-at point; yaw and pitch.
constexpr DWORD kCameraOrbitEye = 0x31;
constexpr DWORD kCameraTurn = 0x1000;

// Tests the object before its device pointer, so callers have one null to check both before
// creation and after deletion.
IDirect3DDevice8* Device()
{
    return g_direct3D ? g_direct3D->device : nullptr;
}

// Fits managers whose methods are named Release and SetDevice. The lambdas keep a reference to the
// holder, so it must outlive the registered hooks; the globals passed here do.
template <class Holder>
render::DeviceHolder HolderOf(Holder& holder)
{
    return render::DeviceHolder{[&holder] { holder.Release(); }, [&holder](IDirect3DDevice8* d) { holder.SetDevice(d); }};
}

} // namespace

IDirect3DDevice8* GetDevice()
{
    return Device();
}

kxTextureManagerDX* EngineTextures()
{
    return &g_textureManagerDX;
}

void ConnectDeviceLayer()
{
    d3d8::SetWindowResolver(&qvx::GetSdlWindow);
    render::RenderHooks& hooks = render::Hooks();
    hooks.flag = [](render::RenderFlag flag) {
        switch (flag) {
        case render::RenderFlag::Fullscreen: return HasAppFlag(AppFlag::Fullscreen);
        case render::RenderFlag::Stencil: return HasAppFlag(AppFlag::Stencil);
        case render::RenderFlag::CameraRecentre: return HasAppFlag(AppFlag::CameraRecentre);
        }
        // Reached only by a flag value without a case above, which then reads as off.
        return false;
    };
    hooks.savedVideoMode = [] { return videoMode; };
    hooks.resumeSound = [] { g_soundManager.Resume(); };
    // The window handle is read at each call, so the hook can be installed before the window
    // exists and does nothing until then.
    hooks.maximiseWindow = [] {
        if (g_mainWindow)
            ShowWindow(g_mainWindow, SW_SHOWMAXIMIZED);
    };
    render::DeviceHolders& holders = render::Holders();
    holders.console = HolderOf(g_console);
    holders.forms = HolderOf(g_formManager);
    // Fonts, particles and captions name their release method ReleaseDevice, so HolderOf does not
    // fit them and the pair is written out.
    holders.fonts = render::DeviceHolder{[] { g_fontManager.ReleaseDevice(); },
                                         [](IDirect3DDevice8* d) { g_fontManager.SetDevice(d); }};
    holders.trackEditor = HolderOf(g_trackEditor);
    holders.particles = render::DeviceHolder{[] { g_particleManager.ReleaseDevice(); },
                                             [](IDirect3DDevice8* d) { g_particleManager.SetDevice(d); }};
    holders.captions = render::DeviceHolder{[] { g_textEffectManager.ReleaseDevice(); },
                                            [](IDirect3DDevice8* d) { g_textEffectManager.SetDevice(d); }};
}

HRESULT CreateDirect3D(bool stencil)
{
    // A second call reuses the existing object. The object also stays in g_direct3D when Create
    // fails, so DeleteDirect3D is still needed then.
    if (!g_direct3D)
        g_direct3D = new CDirect3D();
    return g_direct3D->Create(stencil);
}

void ListModes()
{
    if (g_direct3D)
        g_direct3D->EnumerateModes(D3DADAPTER_DEFAULT);
}

int FindMode(UINT width, UINT height, UINT bits)
{
    return g_direct3D ? g_direct3D->FindMode(width, height, bits) : 0;
}

HRESULT CreateDevice(HWND window, bool fullscreen, int mode)
{
    return g_direct3D ? g_direct3D->CreateDevice(window, fullscreen, mode) : E_FAIL;
}

void DeleteDirect3D()
{
    if (!g_direct3D)
        return;
    // The release runs while the object is whole; clearing the pointer afterwards makes Device()
    // return null and a repeated call do nothing.
    g_direct3D->Release();
    delete g_direct3D;
    g_direct3D = nullptr;
}

bool HasDevice()
{
    return Device() != nullptr;
}

HRESULT TestCooperativeLevel()
{
    IDirect3DDevice8* device = Device();
    return device ? device->TestCooperativeLevel() : S_OK;
}

// Passes null for both mode and screen state, whereas the display-mode command hooked up in
// ConnectGameEffects passes a value for each.
void ResetDevice()
{
    ::ResetDevice(nullptr, nullptr);
}

HRESULT CreateSharedBuffers()
{
    return ::CreateSharedBuffers(Device());
}

HRESULT ReleaseDeviceObjects()
{
    // The leading :: is essential: without it the function would call itself without end.
    return ::ReleaseDeviceObjects();
}

HRESULT Clear(bool stencil, DWORD color)
{
    IDirect3DDevice8* device = Device();
    if (!device)
        return S_OK;
    // The stencil bit is added only on request, because Direct3D refuses to clear a stencil that
    // the depth buffer does not have.
    DWORD flags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER;
    if (stencil)
        flags |= D3DCLEAR_STENCIL;
    return device->Clear(0, nullptr, flags, color, 1.0f, 0);
}

HRESULT BeginScene()
{
    IDirect3DDevice8* device = Device();
    return device ? device->BeginScene() : S_OK;
}

HRESULT EndScene()
{
    IDirect3DDevice8* device = Device();
    return device ? device->EndScene() : S_OK;
}

HRESULT Present()
{
    IDirect3DDevice8* device = Device();
    return device ? device->Present(nullptr, nullptr, nullptr, nullptr) : S_OK;
}

// On false both sizes are left as they were, so callers should set them beforehand, as AddCaption
// does with zeros.
bool GetBackBufferSize(UINT& width, UINT& height)
{
    if (!HasDevice())
        return false;
    width = g_direct3D->BackBufferWidth();
    height = g_direct3D->BackBufferHeight();
    return true;
}

void SetUpTransformsAndLight(UINT width, UINT height)
{
    IDirect3DDevice8* device = Device();
    if (!device)
        return;
    D3DXMATRIX projection, world, view;
    // A height of 0 counts as 1 to avoid a division by zero; 1024 by 768 gives an aspect of about
    // 1.33.
    D3DXMatrixPerspectiveFovLH(&projection, kFieldOfView, float(width) / float(height ? height : 1), 1.0f, 1000.0f);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    D3DXMatrixIdentity(&world);
    device->SetTransform(D3DTS_WORLD, &world);
    // The eye looks down at the origin from about 64 units away, well inside the near and far
    // planes of 1 and 1000.
    const D3DXVECTOR3 eye(0.0f, 40.0f, -50.0f), at(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    // With vertex colours off, lighting takes its colours from the current material.
    device->SetRenderState(D3DRS_COLORVERTEX, FALSE);
    device->SetRenderState(D3DRS_LOCALVIEWER, FALSE);
    device->LightEnable(0, TRUE);
}

void GiveDeviceToGameTextures()
{
    g_textureManager.SetDevice(Device());
}

void GiveDeviceToEngineTextures()
{
    g_textureManagerDX.SetDevice(Device());
}

void SetEngineTextureFolder(const std::string& dataFolder)
{
    // The order matters: the subfolder is entered from the data folder, and the place reached then
    // becomes the base for later lookups.
    g_textureManagerDX.textureFolder.SetBase(dataFolder.c_str());
    g_textureManagerDX.textureFolder.ChangeDir("Data/Textures");
    g_textureManagerDX.textureFolder.SetBaseToCurrent();
}

void SetMaskFolder(const std::string& folder)
{
    g_textureManagerDX.maskFolder.SetBase(folder.c_str());
}

void ShareGameTextures()
{
    // The two callbacks belong together: a texture obtained through the game's cache must also be
    // given back through it.
    g_textureManagerDX.SetLoadCallback(&LoadEngineTexture, nullptr);
    g_textureManagerDX.SetReleaseCallback(&ReleaseEngineTexture, nullptr);
    g_textureManagerDX.mipLevels = 1;
}

void SetParticleFolder(const std::string& dataFolder)
{
    g_particleManager.folder.SetBase(dataFolder.c_str());
    g_particleManager.folder.ChangeDir("Data/Particles");
    g_particleManager.folder.SetBaseToCurrent();
}

void GiveDeviceToParticles()
{
    g_particleManager.SetDevice(Device());
}

void ClearParticles()
{
    g_particleManager.Clear();
}

void PreloadModels()
{
    // Models create materials through the hooks set by ConnectGameWorld, so that has to run first.
    g_skinMeshManager.Preload(Device());
}

void HideDeviceCursor()
{
    if (IDirect3DDevice8* device = Device())
        device->ShowCursor(FALSE);
}

void CameraOrbit(float x, float y, float z)
{
    g_camera.Control(kCameraOrbitEye, kxVector3(x, y, z));
}

void CameraTurn(float x, float y, float z)
{
    g_camera.Control(kCameraTurn, kxVector3(x, y, z));
}

} // namespace gfx
