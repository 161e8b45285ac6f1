#pragma once
// One scalable font face on FreeType, read through the file layer, at one
// pixel size. The interface above it sees glyph indices, 8-bit coverage
// bitmaps, advances and kerning in whole pixels, never FreeType's own types.
//
// Rules: a face opens only with a Unicode character map ((3,1) when the font
// has one, else any other Unicode map such as (3,10) or (0,x)); a glyph that
// cannot be loaded or rendered leaves its record empty and says so; bitmaps
// come back top row first with a pitch equal to their width, whatever the
// pitch and bit depth FreeType rendered them in.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qvx {

struct GlyphImage {
    // FT_Glyph_Get_CBox in whole pixels.
    std::int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::int32_t advanceX = 0, advanceY = 0; // pixels
    std::int32_t width = 0, rows = 0;        // bitmap size
    std::int32_t left = 0, top = 0;          // bitmap origin from the pen, top upward
    std::vector<std::uint8_t> coverage;      // rows x width, 0 transparent .. 255 full
};

class FontFace {
public:
    FontFace();
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Opens face 0 of the file. False when the file is missing, is no font
    // FreeType reads, or has no Unicode character map.
    bool Open(const std::string& path);
    // The same from bytes the caller hands over (kept for the face's life).
    bool OpenMemory(std::vector<std::uint8_t> bytes);
    bool IsOpen() const;

    bool HasKerning() const;
    // 0 for a character the face lacks.
    std::uint32_t CharIndex(std::uint32_t character) const;

    // A nominal size of pixelSize em at 96 dots per inch. False for a size
    // below 1 or one the face refuses.
    bool RequestPixelSize(std::int32_t pixelSize);
    // Ascender and descender of the requested size in 26.6 units.
    std::int32_t SizeAscender() const;
    std::int32_t SizeDescender() const;

    // Loads and renders one glyph with 8-bit antialiasing. False when the
    // glyph cannot be loaded; the image then stays empty. A glyph that loads
    // but cannot be rendered keeps its metrics and has no bitmap.
    bool RenderGlyph(std::uint32_t glyphIndex, GlyphImage& out) const;

    // Unfitted kerning between two glyphs, in whole pixels.
    void Kerning(std::uint32_t left, std::uint32_t right, std::int32_t& x, std::int32_t& y) const;

    // The face's family name as FreeType reads it (empty when closed).
    std::string FamilyName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace qvx
