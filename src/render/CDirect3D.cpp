/*
 * Collects the display modes that a hardware device can run in and takes that device through
 * creation, reset and release. Create has to come first, then EnumerateModes to fill the mode
 * table, and only then can CreateDevice pick an entry. CreateDevice and a mode-changing Reset
 * share CheckedMode for the index and FillPresentParams for the request, and both adjust the
 * window before its client size is read. presentParams keeps the last request, which a Reset
 * without arguments repeats.
 */
#include "render/CDirect3D.h"

#include <algorithm>
#include <vector>

#include "platform/win32/WinWindow.h"
#include "render/RenderHooks.h"

CDirect3D* g_direct3D = nullptr;

CDirect3D::CDirect3D() = default;

CDirect3D::~CDirect3D() { Release(); }

HRESULT CDirect3D::Create(bool stencil)
{
    if (stencil)
        stencilBits = 4;
    d3d = Direct3DCreate8(D3D_SDK_VERSION);
    return d3d ? S_OK : E_FAIL;
}

UINT CDirect3D::FormatBits(D3DFORMAT format)
{
    switch (DWORD(format)) {
    case 21: case 22: case 31: case 32: case 33: case 34: case 35:
        return 32;
    case 23: case 24: case 25: case 26: case 29: case 30:
        return 16;
    default:
        return 0;
    }
}

// Takes the first candidate, in table order, that has enough depth and stencil bits and that the
// adapter accepts. The result is written only on success, and depthFormat may be null when just
// the answer matters.
bool CDirect3D::ChooseDepthStencilFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT format,
                                         D3DFORMAT* depthFormat) const
{
    if (!d3d)
        return false;
    // With 16 depth bits and no stencil, D16 is tried first and only D15S1 is ruled out. With 4
    // stencil bits only D24S8 and D24X4S4 remain, in that order.
    const UINT d = depthBits, s = stencilBits;
    const struct {
        D3DFORMAT format;
        bool allowed;
    } candidates[] = {
        {D3DFMT_D16, d <= 16 && s == 0},    {D3DFMT_D15S1, d <= 15 && s < 2}, {D3DFMT_D24X8, d <= 24 && s == 0},
        {D3DFMT_D24S8, d <= 24 && s <= 8},  {D3DFMT_D24X4S4, d <= 24 && s <= 4}, {D3DFMT_D32, d <= 32 && s == 0},
    };
    for (const auto& candidate : candidates) {
        if (!candidate.allowed)
            continue;
        if (FAILED(d3d->CheckDeviceFormat(adapter, type, format, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                          candidate.format)))
            continue;
        // Being usable as a depth surface is not enough: the format must also pair with this
        // colour format, which serves here as both display and target format.
        if (FAILED(d3d->CheckDepthStencilMatch(adapter, type, format, format, candidate.format)))
            continue;
        if (depthFormat)
            *depthFormat = candidate.format;
        return true;
    }
    return false;
}

// Works in three steps: gather the distinct modes and their formats, test each format once against
// the device, then join the two lists into the table. A format that fails its test takes all its
// modes with it.
HRESULT CDirect3D::EnumerateModes(UINT adapter)
{
    if (!d3d)
        return E_FAIL;
    modeCount = 0;
    std::vector<D3DDISPLAYMODE> collected;
    std::vector<D3DFORMAT> formats;
    const UINT count = d3d->GetAdapterModeCount(adapter);
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode;
        // This floor is fixed, so minWidth and minHeight can raise the smallest size offered but
        // not lower it.
        if (FAILED(d3d->EnumAdapterModes(adapter, i, &mode)) || mode.Width < 800 || mode.Height < 600)
            continue;
        // The adapter lists a mode once per refresh rate; the rate is not compared, so each size
        // and format is kept once.
        const bool seen = std::any_of(collected.begin(), collected.end(), [&](const D3DDISPLAYMODE& m) {
            return m.Width == mode.Width && m.Height == mode.Height && m.Format == mode.Format;
        });
        if (seen)
            continue;
        collected.push_back(mode);
        if (std::find(formats.begin(), formats.end(), mode.Format) == formats.end())
            formats.push_back(mode.Format);
    }
    // The order decides what mode 0 is, the fallback for bad indices. Higher format numbers come
    // first, then smaller sizes: 800x600 in R5G6B5 (23) stands before 800x600 in X8R8G8B8 (22).
    std::stable_sort(collected.begin(), collected.end(), [](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
        if (a.Format != b.Format)
            return a.Format > b.Format;
        if (a.Width != b.Width)
            return a.Width < b.Width;
        return a.Height < b.Height;
    });
    struct Accepted {
        D3DFORMAT format;
        DWORD flags;
        D3DFORMAT depth;
    };
    std::vector<Accepted> accepted;
    for (D3DFORMAT format : formats) {
        if (FAILED(d3d->CheckDeviceType(adapter, D3DDEVTYPE_HAL, format, format, FALSE)))
            continue;
        D3DCAPS8 caps;
        d3d->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, &caps);
        // Never the pure device: state blocks and the batcher read states back.
        const DWORD flags = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                                            : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
        D3DFORMAT depth = D3DFMT_UNKNOWN;
        // A format without a matching depth buffer is dropped, but only when a depth buffer is
        // wanted; otherwise it is accepted with the depth format left unknown.
        if (autoDepthStencil && !ChooseDepthStencilFormat(adapter, D3DDEVTYPE_HAL, format, &depth))
            continue;
        accepted.push_back({format, flags, depth});
    }
    for (const D3DDISPLAYMODE& mode : collected) {
        // The comparison relies on the enum's numbering, where these bounds enclose X8R8G8B8,
        // R5G6B5, X1R5G5B5 and A1R5G5B5.
        if (mode.Format < D3DFMT_X8R8G8B8 || mode.Format > D3DFMT_A1R5G5B5)
            continue;
        if (mode.Width < minWidth || mode.Height < minHeight)
            continue;
        const auto found = std::find_if(accepted.begin(), accepted.end(),
                                        [&](const Accepted& a) { return a.format == mode.Format; });
        if (found == accepted.end())
            continue;
        if (modeCount >= kMaxModes)
            break; // the surplus is dropped
        modes[modeCount++] = CVideoMode{mode.Width, mode.Height, mode.Format, found->flags, found->depth};
    }
    return S_OK;
}

