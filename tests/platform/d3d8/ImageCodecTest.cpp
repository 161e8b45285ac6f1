// The image readers and the texture loader over them: round trips, each
// format's own layout, and files that are short, oversized or lie.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "support/TestPaths.h"
#include "platform/d3d8/D3DX8Texture.h"
#include "platform/d3d8/ImageCodecs.h"

using d3d8::DecodedImage;

namespace {

// Pixels are appended as blue, green, red, alpha, row by row from the top. Blue alternates with x
// + y, green follows x and red follows y, so a swapped channel, axis or row order shows up. Larger
// images wrap at a byte: x = 7 gives green 280, kept as 24.
DecodedImage Checker(std::uint32_t w, std::uint32_t h, bool alpha)
{
    DecodedImage image;
    image.width = w;
    image.height = h;
    image.hasAlpha = alpha;
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::uint8_t v = (x + y) % 2 ? 255 : 0;
            image.bgra.insert(image.bgra.end(), {v, std::uint8_t(x * 40), std::uint8_t(y * 60),
                                                 alpha ? std::uint8_t(x * 50 + 5) : std::uint8_t(255)});
        }
    return image;
}

// Compresses one flat grey image in memory with libjpeg. A flat colour loses almost nothing to the
// lossy coding, so a decoder's result can be checked against the grey that went in.
std::vector<std::uint8_t> Jpeg(std::uint32_t w, std::uint32_t h, std::uint8_t grey)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    // A null buffer makes the library allocate the output itself. The pointer and size only hold
    // the whole file once jpeg_finish_compress has run.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that has to be set before this call, and
    // quality is adjusted after it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<std::uint8_t> row(w * 3, grey);
    // The library advances next_scanline as rows are taken. The same row buffer serves for the
    // whole image.
    while (c.next_scanline < h) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<std::uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&c);
    // Destroying the compressor leaves the memory destination's buffer to the caller. It was
    // copied into bytes first.
    std::free(out);
    return bytes;
}

// Writes v low byte first, growing the buffer with zeros when the field would run past its end.
// For instance 1 << 20 is stored as 00 00 10 00.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    if (b.size() < at + 4)
        b.resize(at + 4);
    for (int i = 0; i < 4; ++i)
        b[at + i] = std::uint8_t(v >> (8 * i));
}

// Builds only the 128 bytes in front of the pixels: a four-byte magic and a 124-byte header.
// Callers append the pixel or block data, or leave it short on purpose. Fields not written here
// stay zero, and height comes before width.
std::vector<std::uint8_t> DdsHeader(std::uint32_t w, std::uint32_t h, std::uint32_t pfFlags, const char* fourCC,
                                    std::uint32_t bits, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                                    std::uint32_t a)
{
    std::vector<std::uint8_t> d(128, 0);
    std::memcpy(d.data(), "DDS ", 4);
    Put32(d, 4, 124);
    Put32(d, 8, 0x1007);
    Put32(d, 12, h);
    Put32(d, 16, w);
    Put32(d, 76, 32);
    Put32(d, 80, pfFlags);
    // Copies four characters without a terminator. A null fourCC leaves the field zero, as the
    // uncompressed cases need.
    if (fourCC)
        std::memcpy(&d[84], fourCC, 4);
    Put32(d, 88, bits);
    Put32(d, 92, r);
    Put32(d, 96, g);
    Put32(d, 100, b);
    Put32(d, 104, a);
    return d;
}

// Builds a whole 24-bit BMP. A negative height keeps its sign in the header, which marks the rows
// as stored top first, while its absolute value sizes the pixel data.
std::vector<std::uint8_t> Bmp24(std::uint32_t w, std::int32_t h)
{
    // Stored rows are padded to a multiple of four bytes: width 3 needs 9 bytes and takes 12,
    // width 2 needs 6 and takes 8.
    const std::uint32_t rowBytes = (w * 3 + 3) & ~3u;
    const std::uint32_t rows = std::uint32_t(h < 0 ? -h : h);
    std::vector<std::uint8_t> b(54 + rowBytes * rows, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, std::uint32_t(b.size()));
    // Pixels start right after the 14-byte file header and the 40-byte info header.
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, w);
    // Height -2 is stored as 0xFFFFFFFE, so a reader has to take this field as signed.
    Put32(b, 22, std::uint32_t(h));
    b[26] = 1;
    b[28] = 24;
    // First stored row red, the rest green.
    for (std::uint32_t y = 0; y < rows; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            // Each stored pixel is blue, green, red, and y counts stored rows, not rows as seen on
            // screen.
            std::uint8_t* p = &b[54 + y * rowBytes + x * 3];
            p[0] = 0;
            p[1] = y == 0 ? 0 : 255;
            p[2] = y == 0 ? 255 : 0;
        }
    return b;
}

