// The device's state shadow: every Set stores what Direct3D would, every Get
// reads it back, and the GL side catches up at the next draw.
#include <cstring>

#include "platform/d3d8/Buffers8.h"
#include "platform/d3d8/Device8.h"
#include "platform/d3d8/MatrixOps.h"
#include "platform/d3d8/Texture8.h"

namespace d3d8 {

namespace {

// Guards the index into m_rs: SetRenderState and GetRenderState both ask here before touching the
// array. A state missing from this list is silently dropped by the setter and refused by the
// getter, so support for a new state starts here.
bool IsRenderState(DWORD state)
{
    switch (state) {
    case D3DRS_ZENABLE: case D3DRS_FILLMODE: case D3DRS_SHADEMODE: case D3DRS_LINEPATTERN:
    case D3DRS_ZWRITEENABLE: case D3DRS_ALPHATESTENABLE: case D3DRS_LASTPIXEL: case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND: case D3DRS_CULLMODE: case D3DRS_ZFUNC: case D3DRS_ALPHAREF: case D3DRS_ALPHAFUNC:
    case D3DRS_DITHERENABLE: case D3DRS_ALPHABLENDENABLE: case D3DRS_FOGENABLE: case D3DRS_SPECULARENABLE:
    case D3DRS_ZVISIBLE: case D3DRS_FOGCOLOR: case D3DRS_FOGTABLEMODE: case D3DRS_FOGSTART: case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY: case D3DRS_EDGEANTIALIAS: case D3DRS_ZBIAS: case D3DRS_RANGEFOGENABLE:
    case D3DRS_STENCILENABLE: case D3DRS_STENCILFAIL: case D3DRS_STENCILZFAIL: case D3DRS_STENCILPASS:
    case D3DRS_STENCILFUNC: case D3DRS_STENCILREF: case D3DRS_STENCILMASK: case D3DRS_STENCILWRITEMASK:
    case D3DRS_TEXTUREFACTOR: case D3DRS_CLIPPING: case D3DRS_LIGHTING: case D3DRS_AMBIENT:
    case D3DRS_FOGVERTEXMODE: case D3DRS_COLORVERTEX: case D3DRS_LOCALVIEWER: case D3DRS_NORMALIZENORMALS:
    case D3DRS_DIFFUSEMATERIALSOURCE: case D3DRS_SPECULARMATERIALSOURCE: case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE: case D3DRS_VERTEXBLEND: case D3DRS_CLIPPLANEENABLE:
    case D3DRS_SOFTWAREVERTEXPROCESSING: case D3DRS_POINTSIZE: case D3DRS_POINTSIZE_MIN:
    case D3DRS_POINTSPRITEENABLE: case D3DRS_POINTSCALEENABLE: case D3DRS_POINTSCALE_A: case D3DRS_POINTSCALE_B:
    case D3DRS_POINTSCALE_C: case D3DRS_MULTISAMPLEANTIALIAS: case D3DRS_MULTISAMPLEMASK:
    case D3DRS_PATCHEDGESTYLE: case D3DRS_PATCHSEGMENTS: case D3DRS_DEBUGMONITORTOKEN: case D3DRS_POINTSIZE_MAX:
    case D3DRS_INDEXEDVERTEXBLENDENABLE: case D3DRS_COLORWRITEENABLE: case D3DRS_TWEENFACTOR: case D3DRS_BLENDOP:
    case D3DRS_POSITIONORDER: case D3DRS_NORMALORDER:
        return true;
    default:
        // The eight wrap states have consecutive numbers, so a range test covers them.
        return state >= D3DRS_WRAP0 && state <= D3DRS_WRAP7;
    }
}

// Keeps the second index of m_tss in range. Type 12 lies inside the range but is turned away as
// well, so setting it does nothing and reading it fails.
bool IsStageState(DWORD type) { return type >= D3DTSS_COLOROP && type < D3DTSS_COUNT && type != 12; }


// The light Direct3D makes when an index that was never set is enabled.
D3DLIGHT8 DefaultLight()
{
    D3DLIGHT8 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = D3DCOLORVALUE{1, 1, 1, 0};
    light.Direction = D3DVECTOR{0, 0, 1};
    return light;
}

// Puts an object in a binding slot, or empties the slot when object is null. A filled slot holds
// one reference and one binding count on its object; setting the same object again returns early
// and leaves both counts alone.
template <class T>
void Rebind(T*& slot, T* object)
{
    if (slot == object)
        return;
    // The new object is taken before the old one is let go, so nothing that the old object's
    // release sets off can destroy the new one first.
    if (object) {
        object->AddRef();
        object->AddBinding();
    }
    if (slot) {
        // The binding has to go before the reference: Release may destroy the object, and nothing
        // may be called on it after that.
        slot->RemoveBinding();
        slot->Release();
    }
    slot = object;
}

} // namespace

HRESULT Device8::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // Materials pass raw numbers from data; a state we do not know is ignored.
    if (!IsRenderState(state))
        return D3D_OK;
    // Writing the value already held raises no flag, so repeated sets cost no work at the next
    // draw.
    if (m_rs[state] != value) {
        m_rs[state] = value;
        m_dirtyRenderStates = true;
        // The texture factor is a render state, but texture stages can use it as an argument, so
        // the stages must be refreshed too.
        if (state == D3DRS_TEXTUREFACTOR)
            m_dirtyStages = true;
        if (state == D3DRS_CLIPPLANEENABLE)
            m_dirtyLights = true; // only planes in use follow the view
    }
    return D3D_OK;
}