int CDirect3D::FindMode(UINT width, UINT height, UINT bits) const
{
    // Several 16-bit formats can share a size; the first in table order wins, which is the one
    // with the highest format number.
    for (UINT i = 0; i < modeCount; ++i)
        if (modes[i].width == width && modes[i].height == height && FormatBits(modes[i].format) == bits)
            return int(i);
    return 0;
}

int CDirect3D::CheckedMode(int index) const
{
    if (modeCount == 0)
        return -1;
    return index >= 0 && UINT(index) < modeCount ? index : 0;
}

void CDirect3D::FillPresentParams(const CVideoMode& mode, bool fullscreen)
{
    presentParams = D3DPRESENT_PARAMETERS{};
    presentParams.BackBufferCount = 1;
    presentParams.MultiSampleType = D3DMULTISAMPLE_NONE;
    presentParams.SwapEffect = D3DSWAPEFFECT_FLIP;
    presentParams.hDeviceWindow = window;
    presentParams.EnableAutoDepthStencil = TRUE;
    presentParams.AutoDepthStencilFormat = mode.depthFormat;
    D3DDISPLAYMODE desktop;
    // When the query fails the earlier aspect stays; a 1920 by 1080 desktop gives about 1.78.
    if (SUCCEEDED(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop)) && desktop.Height > 0)
        desktopAspect = float(desktop.Width) / float(desktop.Height);
    if (fullscreen) {
        presentParams.Windowed = FALSE;
        presentParams.BackBufferWidth = mode.width;
        presentParams.BackBufferHeight = mode.height;
        presentParams.BackBufferFormat = mode.format;
    } else {
        presentParams.Windowed = TRUE;
        RECT client;
        if (window && GetClientRect(window, &client)) {
            // A minimised window can have an empty client area, so each side is held to at least
            // 1.
            presentParams.BackBufferWidth = UINT(std::max<LONG>(client.right - client.left, 1));
            presentParams.BackBufferHeight = UINT(std::max<LONG>(client.bottom - client.top, 1));
        } else {
            presentParams.BackBufferWidth = mode.width;
            presentParams.BackBufferHeight = mode.height;
        }
        presentParams.BackBufferFormat = desktop.Format;
    }
}

HRESULT CDirect3D::CreateDevice(HWND wnd, bool fullscreen, int index)
{
    if (!d3d)
        return E_FAIL;
    // A stored mode index comes from the settings file: keep it in the table.
    const int checked = CheckedMode(index);
    if (checked < 0)
        return E_FAIL;
    window = wnd;
    d3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, &adapterIdentifier);
    const CVideoMode& mode = modes[checked];
    if (window) {
        // Desktop full screen; the back buffer is scaled into it. Windowed
        // keeps the window as made (caption, minimise box).
        qvx::SetWindowFullscreen(window, fullscreen);
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
    }
    // Has to follow the window change above, since the windowed case reads the client size the
    // window has now.
    FillPresentParams(mode, fullscreen);
    // Recorded before the device is made, because the window has already switched; Reset compares
    // against it to decide whether the window must change again.
    m_fullscreen = fullscreen;
    SafeRelease(device);
    if (FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, mode.behaviourFlags, &presentParams,
                                 &device)))
        return E_FAIL;
    currentMode = checked;
    return S_OK;
}

// Direct3D 8 fails a reset while resources in the default pool still exist, so the caller has to
// let them go first and make them again afterwards.
HRESULT CDirect3D::Reset(int* mode, bool* fullscreen)
{
    if (!device)
        return E_FAIL;
    // With neither argument the last request is repeated as it stands, leaving the window and the
    // current mode alone.
    if (!mode && !fullscreen)
        return device->Reset(&presentParams);
    // Without a mode, the saved one from the hook is preferred, and the running mode is used only
    // when no hook is set.
    int requested = mode ? *mode : (render::Hooks().savedVideoMode ? render::Hooks().savedVideoMode() : currentMode);
    requested = CheckedMode(requested);
    if (requested < 0)
        return E_FAIL;
    const bool full = fullscreen ? *fullscreen : render::Flag(render::RenderFlag::Fullscreen);
    // The window follows the new choice, as at creation (else a windowed
    // back buffer would take the full-screen window's size).
    if (window && full != m_fullscreen)
        qvx::SetWindowFullscreen(window, full);
    FillPresentParams(modes[requested], full);
    d3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, &adapterIdentifier);
    const HRESULT hr = device->Reset(&presentParams);
    if (SUCCEEDED(hr)) {
        // The mode the device now runs in, so a later change back is seen.
        currentMode = requested;
        m_fullscreen = full;
    }
    return hr;
}

void CDirect3D::Release()
{
    // The device goes before the Direct3D object that created it.
    SafeRelease(device);
    SafeRelease(d3d);
}
