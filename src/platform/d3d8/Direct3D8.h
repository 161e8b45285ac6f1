#pragma once
// The Direct3D object: one adapter (the primary display), its mode list from
// SDL, and the format checks the game's mode table is built from.
#include <vector>

#include "platform/d3d8/D3D8.h"

namespace d3d8 {

class Direct3D8 final : public IDirect3D8 {
public:
    Direct3D8();

    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;

    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER8* identifier) override;
    UINT GetAdapterModeCount(UINT adapter) override;
    HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* displayMode) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device) override;

private:
    ~Direct3D8() override;
    std::vector<D3DDISPLAYMODE> Modes() const;
    ULONG m_refs = 1;
};

// The largest texture side the layer takes, and the one the adapter reports
// now (tests may lower it).
constexpr UINT kMaxTextureSize = 8192;
UINT MaxTextureSize();

// Depth-stencil formats the device can make, and whether they hold stencil.
bool IsDepthFormat(D3DFORMAT format);
bool DepthFormatHasStencil(D3DFORMAT format);
bool IsDisplayFormat(D3DFORMAT format);

} // namespace d3d8
