#include "render/CDynamicBuffers.h"

#include <cstdio>

#include "platform/d3d8/FvfLayout.h"

CDynamicVertexBuffer* g_normalVertexBuffer = nullptr;
CDynamicIndexBuffer* g_sharedIndexBuffer = nullptr;

namespace {

// Reserves n elements of a ring: NOOVERWRITE while the run fits after the
// cursor, DISCARD and back to the start when it does not (or on first use).
template <class Buffer>
void* LockRing(Buffer* buffer, INT capacity, INT& cursor, BYTE& locked, BYTE& discardNext, INT n, UINT stride,
               UINT* first)
{
    if (first)
        *first = 0;
    if (!buffer || n > capacity || n < 0)
        return nullptr;
    DWORD flags = D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK;
    if (discardNext || cursor + n > capacity) {
        discardNext = 0;
        cursor = 0;
        flags = D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK;
    }
    BYTE* data = nullptr;
    if (FAILED(buffer->Lock(UINT(cursor) * stride, UINT(n) * stride, &data, flags)))
        return nullptr;
    locked = 1;
    if (first)
        *first = UINT(cursor);
    cursor += n;
    return data;
}

} // namespace

CDynamicVertexBuffer::CDynamicVertexBuffer(IDirect3DDevice8* device, DWORD fvf, INT vertexCapacity)
{
    stride = d3d8::FvfStride(fvf);
    if (device && vertexCapacity > 0 &&
        SUCCEEDED(device->CreateVertexBuffer(UINT(vertexCapacity) * stride, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, fvf,
                                             D3DPOOL_DEFAULT, &buffer))) {
        capacity = vertexCapacity;
        buffer->GetDesc(&desc);
    }
}

CDynamicVertexBuffer::~CDynamicVertexBuffer()
{
    if (buffer && locked)
        buffer->Unlock();
    SafeRelease(buffer);
}

void* CDynamicVertexBuffer::Lock(INT n, UINT* first)
{
    if (n > capacity) {
        if (first)
            *first = 0;
        std::fprintf(stderr, "%d %d\n", n, capacity);
        return nullptr;
    }
    return LockRing(buffer, capacity, cursor, locked, discardNext, n, stride, first);
}

CDynamicIndexBuffer::CDynamicIndexBuffer(IDirect3DDevice8* device, INT indexCapacity)
{
    if (device && indexCapacity > 0 &&
        SUCCEEDED(device->CreateIndexBuffer(UINT(indexCapacity) * 2, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                                            D3DFMT_INDEX16, D3DPOOL_DEFAULT, &buffer))) {
        capacity = indexCapacity;
        buffer->GetDesc(&desc);
    }
}

CDynamicIndexBuffer::~CDynamicIndexBuffer()
{
    if (buffer && locked)
        buffer->Unlock();
    SafeRelease(buffer);
}

void* CDynamicIndexBuffer::Lock(INT n, UINT* first) { return LockRing(buffer, capacity, cursor, locked, discardNext, n, 2, first); }

HRESULT CreateSharedBuffers(IDirect3DDevice8* device)
{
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
