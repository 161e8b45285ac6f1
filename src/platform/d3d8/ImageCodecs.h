#pragma once
// Image file readers and writers behind the utility library's texture
// functions. Every reader checks each size against the bytes it was given
// and refuses images beyond kMaxImageSide on a side or kMaxImagePixels in
// all; a refused or damaged image gives false and no pixels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace d3d8 {

constexpr std::uint32_t kMaxImageSide = 8192;
constexpr std::uint64_t kMaxImagePixels = std::uint64_t(4096) * 4096;

// Pixels as A8R8G8B8 words in memory order (B, G, R, A), rows top-down, no padding.
struct DecodedImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool hasAlpha = false;
    std::vector<std::uint8_t> bgra;
};

enum class ImageKind { Unknown, Png, Jpeg, Bmp, Dds };

ImageKind SniffImage(const std::uint8_t* data, std::size_t size);
bool SizeAllowed(std::uint64_t width, std::uint64_t height);

bool DecodePng(const std::uint8_t* data, std::size_t size, DecodedImage& out);
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, DecodedImage& out);
bool DecodeBmp(const std::uint8_t* data, std::size_t size, DecodedImage& out);
bool DecodeDds(const std::uint8_t* data, std::size_t size, DecodedImage& out);
// By content, whatever the file was called.
bool DecodeImage(const std::uint8_t* data, std::size_t size, DecodedImage& out, ImageKind* kind = nullptr);

bool EncodePng(const DecodedImage& image, std::vector<std::uint8_t>& out);
bool EncodeBmp(const DecodedImage& image, std::vector<std::uint8_t>& out);

} // namespace d3d8
