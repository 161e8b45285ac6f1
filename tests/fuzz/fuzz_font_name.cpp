// The TrueType family-name reader on arbitrary bytes: every offset and length
// of a damaged font stays inside the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/fonts/TrueTypeFamilyName.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string family;
    TrueTypeFamilyNameFromBytes(data, size, family);
    return 0;
}
