/*
 * Runs a Direct3D 8 device on an OpenGL 2.1 compatibility context: creation, loss and reset,
 * clearing, presenting and read-back. Init finds or opens a window, makes the context, then the
 * back buffer, then the default states; Reset repeats the last two steps. The back buffer is
 * either the window itself, with m_fbo at 0, or a framebuffer object that Present scales into the
 * window. State sent to GL is remembered in m_sent, and dirty flags mark what has to be looked at
 * again, so code that changes GL state directly must keep both in step.
 */
#include "platform/d3d8/Device8.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "platform/d3d8/Buffers8.h"
#include "platform/d3d8/D3D8Window.h"
#include "platform/d3d8/Direct3D8.h"
#include "platform/d3d8/Texture8.h"

namespace d3d8 {

namespace {

// The device whose context was last made current here, which lets MakeCurrent skip the SDL call.
// Switching contexts by another route would leave it out of date.
Device8* g_current = nullptr;

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

GLenum DepthStorage(D3DFORMAT format)
{
    // D32 also gets 24 bits of depth, and any format not listed gets depth with stencil.
    switch (format) {
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE:
        return GL_DEPTH_COMPONENT16;
    case D3DFMT_D24X8:
    case D3DFMT_D32:
        return GL_DEPTH_COMPONENT24;
    default:
        return GL_DEPTH24_STENCIL8;
    }
}

} // namespace

// Textures and buffers are given the shared core, which can outlive the device. The destructor
// clears the pointer, so a late call gets false instead of reaching a deleted device.
bool DeviceCore::MakeCurrent() { return device && device->MakeCurrent(); }

// The cast is unchecked: the pointer must come from this implementation.
Device8* AsDevice8(IDirect3DDevice8* device) { return static_cast<Device8*>(device); }

HRESULT Device8::Create(Direct3D8* d3d, HWND window, DWORD behaviourFlags, D3DPRESENT_PARAMETERS* params,
                        Device8** out)
{
    *out = nullptr;
    if (params->EnableAutoDepthStencil && !IsDepthFormat(params->AutoDepthStencilFormat))
        return D3DERR_INVALIDCALL;
    auto* device = new Device8();
    if (!device->Init(d3d, window, behaviourFlags, *params)) {
        // Dropping the reference runs the destructor on a half-built device, which is why the
        // destructor tests each handle before freeing it.
        device->Release();
        return D3DERR_NOTAVAILABLE;
    }
    *out = device;
    return D3D_OK;
}

bool Device8::Init(Direct3D8* d3d, HWND window, DWORD behaviourFlags, const D3DPRESENT_PARAMETERS& params)
{
    m_core = std::make_shared<DeviceCore>();
    m_core->device = this;
    m_d3d = d3d;
    // This reference keeps the parent object alive until the destructor gives it back.
    m_d3d->AddRef();
    m_params = params;
    m_creation.AdapterOrdinal = 0;
    m_creation.DeviceType = D3DDEVTYPE_HAL;
    m_creation.hFocusWindow = window;
    m_creation.BehaviorFlags = behaviourFlags;

    D3DDISPLAYMODE desktop;
    d3d->GetAdapterDisplayMode(0, &desktop);
    // Zero leaves the choice to the device. It has to be settled here, since the hidden window,
    // the back buffer and the viewport all take their size from these fields.
    if (m_params.BackBufferWidth == 0)
        m_params.BackBufferWidth = m_params.Windowed ? 800 : desktop.Width;
    if (m_params.BackBufferHeight == 0)
        m_params.BackBufferHeight = m_params.Windowed ? 600 : desktop.Height;
    if (m_params.BackBufferFormat == D3DFMT_UNKNOWN)
        m_params.BackBufferFormat = desktop.Format;
    if (m_params.BackBufferCount == 0)
        m_params.BackBufferCount = 1;

    // The presentation window wins over the focus window. A handle that cannot be resolved is an
    // error; the hidden window is opened just when no handle was given at all.
    HWND target = params.hDeviceWindow ? params.hDeviceWindow : window;
    m_window = target ? ResolveWindow(target) : nullptr;
    if (target && !m_window)
        return false;
    if (!m_window) {
        m_window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                    int(m_params.BackBufferWidth), int(m_params.BackBufferHeight),
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        m_ownWindow = true;
        if (!m_window)
            return false;
    }
    // SDL reads these attributes when it creates the context, so they come first. The
    // compatibility profile keeps fixed-function calls such as LightModeli available.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context)
        return false;
    // SDL makes the new context current by itself, behind the back of g_current. Clearing it
    // forces MakeCurrent through the full switch, and Load needs a current context to look up
    // entry points.
    g_current = nullptr;
    if (!MakeCurrent() || !gl.Load())
        return false;
    SDL_GL_SetSwapInterval(0); // refused by some drivers; never fatal

    gl.GenTextures(1, &m_whiteTexture);
    gl.BindTexture(GL_TEXTURE_2D, m_whiteTexture);
    const GLubyte white[4] = {255, 255, 255, 255};
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minifying filter expects mipmaps; limiting the texture to level 0 makes it
    // complete with its single level.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.GenSamplers(GLsizei(m_samplers.size()), m_samplers.data());
    // Direct3D takes the flat-shading colour from a primitive's first vertex, while GL by default
    // takes the last. The entry point may be absent, hence the test.
    if (gl.ProvokingVertex)
        gl.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // Adds the specular colour after texturing, as Direct3D does, so that a dark texture does not
    // dim highlights.
    gl.LightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);

