/*
 * Renders the characters of a set into one alpha texture and answers lookups, kerning and text
 * measurement from it. Build opens the face and tries sizes through BuildAtSize, which first
 * renders the glyphs into memory to learn the largest bitmap, then fixes the grid and copies them
 * in. Characters, records and images share one index, and that index also picks the atlas cell.
 * Measure reads the records through Find, so its results follow the last successful Build.
 */
#include "ui/fonts/kxFontGlyphSet.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "foundation/StringUtils.h"
#include "platform/fonts/FontFace.h"
#include "ui/text/kxCharset.h"

namespace {

// One empty pixel on each side of every glyph in its cell.
constexpr std::int32_t kCellMargin = 1;
// Below one pixel of line in 26.6 units the face's size metrics are unusable.
constexpr std::int32_t kMinMetricsLineHeight = 63;

const kxGlyphRecord kEmptyRecord{};

} // namespace

kxFontGlyphSet::kxFontGlyphSet() = default;

kxFontGlyphSet::~kxFontGlyphSet() { Release(); }

void kxFontGlyphSet::Release()
{
    SafeRelease(m_texture);
    m_face.reset();
    m_records.clear();
    m_characters.clear();
    m_kerning = false;
}

bool kxFontGlyphSet::Build(IDirect3DDevice8* device, const std::string& path, std::int32_t pixelSize,
                           const kxCharset& charset, std::int32_t maxSide)
{
    Release();
    // The old atlas is already gone when these checks run, so a refused call leaves the set empty
    // instead of keeping the earlier glyphs.
    if (!device || charset.GetCount() == 0 || pixelSize < 1)
        return false;
    m_face = std::make_unique<qvx::FontFace>();
    if (!m_face->Open(path)) {
        m_face.reset();
        return false;
    }
    m_kerning = m_face->HasKerning();
    // The set keeps its own copy, since record indices must go on matching these characters while
    // the charset grows.
    m_characters = charset.GetCharacters();
    m_builtGrowth = charset.GetGrowthCount();
    // An atlas the device cannot hold is built again a quarter smaller each
    // time until it fits or no size is left.
    std::int32_t size = pixelSize;
    while (size >= 1) {
        bool tooLarge = false;
        if (BuildAtSize(device, size, maxSide, tooLarge))
            return true;
        // Only an oversized atlas is worth another try; a refused pixel size or a failed texture
        // ends the loop with the size unchanged.
        if (!tooLarge)
            break;
        // The size falls on each pass, so the loop ends: 32 goes to 24, 18, 13, 9, 6, 4, 3, 2, 1
        // and then 0.
        size = std::min(size - 1, size * 3 / 4);
    }
    Release();
    return false;
}

