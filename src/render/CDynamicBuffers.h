#pragma once
// Ring buffers for geometry written every frame: each Lock reserves the next
// run without waiting on earlier draws (NOOVERWRITE) and starts over with a
// DISCARD when the run no longer fits.
#include "platform/d3d8/D3D8.h"

class CDynamicVertexBuffer {
public:
    CDynamicVertexBuffer(IDirect3DDevice8* device, DWORD fvf, INT capacity);
    ~CDynamicVertexBuffer();
    CDynamicVertexBuffer(const CDynamicVertexBuffer&) = delete;
    CDynamicVertexBuffer& operator=(const CDynamicVertexBuffer&) = delete;

    // Where to write n vertices, and in first the index of the first for the
    // draw; null when n does not fit at all or the lock fails. The caller
    // unlocks buffer and clears locked.
    void* Lock(INT n, UINT* first);

    IDirect3DVertexBuffer8* buffer = nullptr;
    INT capacity = 0;
    INT cursor = 0;
    BYTE locked = 0;
    BYTE discardNext = 1;
    D3DVERTEXBUFFER_DESC desc;
    UINT stride = 0;
};

class CDynamicIndexBuffer {
public:
    CDynamicIndexBuffer(IDirect3DDevice8* device, INT capacity);
    ~CDynamicIndexBuffer();
    CDynamicIndexBuffer(const CDynamicIndexBuffer&) = delete;
    CDynamicIndexBuffer& operator=(const CDynamicIndexBuffer&) = delete;

    void* Lock(INT n, UINT* first);

    IDirect3DIndexBuffer8* buffer = nullptr;
    INT capacity = 0;
    INT cursor = 0;
    BYTE locked = 0;
    BYTE discardNext = 1;
    D3DINDEXBUFFER_DESC desc;
};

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
