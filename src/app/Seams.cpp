#include "app/Seams.h"

namespace seam {

std::vector<CLevelInfo> g_levels;

HRESULT CDirect3D_Create(bool) { return S_OK; }
void CDirect3D_ListModes() {}
int CDirect3D_FindMode(UINT, UINT, UINT) { return 0; }
HRESULT CDirect3D_CreateDevice(HWND, bool, int) { return S_OK; }
void CDirect3D_Delete() {}
bool HasDevice() { return false; }
HRESULT TestCooperativeLevel() { return S_OK; }
HRESULT ResetDevice() { return S_OK; }
HRESULT CreateSharedBuffers() { return S_OK; }
HRESULT ReleaseDeviceObjects() { return S_OK; }
HRESULT Clear(bool, DWORD) { return S_OK; }
HRESULT BeginScene() { return S_OK; }
HRESULT EndScene() { return S_OK; }
HRESULT Present() { return S_OK; }
bool GetBackBufferSize(UINT&, UINT&) { return false; }
void SetUpTransformsAndLight(UINT, UINT) {}
void HideDeviceCursor() {}
void CTextureManager_SetDevice() {}
void kxTextureManagerDX_SetDevice() {}
void kxTextureManagerDX_SetFolder(const std::string&) {}
void kxTextureManagerDX_SetMaskFolder(const std::string&) {}
void kxTextureManagerDX_ShareGameTextures() {}
void kxParticleManagerDX_SetFolder(const std::string&) {}
void kxParticleManagerDX_SetDevice() {}
void kxParticleManagerDX_Clear() {}
void CSkinMeshManager_Preload() {}
void CCamera_Orbit(float, float, float) {}
void CCamera_Turn(float, float, float) {}
void RenderFrame(DWORD) {}

HRESULT CreatePhysicsSDK() { return S_OK; }
void InitPhysicsScene() {}
void StepPhysics(float) {}
void ClearScene() {}
void ReleasePhysics() {}
void UpdateSceneObjects(DWORD, float) {}

void CMaterialManager_LoadFile(const char*) {}
void UpdateGameRules() {}
void kxDebrisManager_Update(DWORD) {}
void kxDebrisManager_ReleaseAll() {}
bool HasBat() { return false; }
void CBat_MoveByMouse(float) {}
void CBat_Fire() {}
void OnTrackObjectMoved(void*, void*) {}

HRESULT LoadLevelList(const char*) { return E_NOTIMPL; }

} // namespace seam
