#pragma once
// What the frame benchmarks draw, shared by the device's frame and the plain
// GL one: the box, its checker texture, and where the screen quads go.
#include <cstdint>
#include <vector>

namespace framebench {

struct BoxVertex {
    float x, y, z, nx, ny, nz, u, v;
};

// A unit box around the origin: 24 vertices with normals and texture
// coordinates, 36 16-bit indices.
inline void BuildBox(std::vector<BoxVertex>& vertices, std::vector<std::uint16_t>& indices)
{
    const float n[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (const auto& nn : n) {
        // Two axes across the face, perpendicular to its normal.
        const float a[3] = {nn[1] != 0 ? 1.0f : nn[2], 0.0f, nn[1] != 0 ? 0.0f : -nn[0]};
        const float b[3] = {nn[1] * a[2] - nn[2] * a[1], nn[2] * a[0] - nn[0] * a[2], nn[0] * a[1] - nn[1] * a[0]};
        const auto base = std::uint16_t(vertices.size());
        for (int c = 0; c < 4; ++c) {
            const float s = (c & 1) ? 0.5f : -0.5f, t = (c & 2) ? 0.5f : -0.5f;
            vertices.push_back({nn[0] * 0.5f + a[0] * s + b[0] * t, nn[1] * 0.5f + a[1] * s + b[1] * t,
                                nn[2] * 0.5f + a[2] * s + b[2] * t, nn[0], nn[1], nn[2], s + 0.5f, t + 0.5f});
        }
        for (std::uint16_t q : {0, 1, 2, 2, 1, 3})
            indices.push_back(std::uint16_t(base + q));
    }
}

// The 64 x 64 checker the boxes and quads wear, as X8R8G8B8 texels.
inline std::uint32_t CheckerTexel(int x, int y) { return ((x / 8 + y / 8) & 1) ? 0xFFC08040u : 0xFF4080C0u; }

constexpr int kQuads = 2000;
constexpr int kQuadSize = 24;

// The six corners of quad q (two triangles) on a back buffer of the given
// size: x, y and the texture coordinates u, v.
struct QuadCorner {
    float x, y, u, v;
};
inline void QuadCorners(int q, int width, int height, QuadCorner out[6])
{
    const float x = float((q * 37) % (width - kQuadSize)), y = float((q * 53) % (height - kQuadSize));
    const float s = float(kQuadSize);
    const QuadCorner corners[6] = {{x, y, 0, 0},         {x + s, y, 1, 0},     {x, y + s, 0, 1},
                                   {x + s, y, 1, 0},     {x + s, y + s, 1, 1}, {x, y + s, 0, 1}};
    for (int c = 0; c < 6; ++c)
        out[c] = corners[c];
}

} // namespace framebench
