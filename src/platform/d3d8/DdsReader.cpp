// DirectDraw surfaces: level 0 of uncompressed 32- and 24-bit RGB(A) images,
// and DXT1, DXT3 and DXT5 decoded in software. Further levels are not read;
// the texture loader builds its own chain.
#include <cstring>

#include "platform/d3d8/ImageCodecs.h"
#include "platform/runtime/BinaryIO.h"

namespace d3d8 {

namespace {

// The header states its own size and that of its pixel format, and DecodeDds refuses other values.
// With the four magic bytes in front, pixel data starts at byte 128.
constexpr std::uint32_t kHeaderSize = 124;
constexpr std::uint32_t kPixelFormatSize = 32;
constexpr std::uint32_t kFourCC = 0x4;
constexpr std::uint32_t kRgb = 0x40;
constexpr std::uint32_t kAlphaPixels = 0x1;

// The first character goes into the lowest byte, as in a little-endian read of the file: "DXT1"
// becomes 0x31545844.
constexpr std::uint32_t FourCC(char a, char b, char c, char d)
{
    return std::uint32_t(std::uint8_t(a)) | (std::uint32_t(std::uint8_t(b)) << 8) |
           (std::uint32_t(std::uint8_t(c)) << 16) | (std::uint32_t(std::uint8_t(d)) << 24);
}

void Expand565(std::uint16_t c, std::uint8_t out[4])
{
    const std::uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    // The top bits are repeated in the empty low ones so that the full range is reached: 31 gives
    // 248 | 7 = 255, and 0 stays 0.
    out[0] = std::uint8_t((b << 3) | (b >> 2));
    out[1] = std::uint8_t((g << 2) | (g >> 4));
    out[2] = std::uint8_t((r << 3) | (r >> 2));
    out[3] = 0xFF;
}

// The four colours of a block; DXT1 with c0 <= c1 has three and transparent black.
void BlockColours(const std::uint8_t* block, bool dxt1, std::uint8_t colours[4][4])
{
    const std::uint16_t c0 = qvx::LoadU16LE(block);
    const std::uint16_t c1 = qvx::LoadU16LE(block + 2);
    Expand565(c0, colours[0]);
    Expand565(c1, colours[1]);
    for (int i = 0; i < 3; ++i) {
        // DXT3 and DXT5 keep alpha elsewhere and use four colours whatever the order of c0 and c1.
        // In this mode end values 255 and 0 give 170 and 85 between them.
        if (!dxt1 || c0 > c1) {
            colours[2][i] = std::uint8_t((2 * colours[0][i] + colours[1][i]) / 3);
            colours[3][i] = std::uint8_t((colours[0][i] + 2 * colours[1][i]) / 3);
        } else {
            colours[2][i] = std::uint8_t((colours[0][i] + colours[1][i]) / 2);
            colours[3][i] = 0;
        }
    }
    colours[2][3] = 0xFF;
    colours[3][3] = (!dxt1 || c0 > c1) ? 0xFF : 0;
}

void Dxt5Alphas(const std::uint8_t* block, std::uint8_t alphas[8])
{
    alphas[0] = block[0];
    alphas[1] = block[1];
    // The order of the two end values picks the mode. If the first is greater, six steps lie
    // between them: 255 and 0 start with 6 * 255 / 7 = 218. Otherwise there are four steps, and
    // the last two entries are fixed at 0 and 255.
    if (alphas[0] > alphas[1]) {
        for (int i = 1; i < 7; ++i)
            alphas[i + 1] = std::uint8_t(((7 - i) * alphas[0] + i * alphas[1]) / 7);
    } else {
        for (int i = 1; i < 5; ++i)
            alphas[i + 1] = std::uint8_t(((5 - i) * alphas[0] + i * alphas[1]) / 5);
        alphas[6] = 0;
        alphas[7] = 0xFF;
    }
}

// The caller must have sized out.bgra and checked that src holds all the blocks, as nothing is
// tested here.
void DecodeBlocks(const std::uint8_t* src, std::uint32_t format, DecodedImage& out)
{
    // Sides round up to whole blocks, so a width of 5 takes 2 blocks.
    const std::uint32_t blocksX = (out.width + 3) / 4, blocksY = (out.height + 3) / 4;
    const std::size_t blockSize = format == FourCC('D', 'X', 'T', '1') ? 8 : 16;
    for (std::uint32_t by = 0; by < blocksY; ++by) {
        for (std::uint32_t bx = 0; bx < blocksX; ++bx, src += blockSize) {
            // In the 16-byte formats eight bytes of alpha come before the colours.
            const std::uint8_t* colourBlock = blockSize == 8 ? src : src + 8;
            std::uint8_t colours[4][4];
            BlockColours(colourBlock, blockSize == 8, colours);
            const std::uint32_t indices = qvx::LoadU32LE(colourBlock + 4);
            std::uint8_t alphas[8] = {};
            std::uint64_t alphaBits = 0;
            if (format == FourCC('D', 'X', 'T', '5')) {
                Dxt5Alphas(src, alphas);
                // Six bytes hold 16 indices of 3 bits, 48 bits in all, hence the 64-bit integer.
                for (int i = 0; i < 6; ++i)
                    alphaBits |= std::uint64_t(src[2 + i]) << (8 * i);
            }
            for (std::uint32_t py = 0; py < 4; ++py) {
                for (std::uint32_t px = 0; px < 4; ++px) {
                    const std::uint32_t x = bx * 4 + px, y = by * 4 + py;
                    // Blocks on the right and bottom edges may reach past the image; those texels
                    // are skipped.
                    if (x >= out.width || y >= out.height)
                        continue;
                    const std::uint32_t texel = py * 4 + px;
                    std::uint8_t* dst = &out.bgra[(std::size_t(y) * out.width + x) * 4];
                    std::memcpy(dst, colours[(indices >> (2 * texel)) & 3], 4);
                    if (format == FourCC('D', 'X', 'T', '3')) {
                        // Two texels share a byte, low half first: texel 5 is the high half of
                        // byte 2. Multiplying by 17 maps 15 to 255.
                        const std::uint8_t nibble = (src[texel / 2] >> ((texel & 1) * 4)) & 0xF;
                        dst[3] = std::uint8_t(nibble * 17);
                    } else if (format == FourCC('D', 'X', 'T', '5')) {
                        dst[3] = alphas[(alphaBits >> (3 * texel)) & 7];
                    }
                }
            }
        }
    }
}

int MaskShift(std::uint32_t mask)
{
    // Without this test a zero mask would keep the loop below running for ever.
    if (!mask)
        return -1;
    int shift = 0;
    while (!(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// A channel without a mask reads as 255. Others are scaled from their own range: with a 5-bit
// mask, 16 becomes 16 * 255 / 31 = 131.
std::uint8_t Channel(std::uint32_t pixel, std::uint32_t mask)
{
    const int shift = MaskShift(mask);
    if (shift < 0)
        return 0xFF;
    const std::uint32_t max = mask >> shift;
    const std::uint32_t value = (pixel & mask) >> shift;
    return std::uint8_t(max ? value * 255 / max : 0);
}

} // namespace

bool DecodeDds(const std::uint8_t* data, std::size_t size, DecodedImage& out)
{
    if (!data || size < 4 + kHeaderSize || std::memcmp(data, "DDS ", 4) != 0)
        return false;
    qvx::BinaryReader in(data, size);
    std::uint32_t headerSize = 0, flags = 0, height = 0, width = 0, pfSize = 0, pfFlags = 0, fourCC = 0, bits = 0;
    std::uint32_t rMask = 0, gMask = 0, bMask = 0, aMask = 0;
    // The second Seek jumps over header fields that are not used here, to the pixel format at byte
    // 76.
    if (!in.Seek(4) || !in.ReadU32(headerSize) || !in.ReadU32(flags) || !in.ReadU32(height) || !in.ReadU32(width) ||
        !in.Seek(76) || !in.ReadU32(pfSize) || !in.ReadU32(pfFlags) || !in.ReadU32(fourCC) || !in.ReadU32(bits) ||
        !in.ReadU32(rMask) || !in.ReadU32(gMask) || !in.ReadU32(bMask) || !in.ReadU32(aMask))
        return false;
    (void)flags;
    // The size is checked before it is used in any product or allocation below.
    if (headerSize != kHeaderSize || pfSize != kPixelFormatSize || !SizeAllowed(width, height))
        return false;
    const std::size_t offset = 4 + kHeaderSize;
    const std::size_t remaining = size - offset;
    out.width = width;
    out.height = height;
    if (pfFlags & kFourCC) {
        if (fourCC != FourCC('D', 'X', 'T', '1') && fourCC != FourCC('D', 'X', 'T', '3') &&
            fourCC != FourCC('D', 'X', 'T', '5'))
            return false;
        const std::uint64_t blockBytes = fourCC == FourCC('D', 'X', 'T', '1') ? 8 : 16;
        // Counted in 64 bits: a 5 x 5 DXT1 image needs 2 * 2 * 8 = 32 bytes.
        const std::uint64_t need = std::uint64_t((width + 3) / 4) * ((height + 3) / 4) * blockBytes;
        if (need > remaining)
            return false;
        out.hasAlpha = true;
        out.bgra.assign(std::size_t(width) * height * 4, 0xFF);
        DecodeBlocks(data + offset, fourCC, out);
        return true;
    }
    if (!(pfFlags & kRgb) || (bits != 32 && bits != 24))
        return false;
    const std::uint32_t bytesPerPixel = bits / 8;
    if (std::uint64_t(width) * height * bytesPerPixel > remaining)
        return false;
    // Without both the flag and a mask, a fourth byte is ignored and the pixels are opaque.
    out.hasAlpha = (pfFlags & kAlphaPixels) && aMask != 0;
    out.bgra.assign(std::size_t(width) * height * 4, 0xFF);
    const std::uint8_t* src = data + offset;
    // Rows are read back to back, with no padding between them.
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i, src += bytesPerPixel) {
        std::uint32_t pixel = 0;
        // For 24-bit pixels three bytes are copied and the top one stays 0, which suits a
        // little-endian machine.
        std::memcpy(&pixel, src, bytesPerPixel);
        std::uint8_t* dst = &out.bgra[i * 4];
        dst[0] = Channel(pixel, bMask);
        dst[1] = Channel(pixel, gMask);
        dst[2] = Channel(pixel, rMask);
        dst[3] = out.hasAlpha ? Channel(pixel, aMask) : 0xFF;
    }
    return true;
}

} // namespace d3d8
