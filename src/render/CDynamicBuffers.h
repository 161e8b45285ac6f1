#pragma once
// Ring buffers for geometry written every frame: each Lock reserves the next
// run without waiting on earlier draws (NOOVERWRITE) and starts over with a
// DISCARD when the run no longer fits.
#include "platform/d3d8/D3D8.h"

// The ring over one vertex or index buffer; the two kinds differ only in how
// the buffer is made.
template <class Buffer, class Desc>
class CDynamicRing {
public:
    ~CDynamicRing();
    CDynamicRing(const CDynamicRing&) = delete;
    CDynamicRing& operator=(const CDynamicRing&) = delete;

    // Where to write n elements, and in first the index of the first for the
    // draw; null when n does not fit at all or the lock fails. The caller
    // unlocks buffer and clears locked.
    void* Lock(INT n, UINT* first);

    Buffer* buffer = nullptr;
    INT capacity = 0;
    INT cursor = 0;
    BYTE locked = 0;
    BYTE discardNext = 1;
    Desc desc;
    UINT stride = 0;

protected:
    CDynamicRing() = default;
    // Takes a buffer just made for elements of elementStride bytes; a failed
    // creation (null) leaves the ring without a buffer, locking to null.
    void Adopt(Buffer* made, INT elements, UINT elementStride);
};

class CDynamicVertexBuffer : public CDynamicRing<IDirect3DVertexBuffer8, D3DVERTEXBUFFER_DESC> {
public:
    CDynamicVertexBuffer(IDirect3DDevice8* device, DWORD fvf, INT capacity);
};

class CDynamicIndexBuffer : public CDynamicRing<IDirect3DIndexBuffer8, D3DINDEXBUFFER_DESC> {
public:
    // 16-bit indices.
    CDynamicIndexBuffer(IDirect3DDevice8* device, INT capacity);
};

extern template class CDynamicRing<IDirect3DVertexBuffer8, D3DVERTEXBUFFER_DESC>;
extern template class CDynamicRing<IDirect3DIndexBuffer8, D3DINDEXBUFFER_DESC>;

// The shared buffers: 20000 vertices of position, normal and one texture
// coordinate (0x112, 32 bytes), and 20000 16-bit indices.
extern CDynamicVertexBuffer* g_normalVertexBuffer;
extern CDynamicIndexBuffer* g_sharedIndexBuffer;
constexpr INT kSharedBufferCapacity = 20000;
constexpr DWORD kNormalVertexFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// E_FAIL when either buffer could not be made (the buffer then locks to null).
HRESULT CreateSharedBuffers(IDirect3DDevice8* device);
// Unlocks when locked, releases and deletes both.
void ReleaseSharedBuffers();
