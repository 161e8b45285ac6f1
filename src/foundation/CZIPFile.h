#pragma once
// Reader of the game's stored-entry archives (textures, models, sounds,
// musics): the ZIP local-header layout with uncompressed entries, walked from
// offset 0. Names are compared without regard to case.
//
// Each entry: a 30-byte header (signature 0x04034B50; the data size at 18;
// name length at 26; extra-field length at 28), the name, the extra field,
// then the data. The walk ends at the first header without the local-header
// signature (the central directory), at a short read, or at an entry whose
// size runs past the end of the file.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/runtime/ReadOnlyFile.h"

class CZIPFile {
public:
    static constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50u;
    // Longest entry name; longer names are skipped by the walk.
    static constexpr std::uint16_t kMaxNameLength = 255;

    CZIPFile() = default;
    virtual ~CZIPFile();
    CZIPFile(const CZIPFile&) = delete;
    CZIPFile& operator=(const CZIPFile&) = delete;

    HRESULT Open(const char* path);
    // E_FAIL when none is open.
    HRESULT Close();
    bool IsOpen() const { return m_archive.IsOpen(); }

    // Walks the entries for name; on a match sets entryPos and entrySize and
    // leaves the stream at the entry's data. E_FAIL without an archive, for a
    // null name, when nothing matches, or when the entry is compressed.
    HRESULT FindEntry(const char* name);
    // Reads the entry whole into data (emptied on failure).
    HRESULT ReadEntry(const char* name, std::vector<std::uint8_t>& data);
    // Opens the archive at path into this object (open until Close) and calls
    // callback with each entry's name in file order.
    HRESULT ForEachEntry(const char* path, const std::function<void(const char* name)>& callback);

    // The archive's stream, for callers that read an entry themselves.
    std::FILE* GetFile() const { return m_archive.Stream(); }

    // Where the found entry's data starts and how long it is; callers that
    // stream an entry themselves read these after FindEntry.
    std::int64_t entryPos = 0;
    std::uint32_t entrySize = 0;

private:
    struct Entry {
        std::int64_t dataPos;
        std::uint32_t size;
        std::uint16_t method;
    };
    // Visits each entry until visit returns false; returns whether it stopped early.
    bool Walk(const std::function<bool(const char* name, const Entry& entry)>& visit);

    // Mapped when the system allows: walking the entries then makes no
    // system call per entry.
    qvx::ReadOnlyFile m_archive;
};
