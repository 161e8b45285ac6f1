/*
 * Recognises an image format from its leading bytes and passes the data to the matching decoder,
 * so a misleading file name has no effect. The size limit that decoders apply to header dimensions
 * also lives here. A failed decode leaves the caller with an empty image, whatever the decoder had
 * filled in.
 */
#include <cstring>

#include "platform/d3d8/ImageCodecs.h"

namespace d3d8 {

ImageKind SniffImage(const std::uint8_t* data, std::size_t size)
{
    if (!data)
        return ImageKind::Unknown;
    if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0)
        return ImageKind::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return ImageKind::Jpeg;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return ImageKind::Bmp;
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0)
        return ImageKind::Dds;
    return ImageKind::Unknown;
}

// Both sides are bounded before the product is formed, so it cannot overflow 64 bits. 8192 x 2048
// is exactly 16,777,216 pixels and passes; 8192 x 2049 fails although each side is allowed.
bool SizeAllowed(std::uint64_t width, std::uint64_t height)
{
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

bool DecodeImage(const std::uint8_t* data, std::size_t size, DecodedImage& out, ImageKind* kind)
{
    out = DecodedImage{};
    const ImageKind found = SniffImage(data, size);
    if (kind)
        *kind = found;
    bool ok = false;
    switch (found) {
    case ImageKind::Png: ok = DecodePng(data, size, out); break;
    case ImageKind::Jpeg: ok = DecodeJpeg(data, size, out); break;
    case ImageKind::Bmp: ok = DecodeBmp(data, size, out); break;
    case ImageKind::Dds: ok = DecodeDds(data, size, out); break;
    default: break;
    }
    // A decoder may have set the size or some rows before it failed.
    if (!ok)
        out = DecodedImage{};
    return ok;
}

} // namespace d3d8
