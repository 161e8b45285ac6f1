// Drawing: vertices are read straight from buffer memory through client
// arrays laid out by the vertex format. Every draw is checked against the
// buffers it reads, so a bad count fails instead of reading past the end.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3d8/Buffers8.h"
#include "platform/d3d8/Device8.h"
#include "platform/d3d8/FvfLayout.h"

namespace d3d8 {

namespace {

// What Shape hands back: the GL mode to draw with and how many vertices (or indices, for indexed
// draws) that many primitives consume. The draw methods use the count for their range checks
// before DrawVertices computes it again.
struct PrimitiveShape {
    GLenum mode;
    UINT vertices; // for the primitive count asked
};

// Strips and fans share vertices between neighbours, lists do not: 4 triangles take 12 vertices as
// a list but 6 as a strip or fan. An unknown type returns false and leaves out untouched.
bool Shape(D3DPRIMITIVETYPE type, UINT count, PrimitiveShape& out)
{
    switch (type) {
    case D3DPT_POINTLIST: out = {GL_POINTS, count}; return true;
    case D3DPT_LINELIST: out = {GL_LINES, count * 2}; return true;
    case D3DPT_LINESTRIP: out = {GL_LINE_STRIP, count + 1}; return true;
    case D3DPT_TRIANGLELIST: out = {GL_TRIANGLES, count * 3}; return true;
    case D3DPT_TRIANGLESTRIP: out = {GL_TRIANGLE_STRIP, count + 2}; return true;
    case D3DPT_TRIANGLEFAN: out = {GL_TRIANGLE_FAN, count + 2}; return true;
    default: return false;
    }
}

// Scans the indices for the largest one, which bounds the vertex memory an indexed draw can reach.
// Index must match the buffer's real width, or the values read are meaningless. With count 0 the
// result is 0.
template <class Index>
bool MaxIndex(const void* indices, UINT count, UINT& highest)
{
    const Index* p = static_cast<const Index*>(indices);
    Index m = 0;
    for (UINT i = 0; i < count; ++i)
        m = std::max(m, p[i]);
    highest = UINT(m);
    return true;
}

} // namespace

// Points GL's client arrays at key.base and records each switch in m_sent so unchanged ones need
// not be sent again. DrawVertices calls it when the key differs from the last one sent, so
// whatever this method reads from the layout must be covered by the key.
void Device8::SetArrays(const FvfLayout& layout, const ArrayKey& key)
{
    const BYTE* base = static_cast<const BYTE*>(key.base);
    const GLsizei stride = GLsizei(key.stride);
    // Pretransformed positions have four floats because DrawVertices has already rewritten them as
    // clip coordinates with w.
    gl.VertexPointer(layout.pretransformed ? 4 : 3, GL_FLOAT, stride, base);
    if (!m_sent.vertexArray) {
        gl.EnableClientState(GL_VERTEX_ARRAY);
        m_sent.vertexArray = true;
    }
    // Without normals in the format, a zero normal is set as the current one, so a normal left by
    // earlier drawing cannot affect lighting.
    const bool normals = layout.normal >= 0 && !layout.pretransformed;
    m_sent.SetClientState(m_sent.normalArray, GL_NORMAL_ARRAY, normals);
    if (normals)
        gl.NormalPointer(GL_FLOAT, stride, base + layout.normal);
    else
        gl.Normal3f(0.0f, 0.0f, 0.0f);
    // GL_BGRA with unsigned bytes matches the memory order of a little-endian D3DCOLOR. Vertices
    // without a diffuse colour are drawn as opaque white.
    m_sent.SetClientState(m_sent.colourArray, GL_COLOR_ARRAY, layout.diffuse >= 0);
    if (layout.diffuse >= 0)
        gl.ColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, base + layout.diffuse);
    else
        gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    m_sent.SetClientState(m_sent.secondaryColourArray, GL_SECONDARY_COLOR_ARRAY, key.colourSum);
    m_sent.SetEnabled(GL_COLOR_SUM, key.colourSum);
    if (key.colourSum)
        gl.SecondaryColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, base + layout.specular);
    // Every stage past the first disabled one loses its coordinate array too:
    // GL reads each enabled array, and an old pointer may be gone.
    for (DWORD stage = 0; stage < D3DMAXTEXTURESTAGES; ++stage) {
        Sent<bool>& array = m_sent.units[stage].texCoordArray;
        // Four bits per stage: 0xF means the stage is off, 0xE means it is on but its coordinate
        // set is absent, and a lower value is the set to read.
        const DWORD code = (key.texCoordSets >> (4 * stage)) & 0xF;
        if (code < 0xE) {
            m_sent.SelectClientUnit(stage);
            gl.TexCoordPointer(GLint(layout.texSize[code]), GL_FLOAT, stride, base + layout.texOffset[code]);
            m_sent.SetClientState(array, GL_TEXTURE_COORD_ARRAY, true);
            continue;
        }
        // An array known to be off needs no call, which also spares the switch of client unit. An
        // unknown state counts as on.
        if (!array.known || array.value) {
            m_sent.SelectClientUnit(stage);
            m_sent.SetClientState(array, GL_TEXTURE_COORD_ARRAY, false);
        }
        if (code == 0xE)
            gl.MultiTexCoord4f(GL_TEXTURE0 + stage, 0.0f, 0.0f, 0.0f, 1.0f);
    }
}

