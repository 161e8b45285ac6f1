#pragma once
// Where each part of a vertex sits, decoded from a flexible vertex format code.
#include "platform/d3d8/D3D8Types.h"

namespace d3d8 {

struct FvfLayout {
    bool valid = false;
    bool pretransformed = false; // XYZRHW: screen coordinates, no transform or lighting
    UINT positionSize = 0;       // floats: 3, or 4 with RHW
    int normal = -1;             // byte offsets, -1 when absent
    int pointSize = -1;
    int diffuse = -1;
    int specular = -1;
    UINT texCount = 0;
    int texOffset[8] = {};
    UINT texSize[8] = {}; // floats per set
    UINT stride = 0;
};

FvfLayout DecodeFvf(DWORD fvf);
inline UINT FvfStride(DWORD fvf) { return DecodeFvf(fvf).stride; }

} // namespace d3d8
