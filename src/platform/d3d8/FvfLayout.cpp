/*
 * Turns a vertex format code into byte offsets by walking the parts in Direct3D's fixed order and
 * advancing one running offset. Position, normal and one two-float texture set give 12 + 12 + 8 =
 * 32 bytes.
 */
#include "platform/d3d8/FvfLayout.h"

namespace d3d8 {

FvfLayout DecodeFvf(DWORD fvf)
{
    FvfLayout layout;
    UINT offset = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ:
        layout.positionSize = 3;
        offset = 12;
        break;
    case D3DFVF_XYZRHW:
        layout.positionSize = 4;
        layout.pretransformed = true;
        offset = 16;
        break;
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5:
        // Blend weights follow the position; the fixed pipeline here draws unblended.
        layout.positionSize = 3;
        // Codes for successive weight counts are two apart: XYZB2 gives 2 / 2 + 1 = 2 weights, so
        // the offset is 20.
        offset = 12 + 4 * (((fvf & D3DFVF_POSITION_MASK) - D3DFVF_XYZB1) / 2 + 1);
        break;
    default:
        return layout; // no position: nothing can be drawn
    }
    if (fvf & D3DFVF_NORMAL) {
        layout.normal = int(offset);
        offset += 12;
    }
    if (fvf & D3DFVF_PSIZE) {
        layout.pointSize = int(offset);
        offset += 4;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        layout.diffuse = int(offset);
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        layout.specular = int(offset);
        offset += 4;
    }
    layout.texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // Leaves before the eight-entry arrays are indexed; valid stays false and stride 0.
    if (layout.texCount > 8)
        return layout;
    for (UINT set = 0; set < layout.texCount; ++set) {
        static const UINT sizes[4] = {2, 3, 4, 1};
        // Two bits per set, from bit 16 up, pick the size; 0 means two floats and 3 means one.
        layout.texSize[set] = sizes[(fvf >> (16 + set * 2)) & 3];
        layout.texOffset[set] = int(offset);
        offset += 4 * layout.texSize[set];
    }
    layout.stride = offset;
    layout.valid = true;
    return layout;
}

} // namespace d3d8
