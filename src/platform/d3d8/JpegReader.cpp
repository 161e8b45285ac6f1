// JPEG through libjpeg(-turbo), decoded straight to B, G, R, A with opaque alpha.
#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>

#include "platform/d3d8/ImageCodecs.h"

namespace d3d8 {

namespace {

// base has to stay the first member: libjpeg hands back a pointer to it, and OnError casts that
// pointer to the whole struct to reach jump.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Replaces libjpeg's default handler, which would end the process. libjpeg expects this callback
// not to return, so it jumps back into DecodeJpeg.
void OnError(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(errors->jump, 1);
}

void OnMessage(j_common_ptr) {}

} // namespace

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, DecodedImage& out)
{
    // The upper bound keeps the cast to unsigned long below from cutting the size where that type
    // has 32 bits.
    if (!data || size < 4 || size > 0xFFFFFFFFu)
        return false;
    jpeg_decompress_struct jpeg{};
    ErrorManager errors{};
    jpeg.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.output_message = OnMessage;
    // Nothing with a destructor is made between here and the jump target.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&jpeg);
        out = DecodedImage{};
        return false;
    }
    jpeg_create_decompress(&jpeg);
    jpeg_mem_src(&jpeg, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    // Checked on the header alone, before any memory is taken for pixels.
    if (jpeg_read_header(&jpeg, TRUE) != JPEG_HEADER_OK || !SizeAllowed(jpeg.image_width, jpeg.image_height)) {
        jpeg_destroy_decompress(&jpeg);
        out = DecodedImage{};
        return false;
    }
    jpeg.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&jpeg);
    out.width = jpeg.output_width;
    out.height = jpeg.output_height;
    out.hasAlpha = false;
    out.bgra.assign(std::size_t(out.width) * out.height * 4, 0xFF);
    // jpeg_read_scanlines advances output_scanline, which ends the loop. At width 100, scanline 2
    // is written from byte 800.
    while (jpeg.output_scanline < jpeg.output_height) {
        JSAMPROW row = out.bgra.data() + std::size_t(jpeg.output_scanline) * out.width * 4;
        jpeg_read_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_decompress(&jpeg);
    jpeg_destroy_decompress(&jpeg);
    return true;
}

} // namespace d3d8
