/*
 * Turns fixed-width little-endian fields into values and back, over either a memory buffer or a
 * stdio file. The typed calls of each class end in its private Raw, which moves the bytes,
 * advances the count and makes a failure stick. Integers are built from single bytes, so the
 * host's byte order does not matter, and the signed, float and bool forms reuse the unsigned ones.
 * Because failure sticks, a caller can run a series of calls and test Ok() once, as long as it
 * does not use the values before that.
 */
#include "platform/runtime/BinaryIO.h"

#include <cstring>

#include <sys/stat.h>

namespace qvx {

// Null data with size 0 is a valid empty reader; null data with any other size starts out failed,
// with nothing remaining.
BinaryReader::BinaryReader(const void* data, std::size_t size)
    : m_data(static_cast<const std::uint8_t*>(data)), m_size(data ? size : 0), m_ok(data != nullptr || size == 0)
{
}

BinaryReader::BinaryReader(std::FILE* file) : m_file(file)
{
    if (!file) {
        m_ok = false;
        return;
    }
    const off_t here = ::ftello(file);
    struct stat st;
    if (here < 0 || ::fstat(::fileno(file), &st) != 0) {
        m_ok = false;
        return;
    }
    // Positions are relative to this offset: for a file handed over at offset 100, Seek(8) goes to
    // file offset 108.
    m_fileBase = here;
    // A pipe or other stream without a size reads until it runs dry.
    m_size = S_ISREG(st.st_mode) ? (st.st_size > here ? static_cast<std::uint64_t>(st.st_size - here) : 0) : UINT64_MAX;
}

std::uint64_t BinaryReader::Remaining() const { return m_pos < m_size ? m_size - m_pos : 0; }
std::uint64_t BinaryReader::Position() const { return m_pos; }

bool BinaryReader::Fits(std::uint64_t count, std::uint64_t itemSize) const
{
    if (!m_ok)
        return false;
    // Dividing first keeps the product below from wrapping: 2^61 items of 8 bytes would multiply
    // to 0 and seem to fit.
    if (itemSize != 0 && count > UINT64_MAX / itemSize)
        return false;
    return count * itemSize <= Remaining();
}

bool BinaryReader::Raw(void* out, std::size_t size)
{
    if (!m_ok || size > Remaining()) {
        m_ok = false;
        return false;
    }
    // Must come before the copy, since ReadString32 passes a null pointer for an empty string.
    if (size == 0)
        return true;
    if (m_data) {
        std::memcpy(out, m_data + m_pos, size);
    } else if (m_file) {
        if (std::fread(out, 1, size, m_file) != size) {
            m_ok = false;
            return false;
        }
    } else {
        m_ok = false;
        return false;
    }
    // Advances only after a full read, so a failed one leaves m_pos where it was.
    m_pos += size;
    return true;
}

bool BinaryReader::ReadU8(std::uint8_t& v) { return Raw(&v, 1); }

bool BinaryReader::ReadU16(std::uint16_t& v)
{
    std::uint8_t b[2];
    if (!Raw(b, 2))
        return false;
    v = LoadU16LE(b);
    return true;
}

bool BinaryReader::ReadI16(std::int16_t& v)
{
    std::uint16_t u;
    if (!ReadU16(u))
        return false;
    v = static_cast<std::int16_t>(u);
    return true;
}

bool BinaryReader::ReadU32(std::uint32_t& v)
{
    std::uint8_t b[4];
    if (!Raw(b, 4))
        return false;
    v = LoadU32LE(b);
    return true;
}

bool BinaryReader::ReadI32(std::int32_t& v)
{
    std::uint32_t u;
    if (!ReadU32(u))
        return false;
    v = static_cast<std::int32_t>(u);
    return true;
}

bool BinaryReader::ReadU64(std::uint64_t& v)
{
    std::uint32_t lo, hi;
    // Low half first. If only the high half is missing, v is untouched but four bytes have been
    // consumed.
    if (!ReadU32(lo) || !ReadU32(hi))
        return false;
    v = std::uint64_t(lo) | (std::uint64_t(hi) << 32);
    return true;
}

bool BinaryReader::ReadF32(float& v)
{
    std::uint32_t u;
    if (!ReadU32(u))
        return false;
    std::memcpy(&v, &u, 4);
    return true;
}

bool BinaryReader::ReadBool32(bool& v)
{
    std::uint32_t u;
    if (!ReadU32(u))
        return false;
    v = u != 0;
    return true;
}

bool BinaryReader::ReadBytes(void* out, std::size_t size) { return Raw(out, size); }

bool BinaryReader::ReadBytes(std::vector<std::uint8_t>& out, std::size_t size)
{
    // Checked before the resize, so a corrupt size cannot cause a huge allocation.
    if (!Fits(size)) {
        m_ok = false;
        return false;
    }
    const std::size_t old = out.size();
    out.resize(old + size);
    if (!Raw(out.data() + old, size)) {
        // Drops the new tail after a short read; what out held before the call is kept.
        out.resize(old);
        return false;
    }
    return true;
}

bool BinaryReader::Skip(std::uint64_t size)
{
    // Comparing with Remaining() first means m_pos + size cannot overflow.
    if (!m_ok || size > Remaining()) {
        m_ok = false;
        return false;
    }
    return Seek(m_pos + size);
}

bool BinaryReader::Seek(std::uint64_t position)
{
    // A position equal to m_size is allowed and leaves nothing to read.
    if (!m_ok || position > m_size) {
        m_ok = false;
        return false;
    }
    if (m_file && ::fseeko(m_file, static_cast<off_t>(m_fileBase + static_cast<std::int64_t>(position)), SEEK_SET) != 0) {
        m_ok = false;
        return false;
    }
    m_pos = position;
    return true;
}

bool BinaryReader::ReadString32(std::string& out, std::uint32_t maxLength)
{
    std::int32_t length;
    if (!ReadI32(length))
        return false;
    // The sign is tested before the cast, which would turn -1 into 4294967295. A refused length
    // leaves out unchanged.
    if (length < 0 || static_cast<std::uint32_t>(length) > maxLength || !Fits(static_cast<std::uint64_t>(length))) {
        m_ok = false;
        return false;
    }
    out.assign(static_cast<std::size_t>(length), '\0');
    return Raw(out.empty() ? nullptr : &out[0], out.size());
}

BinaryWriter::BinaryWriter(std::vector<std::uint8_t>& buffer) : m_buffer(&buffer) {}

BinaryWriter::BinaryWriter(std::FILE* file) : m_file(file), m_ok(file != nullptr) {}

bool BinaryWriter::Raw(const void* data, std::size_t size)
{
    if (!m_ok)
        return false;
    if (size == 0)
        return true;
    if (m_buffer) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        m_buffer->insert(m_buffer->end(), bytes, bytes + size);
    } else if (std::fwrite(data, 1, size, m_file) != size) {
        m_ok = false;
        return false;
    }
    // Counts complete writes only; a short fwrite may have put some bytes in the file that are not
    // counted here.
    m_written += size;
    return true;
}

