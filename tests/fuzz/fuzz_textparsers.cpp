// Feeds arbitrary text to the number, colour and vector readers and to the
// variant, in their narrow and wide forms.
#include "foundation/TextParsers.h"
#include "foundation/kxVariant.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Builds a byte string and a UTF-16 string from the same input and passes them to the parsers,
// which share the output arrays. No result is checked, so just a crash, a hang or a sanitizer
// report can fail the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* narrow = text.c_str();
    std::u16string wide;
    // Low byte first: the bytes 0x41 0x00 give 'A'. An odd last byte is dropped.
    for (std::size_t i = 0; i + 1 < size; i += 2)
        wide.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));

    float floats[8];
    std::int32_t ints[8];
    const float floatBounds[16] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17};
    const std::int32_t intBounds[16] = {-5, 0, 5, 10, 15, 20, 25, 30, 5, 10, 15, 20, 25, 30, 35, 40};
    ParseFloats(narrow, floats, 8);
    ParseFloats(narrow, floats, 8, floatBounds);
    ParseInts(narrow, ints, 8, intBounds);
    ParseFloatsW(wide.c_str(), floats, 8);
    ParseIntsW(wide.c_str(), ints, 8);
    for (const char* cursor = narrow; *cursor;) {
        const char* before = cursor;
        // The call moves cursor itself; leaving when it reads nothing or stays put ends a loop
        // that makes no progress.
        if (ParseFloats(&cursor, floats, 3) == 0 || cursor == before)
            break;
    }
    D3DVECTOR v;
    D3DCOLORVALUE c;
    std::int32_t n = 0;
    ParseVector3(narrow, &v);
    ParseVector3W(wide.c_str(), &v);
    ParseColourValue(narrow, &c);
    ParseIntW(wide.c_str(), &n);
    ParseColour(narrow);
    ParseColourW(wide.c_str());
    kxVariant a(narrow);
    kxVariant b(wide.c_str());
    // Both arms are 0, so differing values are accepted.
    return a.GetInt() == b.GetInt() ? 0 : 0;
}
