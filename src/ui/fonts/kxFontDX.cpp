/*
 * Turns text into textured quads from one glyph atlas, and measures and wraps text with the same
 * glyph data. SetDevice must succeed before anything can be drawn: it sizes and builds the atlas,
 * from the font file or else from a fallback face. Both public draw calls lead to Draw, which
 * queues the text with the manager, goes through DrawDirect, or writes vertices, depending on
 * whether a batch and a manager are present. DrawDirect makes a batch of its own and calls Draw
 * again with it, so the vertex code exists once.
 */
#include "ui/fonts/kxFontDX.h"

#include <algorithm>
#include <cmath>

#include "platform/fonts/SystemFonts.h"
#include "platform/runtime/FileSystem.h"
#include "render/kxStateBlockDX.h"
#include "render/kxVertexBatchDX.h"
#include "ui/fonts/kxFontManager.h"
#include "ui/text/kxCharset.h"

namespace {

constexpr std::int32_t kReferenceHeight = kxFontGlyphSet::kReferenceHeight;
// A device that reports no limit is taken to allow this side.
constexpr std::int32_t kAssumedMaxSide = 2048;
// Vertices of one glyph quad (two triangles), and of a quad with its shadow.
constexpr int kQuadVertices = 6;
// Axes closer than this to the coordinate axes are not a rotation.
constexpr float kAxisNearOne = 0.99999f;
constexpr float kAxisNearZero = 0.00001f;
constexpr float kShadowDepth = 0.01f;
// Vertices land on pixel centres the way the interface's quads were drawn.
constexpr float kPixelOffset = 0.5f;
// The own batch of a font without a manager: drawn in pieces of this many.
constexpr INT kOwnBatchVertices = 1024;

// Linear filtering for the duration of a rotated text's run.
void GlyphFilterBatchCallback(IDirect3DDevice8* device, bool before, void*)
{
    // The run ends by going back to point filtering, the state DrawDirect sets up for upright
    // text.
    const DWORD filter = before ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    device->SetTextureStageState(0, D3DTSS_MINFILTER, filter);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, filter);
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, filter);
}

BYTE Alpha(DWORD colour) { return BYTE(colour >> 24); }
DWORD WithAlpha(DWORD colour, std::uint32_t alpha) { return (colour & 0x00FFFFFFu) | (alpha << 24); }

// The shadow fades with its letter when a callback changes the letter's alpha.
DWORD ShadowFor(DWORD shadow, DWORD original, DWORD changed)
{
    if (changed == original)
        return shadow;
    // The shadow keeps its share of the letter's alpha: a letter going from 200 to 100 gives a
    // ratio of 0.5, and a shadow of 128 becomes 64. An original alpha of 0 cannot be a divisor, so
    // the new alpha is then measured against 255.
    const float ratio = Alpha(original) ? float(Alpha(changed)) / float(Alpha(original)) : float(Alpha(changed)) / 255.0f;
    const long alpha = std::lround(ratio * float(Alpha(shadow)));
    // A letter made more opaque can push the result past a byte: 100 to 255 with a shadow of 200
    // gives 510, which is held at 255.
    return WithAlpha(shadow, std::uint32_t(std::clamp(alpha, 0L, 255L)));
}

// p is the quad's top-left corner before the pixel offset, and the axes are scaled to the full
// edges, so rotated glyphs need no extra case. The triangles are bottom-left, top-left,
// bottom-right and top-right, bottom-right, top-left. Both wind the same way, so culling treats
// them alike.
void WriteQuad(kxGlyphVertex* v, const float p[2], const float xAxis[2], const float yAxis[2], float width,
               float height, float z, DWORD colour, const kxGlyphRecord& g)
{
    const float X[2] = {xAxis[0] * width, xAxis[1] * width};
    const float Y[2] = {yAxis[0] * height, yAxis[1] * height};
    const float px = p[0] - kPixelOffset, py = p[1] - kPixelOffset;
    auto put = [&](kxGlyphVertex& out, float x, float y, float u, float vv) { out = {x, y, z, 1.0f, colour, u, vv}; };
    put(v[0], px + Y[0], py + Y[1], g.u0, g.v1);
    put(v[1], px, py, g.u0, g.v0);
    put(v[2], px + X[0] + Y[0], py + X[1] + Y[1], g.u1, g.v1);
    put(v[3], px + X[0], py + X[1], g.u1, g.v0);
    put(v[4], px + X[0] + Y[0], py + X[1] + Y[1], g.u1, g.v1);
    put(v[5], px, py, g.u0, g.v0);
}

} // namespace

