#pragma once
// A read-back frame saved as a PNG picture in the build folder, for the tests
// of the started game (ctest gives them QVX_SCREENSHOT_DIR); without the
// folder nothing is written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/d3d8/D3D8Testing.h"
#include "platform/d3d8/ImageCodecs.h"

namespace qvxtest {

inline void SavePicture(const d3d8test::Image& image, const char* name)
{
    const char* folder = std::getenv("QVX_SCREENSHOT_DIR");
    if (!folder)
        return;
    d3d8::DecodedImage picture;
    picture.width = image.width;
    picture.height = image.height;
    picture.bgra.resize(image.rgba.size());
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        picture.bgra[i] = image.rgba[i + 2];
        picture.bgra[i + 1] = image.rgba[i + 1];
        picture.bgra[i + 2] = image.rgba[i];
        picture.bgra[i + 3] = 255;
    }
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(d3d8::EncodePng(picture, png));
    std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

} // namespace qvxtest
