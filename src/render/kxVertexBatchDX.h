#pragma once
// Streams many small primitives (form quads, glyphs) through one dynamic
// vertex buffer and draws them in one flush, grouped into batches that each
// carry a texture, a primitive type and an optional callback around the draw.
#include <cstdint>
#include <vector>

#include "platform/d3d8/D3D8.h"

using kxBatchCallback = void (*)(IDirect3DDevice8* device, bool before, void* element);

class kxVertexBatchDX {
public:
    struct Batch {
        IDirect3DBaseTexture8* texture = nullptr;
        INT first = 0;
        INT drawCount = 0;
        D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
        kxBatchCallback callback = nullptr;
        void* element = nullptr;
    };

    kxVertexBatchDX();
    ~kxVertexBatchDX();
    kxVertexBatchDX(const kxVertexBatchDX&) = delete;
    kxVertexBatchDX& operator=(const kxVertexBatchDX&) = delete;

    void CreateBuffer(IDirect3DDevice8* device, DWORD vertexFormat, INT stride, INT capacity);
    void ReleaseBuffer(bool forgetDevice);
    void Grow(INT n);
    bool Begin(bool keepState);
    void* Reserve(INT n, INT drawCount, D3DPRIMITIVETYPE type, IDirect3DBaseTexture8* texture,
                  kxBatchCallback callback, void* element);
    void* Reserve(INT n, D3DPRIMITIVETYPE type, IDirect3DBaseTexture8* texture, kxBatchCallback callback,
                  void* element);
    void Flush(bool keepState);
    void FlushAndRestart();
    static INT GetPrimitiveCount(const Batch& batch);
    // Whether batch can be drawn in one call with the run previous ends.
    static bool Joins(const Batch& previous, const Batch& batch);
    bool IsLocked() const { return data != nullptr; }

    IDirect3DDevice8* device = nullptr;
    IDirect3DVertexBuffer8* buffer = nullptr;
    IDirect3DVertexBuffer8* savedStream = nullptr;
    UINT savedStride = 0;
    INT capacity = 0;
    INT total = 0;
    DWORD vertexFormat = 0;
    DWORD savedShader = 0;
    INT stride = 0;
    BYTE* data = nullptr;
    std::vector<Batch> batches;
    // The texture Flush last set; a value no texture has until the first.
    IDirect3DBaseTexture8* currentTexture = kNoTexture();

private:
    static IDirect3DBaseTexture8* kNoTexture() { return reinterpret_cast<IDirect3DBaseTexture8*>(~std::uintptr_t(0)); }
    void SaveStreamState(IDirect3DVertexBuffer8*& stream, UINT& streamStride, DWORD& shader);
    void RestoreStreamState(IDirect3DVertexBuffer8*& stream, UINT streamStride, DWORD shader);
};