kxFontDX::kxFontDX(IDirect3DDevice8* device, const std::string& path, std::int32_t size, kxCharset* charset,
                   BYTE style, std::int32_t backEnd)
    : m_device(device), m_path(path), m_size(size), m_style(style), m_charset(charset), m_backEnd(backEnd)
{
    // Only the pixel size is worked out here; the atlas waits for SetDevice.
    UpdatePixelSize();
}

kxFontDX::~kxFontDX() { ReleaseDevice(); }

void kxFontDX::UpdatePixelSize()
{
    if (!m_device)
        return;
    D3DVIEWPORT8 viewport;
    if (FAILED(m_device->GetViewport(&viewport)))
        return;
    // Multiplying before dividing keeps the precision: size 16 on a 768-pixel viewport gives 12288
    // / 600 = 20. A negative size is raised to 0 before the unsigned cast, where it would turn
    // huge, and the clamp then makes it 1.
    const std::uint32_t pixels = std::uint32_t(std::max(0, m_size)) * viewport.Height / std::uint32_t(kReferenceHeight);
    m_pixelSize = std::int32_t(std::clamp<std::uint32_t>(pixels, 1, kMaxPixelSize));
}

std::int32_t kxFontDX::MaxTextureSide() const
{
    D3DCAPS8 caps;
    if (!m_device || FAILED(m_device->GetDeviceCaps(&caps)) || caps.MaxTextureWidth == 0)
        return kAssumedMaxSide;
    // The smaller of the two limits is used, so a square of this side fits both, and it is capped
    // at 16384. A height limit of 0 counts as not reported.
    DWORD side = caps.MaxTextureWidth;
    if (caps.MaxTextureHeight != 0)
        side = std::min(side, caps.MaxTextureHeight);
    return std::int32_t(std::min<DWORD>(side, 1u << 14));
}

// With the device pointer cleared, Draw returns false until SetDevice is given a new device.
void kxFontDX::ReleaseDevice()
{
    m_glyphs.Release();
    m_device = nullptr;
}

bool kxFontDX::SetDevice(IDirect3DDevice8* device)
{
    // The old atlas goes first, even when the new device is null, so no glyph texture outlives the
    // change of device.
    ReleaseDevice();
    m_device = device;
    if (!device || !m_charset)
        return false;
    UpdatePixelSize();
    const std::int32_t maxSide = MaxTextureSide();
    // A failed build changes the back end for good, so later calls go straight to the fallback.
    // The next test is not an else, because the same call must still try that fallback.
    if (m_backEnd == kBackEndFreeType && !m_glyphs.Build(device, m_path, m_pixelSize, *m_charset, maxSide))
        m_backEnd = kBackEndFallback;
    if (m_backEnd == kBackEndFallback && !BuildFallback(maxSide))
        return false;
    m_lineHeight = m_glyphs.GetLineHeight();
    return true;
}

bool kxFontDX::BuildFallback(std::int32_t maxSide)
{
    // The face of the file's own name when the file is there, else the
    // default font's face.
    std::string face = kxFontManager::kDefaultFontFile;
    // Only a path with a separator supplies its own name; an existing file given as a bare name
    // keeps the default face.
    if (qvx::FileExists(m_path) && m_path.find_first_of("\\/") != std::string::npos)
        face = m_path.substr(m_path.find_last_of("\\/") + 1);
    // The extension is cut at the last dot, so "arial.ttf" asks for "arial". Without a dot, rfind
    // gives npos and the whole name stays.
    face = face.substr(0, face.rfind('.'));
    const std::string file = m_manager ? m_manager->FallbackFile(face) : qvx::FindSystemFontFile(face);
    return !file.empty() && m_glyphs.Build(m_device, file, m_pixelSize, *m_charset, maxSide);
}

