#pragma once
// The format-specific halves of the reader. Each parses the body that follows
// the 16-byte file header and appends the top-level objects to the document.
#include "platform/xfile/XFileData.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace xfile {

bool ParseTextBody(const char* text, std::size_t size, XFileDocument& doc, std::string& error);
bool ParseBinaryBody(const std::uint8_t* data, std::size_t size, int floatBits, XFileDocument& doc, std::string& error);

// The compressed forms: a 32-bit total size (header included) followed by
// blocks of {16-bit raw size, 16-bit packed size, "CK", deflate data}; each
// block continues the previous one's dictionary.
bool InflateBlocks(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out, std::string& error);
bool DeflateBlocks(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);

} // namespace xfile
