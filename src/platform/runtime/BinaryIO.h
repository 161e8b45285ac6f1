#pragma once
// Little-endian readers and writers of fixed-width fields for every binary
// file form of the game. A reader knows how many bytes remain and refuses to
// read past them; every count or size taken from a file should be checked
// with Fits() before anything is allocated. After the first failure a reader
// or writer stays failed (Ok() is false) and every later call fails too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qvx {

// The little-endian value at p, for parsers that walk a buffer themselves and
// have checked the bytes are there.
inline std::uint16_t LoadU16LE(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t LoadU32LE(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

class BinaryReader {
public:
    // Reads from memory that outlives the reader.
    BinaryReader(const void* data, std::size_t size);
    // Reads from an open file from its current position to its end. A null
    // file gives a reader that has already failed. The file position follows
    // the reads.
    explicit BinaryReader(std::FILE* file);

    bool Ok() const { return m_ok; }
    void Fail() { m_ok = false; }

    // Bytes left from the current position to the end.
    std::uint64_t Remaining() const;
    std::uint64_t Position() const;
    // True when count items of itemSize bytes fit in what remains (no
    // overflow); does not change the state.
    bool Fits(std::uint64_t count, std::uint64_t itemSize = 1) const;

    bool ReadU8(std::uint8_t& v);
    bool ReadU16(std::uint16_t& v);
    bool ReadI16(std::int16_t& v);
    bool ReadU32(std::uint32_t& v);
    bool ReadI32(std::int32_t& v);
    bool ReadU64(std::uint64_t& v);
    bool ReadF32(float& v);
    bool ReadBool32(bool& v); // a 32-bit integer, non-zero true
    bool ReadBytes(void* out, std::size_t size);
    // Appends size bytes to out after checking they remain.
    bool ReadBytes(std::vector<std::uint8_t>& out, std::size_t size);
    bool Skip(std::uint64_t size);
    // Moves to an absolute position within the data (from where the reader started).
    bool Seek(std::uint64_t position);

    // A 32-bit length then that many bytes, no terminator. Fails for a
    // negative length, one above maxLength, or one that does not remain.
    bool ReadString32(std::string& out, std::uint32_t maxLength = 1u << 20);

private:
    bool Raw(void* out, std::size_t size);

    const std::uint8_t* m_data = nullptr;
    std::FILE* m_file = nullptr;
    std::uint64_t m_size = 0;   // bytes from the start position to the end
    std::uint64_t m_pos = 0;    // relative to the start position
    std::int64_t m_fileBase = 0; // file offset of the start position
    bool m_ok = true;
};

class BinaryWriter {
public:
    // Appends to a byte buffer that outlives the writer.
    explicit BinaryWriter(std::vector<std::uint8_t>& buffer);
    // Writes to an open file; a null file gives a writer that has already failed.
    explicit BinaryWriter(std::FILE* file);

    bool Ok() const { return m_ok; }
    std::uint64_t Written() const { return m_written; }

    bool WriteU8(std::uint8_t v);
    bool WriteU16(std::uint16_t v);
    bool WriteI16(std::int16_t v);
    bool WriteU32(std::uint32_t v);
    bool WriteI32(std::int32_t v);
    bool WriteU64(std::uint64_t v);
    bool WriteF32(float v);
    bool WriteBool32(bool v);
    bool WriteBytes(const void* data, std::size_t size);
    // A 32-bit length then the bytes, no terminator.
    bool WriteString32(const std::string& text);

private:
    bool Raw(const void* data, std::size_t size);

    std::vector<std::uint8_t>* m_buffer = nullptr;
    std::FILE* m_file = nullptr;
    std::uint64_t m_written = 0;
    bool m_ok = true;
};

} // namespace qvx