bool kxFontDX::MeasureText(WideStringView text, std::int32_t* width, std::int32_t* height, float spacing, bool trim,
                           int limit) const
{
    // Empty text is handled before the pointer test, so a caller that passes just one output still
    // gets its 0.
    if (text.empty()) {
        if (width)
            *width = 0;
        if (height)
            *height = 0;
        return false;
    }
    if (!width || !height)
        return false;
    m_glyphs.Measure(text, spacing, trim, limit, *width, *height);
    return true;
}

// Works in two passes: the text is cut into word ranges, then lines are filled greedily by
// measuring from the line's start to each word's end. A break replaces one character and never
// inserts, so the ranges from the first pass stay valid.
void kxFontDX::WrapText(WideString& text, float boxWidth, float spacing, float margin, float* size,
                        std::vector<std::int32_t>* lineEnds) const
{
    if (lineEnds)
        lineEnds->clear();
    if (text.empty())
        return;
    const std::int32_t limit = std::int32_t(std::lround(boxWidth));
    // Words: a space right after a non-space closes the word and starts the
    // next one at that space; a space or "\n" after a separator only moves
    // the start forward.
    struct Word {
        std::size_t start, end;
    };
    std::vector<Word> words;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool separator = text[i] == u' ' || text[i] == u'\n';
        if (!separator)
            continue;
        const bool afterSeparator = i > 0 && (text[i - 1] == u' ' || text[i - 1] == u'\n');
        // For "ab cd" the space at 2 closes the range 0..2 and opens the next, which ends as 2..5.
        // Each later word thus carries its leading space, the character that a break overwrites.
        if (i > 0 && !afterSeparator) {
            words.push_back({start, i});
            start = i;
        } else {
            start = i;
        }
    }
    if (start < text.size())
        words.push_back({start, text.size()});

    std::size_t lineStart = 0;
    for (const Word& word : words) {
        std::int32_t w = 0, h = 0;
        const WideStringView line(text.data() + lineStart, word.end - lineStart);
        if (!MeasureText(line, &w, &h, spacing, false, -1))
            w = 0;
        // The margin counts on both sides: in a box of 200 with a margin of 10, a line of 180 fits
        // and one of 181 breaks.
        if (float(limit) < 2.0f * margin + float(w)) {
            if (word.start != 0) {
                text[word.start] = u'\n';
                lineStart = word.start;
            } else {
                // There is no separator to replace before a word at index 0, so it stays whole and
                // the next line is measured from its end.
                lineStart = word.end;
            }
        }
    }
    if (size) {
        std::int32_t w = 0, h = 0;
        // Measured after the breaks are in, so the size is that of the wrapped text.
        MeasureText(text, &w, &h, spacing, false, -1);
        size[0] = float(w);
        size[1] = float(h);
    }
    if (lineEnds) {
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == u'\n')
                lineEnds->push_back(std::int32_t(i));
        // The last line ends at the text's length unless a final "\n" has already closed it:
        // "ab\ncd" gives 2 and 5, "ab\n" gives only 2.
        if (lineEnds->empty() || std::size_t(lineEnds->back()) != text.size() - 1)
            lineEnds->push_back(std::int32_t(text.size()));
    }
}

bool kxFontDX::DrawText(WideStringView text, float x, float y, float z, float spacing, DWORD colour, BYTE flags,
                        const float* transform, kxFontCharacterCallback callback, void* user, kxVertexBatchDX* batch)
{
    return Draw(text, x, y, z, spacing, colour, false, 0xFF000000, 0.0f, 0.0f, flags, transform, callback, user,
                batch);
}

