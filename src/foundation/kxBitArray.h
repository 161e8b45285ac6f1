#pragma once
// A growable array of flag bits with a little-endian file form:
//   int32 count, then (count >> 3) + 1 bytes when count is not 0.
// Bit i lives in byte i >> 3 at position i & 7. Storage holds (count >> 3) + 1
// bytes, so the spare bits of the last byte are usable too.
#include <cstdint>
#include <cstdio>
#include <memory>

namespace qvx {
class BinaryReader;
class BinaryWriter;
} // namespace qvx

class kxBitArray {
public:
    // Counts read from files above this are refused (16 Mi bits).
    static constexpr std::int32_t kMaxReadCount = 1 << 24;

    kxBitArray() = default;
    ~kxBitArray() = default;
    kxBitArray(const kxBitArray& other);
    kxBitArray& operator=(const kxBitArray& other);
    kxBitArray(kxBitArray&& other) noexcept;
    kxBitArray& operator=(kxBitArray&& other) noexcept;

    // Frees the old bits; with count above 0 allocates fresh storage, all ones
    // when fill is set. A negative count is taken as 0.
    void Resize(std::int32_t count, bool fill);
    void SetBit(std::int32_t i, bool value);
    bool TestBit(std::int32_t i) const;

    std::int32_t GetCount() const { return count; }
    // Bytes of storage: 0 without storage, else (count >> 3) + 1.
    std::int32_t GetByteCount() const { return bytes ? (count >> 3) + 1 : 0; }
    const std::uint8_t* GetBytes() const { return bytes.get(); }

    // The file form. Write: false for a null file or a short write. Read:
    // false for a null file, a short read, a negative count, one above
    // kMaxReadCount or one whose bytes do not remain; a stored count of 0
    // leaves the array as it was and returns true.
    bool Write(std::FILE* file) const;
    bool Read(std::FILE* file);
    bool Write(qvx::BinaryWriter& out) const;
    bool Read(qvx::BinaryReader& in);

private:
    std::unique_ptr<std::uint8_t[]> bytes;
    std::int32_t count = 0;
};
