#pragma once
// Calls from start-up, the main loop and the window procedure into the
// device, sound, physics and world subsystems whose code is not wired in
// yet. Each seam is named after the call it stands for; its body does the
// least it can (nothing, or a failure where a result is needed) until it is
// pointed at the real subsystem.
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

namespace seam {

// --- Device (CDirect3D, shared buffers, device-bound managers) ---
// CDirect3D::Create with or without a stencil buffer; the object goes to g_direct3D.
HRESULT CDirect3D_Create(bool stencil);
void CDirect3D_ListModes();
// Index of the first listed mode of that size and colour depth (else 0).
int CDirect3D_FindMode(UINT width, UINT height, UINT bits);
HRESULT CDirect3D_CreateDevice(HWND window, bool fullscreen, int mode);
void CDirect3D_Delete();
bool HasDevice();
// D3D_OK, or the device-lost and needs-reset codes.
HRESULT TestCooperativeLevel();
HRESULT ResetDevice();
HRESULT CreateSharedBuffers();
HRESULT ReleaseDeviceObjects();
HRESULT Clear(bool stencil, DWORD color);
HRESULT BeginScene();
HRESULT EndScene();
HRESULT Present();
bool GetBackBufferSize(UINT& width, UINT& height);
// Projection, world and view transforms, lighting with light 0.
void SetUpTransformsAndLight(UINT width, UINT height);
void HideDeviceCursor();
void CTextureManager_SetDevice();
void kxTextureManagerDX_SetDevice();
void kxTextureManagerDX_SetFolder(const std::string& folder);
void kxTextureManagerDX_SetMaskFolder(const std::string& folder);
// Load and release callbacks pointed at the game's texture cache; one mip level.
void kxTextureManagerDX_ShareGameTextures();
void kxParticleManagerDX_SetFolder(const std::string& folder);
void kxParticleManagerDX_SetDevice();
void kxParticleManagerDX_Clear();
void CSkinMeshManager_Preload();
// Camera orbit about the look-at point (menus) or yaw, pitch and roll (play).
void CCamera_Orbit(float x, float y, float z);
void CCamera_Turn(float x, float y, float z);
void RenderFrame(DWORD ms);

// --- Physics ---
HRESULT CreatePhysicsSDK();
void InitPhysicsScene();
void StepPhysics(float seconds);
void ClearScene();
// Both mesh caches, then the scene, then the SDK.
void ReleasePhysics();
// Calls update(step, dt) of each game object of the scene, from the last actor to the first.
void UpdateSceneObjects(DWORD step, float dt);

// --- World ---
void CMaterialManager_LoadFile(const char* path);
void UpdateGameRules();
void kxDebrisManager_Update(DWORD ms);
void kxDebrisManager_ReleaseAll();
bool HasBat();
void CBat_MoveByMouse(float amount);
void CBat_Fire();
// The track manager's object callback.
void OnTrackObjectMoved(void* target, void* user);

// --- Level list ---
struct CLevelInfo {
    std::string fileName;
    std::string levelName = "None";
    std::string musicName = "None";
    std::string weatherName = "None";
    int passTime = 0;
    int livesLost = -1;
    int scores = -1;
    int diamonds = -1;
};
extern std::vector<CLevelInfo> g_levels;
HRESULT LoadLevelList(const char* path);

} // namespace seam
