// Windows bitmaps: uncompressed 24- and 32-bit, and 8-bit (or smaller) with a
// palette; rows bottom-up unless the height is negative.
#include <cstring>

#include "platform/d3d8/ImageCodecs.h"
#include "platform/runtime/BinaryIO.h"

namespace d3d8 {

namespace {
constexpr std::uint32_t kFileHeader = 14;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
} // namespace

bool DecodeBmp(const std::uint8_t* data, std::size_t size, DecodedImage& out)
{
    // The shortest file accepted is 54 bytes, a 14-byte file header plus a 40-byte info header, so
    // the fixed fields read below are present.
    if (!data || size < kFileHeader + 40 || data[0] != 'B' || data[1] != 'M')
        return false;
    qvx::BinaryReader in(data, size);
    std::uint32_t pixelOffset = 0, headerSize = 0, compression = 0, coloursUsed = 0;
    std::int32_t width = 0, height = 0;
    std::uint16_t planes = 0, bits = 0;
    // Offset 10 holds the start of the pixels; the info header follows at 14. The skip passes over
    // the 12 bytes between compression and the palette count.
    if (!in.Seek(10) || !in.ReadU32(pixelOffset) || !in.ReadU32(headerSize) || !in.ReadI32(width) ||
        !in.ReadI32(height) || !in.ReadU16(planes) || !in.ReadU16(bits) || !in.ReadU32(compression) ||
        !in.Skip(12) || !in.ReadU32(coloursUsed))
        return false;
    // INT32_MIN is refused because its negation below would overflow.
    if (headerSize < 40 || planes != 1 || width <= 0 || height == 0 || height == INT32_MIN)
        return false;
    const bool topDown = height < 0;
    const std::uint32_t h = std::uint32_t(topDown ? -height : height);
    const std::uint32_t w = std::uint32_t(width);
    if (!SizeAllowed(w, h))
        return false;
    if (!(compression == kBiRgb || (compression == kBiBitfields && bits == 32)))
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return false;
    std::vector<std::uint8_t> palette;
    if (bits <= 8) {
        // A count of zero means the full palette for the depth, such as 16 entries at 4 bits.
        const std::uint32_t entries = coloursUsed ? coloursUsed : (1u << bits);
        if (entries > 256 || std::uint64_t(kFileHeader) + headerSize + std::uint64_t(entries) * 4 > size)
            return false;
        palette.assign(data + kFileHeader + headerSize, data + kFileHeader + headerSize + entries * 4);
    }
    // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, giving (120 + 31) / 32 * 4 =
    // 16 bytes, 15 of them pixels.
    const std::uint64_t rowBytes = ((std::uint64_t(w) * bits + 31) / 32) * 4;
    // Testing the offset first keeps the subtraction from wrapping. Once this passes, the row
    // reads below stay inside data.
    if (pixelOffset > size || rowBytes * h > size - pixelOffset)
        return false;
    out.width = w;
    out.height = h;
    out.hasAlpha = false;
    // Filling with 0xFF makes each pixel opaque, since the loop copies just the three colour
    // bytes.
    out.bgra.assign(std::size_t(w) * h * 4, 0xFF);
    for (std::uint32_t y = 0; y < h; ++y) {
        const std::uint8_t* row = data + pixelOffset + rowBytes * (topDown ? y : h - 1 - y);
        std::uint8_t* dst = out.bgra.data() + std::size_t(y) * w * 4;
        for (std::uint32_t x = 0; x < w; ++x, dst += 4) {
            if (bits == 32) {
                std::memcpy(dst, row + x * 4, 3); // the fourth byte of a bitmap is not alpha
            } else if (bits == 24) {
                std::memcpy(dst, row + x * 3, 3);
            } else {
                const std::uint32_t perByte = 8 / bits;
                const std::uint8_t byte = row[x / perByte];
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 reads byte 1 with
                // shift 4, and x = 3 reads the same byte with shift 0.
                const std::uint32_t shift = (perByte - 1 - x % perByte) * bits;
                const std::uint32_t index = (byte >> shift) & ((1u << bits) - 1);
                // The palette may be shorter than the depth allows: with 16 entries (64 bytes),
                // index 16 fails. By then out is partly written, so use it only on success.
                if (index * 4 + 3 >= palette.size())
                    return false;
                std::memcpy(dst, &palette[index * 4], 3);
            }
        }
    }
    return true;
}

bool EncodeBmp(const DecodedImage& image, std::vector<std::uint8_t>& out)
{
    // The buffer must hold exactly four bytes per pixel, as the sizes in the headers are computed
    // from width and height alone.
    if (!SizeAllowed(image.width, image.height) || image.bgra.size() != std::size_t(image.width) * image.height * 4)
        return false;
    const std::uint32_t pixels = image.width * image.height * 4;
    qvx::BinaryWriter writer(out);
    out.clear();
    writer.WriteU8('B');
    writer.WriteU8('M');
    writer.WriteU32(kFileHeader + 40 + pixels);
    writer.WriteU32(0);
    writer.WriteU32(kFileHeader + 40);
    writer.WriteU32(40);
    writer.WriteI32(std::int32_t(image.width));
    writer.WriteI32(-std::int32_t(image.height)); // top-down rows
    writer.WriteU16(1);
    writer.WriteU16(32);
    writer.WriteU32(kBiRgb);
    writer.WriteU32(pixels);
    writer.WriteU32(2835);
    writer.WriteU32(2835);
    writer.WriteU32(0);
    writer.WriteU32(0);
    // Rows of 32-bit pixels are already multiples of 4 bytes, so the image goes out in one piece
    // without padding.
    out.insert(out.end(), image.bgra.begin(), image.bgra.end());
    return writer.Ok();
}

} // namespace d3d8
