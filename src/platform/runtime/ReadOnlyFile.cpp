/*
 * Opens a regular file, measures it once and tries to map it, so that a read is a bounds check and
 * a memory copy, or a pread where no mapping exists. The size taken in Open limits each ReadAt
 * until Close. Neither kind of read moves the stream, whose position SeekStream sets separately.
 */
#include "platform/runtime/ReadOnlyFile.h"

#include <cstring>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/FileSystem.h"

namespace qvx {

bool ReadOnlyFile::Open(std::string_view path)
{
    Close();
    m_file = OpenFile(path, "rb");
    if (!m_file)
        return false;
    struct stat st;
    if (::fstat(::fileno(m_file), &st) != 0 || !S_ISREG(st.st_mode)) {
        Close();
        return false;
    }
    m_size = static_cast<std::int64_t>(st.st_size);
    // mmap refuses a length of zero, so an empty file stays unmapped. A failed mapping is not an
    // error either.
    if (m_size > 0) {
        void* mapped = ::mmap(nullptr, static_cast<std::size_t>(m_size), PROT_READ, MAP_PRIVATE, ::fileno(m_file), 0);
        m_map = mapped == MAP_FAILED ? nullptr : static_cast<const std::uint8_t*>(mapped);
    }
    return true;
}

void ReadOnlyFile::Close()
{
    // Must precede the reset of m_size, which is the length to unmap.
    if (m_map)
        ::munmap(const_cast<std::uint8_t*>(m_map), static_cast<std::size_t>(m_size));
    m_map = nullptr;
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_size = 0;
}

bool ReadOnlyFile::ReadAt(std::int64_t pos, void* out, std::size_t size) const
{
    // Subtracting avoids the overflow that pos + size could cause: in a 10-byte file, pos 8 leaves
    // room for 2 bytes.
    if (!m_file || pos < 0 || pos > m_size || static_cast<std::int64_t>(size) > m_size - pos)
        return false;
    if (size == 0)
        return true;
    if (m_map) {
        std::memcpy(out, m_map + pos, size);
        return true;
    }
    return ::pread(::fileno(m_file), out, size, static_cast<off_t>(pos)) == static_cast<ssize_t>(size);
}

bool ReadOnlyFile::SeekStream(std::int64_t pos) const
{
    return m_file && ::fseeko(m_file, static_cast<off_t>(pos), SEEK_SET) == 0;
}

} // namespace qvx
