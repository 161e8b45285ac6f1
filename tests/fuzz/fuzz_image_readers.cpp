// The image readers behind the texture loader on arbitrary bytes: PNG, JPEG,
// BMP and DDS, chosen by content as the loader chooses.
#include <cstddef>
#include <cstdint>

#include "platform/d3d8/ImageCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    d3d8::DecodedImage image;
    if (d3d8::DecodeImage(data, size, image)) {
        // A decoded image is exactly as large as it says.
        if (image.bgra.size() != std::size_t(image.width) * image.height * 4)
            __builtin_trap();
    }
    // Each reader also meets bytes meant for the others.
    d3d8::DecodeBmp(data, size, image);
    d3d8::DecodeDds(data, size, image);
    return 0;
}