bool kxFontDX::DrawTextShadowed(WideStringView text, float x, float y, float z, float spacing, DWORD colour,
                                DWORD shadowColour, float shadowX, float shadowY, BYTE flags, const float* transform,
                                kxFontCharacterCallback callback, void* user, kxVertexBatchDX* batch)
{
    return Draw(text, x, y, z, spacing, colour, true, shadowColour, shadowX, shadowY, flags, transform, callback,
                user, batch);
}

bool kxFontDX::Draw(WideStringView text, float x, float y, float z, float spacing, DWORD colour, bool shadowed,
                    DWORD shadowColour, float shadowX, float shadowY, BYTE flags, const float* transform,
                    kxFontCharacterCallback callback, void* user, kxVertexBatchDX* batch)
{
    if (!m_device || text.empty())
        return false;
    if (!batch) {
        // A managed font returns true once the text is queued; nothing has been drawn at that
        // point.
        if (m_manager) {
            m_manager->QueueText(this, text, x, y, z, spacing, colour, shadowed, shadowColour, shadowX, shadowY, flags,
                                 transform, callback, user);
            return true;
        }
        return DrawDirect(text, x, y, z, spacing, colour, shadowed, shadowColour, shadowX, shadowY, flags, transform,
                          callback, user);
    }
    if (!m_glyphs.GetTexture())
        return false;

    float xAxis[2] = {1.0f, 0.0f}, yAxis[2] = {0.0f, 1.0f};
    if (transform) {
        xAxis[0] = transform[0];
        xAxis[1] = transform[1];
        yAxis[0] = transform[2];
        yAxis[1] = transform[3];
    }
    // Only the x axis is examined. Turned by 30 degrees it is about (0.87, 0.5) and counts as
    // rotated; a quarter turn gives 0 and 1, keeps texels aligned with pixels and stays with point
    // filtering.
    const float larger = std::max(std::fabs(xAxis[0]), std::fabs(xAxis[1]));
    const float smaller = std::min(std::fabs(xAxis[0]), std::fabs(xAxis[1]));
    const bool rotated = larger < kAxisNearOne && smaller > kAxisNearZero;

    const int perCharacter = shadowed ? 2 * kQuadVertices : kQuadVertices;
    // Room for the worst case, in which every character is drawn: 10 shadowed characters reserve
    // 120 vertices. What spaces, line breaks and hidden glyphs leave over is returned at the end.
    const INT reserved = INT(text.size()) * perCharacter;
    auto* vertices = static_cast<kxGlyphVertex*>(batch->Reserve(reserved, D3DPT_TRIANGLELIST, m_glyphs.GetTexture(),
                                                                rotated ? GlyphFilterBatchCallback : nullptr, nullptr));
    if (!vertices)
        return false;

    float pen[2] = {x, y};
    if (flags & (kxFontCentreX | kxFontHalfHeightY)) {
        std::int32_t w = 0, h = 0;
        MeasureText(text, &w, &h, spacing, false, -1);
        // The shift follows the text's own axes, so rotated text is centred along its baseline.
        // Halving as integers keeps it to whole units: a width of 101 moves the pen by 50.
        if (flags & kxFontCentreX) {
            pen[0] -= xAxis[0] * float(w / 2);
            pen[1] -= xAxis[1] * float(w / 2);
        }
        if (flags & kxFontHalfHeightY) {
            pen[0] += yAxis[0] * float(h / 2);
            pen[1] += yAxis[1] * float(h / 2);
        }
    }

    const float lineAdvance = m_glyphs.heightScale * m_lineHeight * spacing;
    const float textureScale = m_glyphs.GetTextureScale();
    INT written = 0;
    float lineWidth = 0.0f;
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\n') {
            // The pen goes back along the x axis by what the line has advanced, then down the y
            // axis by one line. Doing it with the axes instead of resetting to x keeps rotated
            // lines aligned.
            pen[0] += -xAxis[0] * lineWidth + yAxis[0] * lineAdvance;
            pen[1] += -xAxis[1] * lineWidth + yAxis[1] * lineAdvance;
            lineWidth = 0.0f;
            // Kerning must not pair the last glyph of one line with the first of the next.
            previous = 0;
            continue;
        }
        const kxGlyphRecord& glyph = m_glyphs.Find(c);
        std::int32_t kernX = 0, kernY = 0;
        if (previous)
            m_glyphs.Kerning(previous, glyph.glyphIndex, kernX, kernY);
        previous = glyph.glyphIndex;
        const float along = float(glyph.xBearing + kernX), down = float(glyph.yOffset + kernY);
        // The quad's corner is kept apart from the pen, so a callback that moves one character
        // does not shift those after it.
        float at[2] = {pen[0] + xAxis[0] * along + yAxis[0] * down, pen[1] + xAxis[1] * along + yAxis[1] * down};
        // The size comes from the glyph's share of the atlas: a u span of 0.125 with a texture
        // scale of 256 and a width scale of 1 is 32 wide.
        float width = (glyph.u1 - glyph.u0) * m_glyphs.widthScale * textureScale;
        float height = (glyph.v1 - glyph.v0) * m_glyphs.heightScale * textureScale;
        DWORD charColour = colour;
        // Fresh copies for each character confine a callback's changes to that one glyph.
        float charX[2] = {xAxis[0], xAxis[1]}, charY[2] = {yAxis[0], yAxis[1]};
        bool drawn = true;
        // The callback also runs for spaces, but not for "\n". Its index is the position in the
        // text, so it skips a number at each line break.
        if (callback)
            drawn = callback(int(i), &charColour, at, &width, &height, charX, charY, user);
        // Spaces and glyph index 0 leave no quad but still advance the pen. The last test keeps
        // the writes inside the reservation.
        if (drawn && c != u' ' && glyph.glyphIndex != 0 && written + perCharacter <= reserved) {
            if (shadowed) {
                // The shadow is written before its letter and slightly deeper, so the letter
                // covers it with or without a depth test. Its offset is in screen axes and does
                // not turn with the text.
                const float shadowAt[2] = {at[0] + shadowX, at[1] + shadowY};
                WriteQuad(vertices + written, shadowAt, charX, charY, width, height, z + kShadowDepth,
                          ShadowFor(shadowColour, colour, charColour), glyph);
                written += kQuadVertices;
            }
            WriteQuad(vertices + written, at, charX, charY, width, height, z, charColour, glyph);
            written += kQuadVertices;
        }
        // The advance comes from the font, not from the width a callback may have changed, so
        // scaling a letter leaves the spacing alone.
        const float advance = float(glyph.xAdvance + kernX);
        pen[0] += xAxis[0] * advance;
        pen[1] += xAxis[1] * advance;
        lineWidth += advance;
    }
    // The run draws only what was written; the rest of the reservation goes
    // back to the pool.
    if (!batch->batches.empty()) {
        // The last batch is taken to be the one reserved above, so a callback must not reserve
        // from the same pool. For "a b" without a shadow, 18 vertices are reserved, 12 written and
        // 6 given back.
        batch->batches.back().drawCount = written;
        batch->total -= reserved - written;
    }
    return true;
}

bool kxFontDX::DrawDirect(WideStringView text, float x, float y, float z, float spacing, DWORD colour, bool shadowed,
                          DWORD shadowColour, float shadowX, float shadowY, BYTE flags, const float* transform,
                          kxFontCharacterCallback callback, void* user)
{
    if (!m_glyphs.GetTexture())
        return false;
    kxVertexBatchDX own;
    own.CreateBuffer(m_device, kxGlyphVertexFormat, INT(sizeof(kxGlyphVertex)), kOwnBatchVertices);
    kxStateBlockDX states(m_device);
    // Point filtering is the base state for upright glyphs; a rotated run switches to linear
    // through its batch callback and back again.
    states.SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    states.SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    states.SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);
    if (!own.Begin(false))
        return false;
    const bool drawn = Draw(text, x, y, z, spacing, colour, shadowed, shadowColour, shadowX, shadowY, flags,
                            transform, callback, user, &own);
    // Draw has only filled vertices so far. The batch is local, so it must be flushed before it
    // goes out of scope.
    own.Flush(false);
    return drawn;
}
