/*
 * Answers the questions a program asks before it makes a device: which display modes, formats and
 * limits the adapter has. Modes come from SDL, while formats and limits come from fixed tables.
 * One shared set of overrides, written by the d3d8test functions, is consulted at each query, so a
 * change shows in the next answer but not in those already given. Direct3DCreate8 must start SDL
 * video before it makes the object, and CreateDevice hands the real work to Device8.
 */
#include "platform/d3d8/Direct3D8.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/d3d8/D3D8Testing.h"
#include "platform/d3d8/Device8.h"

namespace d3d8 {

namespace {

// The defaults leave the adapter's normal answers in place. Modes and depth formats need a flag
// beside their list to tell "not overridden" from "overridden with nothing"; the rejected list
// needs none, since an empty one rejects nothing.
struct AdapterOverrides {
    bool useModes = false;
    std::vector<D3DDISPLAYMODE> modes;
    bool useDepth = false;
    std::vector<D3DFORMAT> depthFormats;
    std::vector<D3DFORMAT> rejectedDisplay;
    bool hardwareVertexProcessing = true;
    UINT maxTextureSize = kMaxTextureSize;
};

AdapterOverrides& Overrides()
{
    static AdapterOverrides overrides;
    return overrides;
}

D3DFORMAT FromSdlFormat(Uint32 format)
{
    // Chosen by bit depth alone, so channel order and alpha are lost: both 24 and 32 bits become
    // X8R8G8B8. Modes skips a display mode that comes out as unknown.
    switch (SDL_BITSPERPIXEL(format)) {
    case 32:
    case 24:
        return D3DFMT_X8R8G8B8;
    case 16:
        return D3DFMT_R5G6B5;
    case 15:
        return D3DFMT_X1R5G5B5;
    default:
        return D3DFMT_UNKNOWN;
    }
}

bool Contains(const std::vector<D3DFORMAT>& list, D3DFORMAT format)
{
    return std::find(list.begin(), list.end(), format) != list.end();
}

} // namespace

UINT MaxTextureSize() { return Overrides().maxTextureSize; }

bool IsDepthFormat(D3DFORMAT format)
{
    // An override replaces the built-in list entirely, so it can add a format as well as remove
    // one.
    if (Overrides().useDepth)
        return Contains(Overrides().depthFormats, format);
    switch (format) {
    case D3DFMT_D16:
    case D3DFMT_D24X8:
    case D3DFMT_D24S8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D32:
        return true;
    default:
        return false;
    }
}

bool DepthFormatHasStencil(D3DFORMAT format)
{
    // D15S1 is not in the built-in list of IsDepthFormat, but an override can bring it in, so it
    // is answered for here.
    return format == D3DFMT_D24S8 || format == D3DFMT_D24X4S4 || format == D3DFMT_D15S1;
}

bool IsDisplayFormat(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        // Unlike the depth override, this list can only take formats away.
        return !Contains(Overrides().rejectedDisplay, format);
    default:
        return false;
    }
}

Direct3D8::Direct3D8() = default;
// The video system stays up for the rest of the process: the window layer
// shares it, and starting it again and again is slow and, under X, fragile.
Direct3D8::~Direct3D8() = default;

