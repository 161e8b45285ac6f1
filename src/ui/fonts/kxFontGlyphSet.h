#pragma once
// The glyphs of one font file at one pixel size in one 8-bit alpha atlas.
//
// Atlas layout: every glyph of the character set gets a cell of (widest
// bitmap + 2) x (tallest bitmap + 2) pixels, row by row in character order,
// its bitmap one pixel in from the cell's top-left corner, so neighbours never
// bleed into each other when sampled. The side is the smallest power of two
// that holds all cells. An atlas larger than the device allows is built again
// at a smaller pixel size until it fits; a build that cannot lock its texture
// fails, so the font falls back rather than drawing nothing.
//
// Lookups go through the characters as they were when the atlas was built, so
// characters the set gains later (which shift the set's indices) draw nothing
// until the next build rather than the wrong glyph.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d8/D3D8.h"
#include "platform/runtime/WideText.h"
#include "ui/fonts/kxGlyphRecord.h"

class kxCharset;
namespace qvx {
class FontFace;
}

class kxFontGlyphSet {
public:
    // Reference screen height: sizes are pixels on a screen this high.
    static constexpr std::int32_t kReferenceHeight = 600;

    kxFontGlyphSet();
    ~kxFontGlyphSet();
    kxFontGlyphSet(const kxFontGlyphSet&) = delete;
    kxFontGlyphSet& operator=(const kxFontGlyphSet&) = delete;

    // Builds the atlas of every character of the set from the font file.
    // maxSide is the largest texture side the device takes.
    bool Build(IDirect3DDevice8* device, const std::string& path, std::int32_t pixelSize, const kxCharset& charset,
               std::int32_t maxSide);
    // Lets go of the atlas, the face and the records.
    void Release();

    // The record of the character; a shared empty one (not drawn, no width)
    // for one the atlas lacks. The character 0 is a space.
    const kxGlyphRecord& Find(char16_t character) const;
    bool HasKerning() const { return m_kerning; }
    // Kerning between two glyphs in whole pixels (0, 0 without kerning).
    void Kerning(std::uint32_t left, std::uint32_t right, std::int32_t& x, std::int32_t& y) const;

    // Width (greatest line) and height (lines x line height x spacing).
    void Measure(WideStringView text, float spacing, bool trim, int limit, std::int32_t& width,
                 std::int32_t& height) const;

    IDirect3DTexture8* GetTexture() const { return m_texture; }
    float GetTextureScale() const { return m_textureScale; }
    float GetLineHeight() const { return m_lineHeight; }
    std::int32_t GetPixelSize() const { return m_pixelSize; }
    std::int32_t GetTallestTop() const { return m_tallestTop; }
    std::int32_t GetCellWidth() const { return m_cellWidth; }
    std::int32_t GetCellHeight() const { return m_cellHeight; }
    std::size_t GetGlyphCount() const { return m_records.size(); }
    const kxGlyphRecord& GetRecord(std::size_t i) const { return m_records[i]; }
    // The set's growth count when the atlas was built.
    std::uint32_t GetBuiltGrowth() const { return m_builtGrowth; }

    float widthScale = 1.0f;
    float heightScale = 1.0f;

private:
    bool BuildAtSize(IDirect3DDevice8* device, std::int32_t pixelSize, std::int32_t maxSide, bool& tooLarge);

    std::unique_ptr<qvx::FontFace> m_face;
    std::vector<char16_t> m_characters; // the set's characters at build time
    std::vector<kxGlyphRecord> m_records;
    IDirect3DTexture8* m_texture = nullptr;
    std::int32_t m_pixelSize = 0;
    std::int32_t m_tallestTop = 0;
    std::int32_t m_cellWidth = 0;
    std::int32_t m_cellHeight = 0;
    float m_textureScale = 0.0f;
    float m_lineHeight = 0.0f;
    bool m_kerning = false;
    std::uint32_t m_builtGrowth = 0;
};
