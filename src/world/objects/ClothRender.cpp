// The cloth drawn as one surface through its nodes: a vertex per node in the
// shared vertex buffer and a triangle strip per row pair in the shared index
// buffer.
#include "world/objects/CCloth.h"

#include "platform/d3d8/D3D8.h"
#include "platform/physics/NxActor.h"
#include "render/CDynamicBuffers.h"
#include "world/levels/CMaterial.h"
#include "world/objects/ObjectHooks.h"

#include <cstring>

namespace {

// Position, normal and texture coordinates stand in the order that Direct3D's fixed-function
// vertex formats demand, so the members must not be rearranged.
struct ClothVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(ClothVertex) == 32, "the shared buffer's vertices are 32 bytes");

} // namespace

void CCloth::TextureCoordinate(int r, int c, float& u, float& v) const
{
    // A single row or column has nothing to spread over: it takes the edge.
    u = columns > 1 ? static_cast<float>(c) / static_cast<float>(columns - 1) : 0.0f;
    // Texture v grows downwards, so row 0 gets 1 and the last row 0: with 3 rows, the middle one
    // gets 0.5.
    v = rows > 1 ? 1.0f - static_cast<float>(r) / static_cast<float>(rows - 1) : 0.0f;
}

void CCloth::UpdateMesh()
{
    const std::size_t count = actors.size();
    if (count < static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows))
        return;
    normals.assign(count, NxVec3{0, 0, 0});
    std::vector<NxVec3> at(count);
    for (std::size_t i = 0; i < count; ++i)
        at[i] = actors[i]->getCMassGlobalPosition();
    // Each row pair as the strip walks it: (r, c), (r + 1, c), (r, c + 1), ...
    for (int r = 0; r + 1 < rows; ++r) {
        for (int k = 0; k + 2 < 2 * columns; ++k) {
            // Even steps lie in row r and odd ones in row r + 1, two steps to a column: step 3 is
            // row r + 1, column 1.
            auto strip = [&](int j) { return static_cast<std::size_t>((r + (j & 1)) * columns + j / 2); };
            std::size_t a = strip(k), b = strip(k + 1), c = strip(k + 2);
            // Every second triangle of a strip is wound the other way.
            if (k & 1)
                std::swap(b, c);
            NxVec3 n = (at[b] - at[a]).cross(at[c] - at[a]);
            // normalize returns the length from before; a triangle squashed to no area has no
            // direction and is left out. The others count alike, whatever their size.
            if (n.normalize() <= 0.0f)
                continue;
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    }
    // Unit normals: the fixed-function light would brighten a sum of six.
    for (NxVec3& n : normals)
        n.normalize();
}

void CCloth::Render(DWORD, float)
{
    IDirect3DDevice8* device = g_objectHooks.device ? g_objectHooks.device() : nullptr;
    UpdateMesh();
    const INT vertexCount = columns * rows;
    if (!device || !g_normalVertexBuffer || !g_sharedIndexBuffer || rows < 2 || columns < 2 ||
        static_cast<INT>(normals.size()) < vertexCount)
        return;
    // The value is a bit mask: 2 turns on clip plane 1. Each way out below this line must set it
    // back to 0.
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 2);
    UINT firstVertex = 0;
    auto* vertices = static_cast<ClothVertex*>(g_normalVertexBuffer->Lock(vertexCount, &firstVertex));
    if (!vertices) {
        device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
        return;
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::size_t i = static_cast<std::size_t>(r * columns + c);
            const NxVec3 p = actors[i]->getCMassGlobalPosition();
            const NxVec3& n = normals[i];
            ClothVertex& out = vertices[i];
            // For a flat cloth in x and y, UpdateMesh's first triangle gives (0, 1, 0) cross (1,
            // 0, 0) = (0, 0, -1), so the normals are negated here to face +z.
            out = ClothVertex{p.x, p.y, p.z, -n.x, -n.y, -n.z, 0, 0};
            TextureCoordinate(r, c, out.u, out.v);
        }
    }
    g_normalVertexBuffer->buffer->Unlock();
    g_normalVertexBuffer->locked = 0;

    // Two indices per column for each row pair: 4 columns and 3 rows take 2 * 4 * 2 = 16.
    const INT indexCount = 2 * columns * (rows - 1);
    UINT firstIndex = 0;
    auto* indices = static_cast<WORD*>(g_sharedIndexBuffer->Lock(indexCount, &firstIndex));
    if (!indices) {
        device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
        return;
    }
    WORD* out = indices;
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            *out++ = static_cast<WORD>(firstVertex + static_cast<UINT>(r * columns + c));
            *out++ = static_cast<WORD>(firstVertex + static_cast<UINT>((r + 1) * columns + c));
        }
    }
    g_sharedIndexBuffer->buffer->Unlock();
    g_sharedIndexBuffer->locked = 0;

    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // The vertices were filled from the nodes' global positions, so no further transform may be
    // applied.
    device->SetTransform(D3DTS_WORLD, &identity);
    if (material)
        material->Apply(device, 0);
    device->SetStreamSource(0, g_normalVertexBuffer->buffer, sizeof(ClothVertex));
    // The base is 0 because firstVertex is already added into every index.
    device->SetIndices(g_sharedIndexBuffer->buffer, 0);
    device->SetVertexShader(kNormalVertexFvf);
    // The current mode is kept so that it can be put back after both faces are drawn; the starting
    // value serves if the device does not fill it in.
    DWORD cull = D3DCULL_CCW;
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // A strip of its own for each row pair, so that no triangle joins the end of one to the start
    // of the next. Its 2 * columns indices give 2 * columns - 2 triangles: 4 columns give 6.
    for (int r = 0; r + 1 < rows; ++r)
        device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, firstVertex, static_cast<UINT>(vertexCount),
                                     firstIndex + static_cast<UINT>(r * 2 * columns),
                                     static_cast<UINT>(2 * columns - 2));
    device->SetRenderState(D3DRS_CULLMODE, cull);
    if (material)
        material->Reset(device);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
}
