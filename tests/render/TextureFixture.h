#pragma once
// A data tree in a temporary folder for the texture caches: loose files,
// "Data/Textures/" and a "Textures.dat" archive of stored entries.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/TestPaths.h"

namespace rendertest {

// A PNG of one colour (A8R8G8B8 value), size x size.
std::string SolidPng(std::uint32_t argb, unsigned size = 4);
// A stored-entry archive of the given (name, bytes) entries.
std::string StoredArchive(const std::vector<std::pair<std::string, std::string>>& entries);

} // namespace rendertest
