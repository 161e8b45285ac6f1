#include "foundation/CZIPFile.h"

#include <cstring>
#include <memory>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/BinaryIO.h"
#include "platform/runtime/WideText.h"

CZIPFile::~CZIPFile() { Close(); }

HRESULT CZIPFile::Open(const char* path)
{
    Close();
    if (!path || !*path)
        return E_FAIL;
    file = qvx::OpenFile(path, "rb");
    if (!file)
        return E_FAIL;
    struct stat st;
    if (::fstat(::fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
        Close();
        return E_FAIL;
    }
    fileSize = static_cast<std::int64_t>(st.st_size);
    // Walking a mapped archive touches no system call per entry; the stream
    // stays for the callers that read an entry themselves.
    if (fileSize > 0) {
        void* mapped = ::mmap(nullptr, static_cast<std::size_t>(fileSize), PROT_READ, MAP_PRIVATE, ::fileno(file), 0);
        map = mapped == MAP_FAILED ? nullptr : static_cast<const std::uint8_t*>(mapped);
    }
    entryPos = 0;
    entrySize = 0;
    return S_OK;
}

HRESULT CZIPFile::Close()
{
    if (!file)
        return E_FAIL;
    if (map)
        ::munmap(const_cast<std::uint8_t*>(map), static_cast<std::size_t>(fileSize));
    map = nullptr;
    std::fclose(file);
    file = nullptr;
    fileSize = 0;
    return S_OK;
}

bool CZIPFile::ReadAt(std::int64_t pos, void* out, std::size_t size) const
{
    if (pos < 0 || pos > fileSize || static_cast<std::int64_t>(size) > fileSize - pos)
        return false;
    if (map) {
        std::memcpy(out, map + pos, size);
        return true;
    }
    return ::pread(::fileno(file), out, size, static_cast<off_t>(pos)) == static_cast<ssize_t>(size);
}

bool CZIPFile::Walk(const std::function<bool(const char* name, const Entry& entry)>& visit)
{
    if (!file)
        return false;
    std::int64_t pos = 0;
    char name[kMaxNameLength + 1];
    while (pos < fileSize) {
        std::uint8_t header[30];
        if (!ReadAt(pos, header, sizeof header))
            return false;
        qvx::BinaryReader in(header, sizeof header);
        std::uint32_t signature = 0, size = 0;
        std::uint16_t flags = 0, method = 0, nameLength = 0, extraLength = 0;
        in.ReadU32(signature);
        in.Skip(2);
        in.ReadU16(flags);
        in.ReadU16(method);
        in.Skip(8);
        in.ReadU32(size);
        in.Skip(4);
        in.ReadU16(nameLength);
        in.ReadU16(extraLength);
        // The central directory (or anything else) ends the entries.
        if (signature != kLocalHeaderSignature)
            return false;
        const std::int64_t dataPos = pos + 30 + nameLength + extraLength;
        if (dataPos > fileSize || static_cast<std::int64_t>(size) > fileSize - dataPos)
            return false; // truncated entry
        if (nameLength <= kMaxNameLength) {
            if (!ReadAt(pos + 30, name, nameLength))
                return false;
            name[nameLength] = '\0';
            if (!visit(name, Entry{dataPos, size, method}))
                return true;
        }
        pos = dataPos + size;
    }
    return false;
}

HRESULT CZIPFile::FindEntry(const char* name)
{
    if (!file || !name)
        return E_FAIL;
    Entry found{0, 0, 0};
    bool matched = false;
    Walk([&](const char* entryName, const Entry& entry) {
        if (!qvx::EqualsNoCase(entryName, name))
            return true;
        found = entry;
        matched = true;
        return false;
    });
    // Compressed entries cannot be read by the game; they count as missing.
    if (!matched || found.method != 0)
        return E_FAIL;
    entryPos = found.dataPos;
    entrySize = found.size;
    if (::fseeko(file, static_cast<off_t>(entryPos), SEEK_SET) != 0)
        return E_FAIL;
    return S_OK;
}

HRESULT CZIPFile::ReadEntry(const char* name, std::uint8_t** data, std::int32_t* size)
{
    if (!data || !size)
        return E_FAIL;
    *data = nullptr;
    *size = 0;
    std::vector<std::uint8_t> bytes;
    if (ReadEntry(name, bytes) != S_OK || bytes.size() > static_cast<std::size_t>(INT32_MAX))
        return E_FAIL;
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.empty() ? 1 : bytes.size()]);
    if (!bytes.empty())
        std::memcpy(copy.get(), bytes.data(), bytes.size());
    *size = static_cast<std::int32_t>(bytes.size());
    *data = copy.release();
    return S_OK;
}

HRESULT CZIPFile::ReadEntry(const char* name, std::vector<std::uint8_t>& data)
{
    data.clear();
    if (!file || !name || !*name || FindEntry(name) != S_OK)
        return E_FAIL;
    data.resize(entrySize);
    if (entrySize != 0 && std::fread(data.data(), 1, entrySize, file) != entrySize) {
        data.clear();
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CZIPFile::ForEachEntry(const char* path, const std::function<void(const char* name)>& callback)
{
    if (!path || !callback)
        return E_FAIL;
    if (Open(path) != S_OK)
        return E_FAIL;
    Walk([&](const char* name, const Entry&) {
        callback(name);
        return true;
    });
    return S_OK;
}