ULONG Direct3D8::Release()
{
    // The count is copied to a local because m_refs is gone once the object deletes itself. It
    // starts at 1, the creator's own reference.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT Direct3D8::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* identifier)
{
    if (adapter != 0 || !identifier)
        return D3DERR_INVALIDCALL;
    *identifier = D3DADAPTER_IDENTIFIER8{};
    // Copying one byte less than the array holds leaves the last byte zero, from the clearing
    // above, so the name is always terminated.
    std::strncpy(identifier->Driver, "OpenGL", sizeof identifier->Driver - 1);
    const char* driver = SDL_GetCurrentVideoDriver();
    std::snprintf(identifier->Description, sizeof identifier->Description, "OpenGL on SDL (%s)", driver ? driver : "none");
    return D3D_OK;
}

// Builds the list afresh on each call, so an index from EnumAdapterModes fits an earlier count
// only while the display and the overrides stay the same.
std::vector<D3DDISPLAYMODE> Direct3D8::Modes() const
{
    if (Overrides().useModes)
        return Overrides().modes;
    std::vector<D3DDISPLAYMODE> modes;
    // SDL returns a negative number on failure; the loop then does not run and the sizes below
    // still fill the list.
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode sdl{};
        if (SDL_GetDisplayMode(0, i, &sdl) != 0 || sdl.w <= 0 || sdl.h <= 0)
            continue;
        D3DDISPLAYMODE mode;
        mode.Width = UINT(sdl.w);
        mode.Height = UINT(sdl.h);
        // A negative rate would turn into a huge unsigned number, hence the floor of zero.
        mode.RefreshRate = UINT(std::max(sdl.refresh_rate, 0));
        mode.Format = FromSdlFormat(sdl.format);
        if (mode.Format != D3DFMT_UNKNOWN)
            modes.push_back(mode);
    }
    // Full screen is the desktop's own mode with the back buffer scaled into
    // it, so every common size up to the desktop works even when the display
    // lists one mode (or, headless, none).
    D3DDISPLAYMODE desktop;
    // The cast is needed only because the interface method is not const; it writes through its
    // argument and leaves this object unchanged.
    const_cast<Direct3D8*>(this)->GetAdapterDisplayMode(0, &desktop);
    static const UINT sizes[][2] = {{800, 600}, {1024, 768}, {1280, 720}, {1280, 960}, {1280, 1024}, {1600, 1200}, {1920, 1080}};
    for (const auto& size : sizes) {
        // Both sides must fit. A 1366x768 desktop takes 800x600, 1024x768 and 1280x720, but not
        // 1280x960, which is too tall.
        if (size[0] > desktop.Width || size[1] > desktop.Height)
            continue;
        D3DDISPLAYMODE mode{size[0], size[1], 60, D3DFMT_X8R8G8B8};
        modes.push_back(mode);
    }
    // Added without a test, so the list has at least one entry unless a test overrides it. Sizes
    // the display already listed may appear twice.
    modes.push_back(desktop);
    return modes;
}

UINT Direct3D8::GetAdapterModeCount(UINT adapter) { return adapter == 0 ? UINT(Modes().size()) : 0; }

HRESULT Direct3D8::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* displayMode)
{
    const std::vector<D3DDISPLAYMODE> modes = Modes();
    if (adapter != 0 || !displayMode || mode >= modes.size())
        return D3DERR_INVALIDCALL;
    *displayMode = modes[mode];
    return D3D_OK;
}

HRESULT Direct3D8::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode)
{
    if (adapter != 0 || !displayMode)
        return D3DERR_INVALIDCALL;
    SDL_DisplayMode sdl{};
    if (SDL_GetDesktopDisplayMode(0, &sdl) == 0 && sdl.w > 0 && sdl.h > 0) {
        displayMode->Width = UINT(sdl.w);
        displayMode->Height = UINT(sdl.h);
        displayMode->RefreshRate = UINT(std::max(sdl.refresh_rate, 0));
        displayMode->Format = D3DFMT_X8R8G8B8;
    } else {
        // Headless: a desktop of the game's largest usual mode.
        *displayMode = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
    }
    return D3D_OK;
}