TEST(ImageCodecs, PngRoundTripKeepsPixelsAndAlpha)
{
    // Unequal sides catch swapped dimensions, and the alpha runs 5, 55, 105, 155, 205 across a
    // row, so none of it could pass as a default 255.
    const DecodedImage original = Checker(5, 3, true);
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(d3d8::EncodePng(original, png));
    DecodedImage read;
    d3d8::ImageKind kind;
    ASSERT_TRUE(d3d8::DecodeImage(png.data(), png.size(), read, &kind));
    EXPECT_EQ(kind, d3d8::ImageKind::Png);
    EXPECT_EQ(read.width, 5u);
    EXPECT_EQ(read.height, 3u);
    EXPECT_TRUE(read.hasAlpha);
    // PNG is lossless, so every byte has to match.
    EXPECT_EQ(read.bgra, original.bgra);
}

TEST(ImageCodecs, JpegDecodesOpaque)
{
    const auto jpeg = Jpeg(16, 8, 200);
    DecodedImage read;
    ASSERT_TRUE(d3d8::DecodeImage(jpeg.data(), jpeg.size(), read));
    EXPECT_EQ(read.width, 16u);
    EXPECT_EQ(read.height, 8u);
    EXPECT_FALSE(read.hasAlpha);
    // JPEG is lossy, so the grey is only expected within 3 steps.
    EXPECT_NEAR(read.bgra[0], 200, 3);
    // Opaque images still take four bytes a pixel, with alpha filled in as 255.
    EXPECT_EQ(read.bgra[3], 255);
}

TEST(ImageCodecs, BmpRowsBottomUpUnlessHeightIsNegative)
{
    DecodedImage read;
    auto bottomUp = Bmp24(3, 2);
    ASSERT_TRUE(d3d8::DecodeImage(bottomUp.data(), bottomUp.size(), read));
    // Byte 2 of a pixel is red. Both files store red first, so only the sign of the height decides
    // whether red ends up at the top or the bottom.
    EXPECT_EQ(read.bgra[2], 0);                // top row: the second stored row, green
    EXPECT_EQ(read.bgra[(3 * 1 + 0) * 4 + 2], 255); // bottom row: the first stored, red
    auto topDown = Bmp24(3, -2);
    ASSERT_TRUE(d3d8::DecodeImage(topDown.data(), topDown.size(), read));
    EXPECT_EQ(read.bgra[2], 255);
    const DecodedImage original = Checker(4, 4, false);
    std::vector<std::uint8_t> bmp;
    ASSERT_TRUE(d3d8::EncodeBmp(original, bmp));
    ASSERT_TRUE(d3d8::DecodeImage(bmp.data(), bmp.size(), read));
    // The same DecodedImage has already held two 3 x 2 images. Equality here also shows that a
    // decode replaces the old pixels and does not append to them.
    EXPECT_EQ(read.bgra, original.bgra);
}

