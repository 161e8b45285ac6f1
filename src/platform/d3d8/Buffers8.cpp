/*
 * Implements vertex and index buffers over byte vectors, along with the device lookup that they
 * share with textures. Both buffer kinds send Lock through one range check, which yields a pointer
 * straight into the vector. Constructors and destructors keep a count of live default-pool buffers
 * in the shared device core, so each increment must be matched by one decrement.
 */
#include "platform/d3d8/Buffers8.h"

#include "platform/d3d8/Device8.h"

namespace d3d8 {

template <class Interface>
HRESULT Resource8<Interface>::GetDevice(IDirect3DDevice8** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    *device = m_core->device;
    // The core's device pointer can be null; the caller then gets an error and a null result, with
    // no reference added.
    if (!*device)
        return D3DERR_INVALIDCALL;
    (*device)->AddRef();
    return D3D_OK;
}

// The template's member is defined in this source file, so each interface used elsewhere needs an
// explicit instantiation here.
template class Resource8<IDirect3DVertexBuffer8>;
template class Resource8<IDirect3DIndexBuffer8>;
template class Resource8<IDirect3DTexture8>;

namespace {

// Direct3D reads size 0 as "to the end"; a range past the end is refused.
HRESULT LockRange(std::vector<BYTE>& data, bool& locked, UINT offset, UINT size, BYTE** out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    // This must precede the subtractions below, which would wrap for an offset past the end. An
    // offset equal to the length passes and can lock only zero bytes.
    if (offset > data.size())
        return D3DERR_INVALIDCALL;
    if (size == 0)
        size = UINT(data.size()) - offset;
    // In a 100-byte buffer at offset 40, size 60 passes and 61 is refused. Comparing with the
    // remainder avoids overflow in offset + size.
    if (size > data.size() - offset)
        return D3DERR_INVALIDCALL;
    *out = data.data() + offset;
    locked = true;
    return D3D_OK;
}

void TrackPool(const DeviceCorePtr& core, D3DPOOL pool, int delta)
{
    // A delta of -1 becomes the largest unsigned value, so the addition relies on wraparound to
    // count down.
    if (pool == D3DPOOL_DEFAULT)
        core->liveDefaultPool += unsigned(delta);
}

} // namespace

VertexBuffer8::VertexBuffer8(DeviceCorePtr core, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : Resource8(std::move(core), pool), m_data(length), m_usage(usage), m_fvf(fvf)
{
    // Uses the base's accessor because the core parameter has already been moved from.
    TrackPool(Core(), Pool(), 1);
}

VertexBuffer8::~VertexBuffer8() { TrackPool(Core(), Pool(), -1); }

HRESULT VertexBuffer8::Lock(UINT offset, UINT size, BYTE** data, DWORD flags)
{
    // Recorded before the range check, so a refused lock also replaces the flags of the one
    // before.
    m_lastFlags = flags;
    return LockRange(m_data, m_locked, offset, size, data);
}

HRESULT VertexBuffer8::Unlock()
{
    m_locked = false;
    return D3D_OK;
}

HRESULT VertexBuffer8::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    desc->Format = D3DFMT_VERTEXDATA;
    desc->Type = D3DRTYPE_VERTEXBUFFER;
    desc->Usage = m_usage;
    desc->Pool = Pool();
    desc->Size = Size();
    desc->FVF = m_fvf;
    return D3D_OK;
}

IndexBuffer8::IndexBuffer8(DeviceCorePtr core, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : Resource8(std::move(core), pool), m_data(length), m_usage(usage), m_format(format)
{
    TrackPool(Core(), Pool(), 1);
}

IndexBuffer8::~IndexBuffer8() { TrackPool(Core(), Pool(), -1); }

HRESULT IndexBuffer8::Lock(UINT offset, UINT size, BYTE** data, DWORD flags)
{
    m_lastFlags = flags;
    return LockRange(m_data, m_locked, offset, size, data);
}

HRESULT IndexBuffer8::Unlock()
{
    m_locked = false;
    return D3D_OK;
}

HRESULT IndexBuffer8::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    desc->Format = m_format;
    desc->Type = D3DRTYPE_INDEXBUFFER;
    desc->Usage = m_usage;
    desc->Pool = Pool();
    desc->Size = Size();
    return D3D_OK;
}

} // namespace d3d8
