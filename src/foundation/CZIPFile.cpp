/*
 * Reads archives by stepping from one local header to the next; nothing is indexed, so each lookup
 * starts again at offset 0. Open must come first, and FindEntry then records where the entry's
 * data lies, which ReadEntry uses to copy it out. Both lookups and listings run through Walk,
 * which hands each entry to a callback.
 */
#include "foundation/CZIPFile.h"

#include "platform/runtime/BinaryIO.h"
#include "platform/runtime/WideText.h"

CZIPFile::~CZIPFile() { Close(); }

HRESULT CZIPFile::Open(const char* path)
{
    // Closing first means that a failed Open leaves no archive open, not the previous one.
    Close();
    if (!path || !*path || !m_archive.Open(path))
        return E_FAIL;
    entryPos = 0;
    entrySize = 0;
    return S_OK;
}

HRESULT CZIPFile::Close()
{
    if (!m_archive.IsOpen())
        return E_FAIL;
    m_archive.Close();
    return S_OK;
}

bool CZIPFile::Walk(const std::function<bool(const char* name, const Entry& entry)>& visit)
{
    if (!m_archive.IsOpen())
        return false;
    const std::int64_t fileSize = m_archive.Size();
    std::int64_t pos = 0;
    char name[kMaxNameLength + 1];
    while (pos < fileSize) {
        std::uint8_t header[30];
        if (!m_archive.ReadAt(pos, header, sizeof header))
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
        // With pos 0, a 9-byte name and no extra field, the data starts at 39; a size of 100 puts
        // the next header at 139.
        const std::int64_t dataPos = pos + 30 + nameLength + extraLength;
        // The first test keeps fileSize - dataPos from going negative before the size is compared
        // with it.
        if (dataPos > fileSize || static_cast<std::int64_t>(size) > fileSize - dataPos)
            return false; // truncated entry
        // An overlong name would not fit the buffer; its entry is passed over but the walk goes on
        // behind it.
        if (nameLength <= kMaxNameLength) {
            if (!m_archive.ReadAt(pos + 30, name, nameLength))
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
    if (!m_archive.IsOpen() || !name)
        return E_FAIL;
    Entry found{0, 0, 0};
    bool matched = false;
    Walk([&](const char* entryName, const Entry& entry) {
        // Returning true asks Walk for the next entry. The first match ends the walk, so a later
        // duplicate name is never reached, even when the first one is compressed.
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
    return m_archive.SeekStream(entryPos) ? S_OK : E_FAIL;
}

HRESULT CZIPFile::ReadEntry(const char* name, std::vector<std::uint8_t>& data)
{
    data.clear();
    if (!name || !*name || FindEntry(name) != S_OK)
        return E_FAIL;
    data.resize(entrySize);
    if (!m_archive.ReadAt(entryPos, data.data(), data.size())) {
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
    // Walk returns false at the central directory and at a truncated entry alike, so a listing cut
    // short also gives S_OK.
    return S_OK;
}