// Common end of all four draw calls. Callers have already checked the ranges; vertexCount tells
// how many vertices from the given pointer may be read, and is used here just to size the
// pretransformed copy.
HRESULT Device8::DrawVertices(D3DPRIMITIVETYPE type, UINT primitiveCount, const BYTE* vertices, UINT stride,
                              UINT vertexCount, UINT firstVertex, const void* indices, D3DFORMAT indexFormat)
{
    const FvfLayout layout = DecodeFvf(m_fvf);
    PrimitiveShape shape{};
    if (!layout.valid || !Shape(type, primitiveCount, shape) || stride < layout.stride)
        return D3DERR_INVALIDCALL;
    if (primitiveCount == 0)
        return D3D_OK;
    // A lost device accepts the draw and reports success without touching GL.
    if (Lost())
        return D3D_OK;
    if (!MakeCurrent())
        return D3DERR_INVALIDCALL;
    ApplyForDraw(layout);

    const BYTE* base = vertices;
    if (layout.pretransformed) {
        // GL divides by w after the projection: send (x, y, z, 1) / rhw so
        // textures and colours interpolate with perspective as on the
        // platform. The copy keeps the vertex layout, so every attribute
        // still comes from one interleaved array.
        const std::size_t bytes = std::size_t(vertexCount) * stride;
        // Rounds up to whole floats: 17 bytes become 5 floats, so the copy never overruns the
        // scratch memory.
        m_scratch.resize((bytes + sizeof(float) - 1) / sizeof(float));
        auto* copy = reinterpret_cast<BYTE*>(m_scratch.data());
        std::memcpy(copy, vertices, bytes);
        for (UINT i = 0; i < vertexCount; ++i) {
            float v[4];
            BYTE* at = copy + std::size_t(i) * stride;
            std::memcpy(v, at, sizeof v);
            // A zero, negative, infinite or NaN rhw falls back to w = 1. Otherwise, (100, 50, 0.5)
            // with rhw 0.5 gives w = 2 and is sent as (200, 100, 1, 2), which GL divides back to
            // the original position.
            const float w = (v[3] > 0.0f && std::isfinite(v[3])) ? 1.0f / v[3] : 1.0f;
            const float clip[4] = {v[0] * w, v[1] * w, v[2] * w, w};
            std::memcpy(at, clip, sizeof clip);
        }
        base = copy;
    }
    // The vertex specular colour is added separately just for unlit or pretransformed vertices.
    const bool colourSum = layout.specular >= 0 && m_rs[D3DRS_SPECULARENABLE] &&
                           (layout.pretransformed || !m_rs[D3DRS_LIGHTING]);
    ArrayKey key;
    key.base = base;
    key.stride = stride;
    key.fvf = m_fvf;
    key.colourSum = colourSum;
    bool active = true;
    for (DWORD stage = 0; stage < D3DMAXTEXTURESTAGES; ++stage) {
        const UINT set = m_tss[stage][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
        // The first disabled stage ends the chain, so later stages get 0xF whatever their own
        // state. With one coordinate set, stage 0 on set 0, stage 1 on set 1 and stage 2 disabled,
        // the packed value is 0xFFFFFFE0.
        active = active && m_tss[stage][D3DTSS_COLOROP] != D3DTOP_DISABLE;
        const DWORD code = !active ? 0xF : set < layout.texCount ? set : 0xE;
        key.texCoordSets |= code << (4 * stage);
    }
    // Interface passes draw many small batches from the same memory: GL is
    // told about the arrays only when they change.
    if (!m_arraysValid || !(key == m_arrays)) {
        SetArrays(layout, key);
        m_arrays = key;
        m_arraysValid = true;
    }

    if (indices)
        gl.DrawElements(shape.mode, GLsizei(shape.vertices),
                       indexFormat == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, indices);
    else
        gl.DrawArrays(shape.mode, GLint(firstVertex), GLsizei(shape.vertices));
    // Empty draws and draws on a lost device returned earlier and are not counted.
    ++m_counters.drawCalls;
    m_counters.primitives += primitiveCount;
    return D3D_OK;
}

HRESULT Device8::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    PrimitiveShape shape{};
    if (!m_stream || m_streamStride == 0 || !Shape(type, primitiveCount, shape))
        return D3DERR_INVALIDCALL;
    // Summed in 64 bits so that a large startVertex cannot wrap round and pass the check.
    const std::uint64_t end = std::uint64_t(startVertex) + shape.vertices;
    // Division drops a partial vertex at the end: 100 bytes at stride 32 hold 3 vertices.
    const UINT available = m_stream->Size() / m_streamStride;
    if (end > available)
        return D3DERR_INVALIDCALL;
    // Pretransformed vertices are converted from the first one drawn.
    if (DecodeFvf(m_fvf).pretransformed)
        return DrawVertices(type, primitiveCount, m_stream->Data() + std::size_t(startVertex) * m_streamStride,
                            m_streamStride, shape.vertices, 0, nullptr, D3DFMT_UNKNOWN);
    // Passing the buffer's start and letting GL skip to startVertex keeps the array key equal
    // between draws from different places in one buffer, so SetArrays is not repeated.
    return DrawVertices(type, primitiveCount, m_stream->Data(), m_streamStride, available, startVertex, nullptr,
                        D3DFMT_UNKNOWN);
}

