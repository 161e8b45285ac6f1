/*
 * Builds texture files in memory for the cache and mask tests. SolidPng fills a square image with
 * one colour and encodes it; StoredArchive wraps named byte strings as uncompressed zip entries.
 * Both return the file's bytes as a string, which the tests write to disk themselves.
 */
#include "TextureFixture.h"

#include "platform/d3d8/ImageCodecs.h"

namespace rendertest {

std::string SolidPng(std::uint32_t argb, unsigned size)
{
    d3d8::DecodedImage image;
    image.width = image.height = size;
    image.hasAlpha = true;
    // The low byte goes first, so 0xFF112233 is stored as 33 22 11 FF, which is the blue, green,
    // red, alpha order of the image.
    for (unsigned i = 0; i < size * size; ++i)
        for (int c = 0; c < 4; ++c)
            image.bgra.push_back(std::uint8_t(argb >> (8 * c)));
    std::vector<std::uint8_t> png;
    d3d8::EncodePng(image, png);
    return std::string(png.begin(), png.end());
}

namespace {
// Writes the lowest bytes first, as zip fields need, whatever the machine's own byte order.
void Put(std::string& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}
} // namespace

std::string StoredArchive(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string out;
    for (const auto& [name, data] : entries) {
        Put(out, 0x04034B50u, 4);
        Put(out, 10, 2);  // version
        Put(out, 0, 2);   // flags
        Put(out, 0, 2);   // stored
        Put(out, 0, 4);   // time, date
        Put(out, 0, 4);   // crc (not checked)
        // The size is written twice, as packed and as unpacked size, which are equal for stored
        // data.
        Put(out, std::uint32_t(data.size()), 4);
        Put(out, std::uint32_t(data.size()), 4);
        Put(out, std::uint32_t(name.size()), 2);
        Put(out, 0, 2);
        out += name;
        out += data;
    }
    Put(out, 0x02014B50u, 4); // where the central directory would start
    return out;
}

} // namespace rendertest
