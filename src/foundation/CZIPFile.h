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
#include "platform/runtime/FileSystem.h"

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
    bool IsOpen() const { return file != nullptr; }

    // Walks the entries for name; on a match sets entryPos and entrySize and
    // leaves the stream at the entry's data. E_FAIL without an archive, for a
    // null name, when nothing matches, or when the entry is compressed.
    HRESULT FindEntry(const char* name);
    // Reads the entry whole into a new array the caller frees with delete[].
    HRESULT ReadEntry(const char* name, std::uint8_t** data, std::int32_t* size);
    HRESULT ReadEntry(const char* name, std::vector<std::uint8_t>& data);
    // Opens the archive at path into this object (open until Close) and calls
    // callback with each entry's name in file order.
    HRESULT ForEachEntry(const char* path, const std::function<void(const char* name)>& callback);

    std::FILE* GetFile() const { return file; }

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

    // Reads size bytes at pos from the mapped archive (or the file when it
    // could not be mapped); false when they are not all there.
    bool ReadAt(std::int64_t pos, void* out, std::size_t size) const;

    std::FILE* file = nullptr;
    std::int64_t fileSize = 0;
    const std::uint8_t* map = nullptr; // the whole archive, read-only, while open
};
