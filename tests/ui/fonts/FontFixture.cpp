/*
 * Scans an image pixel by pixel and grows a half-open box around those whose chosen channel
 * reaches the threshold.
 */
#include "FontFixture.h"

#include <algorithm>

namespace fonttest {

bool LitBox(const d3d8test::Image& image, int channel, int threshold, Box& box)
{
    bool any = false;
    for (unsigned y = 0; y < image.height; ++y)
        for (unsigned x = 0; x < image.width; ++x) {
            if (image.Pixel(x, y)[channel] < threshold)
                continue;
            // The first hit overwrites whatever the caller's box held; with no hit the box stays
            // untouched.
            if (!any)
                box = {int(x), int(y), int(x) + 1, int(y) + 1};
            box.x0 = std::min(box.x0, int(x));
            box.y0 = std::min(box.y0, int(y));
            box.x1 = std::max(box.x1, int(x) + 1);
            box.y1 = std::max(box.y1, int(y) + 1);
            any = true;
        }
    return any;
}

} // namespace fonttest