HRESULT Direct3D8::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                   D3DFORMAT backBufferFormat, BOOL)
{
    if (adapter != 0 || type != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    return IsDisplayFormat(displayFormat) && IsDisplayFormat(backBufferFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D8::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                     D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat)
{
    if (adapter != 0 || type != D3DDEVTYPE_HAL || !IsDisplayFormat(adapterFormat))
        return D3DERR_NOTAVAILABLE;
    // Depth use is decided apart from the colour formats and only for surfaces. For other uses the
    // resource type plays no part in the answer.
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        return resourceType == D3DRTYPE_SURFACE && IsDepthFormat(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    switch (checkFormat) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8:
    case D3DFMT_L8:
    case D3DFMT_A8L8:
        return D3D_OK;
    default:
        return D3DERR_NOTAVAILABLE;
    }
}

HRESULT Direct3D8::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                          D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat)
{
    if (adapter != 0 || type != D3DDEVTYPE_HAL || !IsDisplayFormat(adapterFormat) ||
        !IsDisplayFormat(renderTargetFormat))
        return D3DERR_NOTAVAILABLE;
    // No pairing is refused: once the adapter and target formats pass, the depth format alone
    // decides.
    return IsDepthFormat(depthStencilFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D8::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps)
{
    if (adapter != 0 || type != D3DDEVTYPE_HAL || !caps)
        return D3DERR_INVALIDCALL;
    *caps = D3DCAPS8{};
    caps->DeviceType = D3DDEVTYPE_HAL;
    // Without hardware vertex processing this field is zero, with no other capability bit in its
    // place.
    caps->DevCaps = Overrides().hardwareVertexProcessing ? D3DDEVCAPS_HWTRANSFORMANDLIGHT : 0;
    caps->MaxTextureWidth = Overrides().maxTextureSize;
    caps->MaxTextureHeight = Overrides().maxTextureSize;
    caps->MaxAnisotropy = 16;
    caps->MaxTextureBlendStages = D3DMAXTEXTURESTAGES;
    caps->MaxSimultaneousTextures = D3DMAXTEXTURESTAGES;
    caps->MaxActiveLights = 8;
    caps->MaxUserClipPlanes = D3DMAXUSERCLIPPLANES;
    caps->MaxPointSize = 64.0f;
    caps->MaxPrimitiveCount = 0xFFFFFF;
    caps->MaxVertexIndex = 0xFFFFFF;
    // Agrees with SetStreamSource, which refuses any stream but 0.
    caps->MaxStreams = 1;
    caps->MaxStreamStride = 256;
    return D3D_OK;
}

HRESULT Direct3D8::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                                D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device)
{
    // The output is cleared as soon as it is known to exist, so a call refused by the next check
    // leaves null and not a stale pointer.
    if (!device)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != 0 || type != D3DDEVTYPE_HAL || !params)
        return D3DERR_INVALIDCALL;
    Device8* created = nullptr;
    const HRESULT hr = Device8::Create(this, focusWindow, behaviourFlags, params, &created);
    *device = created;
    return hr;
}

} // namespace d3d8

IDirect3D8* Direct3DCreate8(UINT sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    // Must come before the video system starts, because SDL installs its interrupt and termination
    // handlers during startup unless told not to.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    return new d3d8::Direct3D8();
}

namespace d3d8test {

void SetAdapterModes(const std::vector<D3DDISPLAYMODE>& modes)
{
    // An empty list switches the override off and brings the SDL modes back.
    d3d8::Overrides().useModes = !modes.empty();
    d3d8::Overrides().modes = modes;
}

void SetDepthFormats(const std::vector<D3DFORMAT>& formats)
{
    // Here an empty list still counts as an override: the adapter then has no depth format at all.
    d3d8::Overrides().useDepth = true;
    d3d8::Overrides().depthFormats = formats;
}

void SetRejectedDisplayFormats(const std::vector<D3DFORMAT>& formats) { d3d8::Overrides().rejectedDisplay = formats; }
void SetHardwareVertexProcessing(bool hardware) { d3d8::Overrides().hardwareVertexProcessing = hardware; }
void SetMaxTextureSize(UINT size)
{
    // Keeps the limit from 1 to kMaxTextureSize: 0 becomes 1 and 10000 becomes 8192.
    d3d8::Overrides().maxTextureSize = std::clamp<UINT>(size, 1, d3d8::kMaxTextureSize);
}
// Assigning a fresh record undoes all the overrides at once.
void ResetAdapter() { d3d8::Overrides() = d3d8::AdapterOverrides{}; }

} // namespace d3d8test