    // The window takes its mode first: whether it can be the back buffer depends on its size.
    ApplyWindowMode();
    if (!CreateBackBuffer())
        return false;
    SetDefaultStates();
    return true;
}

Device8::~Device8()
{
    // Bindings go while the core still points here, so an object that loses its last reference can
    // still reach the context.
    UnbindAll();
    if (m_context) {
        // GL names can be deleted only with their context current, so this comes before the
        // context is destroyed.
        MakeCurrent();
        DestroyBackBuffer();
        if (m_whiteTexture)
            gl.DeleteTextures(1, &m_whiteTexture);
        // Init may have failed before the entry points were loaded, so the function pointer is
        // tested as well as the names.
        if (gl.DeleteSamplers && m_samplers[0])
            gl.DeleteSamplers(GLsizei(m_samplers.size()), m_samplers.data());
    }
    // From here on, objects that outlive the device get false from DeviceCore::MakeCurrent.
    if (m_core)
        m_core->device = nullptr;
    // Otherwise a later device allocated at the same address would be taken for the current one.
    if (g_current == this)
        g_current = nullptr;
    if (m_context) {
        // The context is released before it is deleted, and the window goes last because both
        // calls belong to it.
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
    }
    // A window found through the resolver belongs to the window layer and is left open.
    if (m_ownWindow && m_window)
        SDL_DestroyWindow(m_window);
    if (m_d3d)
        m_d3d->Release();
}

ULONG Device8::Release()
{
    // The count is copied because m_refs no longer exists after the delete.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

bool Device8::MakeCurrent()
{
    if (g_current == this)
        return true;
    if (!m_context || SDL_GL_MakeCurrent(m_window, m_context) != 0)
        return false;
    g_current = this;
    return true;
}

bool Device8::DrawsIntoWindow() const
{
    // Only a window of the game's: the device's own hidden window is never shown.
    if (m_ownWindow || !m_window || m_windowResized)
        return false;
    // The drawable size is in pixels, which can differ from the window size on high-density
    // displays. Anything but an exact match needs scaling, and so a framebuffer object.
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    if (UINT(w) != m_params.BackBufferWidth || UINT(h) != m_params.BackBufferHeight)
        return false;
    int red = 0, green = 0, blue = 0, depth = 0, stencil = 0;
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &red);
    SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &green);
    SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &blue);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    if (red < 8 || green < 8 || blue < 8)
        return false;
    if (!m_params.EnableAutoDepthStencil)
        return true;
    // The window's depth buffer must be the one asked for, not merely enough.
    const GLenum storage = DepthStorage(m_params.AutoDepthStencilFormat);
    // D24X8, for example, wants exactly 24 bits of depth and accepts any stencil, while D24S8 also
    // wants exactly 8 bits of stencil.
    const int wantDepth = storage == GL_DEPTH_COMPONENT16 ? 16 : 24;
    const bool wantStencil = DepthFormatHasStencil(m_params.AutoDepthStencilFormat);
    return depth == wantDepth && (!wantStencil || stencil == 8);
}

