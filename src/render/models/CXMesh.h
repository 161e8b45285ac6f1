#pragma once
// A mesh read from an X file, in the shape of the utility library's mesh: the
// triangles on the CPU (so that models load headless), and vertex and index
// buffers on the device made on the first draw. Subset i draws the faces of
// material i.
#include "platform/d3d8/D3D8.h"
#include "platform/xfile/XFileMesh.h"

class CXMesh {
public:
    explicit CXMesh(xfile::XMeshData data);
    ~CXMesh();
    CXMesh(const CXMesh&) = delete;
    CXMesh& operator=(const CXMesh&) = delete;

    // Sets the mesh's vertex format, stream 0 and indices, and draws the
    // subset's triangles. Nothing without a device.
    HRESULT DrawSubset(IDirect3DDevice8* device, DWORD subset);

    DWORD GetFVF() const { return m_fvf; }
    const xfile::XMeshData& Data() const { return m_data; }
    DWORD GetNumFaces() const { return static_cast<DWORD>(m_data.indices.size() / 3); }
    DWORD GetNumVertices() const { return static_cast<DWORD>(m_data.vertices.size()); }

private:
    bool CreateBuffers(IDirect3DDevice8* device);
    void ReleaseBuffers();

    xfile::XMeshData m_data;
    DWORD m_fvf;
    UINT m_stride;
    IDirect3DDevice8* m_device = nullptr; // not owned: the buffers' device
    IDirect3DVertexBuffer8* m_vertices = nullptr;
    IDirect3DIndexBuffer8* m_indices = nullptr;
};
