#pragma once
// A font: one glyph atlas at one pixel size, measuring, wrapping and drawing
// text in screen space.
//
// Sizes are pixels on a 600-pixel-high screen; the atlas is built at
// size x viewport height / 600, kept within 1..kMaxPixelSize and within the
// device's largest texture. A font that its manager owns draws in deferred
// mode: DrawText and DrawTextShadowed queue the text, and the manager's Flush
// draws the whole frame's text through one vertex pool, calling the same
// operations with that pool as the external batch.
//
// When the font file cannot be rasterised the font falls back for good to a
// fallback face: the installed face of the file's own name (or, for a file
// that is missing, of the default font's name), else the shipped default
// font. The fallback keeps the same glyph contract and the same identity in
// the manager.
#include <cstdint>
#include <string>

#include "foundation/kxRef.h"
#include "platform/d3d8/D3D8.h"
#include "platform/runtime/WideText.h"
#include "ui/fonts/kxFontGlyphSet.h"

class kxCharset;
class kxFontManager;
class kxVertexBatchDX;

// Per-character hook of a draw: may change the colour, the pen (the glyph's
// top-left corner), the glyph's size and axes for this one character, and
// returns false to leave it undrawn (the pen still advances).
using kxFontCharacterCallback = bool (*)(int index, DWORD* colour, float* pen, float* width, float* height,
                                         float* xAxis, float* yAxis, void* user);

// Draw flags (the style byte of a font uses the same bit positions).
constexpr BYTE kxFontCentreX = 8;      // centre horizontally on x
constexpr BYTE kxFontHalfHeightY = 16; // move down by half the text's height

// Style bits: part of a font's identity.
constexpr BYTE kxFontBold = 1;
constexpr BYTE kxFontItalic = 2;
constexpr BYTE kxFontUnderline = 64;
constexpr BYTE kxFontStrikeout = 128;

// The vertex of every glyph quad: pre-transformed, coloured, textured.
struct kxGlyphVertex {
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};
constexpr DWORD kxGlyphVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class kxFontDX : public kxRef {
public:
    static constexpr std::int32_t kMaxPixelSize = 256;
    static constexpr std::int32_t kBackEndFallback = 0;
    static constexpr std::int32_t kBackEndFreeType = 1;

    kxFontDX(IDirect3DDevice8* device, const std::string& path, std::int32_t size, kxCharset* charset, BYTE style,
             std::int32_t backEnd);
    ~kxFontDX() override;

    // Builds the atlas on the device; false for a null device or when
    // neither the file nor any fallback face builds.
    bool SetDevice(IDirect3DDevice8* device);
    void ReleaseDevice();

    // False (with 0, 0) for an empty text or missing outputs. With trim and a
    // negative limit, trailing spaces of a one-line text do not count.
    bool MeasureText(WideStringView text, std::int32_t* width, std::int32_t* height, float spacing = 1.0f,
                     bool trim = false, int limit = -1) const;
    // Breaks the text into lines that fit the box, in place: the space before
    // a word that overflows becomes "\n"; a first word wider than the box
    // stays whole on its line.
    void WrapText(WideString& text, float boxWidth, float spacing, float margin, float* size = nullptr,
                  std::vector<std::int32_t>* lineEnds = nullptr) const;

    // transform: 2x2 axes (ax, ay, bx, by) or null. batch: the external
    // vertex pool, or null to queue (deferred) or draw at once.
    bool DrawText(WideStringView text, float x, float y, float z, float spacing, DWORD colour, BYTE flags,
                  const float* transform = nullptr, kxFontCharacterCallback callback = nullptr, void* user = nullptr,
                  kxVertexBatchDX* batch = nullptr);
    bool DrawTextShadowed(WideStringView text, float x, float y, float z, float spacing, DWORD colour,
                          DWORD shadowColour, float shadowX, float shadowY, BYTE flags,
                          const float* transform = nullptr, kxFontCharacterCallback callback = nullptr,
                          void* user = nullptr, kxVertexBatchDX* batch = nullptr);

    float GetTextureScale() const { return m_glyphs.GetTextureScale(); }
    float GetLineHeight() const { return m_lineHeight; }
    std::int32_t GetSize() const { return m_size; }
    std::int32_t GetPixelSize() const { return m_pixelSize; }
    BYTE GetStyle() const { return m_style; }
    std::int32_t GetBackEnd() const { return m_backEnd; }
    const std::string& GetPath() const { return m_path; }
    IDirect3DDevice8* GetDevice() const { return m_device; }
    const kxFontGlyphSet& GetGlyphSet() const { return m_glyphs; }
    void SetFontManager(kxFontManager* manager) { m_manager = manager; }

    // size x viewport height / 600, bounded; without a device the pixel size
    // stays as it was.
    void UpdatePixelSize();

private:
    bool Draw(WideStringView text, float x, float y, float z, float spacing, DWORD colour, bool shadowed,
              DWORD shadowColour, float shadowX, float shadowY, BYTE flags, const float* transform,
              kxFontCharacterCallback callback, void* user, kxVertexBatchDX* batch);
    bool DrawDirect(WideStringView text, float x, float y, float z, float spacing, DWORD colour, bool shadowed,
                    DWORD shadowColour, float shadowX, float shadowY, BYTE flags, const float* transform,
                    kxFontCharacterCallback callback, void* user);
    bool BuildFallback(std::int32_t maxSide);
    std::int32_t MaxTextureSide() const;

    IDirect3DDevice8* m_device = nullptr;
    std::string m_path;
    std::int32_t m_size = 0;
    std::int32_t m_pixelSize = 0;
    BYTE m_style = 0;
    kxFontManager* m_manager = nullptr;
    kxCharset* m_charset = nullptr;
    float m_lineHeight = 0.0f;
    std::int32_t m_backEnd = kBackEndFreeType;
    kxFontGlyphSet m_glyphs;
};
