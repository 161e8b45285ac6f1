/*
 * Packs flags eight to a byte in one owned heap block and saves or loads them with their count.
 * Resize makes every allocation; copying and loading go through it, so the block size and the
 * count stay in step, while moving hands over the block itself. The FILE overloads wrap the handle
 * and forward to the reader and writer versions.
 */
#include "foundation/kxBitArray.h"

#include <cstring>

#include "platform/runtime/BinaryIO.h"

kxBitArray::kxBitArray(const kxBitArray& other) { *this = other; }

kxBitArray& kxBitArray::operator=(const kxBitArray& other)
{
    if (this == &other)
        return *this;
    // Both sides now have the same count, so one byte count fits source and target.
    Resize(other.count, false);
    if (bytes && other.bytes)
        std::memcpy(bytes.get(), other.bytes.get(), static_cast<std::size_t>(GetByteCount()));
    return *this;
}

kxBitArray::kxBitArray(kxBitArray&& other) noexcept : bytes(std::move(other.bytes)), count(other.count)
{
    // The moved pointer is already null; a count left behind would make Write emit zero bytes for
    // bits that are gone.
    other.count = 0;
}

kxBitArray& kxBitArray::operator=(kxBitArray&& other) noexcept
{
    if (this != &other) {
        bytes = std::move(other.bytes);
        count = other.count;
        other.count = 0;
    }
    return *this;
}

void kxBitArray::Resize(std::int32_t newCount, bool fill)
{
    bytes.reset();
    count = newCount > 0 ? newCount : 0;
    if (count > 0) {
        // A count of 7 gives 1 byte, 8 gives 2.
        const std::size_t size = static_cast<std::size_t>(count >> 3) + 1;
        bytes.reset(new std::uint8_t[size]);
        std::memset(bytes.get(), fill ? 0xFF : 0x00, size);
    }
}

void kxBitArray::SetBit(std::int32_t i, bool value)
{
    // The limit is the storage, not the count: with count 10 there are 2 bytes, so indices up to
    // 15 are accepted.
    if (!bytes || i < 0 || (i >> 3) >= (count >> 3) + 1)
        return;
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << (i & 7));
    if (value)
        bytes[static_cast<std::size_t>(i >> 3)] |= bit;
    else
        bytes[static_cast<std::size_t>(i >> 3)] &= static_cast<std::uint8_t>(~bit);
}

bool kxBitArray::TestBit(std::int32_t i) const
{
    if (!bytes || i < 0 || (i >> 3) >= (count >> 3) + 1)
        return false;
    return (bytes[static_cast<std::size_t>(i >> 3)] >> (i & 7)) & 1u;
}

bool kxBitArray::Write(qvx::BinaryWriter& out) const
{
    if (!out.WriteI32(count))
        return false;
    if (count == 0)
        return true;
    if (bytes)
        return out.WriteBytes(bytes.get(), static_cast<std::size_t>(GetByteCount()));
    // No storage with a count is not reachable through Resize; write zeros so
    // the form stays readable.
    for (std::int32_t k = 0; k < (count >> 3) + 1; ++k)
        if (!out.WriteU8(0))
            return false;
    return true;
}

bool kxBitArray::Read(qvx::BinaryReader& in)
{
    std::int32_t stored = 0;
    if (!in.ReadI32(stored))
        return false;
    if (stored == 0)
        return true;
    const std::uint64_t size = static_cast<std::uint64_t>(stored >> 3) + 1;
    // Tested before Resize, so a bad count costs neither the old bits nor a large allocation.
    if (stored < 0 || stored > kMaxReadCount || !in.Fits(size)) {
        in.Fail();
        return false;
    }
    Resize(stored, false);
    return in.ReadBytes(bytes.get(), static_cast<std::size_t>(size));
}

bool kxBitArray::Write(std::FILE* file) const
{
    if (!file)
        return false;
    qvx::BinaryWriter out(file);
    return Write(out);
}

bool kxBitArray::Read(std::FILE* file)
{
    if (!file)
        return false;
    qvx::BinaryReader in(file);
    return Read(in);
}