// Stricter than the setter: an unknown state is an error here, because there is no stored value to
// return.
HRESULT Device8::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (!value || !IsRenderState(state))
        return D3DERR_INVALIDCALL;
    *value = m_rs[state];
    return D3D_OK;
}

// A stage or type out of range is ignored and still reports success, while GetTextureStageState
// fails for the same arguments.
HRESULT Device8::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= D3DMAXTEXTURESTAGES || !IsStageState(type))
        return D3D_OK;
    if (m_tss[stage][type] != value) {
        m_tss[stage][type] = value;
        m_dirtyStages = true;
    }
    return D3D_OK;
}

HRESULT Device8::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (!value || stage >= D3DMAXTEXTURESTAGES || !IsStageState(type))
        return D3DERR_INVALIDCALL;
    *value = m_tss[stage][type];
    return D3D_OK;
}

// A null texture empties the stage. One whose Core() differs from this device's is refused before
// anything changes, so the old binding stays.
HRESULT Device8::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture)
{
    if (stage >= D3DMAXTEXTURESTAGES)
        return D3DERR_INVALIDCALL;
    // The downcast is unchecked: whatever is passed in must really be a Texture8.
    auto* t = static_cast<Texture8*>(static_cast<IDirect3DTexture8*>(texture));
    if (t && t->Core() != m_core)
        return D3DERR_INVALIDCALL;
    // This comparison must come before Rebind, which overwrites the slot. Emptying a filled stage
    // counts as a bind too; setting the same texture again does not.
    if (m_textures[stage] != t) {
        ++m_counters.textureBinds;
        m_dirtyStages = true;
    }
    Rebind(m_textures[stage], t);
    return D3D_OK;
}

// The caller receives its own reference and must release it. An empty stage gives null and still
// succeeds.
HRESULT Device8::GetTexture(DWORD stage, IDirect3DBaseTexture8** texture)
{
    if (!texture || stage >= D3DMAXTEXTURESTAGES)
        return D3DERR_INVALIDCALL;
    *texture = m_textures[stage];
    if (*texture)
        (*texture)->AddRef();
    return D3D_OK;
}

