// The hit-mask file form on arbitrary bytes, and hit tests on whatever it accepts.
#include <cstddef>
#include <cstdint>

#include "render/kxTextureDXMask.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes choose the grid the file is asked for.
    const kxFrameGrid grid{1 + data[0] % 4, 1 + data[1] % 4};
    kxTextureDXMask mask(nullptr, "fuzz.png", &grid);
    if (mask.ReadMaskData(data + 2, size - 2)) {
        const RECT rect{0, 0, 64, 64};
        for (int frame = 0; frame <= mask.FrameCount(); ++frame)
            for (float p : {0.0f, 17.5f, 32.0f, 64.0f})
                mask.HitTest(p, 64.0f - p, rect, 0.8f, 0.6f, frame, frame & 1, frame & 2);
    }
    return 0;
}
