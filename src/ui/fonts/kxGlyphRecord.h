#pragma once
// Where one character lies in a font's atlas and how it moves the pen.
#include <cstdint>

struct kxGlyphRecord {
    std::uint16_t character = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0; // the glyph's rectangle in the atlas
    std::int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0; // pixel bounding box
    std::int32_t bitmapWidth = 0, bitmapRows = 0, bitmapTop = 0;
    std::int32_t xBearing = 0; // the bitmap's left offset from the pen
    std::int32_t yOffset = 0;  // tallest glyph top minus this glyph's top
    std::int32_t xAdvance = 0, yAdvance = 0;
    std::uint32_t glyphIndex = 0;
};
