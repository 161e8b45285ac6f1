/*
 * Declares the two buffer classes, which pair a byte vector with the description fixed at
 * creation. Callers write through the pointer from Lock, while Data and Size give read access to
 * the same bytes without locking. The flags of the latest Lock stay readable afterwards, since
 * Unlock leaves them alone.
 */
#pragma once
// Vertex and index buffers: plain memory the device draws from directly, so a
// lock is a pointer and DISCARD or NOOVERWRITE need no copy.
#include <vector>

#include "platform/d3d8/Resource8.h"

namespace d3d8 {

class VertexBuffer8 final : public Resource8<IDirect3DVertexBuffer8> {
public:
    VertexBuffer8(DeviceCorePtr core, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    ~VertexBuffer8() override;

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

    // Points into the buffer's own storage, so it must not be used after the buffer is destroyed.
    const BYTE* Data() const { return m_data.data(); }
    UINT Size() const { return UINT(m_data.size()); }
    DWORD LastLockFlags() const { return m_lastFlags; }

private:
    // Sized once in the constructor and zero-filled; resizing it would invalidate pointers already
    // handed out by Lock and Data.
    std::vector<BYTE> m_data;
    DWORD m_usage;
    DWORD m_fvf;
    // Stays 0 until the first Lock.
    DWORD m_lastFlags = 0;
    bool m_locked = false;
};

class IndexBuffer8 final : public Resource8<IDirect3DIndexBuffer8> {
public:
    IndexBuffer8(DeviceCorePtr core, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~IndexBuffer8() override;

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

    const BYTE* Data() const { return m_data.data(); }
    UINT Size() const { return UINT(m_data.size()); }
    // Needed to interpret Data, which is untyped bytes: Size counts bytes, not indices.
    D3DFORMAT Format() const { return m_format; }
    DWORD LastLockFlags() const { return m_lastFlags; }

private:
    std::vector<BYTE> m_data;
    DWORD m_usage;
    D3DFORMAT m_format;
    DWORD m_lastFlags = 0;
    bool m_locked = false;
};

} // namespace d3d8
