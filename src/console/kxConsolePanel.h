#pragma once
// The console's translucent panel: a filled rectangle inset from the
// viewport's edges with an optional border, in one pre-transformed buffer.
#include "platform/d3d8/D3D8.h"

struct kxConsolePanelVertex {
    float x, y, z, rhw;
    DWORD colour;
};
constexpr DWORD kxConsolePanelFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

struct kxConsolePanel {
    kxConsolePanel() = default;
    ~kxConsolePanel() { ReleaseDevice(); }
    kxConsolePanel(const kxConsolePanel&) = delete;
    kxConsolePanel& operator=(const kxConsolePanel&) = delete;

    // Builds the buffer for the device's viewport; null only forgets.
    void SetDevice(IDirect3DDevice8* device);
    void ReleaseDevice();
    void Draw();

    IDirect3DVertexBuffer8* buffer = nullptr;
    DWORD fill = 0x4D030303;
    DWORD border = 0xFFFF8C0A;
    float z = 1.0f;
    int left = 0, top = 0;
    int width = 0, height = 0;
    IDirect3DDevice8* device = nullptr;
    // Not 0: the border is drawn; bit 1: in the inverse of the fill.
    DWORD flags = 2;
};
