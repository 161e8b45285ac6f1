/*
 * Keeps the mesh on the CPU and copies it into device buffers when a subset is first drawn.
 * DrawSubset rebuilds them if the device differs from the one they were made on, and a failed
 * build releases everything, so the next draw tries again.
 */
#include "render/models/CXMesh.h"

#include <cstring>
#include <vector>

CXMesh::CXMesh(xfile::XMeshData data) : m_data(std::move(data))
{
    m_fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1 | (m_data.hasColors ? D3DFVF_DIFFUSE : 0);
    // Position and normal take 24 bytes and the texture coordinates 8, giving 32; a diffuse colour
    // adds 4.
    m_stride = m_data.hasColors ? 36 : 32;
}

CXMesh::~CXMesh() { ReleaseBuffers(); }

void CXMesh::ReleaseBuffers()
{
    SafeRelease(m_vertices);
    SafeRelease(m_indices);
    m_device = nullptr;
}

bool CXMesh::CreateBuffers(IDirect3DDevice8* device)
{
    ReleaseBuffers();
    if (m_data.vertices.empty() || m_data.indices.empty())
        return false;
    const UINT vbSize = static_cast<UINT>(m_data.vertices.size()) * m_stride;
    const UINT ibSize = static_cast<UINT>(m_data.indices.size() * sizeof(std::uint32_t));
    // Direct3D restores managed buffers after a device reset, so they need no rebuilding then.
    if (FAILED(device->CreateVertexBuffer(vbSize, D3DUSAGE_WRITEONLY, m_fvf, D3DPOOL_MANAGED, &m_vertices)) ||
        FAILED(device->CreateIndexBuffer(ibSize, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_MANAGED, &m_indices))) {
        ReleaseBuffers();
        return false;
    }
    BYTE* out = nullptr;
    if (FAILED(m_vertices->Lock(0, 0, &out, 0)) || !out) {
        ReleaseBuffers();
        return false;
    }
    for (const xfile::XMeshVertex& v : m_data.vertices) {
        const float head[6] = {v.x, v.y, v.z, v.nx, v.ny, v.nz};
        std::memcpy(out, head, sizeof head);
        out += sizeof head;
        // The colour must sit between normal and texture coordinates, the order the vertex format
        // dictates.
        if (m_data.hasColors) {
            std::memcpy(out, &v.diffuse, 4);
            out += 4;
        }
        const float uv[2] = {v.u, v.v};
        std::memcpy(out, uv, sizeof uv);
        out += sizeof uv;
    }
    m_vertices->Unlock();
    if (FAILED(m_indices->Lock(0, 0, &out, 0)) || !out) {
        ReleaseBuffers();
        return false;
    }
    std::memcpy(out, m_data.indices.data(), ibSize);
    m_indices->Unlock();
    // Recorded only once both buffers are filled.
    m_device = device;
    return true;
}

HRESULT CXMesh::DrawSubset(IDirect3DDevice8* device, DWORD subset)
{
    if (!device || subset >= m_data.subsets.size())
        return E_FAIL;
    if ((m_device != device || !m_vertices) && !CreateBuffers(device))
        return E_FAIL;
    const xfile::XMeshSubset& s = m_data.subsets[subset];
    device->SetVertexShader(m_fvf);
    device->SetStreamSource(0, m_vertices, m_stride);
    device->SetIndices(m_indices, 0);
    // An empty subset succeeds without a draw call, but the format, stream and indices are already
    // set.
    if (s.faceCount == 0)
        return S_OK;
    // Faces become indices at three each: a subset starting at face 10 begins at index 30.
    return device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, GetNumVertices(), s.faceStart * 3, s.faceCount);
}
