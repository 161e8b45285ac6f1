/*
 * Implements the ring once for both buffer kinds; the two constructors only create the Direct3D
 * buffer and pass it to Adopt. The ring counts in elements and turns to bytes at the Direct3D
 * call. Its buffers are in the default pool, so the shared pair must be released before a device
 * reset and created again after it.
 */
#include "render/CDynamicBuffers.h"

#include "platform/d3d8/FvfLayout.h"

CDynamicVertexBuffer* g_normalVertexBuffer = nullptr;
CDynamicIndexBuffer* g_sharedIndexBuffer = nullptr;

namespace {

constexpr UINT kIndexStride = 2; // 16-bit indices
constexpr DWORD kDynamicUsage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC;

} // namespace

template <class Buffer, class Desc>
CDynamicRing<Buffer, Desc>::~CDynamicRing()
{
    // Covers a ring destroyed between Lock and the caller's own unlock.
    if (buffer && locked)
        buffer->Unlock();
    SafeRelease(buffer);
}

template <class Buffer, class Desc>
void CDynamicRing<Buffer, Desc>::Adopt(Buffer* made, INT elements, UINT elementStride)
{
    stride = elementStride;
    buffer = made;
    if (!buffer)
        return;
    capacity = elements;
    buffer->GetDesc(&desc);
}

// NOOVERWRITE while the run fits after the cursor, DISCARD and back to the
// start when it does not (or on first use).
template <class Buffer, class Desc>
void* CDynamicRing<Buffer, Desc>::Lock(INT n, UINT* first)
{
    if (first)
        *first = 0;
    if (!buffer || n > capacity || n < 0)
        return nullptr;
    DWORD flags = D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK;
    // A run may end exactly at the capacity: with 20000 elements and the cursor at 19000, 1000
    // more still fit, while 1001 start over at 0. The discard hands out fresh memory, so draws
    // still pending keep the old contents.
    if (discardNext || cursor + n > capacity) {
        discardNext = 0;
        cursor = 0;
        flags = D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK;
    }
    BYTE* data = nullptr;
    // Element 100 of a 32-byte vertex starts at byte 3200.
    if (FAILED(buffer->Lock(UINT(cursor) * stride, UINT(n) * stride, &data, flags)))
        return nullptr;
    locked = 1;
    if (first)
        *first = UINT(cursor);
    cursor += n;
    return data;
}

// The member bodies are visible only here, so a ring over another buffer type needs its own line
// here.
template class CDynamicRing<IDirect3DVertexBuffer8, D3DVERTEXBUFFER_DESC>;
template class CDynamicRing<IDirect3DIndexBuffer8, D3DINDEXBUFFER_DESC>;

CDynamicVertexBuffer::CDynamicVertexBuffer(IDirect3DDevice8* device, DWORD fvf, INT vertexCapacity)
{
    const UINT vertexStride = d3d8::FvfStride(fvf);
    IDirect3DVertexBuffer8* made = nullptr;
    if (device && vertexCapacity > 0 &&
        FAILED(device->CreateVertexBuffer(UINT(vertexCapacity) * vertexStride, kDynamicUsage, fvf, D3DPOOL_DEFAULT,
                                          &made)))
        made = nullptr;
    Adopt(made, vertexCapacity, vertexStride);
}

CDynamicIndexBuffer::CDynamicIndexBuffer(IDirect3DDevice8* device, INT indexCapacity)
{
    IDirect3DIndexBuffer8* made = nullptr;
    if (device && indexCapacity > 0 &&
        FAILED(device->CreateIndexBuffer(UINT(indexCapacity) * kIndexStride, kDynamicUsage, D3DFMT_INDEX16,
                                         D3DPOOL_DEFAULT, &made)))
        made = nullptr;
    Adopt(made, indexCapacity, kIndexStride);
}

HRESULT CreateSharedBuffers(IDirect3DDevice8* device)
{
    // Makes a repeated call replace the old pair instead of leaking it.
    ReleaseSharedBuffers();
    g_normalVertexBuffer = new CDynamicVertexBuffer(device, kNormalVertexFvf, kSharedBufferCapacity);
    g_sharedIndexBuffer = new CDynamicIndexBuffer(device, kSharedBufferCapacity);
    return g_normalVertexBuffer->buffer && g_sharedIndexBuffer->buffer ? S_OK : E_FAIL;
}

void ReleaseSharedBuffers()
{
    delete g_normalVertexBuffer;
    g_normalVertexBuffer = nullptr;
    delete g_sharedIndexBuffer;
    g_sharedIndexBuffer = nullptr;
}
