// PNG through libpng: every colour type comes out as 8-bit B, G, R, A.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/d3d8/ImageCodecs.h"

namespace d3d8 {

namespace {

// Read cursor over the caller's bytes; offset stays at or below size.
struct MemoryInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset;
};

// Comparing with the bytes left, instead of adding length to offset, cannot wrap. With size 100
// and offset 90, a request for 20 exceeds the 10 left and fails. png_error does not return, so the
// copy is not reached.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (length > input->size - input->offset)
        png_error(png, "truncated");
    std::memcpy(out, input->data + input->offset, length);
    input->offset += length;
}

void WriteToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Nothing to flush, since WriteToVector has already stored the bytes.
void Flush(png_structp) {}
void Quiet(png_structp, png_const_charp) {}
// libpng requires its error handler not to return. The jump lands in the setjmp made last on this
// png struct, in ReadHeader, ReadImage or WriteRows.
void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// The functions that call setjmp own nothing with a destructor: libpng's
// errors jump out of them.
bool ReadHeader(png_structp png, png_infop info, DecodedImage& out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    if (!SizeAllowed(width, height))
        return false;
    // Palette, grey and RGB images can carry transparency in a tRNS chunk, which the colour type
    // alone does not show.
    out.hasAlpha = (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    // Together these bring every input to four 8-bit channels: palette, low-depth grey and tRNS
    // are expanded, 16-bit samples cut to 8, and grey spread over three channels. The filler adds
    // an opaque fourth byte where there is no alpha. An 8-bit grey pixel thus grows from 1 byte to
    // 3, then 4.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Has to be asked for before png_read_update_info, so that png_read_image runs all passes of
    // an interlaced file.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // ReadRows spaces its row pointers width * 4 bytes apart, so a longer row would run into the
    // next one or past the buffer.
    if (png_get_rowbytes(png, info) != std::size_t(width) * 4)
        return false;
    out.width = width;
    out.height = height;
    return true;
}

// Needs its own setjmp: the one in ReadHeader became invalid when that function returned.
bool ReadImage(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    return true;
}

// Holds the row table in a frame that errors do not jump across: they land in ReadImage, which
// returns normally, and the vector is then destroyed as usual.
bool ReadRows(png_structp png, png_infop info, DecodedImage& out)
{
    if (!ReadHeader(png, info, out))
        return false;
    out.bgra.assign(std::size_t(out.width) * out.height * 4, 0);
    std::vector<png_bytep> rows(out.height);
    for (png_uint_32 y = 0; y < out.height; ++y)
        rows[y] = out.bgra.data() + std::size_t(y) * out.width * 4;
    return ReadImage(png, rows.data());
}

} // namespace

bool DecodePng(const std::uint8_t* data, std::size_t size, DecodedImage& out)
{
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemoryInput input{data, size, 0};
    png_set_read_fn(png, &input, ReadFromMemory);
    // libpng itself turns down longer sides while reading the header; SizeAllowed adds the limit
    // on total pixels.
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    const bool ok = ReadRows(png, info, out);
    png_destroy_read_struct(&png, &info, nullptr);
    // ReadHeader fills in the size before any row is decoded, so a later failure would otherwise
    // leave a half-filled image.
    if (!ok)
        out = DecodedImage{};
    return ok;
}

namespace {

// The caller builds rows, so an error jumping back here skips no destructor.
bool WriteRows(png_structp png, png_infop info, const DecodedImage& image, std::vector<png_bytep>& rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, image.width, image.height, 8, image.hasAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    // When writing, the filler setting drops the fourth byte: pixels take 4 bytes in memory and 3
    // in the file. It depends on the colour type, so it comes after png_set_IHDR.
    if (!image.hasAlpha)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool EncodePng(const DecodedImage& image, std::vector<std::uint8_t>& out)
{
    // The exact byte count guarantees that every row pointer made below stays inside the buffer.
    if (!SizeAllowed(image.width, image.height) || image.bgra.size() != std::size_t(image.width) * image.height * 4)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    out.clear();
    png_set_write_fn(png, &out, WriteToVector, Flush);
    std::vector<png_bytep> rows(image.height);
    // The cast is there because libpng's row type is not const; writing copies each row before
    // transforming it.
    for (std::uint32_t y = 0; y < image.height; ++y)
        rows[y] = const_cast<png_bytep>(image.bgra.data() + std::size_t(y) * image.width * 4);
    const bool ok = WriteRows(png, info, image, rows);
    png_destroy_write_struct(&png, &info);
    return ok;
}

} // namespace d3d8
