#pragma once
// The Direct3D object and the one device: the display modes the game offers,
// the depth-stencil choice per colour format, device creation in a mode and
// its reset.
#include "platform/d3d8/D3D8.h"

struct CVideoMode {
    UINT width = 0;
    UINT height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    DWORD behaviourFlags = 0;
    D3DFORMAT depthFormat = D3DFMT_UNKNOWN;
};

class CDirect3D {
public:
    static constexpr UINT kMaxModes = 150;

    CDirect3D();
    ~CDirect3D();
    CDirect3D(const CDirect3D&) = delete;
    CDirect3D& operator=(const CDirect3D&) = delete;

    HRESULT Create(bool stencil);
    HRESULT EnumerateModes(UINT adapter);
    // The first mode of that size whose format has that many bits; 0 when none.
    int FindMode(UINT width, UINT height, UINT bits) const;
    bool ChooseDepthStencilFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT format, D3DFORMAT* depthFormat) const;
    // An index outside the table uses mode 0; with no modes at all it fails.
    HRESULT CreateDevice(HWND window, bool fullscreen, int index);
    HRESULT Reset(int* mode, bool* fullscreen);
    void Release();

    // Colour bits a format counts as (32, 16, or 0 for neither).
    static UINT FormatBits(D3DFORMAT format);
    // The mode index used for a requested one: in range, else 0; -1 with no modes.
    int CheckedMode(int index) const;
    UINT BackBufferWidth() const { return presentParams.BackBufferWidth; }
    UINT BackBufferHeight() const { return presentParams.BackBufferHeight; }

    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    CVideoMode modes[kMaxModes];
    UINT modeCount = 0;
    int currentMode = 0;
    D3DADAPTER_IDENTIFIER8 adapterIdentifier;
    float desktopAspect = 0.0f;
    D3DPRESENT_PARAMETERS presentParams;
    bool autoDepthStencil = true;
    UINT depthBits = 16;
    UINT stencilBits = 0;
    UINT minWidth = 800;
    UINT minHeight = 600;
    HWND window = nullptr;

private:
    void FillPresentParams(const CVideoMode& mode, bool fullscreen);
    bool m_fullscreen = false;
};

extern CDirect3D* g_direct3D;

// Clears target, depth (1.0) and, with the stencil flag, stencil (0) to black;
// the device, or null without one or when the clear fails.
IDirect3DDevice8* ClearScreen();
// The whole device-loss and mode-change sequence (see DeviceReset.cpp).
void ResetDevice(int* mode, bool* fullscreen);
// The release half of ResetDevice, for shutdown.
HRESULT ReleaseDeviceObjects();
