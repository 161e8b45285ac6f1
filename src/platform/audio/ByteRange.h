#pragma once
// Reading the bytes a load names: a memory block, or a range of a file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qvx::audio {

// The bytes [offset, offset + length) of the file at path; length 0 means up
// to the end of the file. Empty when the file cannot be opened or the range
// reaches past the file's end (a pack entry pointing outside its pack).
std::optional<std::vector<std::uint8_t>> ReadFileRange(const std::string& path, std::uint64_t offset,
                                                       std::uint64_t length);

// mem true: a copy of length bytes at file (offset added). Otherwise file is
// a path read as ReadFileRange does.
std::optional<std::vector<std::uint8_t>> ReadLoadBytes(bool mem, const void* file, std::uint64_t offset,
                                                       std::uint64_t length);

} // namespace qvx::audio
