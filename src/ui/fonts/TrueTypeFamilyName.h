#pragma once
// The family name a TrueType file declares in its "name" table.
//
// The first family record (name id 1) that holds 8-bit text is the name, as
// the Windows font folder's reader took it; a font with only UTF-16 records
// (platform 0 or 3) gives its first such record, converted to UTF-8. Every
// offset and length is checked against the file, so a damaged or hostile font
// is only refused.
#include <cstddef>
#include <cstdint>
#include <string>

// False when the file is missing or no TrueType file with a family name.
bool TrueTypeFamilyName(const std::string& path, std::string& out);
// The same over bytes in memory.
bool TrueTypeFamilyNameFromBytes(const std::uint8_t* data, std::size_t size, std::string& out);
