#pragma once
// The game's use of the device layer at start-up, in the loop and at
// shutdown: the one CDirect3D, the clears of the screen and the hand-over of
// the device to every manager that draws.
#include <string>

#include "platform/base/WinTypes.h"

class IDirect3DDevice8;
class kxTextureManagerDX;

namespace gfx {

// g_direct3D's device; null before it is created and after it is deleted.
IDirect3DDevice8* GetDevice();
// The engine texture cache the forms draw their pictures from.
kxTextureManagerDX* EngineTextures();

// Points the device layer at the game's window and flags, and tells the
// device reset which managers hold device resources.
void ConnectDeviceLayer();

// CDirect3D::Create with or without a stencil buffer; the object goes to g_direct3D.
HRESULT CreateDirect3D(bool stencil);
void ListModes();
int FindMode(UINT width, UINT height, UINT bits);
HRESULT CreateDevice(HWND window, bool fullscreen, int mode);
void DeleteDirect3D();
bool HasDevice();
// D3D_OK, or the device-lost and needs-reset codes.
HRESULT TestCooperativeLevel();
void ResetDevice();
HRESULT CreateSharedBuffers();
HRESULT ReleaseDeviceObjects();
// Target and depth (1.0), and stencil (0) when asked.
HRESULT Clear(bool stencil, DWORD color);
HRESULT BeginScene();
HRESULT EndScene();
HRESULT Present();
bool GetBackBufferSize(UINT& width, UINT& height);
// Projection, world and view transforms, lighting with light 0.
void SetUpTransformsAndLight(UINT width, UINT height);
void GiveDeviceToGameTextures();
void GiveDeviceToEngineTextures();
// The engine textures' folder: "Data/Textures" under the data folder.
void SetEngineTextureFolder(const std::string& dataFolder);
void SetMaskFolder(const std::string& folder);
// Engine textures load through the game's cache, with one mip level.
void ShareGameTextures();
// The particle files' folder: "Data/Particles" under the data folder.
void SetParticleFolder(const std::string& dataFolder);
void GiveDeviceToParticles();
void ClearParticles();
void PreloadModels();
// The device's own cursor off (the forms draw theirs).
void HideDeviceCursor();
// Camera orbit about the look-at point (menus) or turn (play).
void CameraOrbit(float x, float y, float z);
void CameraTurn(float x, float y, float z);

} // namespace gfx
