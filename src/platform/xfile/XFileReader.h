#pragma once
// Reads an X file held in memory into an XFileDocument. The standard templates
// are known by name; template declarations in the file are read and ignored.
// A malformed, truncated or oversized file fails with a short reason and never
// reads past its bytes.
#include "platform/xfile/XFileData.h"

#include <cstddef>
#include <string>

namespace xfile {

// Largest decompressed size accepted from a compressed file.
constexpr std::size_t kMaxDecompressedSize = 64u * 1024u * 1024u;
// Deepest nesting of data objects accepted.
constexpr int kMaxNesting = 128;

bool ReadXFile(const void* data, std::size_t size, XFileDocument& out, std::string* error = nullptr);

} // namespace xfile