bool Device8::CreateBackBuffer()
{
    // Freeing the old buffers first lets Reset and Present call this on a live device. The context
    // must already be current. If the window is used, m_fbo stays 0, which is how Present and
    // ReadPixels tell the two cases apart.
    DestroyBackBuffer();
    m_hasDepth = m_params.EnableAutoDepthStencil != 0;
    m_hasStencil = m_hasDepth && DepthFormatHasStencil(m_params.AutoDepthStencilFormat);
    if (DrawsIntoWindow()) {
        // The window is the back buffer: Present swaps it, with nothing to copy.
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        return true;
    }
    const GLsizei w = GLsizei(m_params.BackBufferWidth), h = GLsizei(m_params.BackBufferHeight);
    gl.GenFramebuffers(1, &m_fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    gl.GenRenderbuffers(1, &m_colourBuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, m_colourBuffer);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colourBuffer);
    if (m_hasDepth) {
        const GLenum storage = DepthStorage(m_params.AutoDepthStencilFormat);
        gl.GenRenderbuffers(1, &m_depthBuffer);
        gl.BindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
        gl.RenderbufferStorage(GL_RENDERBUFFER, storage, w, h);
        // The packed format holds depth and stencil in one buffer, so it is attached to both
        // points at once.
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, storage == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT
                                                                                 : GL_DEPTH_ATTACHMENT,
                                   GL_RENDERBUFFER, m_depthBuffer);
    }
    // The new framebuffer stays bound, so drawing goes into it from here on.
    return gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void Device8::DestroyBackBuffer()
{
    if (m_fbo)
        gl.DeleteFramebuffers(1, &m_fbo);
    if (m_colourBuffer)
        gl.DeleteRenderbuffers(1, &m_colourBuffer);
    if (m_depthBuffer)
        gl.DeleteRenderbuffers(1, &m_depthBuffer);
    // Zeroed names turn a second call into a no-op, and a zero m_fbo means the window's own
    // framebuffer.
    m_fbo = m_colourBuffer = m_depthBuffer = 0;
}

void Device8::UnbindAll()
{
    for (Texture8*& texture : m_textures) {
        if (texture) {
            // The binding is taken off before the reference, since Release may destroy the object.
            texture->RemoveBinding();
            texture->Release();
            texture = nullptr;
        }
    }
    if (m_stream) {
        m_stream->RemoveBinding();
        m_stream->Release();
        m_stream = nullptr;
    }
    if (m_indices) {
        m_indices->RemoveBinding();
        m_indices->Release();
        m_indices = nullptr;
    }
}

