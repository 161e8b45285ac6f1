#pragma once
// A regular file opened for reading at any offset: mapped into memory when the
// system allows it (reads then make no system call), read in place otherwise.
// The stream stays open beside it for callers that read on from an offset
// themselves. Opened through the file layer's path resolution.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace qvx {

class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile() { Close(); }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // False for a missing file or anything but a regular file; an open file
    // is closed first.
    bool Open(std::string_view path);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

    std::int64_t Size() const { return m_size; }
    // The size bytes at pos; false (out untouched past what was read) when
    // they are not all inside the file.
    bool ReadAt(std::int64_t pos, void* out, std::size_t size) const;
    // Puts the stream at pos; false when the file is not open or refuses.
    bool SeekStream(std::int64_t pos) const;
    std::FILE* Stream() const { return m_file; }

private:
    std::FILE* m_file = nullptr;
    std::int64_t m_size = 0;
    const std::uint8_t* m_map = nullptr;
};

} // namespace qvx
