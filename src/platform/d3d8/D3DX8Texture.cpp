/*
 * Turns encoded image bytes into textures, and surfaces back into PNG or BMP files. Loading goes
 * from path to bytes to DecodeImage to CreateFromImage, which applies the colour key, chooses a
 * format and fills the levels with Pack, calling HalfSize between them. Saving runs the other way,
 * through ReadLevel0 and an encoder. Both directions share DecodedImage: four bytes a pixel in B,
 * G, R, A order with no padding between rows.
 */
#include "platform/d3d8/D3DX8Texture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/d3d8/ImageCodecs.h"
#include "platform/d3d8/Texture8.h"
#include "platform/runtime/FileSystem.h"

using d3d8::DecodedImage;

namespace {

// The shift gives 67,108,864 bytes (64 MiB), passed to ReadWholeFile as its limit.
constexpr std::size_t kMaxImageFile = std::size_t(64) << 20;

// Packs one B, G, R, A pixel into a texture format.
void Pack(const std::uint8_t* p, D3DFORMAT format, std::uint8_t* out)
{
    const unsigned b = p[0], g = p[1], r = p[2], a = p[3];
    std::uint16_t v = 0;
    switch (format) {
    case D3DFMT_A8R8G8B8:
        std::memcpy(out, p, 4);
        return;
    case D3DFMT_X8R8G8B8:
        // The X byte is written as 0xFF so that a reader taking it for alpha sees an opaque pixel.
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
        out[3] = 0xFF;
        return;
    case D3DFMT_A8:
        out[0] = std::uint8_t(a);
        return;
    case D3DFMT_L8:
        // The weights add up to 256, so the shift by 8 divides by their total and white stays 255.
        // Pure red gives 255 * 77 >> 8 = 76.
        out[0] = std::uint8_t((r * 77 + g * 150 + b * 29) >> 8);
        return;
    case D3DFMT_A8L8:
        out[0] = std::uint8_t((r * 77 + g * 150 + b * 29) >> 8);
        out[1] = std::uint8_t(a);
        return;
    // Each channel keeps its top bits and drops the rest without rounding: pure red gives 31 << 11
    // = 0xF800.
    case D3DFMT_R5G6B5: v = std::uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); break;
    case D3DFMT_X1R5G5B5: v = std::uint16_t(0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)); break;
    // One alpha bit is left, so the cut lies at half: 127 becomes 0 and 128 becomes 1.
    case D3DFMT_A1R5G5B5: v = std::uint16_t(((a >> 7) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)); break;
    case D3DFMT_A4R4G4B4: v = std::uint16_t(((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4)); break;
    case D3DFMT_X4R4G4B4: v = std::uint16_t(0xF000 | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4)); break;
    default: break;
    }
    // The 16-bit formats end here; a byte copy asks no alignment of out.
    std::memcpy(out, &v, 2);
}

// Half the size by averaging 2 x 2 blocks (edges repeat on odd sizes).
DecodedImage HalfSize(const DecodedImage& in)
{
    DecodedImage out;
    // A side that has reached 1 stays there while the other goes on shrinking: 8 x 1 becomes 4 x
    // 1, then 2 x 1, then 1 x 1.
    out.width = std::max(1u, in.width / 2);
    out.height = std::max(1u, in.height / 2);
    out.hasAlpha = in.hasAlpha;
    out.bgra.resize(std::size_t(out.width) * out.height * 4);
    for (std::uint32_t y = 0; y < out.height; ++y)
        for (std::uint32_t x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                unsigned sum = 0;
                for (std::uint32_t dy = 0; dy < 2; ++dy)
                    for (std::uint32_t dx = 0; dx < 2; ++dx) {
                        // The clamp acts when a side is 1: there x * 2 + 1 = 1 falls back to
                        // column 0, which is then counted twice.
                        const std::uint32_t sx = std::min(in.width - 1, x * 2 + dx);
                        const std::uint32_t sy = std::min(in.height - 1, y * 2 + dy);
                        sum += in.bgra[(std::size_t(sy) * in.width + sx) * 4 + c];
                    }
                // Adding 2 rounds to nearest: a sum of 7 gives 9 / 4 = 2, where plain division
                // would give 1.
                out.bgra[(std::size_t(y) * out.width + x) * 4 + c] = std::uint8_t((sum + 2) / 4);
            }
    return out;
}

D3DFORMAT ChooseFormat(D3DFORMAT requested, bool hasAlpha)
{
    if (requested == D3DFMT_UNKNOWN)
        return hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    // A format with no per-pixel size becomes UNKNOWN, which CreateFromImage refuses before it
    // creates anything.
    return d3d8::FormatBytesPerPixel(requested) ? requested : D3DFMT_UNKNOWN;
}