// The two unnamed parameters are ignored; the vertex range comes from scanning the indices
// themselves.
HRESULT Device8::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT, UINT, UINT startIndex, UINT primitiveCount)
{
    PrimitiveShape shape{};
    if (!m_stream || m_streamStride == 0 || !m_indices || !Shape(type, primitiveCount, shape))
        return D3DERR_INVALIDCALL;
    const UINT indexSize = m_indices->Format() == D3DFMT_INDEX32 ? 4 : 2;
    const std::uint64_t end = std::uint64_t(startIndex) + shape.vertices;
    // The index range must be proven inside the buffer before MaxIndex reads it.
    if (end * indexSize > m_indices->Size())
        return D3DERR_INVALIDCALL;
    const UINT available = m_stream->Size() / m_streamStride;
    if (m_baseVertex >= available)
        return D3DERR_INVALIDCALL;
    const BYTE* indices = m_indices->Data() + std::size_t(startIndex) * indexSize;
    UINT highest = 0;
    if (indexSize == 4)
        MaxIndex<std::uint32_t>(indices, shape.vertices, highest);
    else
        MaxIndex<std::uint16_t>(indices, shape.vertices, highest);
    if (std::uint64_t(highest) + m_baseVertex >= available)
        return D3DERR_INVALIDCALL;
    // The base vertex is applied by moving the pointer, so the indices go to GL unchanged. With
    // base 10 and highest index 5, six vertices starting at vertex 10 may be read, which needs at
    // least 16 in the buffer.
    return DrawVertices(type, primitiveCount, m_stream->Data() + std::size_t(m_baseVertex) * m_streamStride,
                        m_streamStride, highest + 1, 0, indices, m_indices->Format());
}

HRESULT Device8::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride)
{
    PrimitiveShape shape{};
    if (!vertices || stride == 0 || !Shape(type, primitiveCount, shape))
        return D3DERR_INVALIDCALL;
    // As on the platform, drawing from user memory unbinds stream 0.
    SetStreamSource(0, nullptr, 0);
    return DrawVertices(type, primitiveCount, static_cast<const BYTE*>(vertices), stride, shape.vertices, 0, nullptr,
                        D3DFMT_UNKNOWN);
}

// Indices count from the start of the vertices pointer, not from minIndex, so highest + 1 vertices
// are handed on. With minIndex 4 and numVertices 3, an index of 6 passes and 7 is refused.
HRESULT Device8::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT primitiveCount,
                                        const void* indices, D3DFORMAT indexFormat, const void* vertices, UINT stride)
{
    PrimitiveShape shape{};
    if (!vertices || !indices || stride == 0 || !Shape(type, primitiveCount, shape) ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    UINT highest = 0;
    if (indexFormat == D3DFMT_INDEX32)
        MaxIndex<std::uint32_t>(indices, shape.vertices, highest);
    else
        MaxIndex<std::uint16_t>(indices, shape.vertices, highest);
    if (highest >= std::uint64_t(minIndex) + numVertices)
        return D3DERR_INVALIDCALL;
    // Both bindings are dropped after the checks above, so a call refused there leaves them in
    // place.
    SetStreamSource(0, nullptr, 0);
    SetIndices(nullptr, 0);
    return DrawVertices(type, primitiveCount, static_cast<const BYTE*>(vertices), stride, highest + 1, 0, indices,
                        indexFormat);
}

} // namespace d3d8
