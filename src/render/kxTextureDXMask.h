#pragma once
// Per-frame alpha hit masks of a texture, for pixel-exact hits on interface
// images: one bit grid per frame of a columns x rows grid, frames ordered by
// column.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/kxBitGrid.h"
#include "foundation/kxRef.h"
#include "platform/d3d8/D3D8.h"

struct kxFrameGrid {
    INT columns = 1;
    INT rows = 1;
};

struct kxTextureRect { // the part of the texture the frames divide, in 0..1
    float uMin = 0, uMax = 1, vMin = 0, vMax = 1;
};

class kxTextureDXMask : public kxRef {
public:
    kxTextureDXMask(IDirect3DTexture8* texture, const char* name, const kxTextureRect* rect, const kxFrameGrid* grid,
                    BYTE alphaThreshold, bool noDilation);
    // Reads "<last part of name>_<columns>_<rows>.mask" from the folder; the
    // grid names the file (1 x 1 when none is given).
    kxTextureDXMask(const char* maskFolder, const char* name, const kxFrameGrid* grid = nullptr);
    ~kxTextureDXMask() override;

    bool Build(IDirect3DTexture8* texture, BYTE alphaThreshold, bool noDilation);
    bool LoadFile(const char* folder);
    // The mask file's contents; false (and no frames) unless it describes the current grid whole.
    bool ReadMaskData(const std::uint8_t* data, std::size_t size);
    // The mask file's path in a folder for the current grid.
    std::string MaskFileName(const char* folder) const;
    bool HitTest(float x, float y, const RECT& rect, float cosine, float sine, INT frame, bool flipX, bool flipY) const;
    void FreeMasks();
    bool IsValid() const { return masks != nullptr && columns > 0 && rows > 0; }
    INT FrameCount() const { return masks ? columns * rows : 0; }
    const kxBitGrid* Frame(INT k) const { return masks && k >= 0 && k < columns * rows ? &masks[k] : nullptr; }

    std::string name;
    std::unique_ptr<kxBitGrid[]> masks;
    D3DSURFACE_DESC surface;
    INT columns = 1;
    INT rows = 1;
    float uMin = 0, uMax = 1, vMin = 0, vMax = 1;

private:
    void SetGrid(const kxTextureRect* rect, const kxFrameGrid* grid);
};