bool BinaryWriter::WriteU8(std::uint8_t v) { return Raw(&v, 1); }

bool BinaryWriter::WriteU16(std::uint16_t v)
{
    // Low byte first: 0x1234 is stored as 34 12.
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    return Raw(b, 2);
}

bool BinaryWriter::WriteI16(std::int16_t v) { return WriteU16(static_cast<std::uint16_t>(v)); }

bool BinaryWriter::WriteU32(std::uint32_t v)
{
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                               static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    return Raw(b, 4);
}

bool BinaryWriter::WriteI32(std::int32_t v) { return WriteU32(static_cast<std::uint32_t>(v)); }

bool BinaryWriter::WriteU64(std::uint64_t v)
{
    return WriteU32(static_cast<std::uint32_t>(v)) && WriteU32(static_cast<std::uint32_t>(v >> 32));
}

bool BinaryWriter::WriteF32(float v)
{
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    return WriteU32(u);
}

bool BinaryWriter::WriteBool32(bool v) { return WriteU32(v ? 1u : 0u); }

bool BinaryWriter::WriteBytes(const void* data, std::size_t size) { return Raw(data, size); }

bool BinaryWriter::WriteString32(const std::string& text)
{
    // The length field is signed and ReadString32 refuses negative lengths, so a larger size fails
    // before anything is written. Text above 1 << 20 bytes needs a higher maxLength to be read
    // back.
    if (text.size() > 0x7FFFFFFFu) {
        m_ok = false;
        return false;
    }
    return WriteI32(static_cast<std::int32_t>(text.size())) && Raw(text.data(), text.size());
}

} // namespace qvx
