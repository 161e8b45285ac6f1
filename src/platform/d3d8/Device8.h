/*
 * Implements IDirect3DDevice8 by keeping Direct3D state in plain fields and translating it to GL
 * only at draw time. The dirty flags tell ApplyForDraw which groups of fields to look at again,
 * and the Apply methods clear those flags as they go. A second filter, m_sent, records what GL was
 * last given, so a value that comes out unchanged costs no GL call. Both must stay truthful: a
 * field changed without its flag is not picked up, and a GL change made behind m_sent lets a
 * needed call be skipped.
 */
#pragma once
// The device: every Direct3D state kept with the platform's defaults and read
// back as set, applied to a GL compatibility context when something is drawn.
// Drawing goes to a framebuffer object of the exact back-buffer size; Present
// scales it into the window.
#include <array>
#include <map>
#include <vector>

#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8Testing.h"
#include "platform/d3d8/DeviceCore.h"
#include "platform/d3d8/GLApi.h"
#include "platform/d3d8/GLSentState.h"

struct SDL_Window;

namespace d3d8 {

class Direct3D8;
class Texture8;
class VertexBuffer8;
class IndexBuffer8;
struct FvfLayout;

class Device8 final : public IDirect3DDevice8 {
public:
    // Null with an error result when no window, context or framebuffer can be made.
    static HRESULT Create(Direct3D8* d3d, HWND window, DWORD behaviourFlags, D3DPRESENT_PARAMETERS* params,
                          Device8** out);

    // The count starts at 1, so whoever receives a new device already holds a reference. The
    // increment is not atomic.
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;

    HRESULT TestCooperativeLevel() override;
    // A fixed 256 MiB (256 << 20 = 268435456 bytes), whatever has been allocated so far.
    UINT GetAvailableTextureMem() override { return 256u << 20; }
    HRESULT GetDirect3D(IDirect3D8** d3d) override;
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND destWindow, const void* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) override;

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** buffer) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** buffer) override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL8* material) override;
    HRESULT GetMaterial(D3DMATERIAL8* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT8* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetClipPlane(DWORD index, const float* plane) override;
    HRESULT GetClipPlane(DWORD index, float* plane) override;

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                 UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT primitiveCount,
                                   const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                   UINT stride) override;

    HRESULT SetVertexShader(DWORD handle) override;
    HRESULT GetVertexShader(DWORD* handle) override;
    HRESULT SetPixelShader(DWORD handle) override;
    HRESULT GetPixelShader(DWORD* handle) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) override;
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer8** buffer, UINT* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer8* indices, UINT baseVertexIndex) override;
    HRESULT GetIndices(IDirect3DIndexBuffer8** indices, UINT* baseVertexIndex) override;

    // For the test hooks and the objects.
    bool MakeCurrent();
    void SetForcedLost(bool lost);
    bool ReadPixels(d3d8test::Image& image);
    float ReadDepth(unsigned x, unsigned y);
    unsigned ReadStencil(unsigned x, unsigned y);
    unsigned LiveDefaultPoolObjects() const;
    GLuint FramebufferObject() const { return m_fbo; }
    d3d8test::DrawCounters& Counters() { return m_counters; }
    const DeviceCorePtr& Core() const { return m_core; }
    // GL is deleting a texture name: no unit has it bound any more.
    void ForgetTextureName(GLuint name) { m_sent.ForgetTexture(name); }