bool kxFontGlyphSet::BuildAtSize(IDirect3DDevice8* device, std::int32_t pixelSize, std::int32_t maxSide,
                                 bool& tooLarge)
{
    tooLarge = false;
    SafeRelease(m_texture);
    if (!m_face->RequestPixelSize(pixelSize))
        return false;
    // After a retry this is the reduced size, so GetPixelSize can return less than Build was asked
    // for.
    m_pixelSize = pixelSize;

    const std::size_t count = m_characters.size();
    m_records.assign(count, kxGlyphRecord{});
    std::vector<qvx::GlyphImage> images(count);
    std::int32_t leastYMin = INT32_MAX, greatestYMax = INT32_MIN;
    std::int32_t widest = 0, tallest = 0, greatestTop = 0;
    for (std::size_t i = 0; i < count; ++i) {
        kxGlyphRecord& record = m_records[i];
        record.character = m_characters[i];
        record.glyphIndex = m_face->CharIndex(record.character);
        qvx::GlyphImage& image = images[i];
        // A glyph that fails to render keeps its slot with zero metrics, as dropping it would
        // shift the later records away from their characters.
        if (!m_face->RenderGlyph(record.glyphIndex, image))
            continue;
        record.xMin = image.xMin;
        record.yMin = image.yMin;
        record.xMax = image.xMax;
        record.yMax = image.yMax;
        leastYMin = std::min(leastYMin, image.yMin);
        greatestYMax = std::max(greatestYMax, image.yMax);
        record.xAdvance = image.advanceX;
        record.yAdvance = image.advanceY;
        record.bitmapWidth = image.width;
        record.bitmapRows = image.rows;
        record.bitmapTop = image.top;
        widest = std::max(widest, image.width);
        tallest = std::max(tallest, image.rows);
        greatestTop = std::max(greatestTop, image.top);
    }
    m_tallestTop = greatestTop;
    m_cellWidth = widest + 2 * kCellMargin;
    m_cellHeight = tallest + 2 * kCellMargin;

    std::int32_t side = 0, rows = 0, columns = 0;
    // This test comes before the texture is created, so an oversized grid costs no device memory
    // and is reported apart from device failures.
    if (!ComputeAtlasGrid(m_cellWidth, m_cellHeight, std::int32_t(count), &side, &rows, &columns) || side > maxSide) {
        tooLarge = true;
        return false;
    }
    m_textureScale = float(side);
    const std::int32_t metricsHeight = m_face->SizeAscender() - m_face->SizeDescender();
    // Face metrics are in 1/64 pixel, so 896 gives a line of 14 pixels. Otherwise the line spans
    // the glyph boxes, counting both end rows. If no glyph rendered, leastYMin is still above
    // greatestYMax and the pixel size stands in.
    if (metricsHeight > kMinMetricsLineHeight)
        m_lineHeight = float(metricsHeight) / 64.0f;
    else
        m_lineHeight = greatestYMax >= leastYMin ? float(greatestYMax - leastYMin + 1) : float(pixelSize);

    if (FAILED(device->CreateTexture(UINT(side), UINT(side), 1, 0, D3DFMT_A8, D3DPOOL_MANAGED, &m_texture)) ||
        !m_texture)
        return false;
    D3DLOCKED_RECT locked;
    // The format has one byte per pixel, so a pitch below the side could not hold a row; the test
    // also turns away a negative pitch.
    if (FAILED(m_texture->LockRect(0, &locked, nullptr, 0)) || !locked.pBits || locked.Pitch < side) {
        SafeRelease(m_texture);
        return false;
    }
    auto* bits = static_cast<std::uint8_t*>(locked.pBits);
    // Only the bitmaps are copied in later, so the margins and unused cells depend on this
    // clearing. Rows are stepped by the pitch, which may be wider than the side.
    for (std::int32_t row = 0; row < side; ++row)
        std::memset(bits + std::size_t(row) * std::size_t(locked.Pitch), 0, std::size_t(side));

    const float texel = 1.0f / float(side);
    for (std::size_t n = 0; n < count; ++n) {
        kxGlyphRecord& record = m_records[n];
        const qvx::GlyphImage& image = images[n];
        // Cells fill left to right, then down. With 10 columns and 12 x 16 cells, glyph 23 lands
        // in column 3 of row 2, and its bitmap starts at x = 37, y = 33.
        const std::int32_t column = std::int32_t(n) % columns;
        const std::int32_t row = std::int32_t(n) / columns;
        const std::int32_t left = column * m_cellWidth + kCellMargin;
        const std::int32_t top = row * m_cellHeight + kCellMargin;
        for (std::int32_t j = 0; j < image.rows; ++j)
            std::memcpy(bits + std::size_t(top + j) * std::size_t(locked.Pitch) + std::size_t(left),
                        image.coverage.data() + std::size_t(j) * std::size_t(image.width), std::size_t(image.width));
        // The added texel skips the margin, so u0 and v0 address the same pixel as left and top: x
        // = 37 in a 256 atlas gives 37/256.
        record.u0 = float(column * m_cellWidth) * texel + texel;
        record.v0 = float(row * m_cellHeight) * texel + texel;
        // A glyph without a bitmap, such as a space, takes the size of its rectangle from its
        // advance.
        const std::int32_t usedWidth = image.width ? image.width : record.xAdvance;
        const std::int32_t usedHeight = image.rows ? image.rows : record.yAdvance;
        record.u1 = record.u0 + float(usedWidth) * texel;
        record.v1 = record.v0 + float(usedHeight) * texel;
        record.xBearing = image.left;
        // This lines the glyphs up on a common baseline: with a greatest top of 12, a glyph whose
        // top is 8 is drawn 4 pixels further down.
        record.yOffset = greatestTop - image.top;
    }
    m_texture->UnlockRect(0);
    return true;
}

const kxGlyphRecord& kxFontGlyphSet::Find(char16_t character) const
{
    if (character == 0)
        character = u' ';
    // The binary search needs m_characters in ascending order. The returned reference holds until
    // the next Build or Release.
    const auto it = std::lower_bound(m_characters.begin(), m_characters.end(), character);
    if (it == m_characters.end() || *it != character)
        return kEmptyRecord;
    const std::size_t index = std::size_t(it - m_characters.begin());
    return index < m_records.size() ? m_records[index] : kEmptyRecord;
}

void kxFontGlyphSet::Kerning(std::uint32_t left, std::uint32_t right, std::int32_t& x, std::int32_t& y) const
{
    // Both outputs are cleared first, so callers may add them without checking whether the face
    // has kerning.
    x = y = 0;
    if (m_kerning && m_face)
        m_face->Kerning(left, right, x, y);
}

void kxFontGlyphSet::Measure(WideStringView text, float spacing, bool trim, int limit, std::int32_t& width,
                             std::int32_t& height) const
{
    // Counting starts at one line, so an empty text still measures one line high, and a trailing
    // newline adds another.
    std::int32_t lines = 1, lineWidth = 0, widest = 0;
    std::uint32_t previous = 0;
    for (char16_t c : text) {
        if (c == u'\n') {
            ++lines;
            widest = std::max(widest, lineWidth);
            lineWidth = 0;
            continue; // the kerning link to the previous glyph is kept
        }
        const kxGlyphRecord& record = Find(c);
        // Glyph index 0 means there is no left neighbour. An unknown character yields the empty
        // record with index 0, so it also breaks the kerning link.
        if (m_kerning && previous) {
            std::int32_t kx = 0, ky = 0;
            Kerning(previous, record.glyphIndex, kx, ky);
            lineWidth += kx;
        }
        lineWidth += record.xAdvance;
        previous = record.glyphIndex;
    }
    widest = std::max(widest, lineWidth);
    width = std::int32_t(float(widest) * widthScale);
    height = std::int32_t(m_lineHeight * spacing * float(lines) * heightScale);
    // Trailing spaces come off only for a single line with a negative limit. With letters 8 wide
    // and spaces 4, "ab" followed by two spaces shrinks from 24 to 16.
    if (trim && limit < 0 && lines == 1 && !text.empty()) {
        const std::int32_t space = std::int32_t(float(Find(u' ').xAdvance) * widthScale);
        for (std::size_t i = text.size(); i > 0 && text[i - 1] == u' ' && width > 0; --i)
            width -= space;
    }
}
