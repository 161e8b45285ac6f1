#pragma once
// A two-dimensional grid of bits: one frame of a texture hit mask. Cell (x, y)
// is bit n = x + y * width, in byte n >> 3 at position n & 7. Storage is
// ((width * height) >> 3) + 1 bytes. Coordinates are not tested one by one:
// x past the width reaches the next row.
//
// File form (little-endian): int32 width, int32 height, int32 spare (read and
// ignored), then ((width * height) >> 3) + 1 bytes.
#include <cstdint>
#include <cstdio>
#include <memory>

namespace qvx {
class BinaryReader;
} // namespace qvx

class kxBitGrid {
public:
    // Grids read from files larger than this many cells are refused.
    static constexpr std::int64_t kMaxReadCells = std::int64_t(1) << 26;

    kxBitGrid() = default;
    kxBitGrid(std::int32_t width, std::int32_t height, bool fill);
    ~kxBitGrid() = default;
    kxBitGrid(const kxBitGrid& other);
    kxBitGrid& operator=(const kxBitGrid& other);
    kxBitGrid(kxBitGrid&&) noexcept = default;
    kxBitGrid& operator=(kxBitGrid&&) noexcept = default;

    // Frees the old storage and stores the size; with both sides above 0
    // allocates the bytes, all ones when fill is set.
    void Resize(std::int32_t width, std::int32_t height, bool fill);
    // Back to the empty state: no storage, 0 x 0, one byte counted.
    void Clear();
    void SetBit(std::int32_t x, std::int32_t y, bool value);
    bool TestBit(std::int32_t x, std::int32_t y) const;

    std::int32_t GetWidth() const { return width; }
    std::int32_t GetHeight() const { return height; }
    std::int32_t GetByteCount() const { return byteCount; }
    const std::uint8_t* GetBytes() const { return bytes.get(); }

    // Reads the file form. False for a null file, a short read, a width or
    // height of 0 or below, a grid above kMaxReadCells or bytes that do not
    // remain; the grid is then empty.
    bool Read(std::FILE* file);
    bool Read(qvx::BinaryReader& in);

private:
    std::unique_ptr<std::uint8_t[]> bytes;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t byteCount = 1;
};