TEST(ImageCodecs, DdsUncompressedAndBlockFormats)
{
    // With these masks a little-endian 32-bit pixel lies in memory as blue, green, red, alpha, the
    // order of bgra, so the eight bytes should come through unchanged.
    auto argb = DdsHeader(2, 1, 0x41, nullptr, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
    const std::uint8_t pixels[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    argb.insert(argb.end(), pixels, pixels + 8);
    DecodedImage read;
    ASSERT_TRUE(d3d8::DecodeImage(argb.data(), argb.size(), read));
    EXPECT_TRUE(read.hasAlpha);
    EXPECT_EQ(std::vector<std::uint8_t>(read.bgra.begin(), read.bgra.end()),
              std::vector<std::uint8_t>(pixels, pixels + 8));

    // One DXT1 block: colour 0 pure red, every texel index 0.
    auto dxt1 = DdsHeader(4, 4, 0x4, "DXT1", 0, 0, 0, 0, 0);
    // The endpoints are little-endian 5:6:5 values: 0xF800 is full red and 0x001F full blue. Zero
    // index bits select the first for all 16 texels, and the 5-bit 31 has to widen to 255.
    const std::uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
    dxt1.insert(dxt1.end(), block, block + 8);
    ASSERT_TRUE(d3d8::DecodeImage(dxt1.data(), dxt1.size(), read));
    EXPECT_EQ(read.bgra[0], 0);
    EXPECT_EQ(read.bgra[2], 255);
    EXPECT_EQ(read.bgra[3], 255);

    // DXT5 with alpha endpoints 255 and 0 and every alpha index 1 (alpha 0).
    auto dxt5 = DdsHeader(4, 4, 0x4, "DXT5", 0, 0, 0, 0, 0);
    // The alpha indices take three bits each. Bytes 49 92 24 read low byte first are 0x249249,
    // which is 001 eight times over, and the second group repeats it for the other eight texels.
    // Index 1 picks the second endpoint, 0. The colour half follows, with blue as its first
    // endpoint this time.
    const std::uint8_t block5[16] = {255, 0, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24, 0x1F, 0x00, 0x00, 0xF8, 0, 0, 0, 0};
    dxt5.insert(dxt5.end(), block5, block5 + 16);
    ASSERT_TRUE(d3d8::DecodeImage(dxt5.data(), dxt5.size(), read));
    EXPECT_EQ(read.bgra[3], 0);
    EXPECT_EQ(read.bgra[0], 255); // colour 0 blue
}

struct BadImage {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    std::vector<std::uint8_t> bytes;
};

// Starts from well-formed files and damages one thing in each, so that a case fails for its own
// reason. It is evaluated while the tests are being registered, before any of them runs.
std::vector<BadImage> BadImageCases()
{
    std::vector<std::uint8_t> png;
    d3d8::EncodePng(Checker(8, 8, true), png);
    std::vector<std::uint8_t> hugePng = png;
    // IHDR width (big-endian at offset 16) claims 100000 pixels; the CRC no longer matches either.
    hugePng[16] = 0;
    // The bytes 00 01 86 A0 are 65536 + 34304 + 160 = 100000.
    hugePng[17] = 0x01;
    hugePng[18] = 0x86;
    hugePng[19] = 0xA0;
    auto jpeg = Jpeg(16, 16, 100);
    auto bmp = Bmp24(4, 4);
    auto bmpHuge = bmp;
    // A row would now need 3 x 1048576 bytes, while the file holds 48 bytes of pixels.
    Put32(bmpHuge, 18, 1u << 20);
    auto bmpOffset = bmp;
    // The offset is the largest signed 32-bit value, so adding a row position to it in signed
    // 32-bit arithmetic would overflow.
    Put32(bmpOffset, 10, 0x7FFFFFFF);
    auto dds = DdsHeader(64, 64, 0x4, "DXT1", 0, 0, 0, 0, 0);
    // 64 x 64 texels are 16 x 16 blocks of 8 bytes, 2048 in all, against the 100 given.
    dds.resize(dds.size() + 100); // far fewer blocks than 64 x 64 needs
    auto ddsZero = DdsHeader(0, 4, 0x41, nullptr, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
    auto ddsFourCC = DdsHeader(4, 4, 0x4, "ATI2", 0, 0, 0, 0, 0);
    // The extra 64 bytes are ample for one 4 x 4 block, so the refusal has to come from the format
    // code and not from the length.
    ddsFourCC.resize(ddsFourCC.size() + 64);
    // The PNG cut at 40 keeps the signature and the IHDR chunk, 33 bytes, and breaks off in the
    // next chunk. The BMP cut at 60 keeps both headers and 6 bytes of pixels.
    return {
        {"Empty", {}},
        {"Garbage", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"TruncatedPng", std::vector<std::uint8_t>(png.begin(), png.begin() + 40)},
        {"OversizedPng", hugePng},
        {"TruncatedJpeg", std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 3)},
        {"TruncatedBmp", std::vector<std::uint8_t>(bmp.begin(), bmp.begin() + 60)},
        {"OversizedBmp", bmpHuge},
        {"BmpPixelsPastTheEnd", bmpOffset},
        {"ShortDdsBlocks", dds},
        {"ZeroWidthDds", ddsZero},
        {"UnknownDdsFourCC", ddsFourCC},
    };
}

class BadImages : public ::testing::TestWithParam<BadImage> {};

// A failed decode has to leave the result empty, so that a caller never sees dimensions without
// pixels or half an image.
TEST_P(BadImages, FailCleanly)
{
    DecodedImage read;
    const auto& bytes = GetParam().bytes;
    // The empty case passes a length of zero, and its pointer may be null.
    EXPECT_FALSE(d3d8::DecodeImage(bytes.data(), bytes.size(), read));
    EXPECT_TRUE(read.bgra.empty());
    EXPECT_EQ(read.width, 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, BadImages, ::testing::ValuesIn(BadImageCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class TextureLoader : public d3d8fixture::DeviceTest {};

TEST_F(TextureLoader, MemoryLoadGivesAFullChainInTheImagesFormat)
{
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(d3d8::EncodePng(Checker(8, 4, true), png));
    IDirect3DTexture8* texture = nullptr;
    D3DXIMAGE_INFO info;
    // The default size, level count and unknown format leave those choices to the loader: it keeps
    // 8 x 4, builds mip levels down to 1 x 1 and picks a format with alpha because the image has
    // some.
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, png.data(), UINT(png.size()), D3DX_DEFAULT, D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 0, &info, nullptr, &texture),
              D3D_OK);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_PNG);
    EXPECT_EQ(texture->GetLevelCount(), 4u); // 8x4, 4x2, 2x1, 1x1
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(desc.Width, 8u);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    // The next load overwrites the pointer, so this reference has to go first.
    texture->Release();

    // The same bytes with one level and an explicit format, which means converting 8-bit channels
    // to 4-bit ones.
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, png.data(), UINT(png.size()), D3DX_DEFAULT, D3DX_DEFAULT, 1,
                                                  0, D3DFMT_A4R4G4B4, D3DPOOL_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                  nullptr, nullptr, &texture),
              D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 1u);
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_A4R4G4B4);
    texture->Release();
}

