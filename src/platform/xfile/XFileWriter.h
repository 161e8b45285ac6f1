#pragma once
// Writes an XFileDocument in any of the four forms. The model tools and the
// tests use it to turn hand-written text models into binary and compressed
// ones. In the binary form the members of the standard templates are written as
// integer or float lists by their declared types.
#include "platform/xfile/XFileData.h"

#include <cstdint>
#include <vector>

namespace xfile {

bool WriteXFile(const XFileDocument& doc, XFileFormat format, std::vector<std::uint8_t>& out);

} // namespace xfile
