/*
 * Turns a texture into one bit grid per frame, either from the alpha of its top level or from a
 * mask file, and tests points against those grids. Both constructors settle the grid first,
 * because building divides by it and loading uses it for the file name and as a check. A mask is
 * usable once the grids are stored, which IsValid reports. HitTest then maps a screen point
 * through the image's rotation and flips to a cell of the chosen frame.
 */
#include "render/kxTextureDXMask.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/runtime/BinaryIO.h"
#include "platform/runtime/FileSystem.h"

namespace {

// Mask files come from the user's folder: a grid beyond this is refused.
constexpr std::int64_t kMaxFrames = 4096;

// Accepts either separator: "ui/button.tga" gives "button.tga", and a name without one is returned
// whole.
std::string LastComponent(const std::string& name)
{
    const std::size_t cut = name.find_last_of("/\\");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

} // namespace

// Null arguments and counts of zero or less leave the present values, so the grid stays at least 1
// x 1 when it started so.
void kxTextureDXMask::SetGrid(const kxTextureRect* rect, const kxFrameGrid* grid)
{
    if (grid) {
        if (grid->columns > 0)
            columns = grid->columns;
        if (grid->rows > 0)
            rows = grid->rows;
    }
    if (rect) {
        uMin = rect->uMin;
        uMax = rect->uMax;
        vMin = rect->vMin;
        vMax = rect->vMax;
    }
}

kxTextureDXMask::kxTextureDXMask(IDirect3DTexture8* texture, const char* textureName, const kxTextureRect* rect,
                                 const kxFrameGrid* grid, BYTE alphaThreshold, bool noDilation)
    : name(textureName ? textureName : "")
{
    SetGrid(rect, grid);
    if (!Build(texture, alphaThreshold, noDilation))
        FreeMasks();
}

kxTextureDXMask::kxTextureDXMask(const char* maskFolder, const char* textureName, const kxFrameGrid* grid)
    : name(textureName ? textureName : "")
{
    SetGrid(nullptr, grid);
    if (!LoadFile(maskFolder))
        FreeMasks();
}

kxTextureDXMask::~kxTextureDXMask() = default;

void kxTextureDXMask::FreeMasks() { masks.reset(); }

// Replaces the masks from the texture's current pixels, using the grid and rectangle already set.
// Failures up to the lock return before FreeMasks and leave earlier masks in place.
bool kxTextureDXMask::Build(IDirect3DTexture8* texture, BYTE alphaThreshold, bool noDilation)
{
    if (!texture)
        return false;
    IDirect3DSurface8* level = nullptr;
    // GetSurfaceLevel adds a reference to the surface, so each path from here on has to release
    // it.
    if (FAILED(texture->GetSurfaceLevel(0, &level)) || !level)
        return false;
    level->GetDesc(&surface);
    // Pixels are read as 32-bit words with alpha in the fourth byte; any other
    // layout would be read past its rows.
    D3DLOCKED_RECT locked;
    if ((surface.Format != D3DFMT_A8R8G8B8 && surface.Format != D3DFMT_X8R8G8B8) ||
        FAILED(level->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        level->Release();
        return false;
    }
    FreeMasks();
    const INT frames = columns * rows;
    if (columns > 0 && rows > 0 && frames <= kMaxFrames) {
        masks.reset(new kxBitGrid[std::size_t(frames)]);
        // Frame sizes are cut to whole pixels: 256 pixels over 3 columns give frames 85 wide, and
        // the last pixel column belongs to none.
        const INT fw = INT((uMax - uMin) * float(surface.Width) / float(columns));
        const INT fh = INT((vMax - vMin) * float(surface.Height) / float(rows));
        const INT x0 = INT(float(surface.Width) * uMin);
        const INT y0 = INT(float(surface.Height) * vMin);
        const auto* bits = static_cast<const BYTE*>(locked.pBits);
        for (INT k = 0; k < frames; ++k) {
            kxBitGrid& grid = masks[k];
            grid.Resize(std::max(fw, 0), std::max(fh, 0), false);
            // Frames run down each column first: with 2 rows, frame 3 is column 1, row 1.
            const INT fx = x0 + fw * (k / rows);
            const INT fy = y0 + fh * (k % rows);
            for (INT y = 0; y < fh; ++y) {
                const INT py = fy + y;
                // A rectangle reaching outside 0..1 can place cells off the surface; they are
                // skipped and stay clear.
                if (py < 0 || py >= INT(surface.Height))
                    continue;
                for (INT x = 0; x < fw; ++x) {
                    const INT px = fx + x;
                    if (px < 0 || px >= INT(surface.Width))
                        continue;
                    // Rows lie Pitch bytes apart, which can be more than Width * 4.
                    const BYTE alpha = bits[std::size_t(py) * std::size_t(locked.Pitch) + std::size_t(px) * 4 + 3];
                    // The threshold itself counts as transparent, so with 0 any non-zero alpha is
                    // solid.
                    if (alpha <= alphaThreshold)
                        continue;
                    if (noDilation) {
                        grid.SetBit(x, y, true);
                        continue;
                    }
                    // Each solid pixel also sets its eight neighbours, widening the shape by one
                    // cell. Cells outside the frame are dropped, so a lone pixel in the corner (0,
                    // 0) sets four.
                    for (INT dy = -1; dy <= 1; ++dy)
                        for (INT dx = -1; dx <= 1; ++dx) {
                            const INT cx = x + dx, cy = y + dy;
                            if (cx >= 0 && cx < fw && cy >= 0 && cy < fh)
                                grid.SetBit(cx, cy, true);
                        }
                }
            }
        }
    }
    level->UnlockRect();
    level->Release();
    return IsValid();
}

// Folder "masks", name "ui/button.tga" and a 4 x 2 grid give "masks\button.tga_4_2.mask". The
// texture's own folder is not part of the result.
std::string kxTextureDXMask::MaskFileName(const char* folder) const
{
    std::string path = folder ? folder : "";
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "_%i_%i.mask", columns, rows);
    return path + LastComponent(name) + suffix;
}

bool kxTextureDXMask::LoadFile(const char* folder)
{
    if (!folder)
        return false;
    std::vector<std::uint8_t> bytes;
    // A mask file is a few frames of bits; anything far larger is not one.
    if (!qvx::ReadWholeFile(MaskFileName(folder), bytes, std::size_t(64) << 20))
        return false;
    return ReadMaskData(bytes.data(), bytes.size());
}

// The data starts with columns and rows as 32-bit integers, then uMin, uMax, vMin and vMax as
// floats, followed by the frames in order.
bool kxTextureDXMask::ReadMaskData(const std::uint8_t* data, std::size_t size)
{
    FreeMasks();
    qvx::BinaryReader in(data, size);
    std::int32_t fileColumns = 0, fileRows = 0;
    float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    if (!in.ReadI32(fileColumns) || !in.ReadI32(fileRows) || !in.ReadF32(u0) || !in.ReadF32(u1) ||
        !in.ReadF32(v0) || !in.ReadF32(v1))
        return false;
    // The file must describe the grid it is named for.
    if (fileColumns != columns || fileRows != rows || fileColumns <= 0 || fileRows <= 0 ||
        std::int64_t(fileColumns) * fileRows > kMaxFrames)
        return false;
    // The rectangle is taken from the file, whereas the grid had to match.
    uMin = u0;
    uMax = u1;
    vMin = v0;
    vMax = v1;
    const INT frames = columns * rows;
    // Frames are read into a local array and moved over only when all of them succeed, so data
    // that ends early leaves no partial mask.
    std::unique_ptr<kxBitGrid[]> read(new kxBitGrid[std::size_t(frames)]);
    for (INT k = 0; k < frames; ++k)
        if (!read[k].Read(in))
            return false;
    masks = std::move(read);
    return true;
}

// With c = 1 and s = 0, t points right and v points up from the centre of rect. For a 100 x 100
// rect at the origin and a 50 x 50 grid, the point (30, 20) gives t = -20 and v = 30, hence X =
// 15, u = 40 and Y = 10, or Y = 40 with flipY.
bool kxTextureDXMask::HitTest(float x, float y, const RECT& rect, float c, float s, INT frame, bool flipX,
                              bool flipY) const
{
    if (!masks || columns <= 0 || rows <= 0 || rect.right <= rect.left || rect.bottom <= rect.top || frame < 0 ||
        frame >= columns * rows)
        return false;
    const float w = float(rect.right - rect.left), h = float(rect.bottom - rect.top);
    const float dx = x - float(rect.left + rect.right) / 2.0f;
    const float dy = y - float(rect.top + rect.bottom) / 2.0f;
    const float t = c * dx + s * dy;
    const float v = s * dx - c * dy;
    // The limits apply after the rotation, so they follow the turned image and not the upright
    // rect.
    if (std::fabs(t) > w / 2.0f || std::fabs(v) > h / 2.0f)
        return false;
    const kxBitGrid& grid = masks[frame];
    const INT gw = grid.GetWidth(), gh = grid.GetHeight();
    // An empty frame would also give the clamps below an upper bound of -1, under their lower one.
    if (gw <= 0 || gh <= 0)
        return false;
    INT X = INT(std::lround((t + w / 2.0f) / w * float(gw)));
    const float u = (h / 2.0f + v) / h * float(gh);
    // Grid rows count downwards while v grows upwards, so the unflipped case is the one that
    // subtracts.
    INT Y = flipY ? INT(std::lround(u)) : gh - INT(std::lround(u));
    if (flipX)
        X = gw - X;
    // The edges round to one past the last cell: keep them on the grid.
    X = std::clamp(X, 0, gw - 1);
    Y = std::clamp(Y, 0, gh - 1);
    return grid.TestBit(X, Y);
}