private:
    // The switch sits beside the light's data, so ApplyLightsAndPlanes can pass over a disabled
    // light without losing its settings.
    struct LightSlot {
        D3DLIGHT8 light;
        bool enabled = false;
    };

    // Constructor and destructor are private, so outside code can neither declare a device on the
    // stack nor delete one; its lifetime goes through the reference count.
    Device8() = default;
    ~Device8() override;

    bool Init(Direct3D8* d3d, HWND window, DWORD behaviourFlags, const D3DPRESENT_PARAMETERS& params);
    // Whether the window itself can be the back buffer (its size and buffers match).
    bool DrawsIntoWindow() const;
    bool CreateBackBuffer();
    void DestroyBackBuffer();
    void SetDefaultStates();
    void UnbindAll();
    bool WindowHidden() const;
    bool Lost();
    void ApplyWindowMode();

    // Draw-time application of the shadowed states (DeviceApply.cpp).
    void ApplyForDraw(const FvfLayout& layout);
    // Screen-space (pretransformed) vertices force lighting, fog and user clip planes off, so the
    // result depends on the kind of draw as well as on m_rs.
    void ApplyRenderStates(bool pretransformed);
    void ApplyTransforms(bool pretransformed);
    // Replaces the modelview matrix as a side effect, so the world-view matrix has to be loaded
    // after it.
    void ApplyLightsAndPlanes();
    void ApplyMaterial(const FvfLayout& layout);
    void ApplyStages();
    // For a stage that is off, only the texture switch is touched; its other settings stay in GL
    // as m_sent remembers them.
    void ApplyStage(DWORD stage, bool enabled);
    void ApplySampler(DWORD stage);
    // Declared ahead of its definition further down so that SetArrays can take a reference to it.
    struct ArrayKey;
    void SetArrays(const FvfLayout& layout, const ArrayKey& key);
    HRESULT DrawVertices(D3DPRIMITIVETYPE type, UINT primitiveCount, const BYTE* vertices, UINT stride,
                         UINT vertexCount, UINT firstVertex, const void* indices, D3DFORMAT indexFormat);

    ULONG m_refs = 1;
    DeviceCorePtr m_core;
    Direct3D8* m_d3d = nullptr;
    D3DPRESENT_PARAMETERS m_params{};
    D3DDEVICE_CREATION_PARAMETERS m_creation{};
    SDL_Window* m_window = nullptr;
    bool m_ownWindow = false;
    void* m_context = nullptr;

    GLuint m_fbo = 0;
    GLuint m_colourBuffer = 0;
    GLuint m_depthBuffer = 0;
    // Without a depth buffer the depth test stays off, whatever D3DRS_ZENABLE says.
    bool m_hasDepth = false;
    // Gates the stencil test in the same way, against D3DRS_STENCILENABLE.
    bool m_hasStencil = false;
    // Bound by ApplyStage for an enabled stage that has no texture.
    GLuint m_whiteTexture = 0;
    // One sampler object per stage, bound to the texture unit of the same number. Filtering and
    // addressing therefore belong to the stage and not to the texture, as in Direct3D.
    std::array<GLuint, D3DMAXTEXTURESTAGES> m_samplers{};

    bool m_windowResized = false; // resized away from the back buffer once: keep to the framebuffer object
    bool m_forcedLost = false;
    bool m_lost = false;
    bool m_inScene = false;
    unsigned m_refusedWith = 0;

    // Shadowed Direct3D state.
    std::array<DWORD, D3DRS_COUNT> m_rs{};
    // Indexed by stage, then by state type. Float states are held as raw bits: a MIPMAPLODBIAS of
    // 1.0 is stored as 0x3F800000 and goes through D3DDWORDToFloat before use.
    std::array<std::array<DWORD, D3DTSS_COUNT>, D3DMAXTEXTURESTAGES> m_tss{};
    // Null means nothing is set on that stage.
    std::array<Texture8*, D3DMAXTEXTURESTAGES> m_textures{};
    // World and view are kept apart because lights and clip planes need the view alone, while
    // vertices need the product of both.
    D3DMATRIX m_world{}, m_view{}, m_projection{};
    std::array<D3DMATRIX, D3DMAXTEXTURESTAGES> m_textureTransforms{};
    // The map iterates in ascending index, which decides which enabled lights get GL's eight
    // slots.
    std::map<DWORD, LightSlot> m_lights;
    // Four plane coefficients each, in world space.
    std::array<std::array<float, 4>, D3DMAXUSERCLIPPLANES> m_clipPlanes{};
    D3DMATERIAL8 m_material{};
    // X and Y count from the top-left corner; ApplyTransforms turns them over for GL, using the
    // back-buffer height.
    D3DVIEWPORT8 m_viewport{};
    DWORD m_fvf = 0;
    DWORD m_pixelShader = 0;
    VertexBuffer8* m_stream = nullptr;
    UINT m_streamStride = 0;
    IndexBuffer8* m_indices = nullptr;
    UINT m_baseVertex = 0;

    // What must reach GL before the next draw.
    bool m_dirtyRenderStates = true;
    // Covers the lights, the enabled clip planes and the view they are placed under: GL stores
    // them already transformed, so a new view makes them stale too.
    bool m_dirtyLights = true;
    // Covers the bound textures, the stage states and D3DRS_TEXTUREFACTOR, since ApplyStage reads
    // all three.
    bool m_dirtyStages = true;
    bool m_dirtyTransforms = true;  // world or view: the modelview
    bool m_dirtyProjection = true;
    bool m_dirtyScreenOrtho = true; // the viewport, which screen-space draws map to
    // Must match the context exactly. Code that changes tracked GL state directly has to correct
    // the record as well, as ApplyLightsAndPlanes does for the modelview.
    GLSentState m_sent;
    // The vertex arrays GL was last given; the same layout from the same memory is not given again.
    struct ArrayKey {
        const void* base = nullptr;
        UINT stride = 0;
        DWORD fvf = 0;
        // Direct3D 8 has eight stages, so the 4-bit entries exactly fill the 32 bits.
        DWORD texCoordSets = 0; // per stage: 4 bits of set index, 0xF when off
        bool colourSum = false;
        // Each field takes part. A new field has to be added here too, or arrays that differ only
        // in it would pass for the ones GL already has.
        bool operator==(const ArrayKey& o) const
        {
            return base == o.base && stride == o.stride && fvf == o.fvf && texCoordSets == o.texCoordSets &&
                   colourSum == o.colourSum;
        }
    };
    ArrayKey m_arrays;
    bool m_arraysValid = false;
    // Its starting value does not matter for the first draw, because m_dirtyRenderStates starts
    // out true and forces the render states through.
    bool m_lastPretransformed = false;
    std::vector<float> m_scratch;

    d3d8test::DrawCounters m_counters;
};

Device8* AsDevice8(IDirect3DDevice8* device);

} // namespace d3d8