void Device8::SetDefaultStates()
{
    UnbindAll();
    // States missing from the table below therefore default to 0.
    m_rs.fill(0);
    // Render states are DWORDs, so float values travel as their raw bits: 1.0f is 0x3F800000.
    const DWORD one = D3DFloatToDWORD(1.0f);
    const std::pair<D3DRENDERSTATETYPE, DWORD> defaults[] = {
        {D3DRS_ZENABLE, m_params.EnableAutoDepthStencil ? DWORD(D3DZB_TRUE) : DWORD(D3DZB_FALSE)},
        {D3DRS_FILLMODE, D3DFILL_SOLID},
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
        {D3DRS_ZWRITEENABLE, TRUE},
        {D3DRS_LASTPIXEL, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
        {D3DRS_FOGEND, one},
        {D3DRS_FOGDENSITY, one},
        {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
        {D3DRS_STENCILMASK, 0xFFFFFFFF},
        {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF},
        {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
        {D3DRS_CLIPPING, TRUE},
        {D3DRS_LIGHTING, TRUE},
        {D3DRS_COLORVERTEX, TRUE},
        {D3DRS_LOCALVIEWER, TRUE},
        {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
        {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
        {D3DRS_POINTSIZE, one},
        {D3DRS_POINTSIZE_MAX, D3DFloatToDWORD(64.0f)},
        {D3DRS_POINTSCALE_A, one},
        {D3DRS_MULTISAMPLEANTIALIAS, TRUE},
        {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF},
        {D3DRS_PATCHSEGMENTS, one},
        {D3DRS_DEBUGMONITORTOKEN, 0},
        {D3DRS_COLORWRITEENABLE, 0xF},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
        {D3DRS_POSITIONORDER, 3},
        {D3DRS_NORMALORDER, 1},
    };
    for (const auto& [state, value] : defaults)
        m_rs[state] = value;

    for (DWORD stage = 0; stage < D3DMAXTEXTURESTAGES; ++stage) {
        auto& s = m_tss[stage];
        s.fill(0);
        // Only stage 0 starts active: it multiplies the texture with the current colour and takes
        // alpha from the texture. A disabled colour operation in stage 1 ends the chain there.
        s[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        s[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        s[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        s[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        s[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        // Each stage starts with the texture coordinate set of its own number.
        s[D3DTSS_TEXCOORDINDEX] = stage;
        s[D3DTSS_ADDRESSU] = s[D3DTSS_ADDRESSV] = s[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
        s[D3DTSS_MAGFILTER] = s[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        s[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
        s[D3DTSS_MAXANISOTROPY] = 1;
    }
    m_world = m_view = m_projection = Identity();
    m_textureTransforms.fill(Identity());
    m_lights.clear();
    for (auto& plane : m_clipPlanes)
        plane.fill(0.0f);
    m_material = D3DMATERIAL8{};
    // Covers the whole back buffer, so m_params must hold its final size before this runs.
    m_viewport = D3DVIEWPORT8{0, 0, m_params.BackBufferWidth, m_params.BackBufferHeight, 0.0f, 1.0f};
    m_fvf = 0;
    m_pixelShader = 0;
    m_baseVertex = 0;
    m_streamStride = 0;
    // GL may still hold values from before a reset. Marking everything dirty and forgetting what
    // was sent keeps old values from being taken for the new defaults.
    m_dirtyRenderStates = m_dirtyLights = m_dirtyStages = m_dirtyTransforms = true;
    m_dirtyProjection = m_dirtyScreenOrtho = true;
    m_sent.Forget();
    m_arraysValid = false;
}

bool Device8::WindowHidden() const
{
    // The device's own window is hidden on purpose and must not count as a loss.
    if (m_ownWindow || !m_window)
        return false;
    return (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

// A full-screen device is lost while its window is minimised or hidden, as a
// full-screen Direct3D device is when the user switches away.
bool Device8::Lost()
{
    // The loss sticks: m_lost stays true after the window comes back, until a Reset succeeds.
    if (m_forcedLost || (!m_params.Windowed && WindowHidden()))
        m_lost = true;
    return m_lost;
}

void Device8::SetForcedLost(bool lost)
{
    m_forcedLost = lost;
    if (lost)
        m_lost = true;
}

HRESULT Device8::TestCooperativeLevel()
{
    // While the cause lasts the answer is DEVICELOST and a Reset would fail. Once it has gone,
    // m_lost is still set and the answer becomes DEVICENOTRESET, the sign that Reset can be tried.
    if (m_forcedLost || (!m_params.Windowed && WindowHidden())) {
        m_lost = true;
        return D3DERR_DEVICELOST;
    }
    return m_lost ? D3DERR_DEVICENOTRESET : D3D_OK;
}

void Device8::ApplyWindowMode()
{
    if (m_ownWindow || !m_window)
        return;
    // Full screen here covers the desktop without changing the display mode, so the window can be
    // larger than the back buffer; Present then scales the picture.
    SDL_SetWindowFullscreen(m_window, m_params.Windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

unsigned Device8::LiveDefaultPoolObjects() const
{
    // Objects only the device's own bindings hold do not count: Reset drops them.
    std::set<const void*> boundOnly;
    // One texture can sit in several stages yet counts once in liveDefaultPool. The set keeps it
    // from being subtracted twice.
    for (Texture8* texture : m_textures)
        if (texture && texture->Pool() == D3DPOOL_DEFAULT && !texture->HeldOutside())
            boundOnly.insert(texture);
    if (m_stream && m_stream->Pool() == D3DPOOL_DEFAULT && !m_stream->HeldOutside())
        boundOnly.insert(m_stream);
    if (m_indices && m_indices->Pool() == D3DPOOL_DEFAULT && !m_indices->HeldOutside())
        boundOnly.insert(m_indices);
    return m_core->liveDefaultPool - unsigned(boundOnly.size());
}

HRESULT Device8::Reset(D3DPRESENT_PARAMETERS* params)
{
    if (!params)
        return D3DERR_INVALIDCALL;
    // The test uses the new parameters, so a device whose full-screen window is hidden can still
    // be reset to windowed mode.
    if (m_forcedLost || (!params->Windowed && WindowHidden()))
        return D3DERR_DEVICELOST;
    if (params->EnableAutoDepthStencil && !IsDepthFormat(params->AutoDepthStencilFormat))
        return D3DERR_INVALIDCALL;
    if (const unsigned live = LiveDefaultPoolObjects(); live != 0) {
        // As on the platform: a refused reset leaves the device waiting for one.
        // Said once per count, since the game retries every frame.
        if (live != m_refusedWith)
            std::fprintf(stderr, "device reset refused: %u default-pool objects are still held\n", live);
        m_refusedWith = live;
        m_lost = true;
        return D3DERR_INVALIDCALL;
    }
    m_refusedWith = 0;
    if (!MakeCurrent())
        return D3DERR_INVALIDCALL;
    const D3DPRESENT_PARAMETERS previous = m_params;
    m_params = *params;
    // One zero side replaces both: asking for 0 x 600 in a 1024 x 768 window gives 1024 x 768.
    // Full screen falls back to the previous size.
    if (m_params.BackBufferWidth == 0 || m_params.BackBufferHeight == 0) {
        if (m_params.Windowed && m_window) {
            int w = 0, h = 0;
            SDL_GetWindowSize(m_window, &w, &h);
            m_params.BackBufferWidth = UINT(std::max(w, 1));
            m_params.BackBufferHeight = UINT(std::max(h, 1));
        } else {
            m_params.BackBufferWidth = previous.BackBufferWidth;
            m_params.BackBufferHeight = previous.BackBufferHeight;
        }
    }
    // Fields left open keep their previous values, and the completed set is then copied back to
    // the caller.
    if (m_params.BackBufferFormat == D3DFMT_UNKNOWN)
        m_params.BackBufferFormat = previous.BackBufferFormat;
    if (!m_params.hDeviceWindow)
        m_params.hDeviceWindow = previous.hDeviceWindow;
    *params = m_params;
    m_windowResized = false; // the new back buffer takes the window as it is now
    // As in Init, the window mode comes first, because CreateBackBuffer compares the window's size
    // with the one asked for.
    ApplyWindowMode();
    if (!CreateBackBuffer()) {
        // Without a back buffer the device counts as lost until a later Reset succeeds.
        m_lost = true;
        return D3DERR_NOTAVAILABLE;
    }
    // Drops all bindings and returns every state to its default, so the caller has to set its own
    // again after a reset.
    SetDefaultStates();
    m_lost = false;
    m_inScene = false;
    return D3D_OK;
}

HRESULT Device8::GetDirect3D(IDirect3D8** d3d)
{
    if (!d3d)
        return D3DERR_INVALIDCALL;
    *d3d = m_d3d;
    // The caller gets a reference of its own and must release it.
    m_d3d->AddRef();
    return D3D_OK;
}

HRESULT Device8::GetDeviceCaps(D3DCAPS8* caps) { return m_d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, caps); }

HRESULT Device8::GetDisplayMode(D3DDISPLAYMODE* mode)
{
    if (!mode)
        return D3DERR_INVALIDCALL;
    // In full screen the answer is the mode asked for, with a fixed rate of 60, since the
    // desktop's real mode was never changed.
    if (m_params.Windowed)
        return m_d3d->GetAdapterDisplayMode(0, mode);
    *mode = D3DDISPLAYMODE{m_params.BackBufferWidth, m_params.BackBufferHeight, 60, m_params.BackBufferFormat};
    return D3D_OK;
}

HRESULT Device8::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params)
{
    if (!params)
        return D3DERR_INVALIDCALL;
    *params = m_creation;
    return D3D_OK;
}

HRESULT Device8::Present(const RECT*, const RECT*, HWND, const void*)
{
    if (Lost())
        return D3DERR_DEVICELOST;
    if (!MakeCurrent())
        return D3DERR_INVALIDCALL;
    // Nobody sees the hidden window, so there is nothing to swap; the flush just sends queued
    // commands on their way.
    if (m_ownWindow) {
        gl.Flush();
        return D3D_OK;
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    if (m_fbo == 0) {
        SDL_GL_SwapWindow(m_window);
        // The window changed size under the back buffer: from the next frame
        // on, draw into a buffer of the asked size again and scale it here.
        if (UINT(w) != m_params.BackBufferWidth || UINT(h) != m_params.BackBufferHeight) {
            m_windowResized = true;
            CreateBackBuffer();
        }
        return D3D_OK;
    }
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The scissor test would clip the blit as well. Going through m_sent keeps the remembered
    // state true.
    m_sent.SetEnabled(GL_SCISSOR_TEST, false);
    // Colour alone is copied, stretched if the sizes differ, say 800 x 600 to 1600 x 1200. Both
    // sides count rows from the bottom, so nothing is flipped.
    gl.BlitFramebuffer(0, 0, GLint(m_params.BackBufferWidth), GLint(m_params.BackBufferHeight), 0, 0, w, h,
                       GL_COLOR_BUFFER_BIT, GL_LINEAR);
    SDL_GL_SwapWindow(m_window);
    // Puts both the read and the draw binding back, so the next frame draws into the back buffer
    // and not the window.
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    return D3D_OK;
}

HRESULT Device8::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface8** surface)
{
    if (!surface || index != 0)
        return D3DERR_INVALIDCALL;
    d3d8test::Image image;
    if (!ReadPixels(image))
        return D3DERR_INVALIDCALL;
    // The surface is a copy taken now: later drawing does not change it, and writing to it does
    // not reach the back buffer.
    auto* copy = new Surface8(m_core, image.width, image.height, D3DFMT_X8R8G8B8);
    TextureLevel& level = copy->Pixels();
    for (std::size_t i = 0; i < std::size_t(image.width) * image.height; ++i) {
        // Read-back gives R, G, B, A and the surface stores B, G, R, X, so red and blue change
        // places.
        level.bits[i * 4 + 0] = image.rgba[i * 4 + 2];
        level.bits[i * 4 + 1] = image.rgba[i * 4 + 1];
        level.bits[i * 4 + 2] = image.rgba[i * 4 + 0];
        level.bits[i * 4 + 3] = 0xFF;
    }
    *surface = copy;
    return D3D_OK;
}

HRESULT Device8::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                               IDirect3DTexture8** texture)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (width == 0 || height == 0 || width > MaxTextureSize() || height > MaxTextureSize() || FormatBytesPerPixel(format) == 0)
        return D3DERR_INVALIDCALL;
    // Counts the halvings of the longer side down to 1: 256 x 64 gives 9 levels, for 256, 128, 64,
    // 32, 16, 8, 4, 2 and 1.
    if (levels == 0) {
        UINT size = std::max(width, height);
        while (size) {
            ++levels;
            size >>= 1;
        }
    }
    *texture = new Texture8(m_core, width, height, levels, usage, format, pool);
    return D3D_OK;
}

HRESULT Device8::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                    IDirect3DVertexBuffer8** buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // The limit is 268,435,456 bytes (256 MiB), and an empty buffer is refused too.
    if (length == 0 || length > (256u << 20))
        return D3DERR_INVALIDCALL;
    *buffer = new VertexBuffer8(m_core, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT Device8::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                   IDirect3DIndexBuffer8** buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0 || length > (256u << 20) || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    *buffer = new IndexBuffer8(m_core, length, usage, format, pool);
    return D3D_OK;
}

HRESULT Device8::BeginScene()
{
    // Scenes cannot be nested. The flag checks the order of calls; no GL work hangs on it here.
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = true;
    return D3D_OK;
}

HRESULT Device8::EndScene()
{
    if (!m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = false;
    return D3D_OK;
}

HRESULT Device8::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    // Wrong arguments are reported even on a lost device. With valid ones a lost device answers
    // D3D_OK and clears nothing, leaving it to Present to report the loss.
    if ((flags & D3DCLEAR_STENCIL) && !m_hasStencil)
        return D3DERR_INVALIDCALL;
    if ((flags & D3DCLEAR_ZBUFFER) && !m_hasDepth)
        return D3DERR_INVALIDCALL;
    if (count > 0 && !rects)
        return D3DERR_INVALIDCALL;
    if (Lost())
        return D3D_OK;
    if (!MakeCurrent())
        return D3DERR_INVALIDCALL;
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        mask |= GL_COLOR_BUFFER_BIT;
        // The colour is 0xAARRGGBB: 0xFF804000 gives red 128 / 255, green 64 / 255, blue 0 and
        // alpha 1.
        const Colour4 clear = {float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                               float(color & 0xFF) / 255.0f, float(color >> 24) / 255.0f};
        m_sent.clearColour.Update(clear, [&] { gl.ClearColor(clear[0], clear[1], clear[2], clear[3]); });
        // glClear obeys the write masks, while a Direct3D clear ignores the render states behind
        // them. So the masks for colour, depth and stencil are opened as each is cleared.
        m_sent.colourMask.Update({GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE},
                                 [] { gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE); });
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        mask |= GL_DEPTH_BUFFER_BIT;
        const float depth = std::clamp(z, 0.0f, 1.0f);
        m_sent.clearDepth.Update(depth, [&] { gl.ClearDepth(depth); });
        m_sent.depthMask.Update(GL_TRUE, [] { gl.DepthMask(GL_TRUE); });
    }
    if (flags & D3DCLEAR_STENCIL) {
        mask |= GL_STENCIL_BUFFER_BIT;
        m_sent.clearStencil.Update(GLint(stencil), [&] { gl.ClearStencil(GLint(stencil)); });
        m_sent.stencilMask.Update(0xFFFFFFFF, [] { gl.StencilMask(0xFFFFFFFF); });
    }
    m_dirtyRenderStates = true; // the write masks may have to go back to the render states'
    const GLint bbh = GLint(m_params.BackBufferHeight);
    // Direct3D limits a clear to the viewport, so the fast path needs a viewport that covers the
    // whole back buffer.
    const bool wholeTarget = count == 0 && m_viewport.X == 0 && m_viewport.Y == 0 &&
                             m_viewport.Width == m_params.BackBufferWidth &&
                             m_viewport.Height == m_params.BackBufferHeight;
    if (wholeTarget) {
        // The renderer clears a whole target far faster than a scissored part.
        m_sent.SetEnabled(GL_SCISSOR_TEST, false);
        gl.Clear(mask);
        return D3D_OK;
    }
    m_sent.SetEnabled(GL_SCISSOR_TEST, true);
    auto clearRect = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
        // Each rectangle is cut to the viewport, and one that ends up empty is skipped.
        x1 = std::max<LONG>(x1, LONG(m_viewport.X));
        y1 = std::max<LONG>(y1, LONG(m_viewport.Y));
        x2 = std::min<LONG>(x2, LONG(m_viewport.X + m_viewport.Width));
        y2 = std::min<LONG>(y2, LONG(m_viewport.Y + m_viewport.Height));
        if (x2 <= x1 || y2 <= y1)
            return;
        // Direct3D counts rows from the top and GL from the bottom: with a height of 600, rows 100
        // to 200 start at GL row 400 and are 100 high.
        gl.Scissor(x1, bbh - y2, x2 - x1, y2 - y1);
        gl.Clear(mask);
    };
    // Reached when the viewport is smaller than the target: clearRect cuts the full size down to
    // it.
    if (count == 0)
        clearRect(0, 0, LONG(m_params.BackBufferWidth), LONG(m_params.BackBufferHeight));
    for (DWORD i = 0; i < count; ++i)
        clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    m_sent.SetEnabled(GL_SCISSOR_TEST, false);
    return D3D_OK;
}

bool Device8::ReadPixels(d3d8test::Image& image)
{
    if (!MakeCurrent())
        return false;
    image.width = m_params.BackBufferWidth;
    image.height = m_params.BackBufferHeight;
    std::vector<std::uint8_t> rows(std::size_t(image.width) * image.height * 4);
    // With m_fbo at 0 this selects the window's framebuffer, so the same read serves both kinds of
    // back buffer.
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    gl.ReadPixels(0, 0, GLsizei(image.width), GLsizei(image.height), GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    image.rgba.resize(rows.size());
    const std::size_t rowBytes = std::size_t(image.width) * 4;
    // GL delivers the bottom row first; with a height of 600, output row 0 comes from row 599.
    for (unsigned y = 0; y < image.height; ++y)
        std::memcpy(&image.rgba[y * rowBytes], &rows[(image.height - 1 - y) * rowBytes], rowBytes);
    return true;
}

float Device8::ReadDepth(unsigned x, unsigned y)
{
    // Stays -1, which no real depth can be, if there is no depth buffer, no context or the pixel
    // lies outside.
    float depth = -1.0f;
    if (!m_hasDepth || !MakeCurrent() || x >= m_params.BackBufferWidth || y >= m_params.BackBufferHeight)
        return depth;
    // The row is flipped as in ReadPixels: y = 0 with a height of 600 reads GL row 599.
    gl.ReadPixels(GLint(x), GLint(m_params.BackBufferHeight - 1 - y), 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
}

unsigned Device8::ReadStencil(unsigned x, unsigned y)
{
    GLuint value = 0;
    // Failure gives 0 here, which is also a possible stencil value, so a caller cannot tell the
    // two apart.
    if (!m_hasStencil || !MakeCurrent() || x >= m_params.BackBufferWidth || y >= m_params.BackBufferHeight)
        return 0;
    gl.ReadPixels(GLint(x), GLint(m_params.BackBufferHeight - 1 - y), 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_INT, &value);
    return value;
}

} // namespace d3d8