// Each kind of matrix raises its own flags, so a new projection does not force the lights to be
// redone. Values are not compared: setting an equal matrix raises the flags again.
HRESULT Device8::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    switch (state) {
    case D3DTS_WORLD:
        m_world = *matrix;
        m_dirtyTransforms = true;
        break;
    case D3DTS_VIEW:
        m_view = *matrix;
        m_dirtyTransforms = true;
        m_dirtyLights = true; // lights and planes are world-space: they follow the view
        break;
    case D3DTS_PROJECTION:
        m_projection = *matrix;
        m_dirtyProjection = true;
        break;
    default:
        // Texture matrices are stored by distance from the first, so D3DTS_TEXTURE2 goes to slot
        // 2. They are part of the stage setup and raise that flag, not the transform one.
        if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) {
            m_textureTransforms[state - D3DTS_TEXTURE0] = *matrix;
            m_dirtyStages = true;
        }
        break; // other world matrices belong to vertex blending, which is not drawn
    }
    return D3D_OK;
}

// Only matrices that SetTransform stores can be read back. The others, which the setter accepts
// and drops, fail here.
HRESULT Device8::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    switch (state) {
    case D3DTS_WORLD:
        *matrix = m_world;
        return D3D_OK;
    case D3DTS_VIEW:
        *matrix = m_view;
        return D3D_OK;
    case D3DTS_PROJECTION:
        *matrix = m_projection;
        return D3D_OK;
    default:
        if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) {
            *matrix = m_textureTransforms[state - D3DTS_TEXTURE0];
            return D3D_OK;
        }
        return D3DERR_INVALIDCALL;
    }
}

// Reads the current matrix, multiplies with the argument as the left operand, and stores through
// SetTransform so that the right flags are raised. A state that GetTransform refuses fails here
// too, although SetTransform alone would report success.
HRESULT Device8::MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    D3DMATRIX current;
    if (!matrix || FAILED(GetTransform(state, &current)))
        return D3DERR_INVALIDCALL;
    const D3DMATRIX product = Multiply(*matrix, current);
    return SetTransform(state, &product);
}

// The rectangle must have an area and fit the back buffer. With a buffer 800 wide, X 700 and Width
// 200 reach 900 and are refused, while X 0 and Width 800 just fit. A refused call keeps the old
// viewport.
HRESULT Device8::SetViewport(const D3DVIEWPORT8* viewport)
{
    if (!viewport || viewport->Width == 0 || viewport->Height == 0 ||
        viewport->X + viewport->Width > m_params.BackBufferWidth ||
        viewport->Y + viewport->Height > m_params.BackBufferHeight)
        return D3DERR_INVALIDCALL;
    m_viewport = *viewport;
    m_dirtyScreenOrtho = true;
    return D3D_OK;
}

HRESULT Device8::GetViewport(D3DVIEWPORT8* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = m_viewport;
    return D3D_OK;
}

HRESULT Device8::SetMaterial(const D3DMATERIAL8* material)
{
    if (!material)
        return D3DERR_INVALIDCALL;
    m_material = *material;
    return D3D_OK;
}

HRESULT Device8::GetMaterial(D3DMATERIAL8* material)
{
    if (!material)
        return D3DERR_INVALIDCALL;
    *material = m_material;
    return D3D_OK;
}

// The index is a map key, not an array position, so indices may be sparse. Only the light's values
// are assigned, so replacing a light that is enabled leaves it enabled.
HRESULT Device8::SetLight(DWORD index, const D3DLIGHT8* light)
{
    if (!light || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL)
        return D3DERR_INVALIDCALL;
    m_lights[index].light = *light;
    m_dirtyLights = true;
    return D3D_OK;
}

// Looks up with find rather than operator[], so asking about an index never creates a light there.
HRESULT Device8::GetLight(DWORD index, D3DLIGHT8* light)
{
    const auto found = m_lights.find(index);
    if (!light || found == m_lights.end())
        return D3DERR_INVALIDCALL;
    *light = found->second.light;
    return D3D_OK;
}

// Disabling an index that was never set succeeds and creates nothing, so GetLight still fails for
// it afterwards. Enabling one adds the default light first.
HRESULT Device8::LightEnable(DWORD index, BOOL enable)
{
    auto found = m_lights.find(index);
    if (found == m_lights.end()) {
        if (!enable)
            return D3D_OK;
        found = m_lights.emplace(index, LightSlot{DefaultLight(), false}).first;
    }
    found->second.enabled = enable != 0;
    m_dirtyLights = true;
    return D3D_OK;
}