HRESULT CreateFromImage(IDirect3DDevice8* device, DecodedImage& image, UINT mipLevels, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool, D3DCOLOR colourKey, IDirect3DTexture8** texture)
{
    if (colourKey != 0) {
        for (std::size_t i = 0; i < image.bgra.size(); i += 4) {
            D3DCOLOR c;
            // On a little-endian machine the B, G, R, A bytes read as 0xAARRGGBB, the layout of
            // D3DCOLOR. Alpha takes part in the match, so a key for opaque black must be
            // 0xFF000000.
            std::memcpy(&c, &image.bgra[i], 4);
            if (c == colourKey)
                std::memset(&image.bgra[i], 0, 4);
        }
        // Set even if no pixel matched, so that a keyed image of unknown format gets a texture
        // with alpha.
        image.hasAlpha = true;
    }
    const D3DFORMAT chosen = ChooseFormat(format, image.hasAlpha);
    if (chosen == D3DFMT_UNKNOWN)
        return D3DERR_INVALIDCALL;
    // CreateTexture builds the full chain for 0, so both ways of asking for the default end up
    // there.
    const UINT levels = (mipLevels == D3DX_DEFAULT || mipLevels == 0) ? 0 : mipLevels;
    IDirect3DTexture8* created = nullptr;
    HRESULT hr = device->CreateTexture(image.width, image.height, levels, usage, chosen, pool, &created);
    if (FAILED(hr))
        return hr;
    const UINT bpp = d3d8::FormatBytesPerPixel(chosen);
    // Each level is made from the one before it, 256 x 256 to 128 x 128 to 64 x 64, so the
    // texture's own level sizes must halve in the same way.
    DecodedImage level = image;
    for (DWORD i = 0; i < created->GetLevelCount(); ++i) {
        if (i > 0)
            level = HalfSize(level);
        D3DLOCKED_RECT locked;
        if (FAILED(created->LockRect(i, &locked, nullptr, 0)))
            break;
        for (std::uint32_t y = 0; y < level.height; ++y) {
            // Rows are stepped by the locked pitch, which need not equal width * bpp.
            auto* row = static_cast<std::uint8_t*>(locked.pBits) + std::size_t(y) * std::size_t(locked.Pitch);
            for (std::uint32_t x = 0; x < level.width; ++x)
                Pack(&level.bgra[(std::size_t(y) * level.width + x) * 4], chosen, row + std::size_t(x) * bpp);
        }
        created->UnlockRect(i);
    }
    *texture = created;
    return D3D_OK;
}

D3DXIMAGE_FILEFORMAT FileFormat(d3d8::ImageKind kind)
{
    switch (kind) {
    case d3d8::ImageKind::Png: return D3DXIFF_PNG;
    case d3d8::ImageKind::Jpeg: return D3DXIFF_JPG;
    case d3d8::ImageKind::Dds: return D3DXIFF_DDS;
    default: return D3DXIFF_BMP;
    }
}

D3DXIMAGE_INFO ImageInfo(const DecodedImage& image, d3d8::ImageKind kind)
{
    D3DXIMAGE_INFO info;
    info.Width = image.width;
    info.Height = image.height;
    // This is the format after decoding, not the one stored in the file: a DXT image, whose reader
    // sets hasAlpha, shows up as A8R8G8B8.
    info.Format = image.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    info.ImageFileFormat = FileFormat(kind);
    return info;
}

bool ReadLevel0(IDirect3DSurface8* surface, DecodedImage& image)
{
    D3DSURFACE_DESC desc;
    // Just these two formats pass, because their rows already have DecodedImage's byte order and
    // can be copied whole.
    if (!surface || FAILED(surface->GetDesc(&desc)) ||
        (desc.Format != D3DFMT_A8R8G8B8 && desc.Format != D3DFMT_X8R8G8B8))
        return false;
    D3DLOCKED_RECT locked;
    if (FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        return false;
    image.width = desc.Width;
    image.height = desc.Height;
    image.hasAlpha = desc.Format == D3DFMT_A8R8G8B8;
    image.bgra.resize(std::size_t(desc.Width) * desc.Height * 4);
    for (UINT y = 0; y < desc.Height; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(locked.pBits) + std::size_t(y) * std::size_t(locked.Pitch);
        std::memcpy(&image.bgra[std::size_t(y) * desc.Width * 4], row, std::size_t(desc.Width) * 4);
        // The X byte may hold anything, so it is made opaque before an encoder can take it for
        // alpha.
        if (!image.hasAlpha)
            for (UINT x = 0; x < desc.Width; ++x)
                image.bgra[(std::size_t(y) * desc.Width + x) * 4 + 3] = 0xFF;
    }
    surface->UnlockRect();
    return true;
}

} // namespace

HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info)
{
    DecodedImage image;
    d3d8::ImageKind kind;
    // The whole image is decoded to learn its size and kind, so asking for the info costs as much
    // as the decoding step of a load.
    if (!data || !d3d8::DecodeImage(static_cast<const std::uint8_t*>(data), size, image, &kind))
        return D3DXERR_INVALIDDATA;
    if (info)
        *info = ImageInfo(image, kind);
    return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size, UINT, UINT,
                                            UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD, DWORD,
                                            D3DCOLOR colourKey, D3DXIMAGE_INFO* info, PALETTEENTRY*,
                                            IDirect3DTexture8** texture)
{
    // Tested first because null is stored through it next; that null is what the caller finds
    // after a later failure.
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (!device || !data || size == 0)
        return D3DERR_INVALIDCALL;
    DecodedImage image;
    d3d8::ImageKind kind;
    if (!d3d8::DecodeImage(static_cast<const std::uint8_t*>(data), size, image, &kind))
        return D3DXERR_INVALIDDATA;
    // Filled in before the colour key is applied and before the texture exists, so it describes
    // the image itself and is there even if creation fails.
    if (info)
        *info = ImageInfo(image, kind);
    // The image keeps its own size: every texture the game ships is a power
    // of two, and GL takes any size.
    return CreateFromImage(device, image, mipLevels, usage, format, pool, colourKey, texture);
}

HRESULT D3DXCreateTextureFromFileEx(IDirect3DDevice8* device, const char* path, UINT width, UINT height,
                                    UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                    DWORD mipFilter, D3DCOLOR colourKey, D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                    IDirect3DTexture8** texture)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (!device || !path)
        return D3DERR_INVALIDCALL;
    std::vector<std::uint8_t> bytes;
    // An unreadable path and an empty file both count as not available; D3DXERR_INVALIDDATA is
    // left for bytes the decoder rejects.
    if (!qvx::ReadWholeFile(path, bytes, kMaxImageFile) || bytes.empty())
        return D3DERR_NOTAVAILABLE;
    return D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), UINT(bytes.size()), width, height, mipLevels,
                                               usage, format, pool, filter, mipFilter, colourKey, info, palette,
                                               texture);
}

HRESULT D3DXCreateTextureFromFile(IDirect3DDevice8* device, const char* path, IDirect3DTexture8** texture)
{
    return D3DXCreateTextureFromFileEx(device, path, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                       D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, texture);
}

HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice8* device, const void* data, UINT size,
                                          IDirect3DTexture8** texture)
{
    return D3DXCreateTextureFromFileInMemoryEx(device, data, size, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                               D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                               nullptr, texture);
}

HRESULT D3DXSaveSurfaceToFile(const char* path, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface8* surface,
                              const PALETTEENTRY*, const RECT* rect)
{
    // Saving part of a surface is not supported, so a rect of any kind is refused.
    if (!path || !surface || rect || (format != D3DXIFF_PNG && format != D3DXIFF_BMP))
        return D3DERR_INVALIDCALL;
    DecodedImage image;
    if (!ReadLevel0(surface, image))
        return D3DERR_INVALIDCALL;
    // Encoding finishes in memory before the file is opened, because "wb" empties an existing
    // file: a failed encode leaves the old one as it was.
    std::vector<std::uint8_t> bytes;
    const bool encoded = format == D3DXIFF_PNG ? d3d8::EncodePng(image, bytes) : d3d8::EncodeBmp(image, bytes);
    if (!encoded)
        return E_FAIL;
    qvx::FilePtr file = qvx::OpenFilePtr(path, "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return E_FAIL;
    return D3D_OK;
}

HRESULT D3DXSaveTextureToFile(const char* path, D3DXIMAGE_FILEFORMAT format, IDirect3DBaseTexture8* texture,
                              const PALETTEENTRY* palette)
{
    // The cast is unchecked, so the caller must pass a 2D texture.
    auto* t = static_cast<IDirect3DTexture8*>(texture);
    IDirect3DSurface8* level = nullptr;
    if (!t || FAILED(t->GetSurfaceLevel(0, &level)))
        return D3DERR_INVALIDCALL;
    const HRESULT hr = D3DXSaveSurfaceToFile(path, format, level, palette, nullptr);
    // GetSurfaceLevel handed out a reference, which is given back whether or not the save worked.
    level->Release();
    return hr;
}