TEST_F(TextureLoader, BadDataGivesNoTexture)
{
    // Begins like a PNG signature but differs from the fifth byte on, so matching just the first
    // letters is not enough to accept it.
    const std::uint8_t junk[16] = {0x89, 'P', 'N', 'G', 0, 1, 2, 3};
    // A non-null marker, never dereferenced, which proves that the loader writes null on failure
    // and does not merely leave the pointer alone.
    IDirect3DTexture8* texture = reinterpret_cast<IDirect3DTexture8*>(1);
    EXPECT_EQ(D3DXCreateTextureFromFileInMemory(device, junk, sizeof junk, &texture), D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
}

TEST_F(TextureLoader, SavedTextureLoadsBackTheSame)
{
    qvxtest::TempDir dir;
    IDirect3DTexture8* texture = SolidTexture(D3DCOLOR_ARGB(200, 10, 20, 30));
    for (const auto& [format, name] : {std::pair{D3DXIFF_PNG, "a.png"}, std::pair{D3DXIFF_BMP, "a.bmp"}}) {
        const std::string path = (dir / name).string();
        ASSERT_EQ(D3DXSaveTextureToFile(path.c_str(), format, texture, nullptr), D3D_OK);
        IDirect3DTexture8* loaded = nullptr;
        ASSERT_EQ(D3DXCreateTextureFromFile(device, path.c_str(), &loaded), D3D_OK) << name;
        D3DLOCKED_RECT locked;
        loaded->LockRect(0, &locked, nullptr, D3DLOCK_READONLY);
        // Reads the top-left pixel as one 32-bit ARGB value. One is enough because the saved
        // texture is a single colour.
        const DWORD pixel = *static_cast<const DWORD*>(locked.pBits);
        loaded->UnlockRect(0);
        // Red 10, green 20 and blue 30 pack to 0x0A141E. Alpha is masked off here because only the
        // PNG is expected to bring back its 200.
        EXPECT_EQ(pixel & 0xFFFFFF, 0x0A141Eu) << name;
        if (format == D3DXIFF_PNG) {
            EXPECT_EQ(pixel >> 24, 200u);
        }
        loaded->Release();
    }
    texture->Release();
}

TEST_F(TextureLoader, ColourKeyBecomesTransparentBlack)
{
    std::vector<std::uint8_t> bmp = Bmp24(2, 1); // one row: red
    IDirect3DTexture8* texture = nullptr;
    // The key includes alpha. A 24-bit file loads as opaque, so its red pixel is 0xFFFF0000 and
    // matches exactly.
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, bmp.data(), UINT(bmp.size()), D3DX_DEFAULT, D3DX_DEFAULT, 1,
                                                  0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT,
                                                  0xFFFF0000, nullptr, nullptr, &texture),
              D3D_OK);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY);
    // Colour is cleared along with alpha, so the whole value is zero.
    EXPECT_EQ(*static_cast<const DWORD*>(locked.pBits), 0u);
    texture->UnlockRect(0);
    texture->Release();
}

} // namespace