HRESULT Device8::GetLightEnable(DWORD index, BOOL* enable)
{
    const auto found = m_lights.find(index);
    if (!enable || found == m_lights.end())
        return D3DERR_INVALIDCALL;
    *enable = found->second.enabled ? TRUE : FALSE;
    return D3D_OK;
}

// Reads four floats from the caller. Planes have no flag of their own: the one for lights covers
// them.
HRESULT Device8::SetClipPlane(DWORD index, const float* plane)
{
    if (!plane || index >= D3DMAXUSERCLIPPLANES)
        return D3DERR_INVALIDCALL;
    std::memcpy(m_clipPlanes[index].data(), plane, sizeof(float) * 4);
    m_dirtyLights = true;
    return D3D_OK;
}

HRESULT Device8::GetClipPlane(DWORD index, float* plane)
{
    if (!plane || index >= D3DMAXUSERCLIPPLANES)
        return D3DERR_INVALIDCALL;
    std::memcpy(plane, m_clipPlanes[index].data(), sizeof(float) * 4);
    return D3D_OK;
}

// The handle is stored as a vertex format code and is not decoded here, so this call succeeds
// whatever the code is.
HRESULT Device8::SetVertexShader(DWORD handle)
{
    m_fvf = handle;
    return D3D_OK;
}

HRESULT Device8::GetVertexShader(DWORD* handle)
{
    if (!handle)
        return D3DERR_INVALIDCALL;
    *handle = m_fvf;
    return D3D_OK;
}

HRESULT Device8::SetPixelShader(DWORD handle)
{
    if (handle != 0)
        return D3DERR_INVALIDCALL; // fixed function only
    m_pixelShader = 0;
    return D3D_OK;
}

HRESULT Device8::GetPixelShader(DWORD* handle)
{
    if (!handle)
        return D3DERR_INVALIDCALL;
    *handle = m_pixelShader;
    return D3D_OK;
}

// Only stream 0 exists, matching the MaxStreams of 1 in the caps. Both checks come before any
// change, so a refused call leaves the old buffer and stride paired.
HRESULT Device8::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride)
{
    if (stream != 0)
        return D3DERR_INVALIDCALL;
    auto* vb = static_cast<VertexBuffer8*>(buffer);
    if (vb && vb->Core() != m_core)
        return D3DERR_INVALIDCALL;
    Rebind(m_stream, vb);
    m_streamStride = stride;
    return D3D_OK;
}

// Both outputs are required. The buffer comes back with a reference that the caller must release,
// or as null when none is bound.
HRESULT Device8::GetStreamSource(UINT stream, IDirect3DVertexBuffer8** buffer, UINT* stride)
{
    if (stream != 0 || !buffer || !stride)
        return D3DERR_INVALIDCALL;
    *buffer = m_stream;
    if (m_stream)
        m_stream->AddRef();
    *stride = m_streamStride;
    return D3D_OK;
}

// The base vertex is replaced together with the buffer, even when the buffer is the same one as
// before. Null unbinds.
HRESULT Device8::SetIndices(IDirect3DIndexBuffer8* indices, UINT baseVertexIndex)
{
    auto* ib = static_cast<IndexBuffer8*>(indices);
    if (ib && ib->Core() != m_core)
        return D3DERR_INVALIDCALL;
    Rebind(m_indices, ib);
    m_baseVertex = baseVertexIndex;
    return D3D_OK;
}

// As with GetStreamSource, a buffer returned here carries a reference for the caller.
HRESULT Device8::GetIndices(IDirect3DIndexBuffer8** indices, UINT* baseVertexIndex)
{
    if (!indices || !baseVertexIndex)
        return D3DERR_INVALIDCALL;
    *indices = m_indices;
    if (m_indices)
        m_indices->AddRef();
    *baseVertexIndex = m_baseVertex;
    return D3D_OK;
}

} // namespace d3d8
