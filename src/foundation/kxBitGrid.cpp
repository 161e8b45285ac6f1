/*
 * Holds a width by height field of bits in one row-by-row block, filled by SetBit or loaded from a
 * reader. Resize starts from Clear and makes every allocation; copying and loading both use it.
 * Accessors test for storage first, because a grid can have a size and still own no bytes.
 */
#include "foundation/kxBitGrid.h"

#include <cstring>

#include "platform/runtime/BinaryIO.h"

kxBitGrid::kxBitGrid(std::int32_t w, std::int32_t h, bool fill) { Resize(w, h, fill); }

kxBitGrid::kxBitGrid(const kxBitGrid& other) { *this = other; }

kxBitGrid& kxBitGrid::operator=(const kxBitGrid& other)
{
    if (this == &other)
        return *this;
    // A source that has sides but no storage is copied as just that: Resize meets the same limits
    // and the memcpy is skipped.
    Resize(other.width, other.height, false);
    if (bytes && other.bytes)
        std::memcpy(bytes.get(), other.bytes.get(), static_cast<std::size_t>(byteCount));
    return *this;
}

void kxBitGrid::Clear()
{
    bytes.reset();
    width = 0;
    height = 0;
    // This is the size formula at zero cells, (0 >> 3) + 1, so a byte count of 1 does not prove
    // that storage exists.
    byteCount = 1;
}

void kxBitGrid::Resize(std::int32_t w, std::int32_t h, bool fill)
{
    Clear();
    width = w;
    height = h;
    if (w <= 0 || h <= 0)
        return;
    // The product needs 64 bits: 65536 x 65536 is 2^32 cells, which would wrap in int32.
    const std::int64_t cells = std::int64_t(w) * std::int64_t(h);
    // A grid too large for the int32 byte count gets no storage.
    if ((cells >> 3) + 1 > INT32_MAX)
        return;
    byteCount = static_cast<std::int32_t>((cells >> 3) + 1);
    bytes.reset(new std::uint8_t[static_cast<std::size_t>(byteCount)]);
    std::memset(bytes.get(), fill ? 0xFF : 0x00, static_cast<std::size_t>(byteCount));
}

void kxBitGrid::SetBit(std::int32_t x, std::int32_t y, bool value)
{
    if (!bytes)
        return;
    // With width 10, cell (3, 2) is bit 23: byte 2, position 7. Cell (13, 1) gives the same bit.
    const std::int64_t n = std::int64_t(x) + std::int64_t(y) * width;
    const std::int64_t b = n >> 3;
    if (n < 0 || b >= byteCount)
        return;
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << (n & 7));
    if (value)
        bytes[static_cast<std::size_t>(b)] |= bit;
    else
        bytes[static_cast<std::size_t>(b)] &= static_cast<std::uint8_t>(~bit);
}

bool kxBitGrid::TestBit(std::int32_t x, std::int32_t y) const
{
    if (!bytes)
        return false;
    const std::int64_t n = std::int64_t(x) + std::int64_t(y) * width;
    const std::int64_t b = n >> 3;
    if (n < 0 || b >= byteCount)
        return false;
    return (bytes[static_cast<std::size_t>(b)] >> (n & 7)) & 1u;
}

bool kxBitGrid::Read(qvx::BinaryReader& in)
{
    std::int32_t w = 0, h = 0, spare = 0;
    if (!in.ReadI32(w) || !in.ReadI32(h) || !in.ReadI32(spare)) {
        Clear();
        return false;
    }
    const std::int64_t cells = std::int64_t(w) * std::int64_t(h);
    // The sides are tested before the product is used, and the size before anything is allocated.
    if (w <= 0 || h <= 0 || cells > kMaxReadCells || !in.Fits(static_cast<std::uint64_t>((cells >> 3) + 1))) {
        Clear();
        in.Fail();
        return false;
    }
    // The cell limit keeps the byte count at 8388609 or less, so Resize allocates here and bytes
    // is not null for the read.
    Resize(w, h, false);
    if (!in.ReadBytes(bytes.get(), static_cast<std::size_t>(byteCount))) {
        Clear();
        return false;
    }
    return true;
}

bool kxBitGrid::Read(std::FILE* file)
{
    if (!file)
        return false;
    qvx::BinaryReader in(file);
    return Read(in);
}
