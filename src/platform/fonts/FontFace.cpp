/*
 * Opens a font from a file or from bytes, sets its size, and turns glyphs into plain coverage
 * bitmaps and metrics through FreeType. Opening by path reads the file and hands the bytes on to
 * the in-memory path, so both share the same checks and clean-up. A size has to be requested after
 * opening and before metrics, glyphs or kerning are read. All faces share one counted FreeType
 * library, guarded by a mutex. On a closed face the queries return zero, false or empty.
 */
#include "platform/fonts/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <cstdlib>
#include <mutex>

#include "platform/runtime/FileSystem.h"

namespace qvx {

namespace {

// Font files above this are refused before they are read.
constexpr std::size_t kMaxFontFileBytes = std::size_t(64) << 20;
// FreeType's size request is in 26.6 units at a resolution; 96 dpi is the
// screen resolution the glyph sizes were chosen for.
constexpr FT_UInt kResolution = 96;
constexpr FT_UShort kPlatformWindows = 3;
constexpr FT_UShort kEncodingUnicodeBmp = 1;

// One FreeType library for every face: the first face opened initialises it,
// the last one closed lets it go.
std::mutex g_libraryLock;
FT_Library g_library = nullptr;
// Guarded by g_libraryLock together with g_library. Whenever the count is above zero the handle is
// valid.
int g_libraryUsers = 0;

FT_Library AcquireLibrary()
{
    std::lock_guard<std::mutex> lock(g_libraryLock);
    // FreeType is initialised only for the first user. On failure the count stays at zero, so the
    // next face to open tries again.
    if (g_libraryUsers == 0 && FT_Init_FreeType(&g_library) != 0) {
        g_library = nullptr;
        return nullptr;
    }
    ++g_libraryUsers;
    return g_library;
}

void ReleaseLibrary()
{
    std::lock_guard<std::mutex> lock(g_libraryLock);
    // Each successful acquire needs exactly one release. With two faces open, closing one takes
    // the count from 2 to 1 and keeps the library; closing the other ends it.
    if (g_libraryUsers > 0 && --g_libraryUsers == 0) {
        FT_Done_FreeType(g_library);
        g_library = nullptr;
    }
}

// (3,1) first, as the fonts were made for it; a font that only carries the
// full-range (3,10) map or a Unicode-platform (0,x) map still loads.
bool SelectUnicodeMap(FT_Face face)
{
    for (FT_Int i = 0; i < face->num_charmaps; ++i) {
        FT_CharMap map = face->charmaps[i];
        // The first (3,1) map found settles the result; the general Unicode selection below runs
        // only when the font has none.
        if (map->platform_id == kPlatformWindows && map->encoding_id == kEncodingUnicodeBmp)
            return FT_Set_Charmap(face, map) == 0;
    }
    return FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;
}

// Copies an 8-bit gray or 1-bit mono bitmap top row first, pitch = width.
void CopyCoverage(const FT_Bitmap& bitmap, GlyphImage& out)
{
    out.width = static_cast<std::int32_t>(bitmap.width);
    out.rows = static_cast<std::int32_t>(bitmap.rows);
    // Zero-filled first, so a bitmap without a buffer still yields transparent coverage of the
    // stated size.
    out.coverage.assign(std::size_t(out.width) * std::size_t(out.rows), 0);
    if (!bitmap.buffer || out.width == 0 || out.rows == 0)
        return;
    const int pitch = std::abs(bitmap.pitch);
    for (int row = 0; row < out.rows; ++row) {
        // A negative pitch stores the bottom row first.
        const int sourceRow = bitmap.pitch < 0 ? out.rows - 1 - row : row;
        // Rows are stepped by the pitch, which can exceed the width because of padding. With 3
        // rows and a negative pitch, output row 0 reads source row 2.
        const unsigned char* source = bitmap.buffer + std::size_t(sourceRow) * std::size_t(pitch);
        std::uint8_t* target = out.coverage.data() + std::size_t(row) * std::size_t(out.width);
        for (int column = 0; column < out.width; ++column) {
            // Mono pixels are packed eight to a byte, leftmost in the high bit: column 10 is byte
            // 1, mask 0x20. They widen to 0 or 255 so that callers see one format.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                target[column] = (source[column >> 3] & (0x80 >> (column & 7))) ? 255 : 0;
            else
                target[column] = source[column];
        }
    }
}

} // namespace

// Owns the face, its share of the library and the font bytes. A non-null library means one use is
// held and must be released.
struct FontFace::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<std::uint8_t> bytes; // FreeType reads the face from here

    ~Impl() { Close(); }
    // The order matters: the face belongs to the library and reads from bytes, so it goes first.
    // Clearing the pointers makes a second call harmless, which the open functions and the
    // destructor rely on.
    void Close()
    {
        if (face)
            FT_Done_Face(face);
        face = nullptr;
        if (library)
            ReleaseLibrary();
        library = nullptr;
        bytes.clear();
    }
};

FontFace::FontFace() : m_impl(new Impl) {}
// Defined here because the unique_ptr can delete Impl only where the type is complete.
FontFace::~FontFace() = default;

bool FontFace::Open(const std::string& path)
{
    // Closing before anything can fail means a failed open leaves the face closed, not showing the
    // previous font.
    m_impl->Close();
    std::vector<std::uint8_t> bytes;
    if (path.empty() || !ReadWholeFile(path, bytes, kMaxFontFileBytes))
        return false;
    return OpenMemory(std::move(bytes));
}

bool FontFace::OpenMemory(std::vector<std::uint8_t> bytes)
{
    m_impl->Close();
    if (bytes.empty())
        return false;
    m_impl->library = AcquireLibrary();
    if (!m_impl->library)
        return false;
    // FreeType does not copy the buffer, so the bytes must reach their final owner before the face
    // is created and stay unchanged until it is closed.
    m_impl->bytes = std::move(bytes);
    if (FT_New_Memory_Face(m_impl->library, m_impl->bytes.data(), FT_Long(m_impl->bytes.size()), 0, &m_impl->face) !=
        0) {
        // Keeps Close from handing FreeType a face that was never created; the library use is
        // still given back.
        m_impl->face = nullptr;
        m_impl->Close();
        return false;
    }
    if (!SelectUnicodeMap(m_impl->face)) {
        m_impl->Close();
        return false;
    }
    return true;
}

bool FontFace::IsOpen() const { return m_impl->face != nullptr; }

bool FontFace::HasKerning() const { return m_impl->face && FT_HAS_KERNING(m_impl->face); }

std::uint32_t FontFace::CharIndex(std::uint32_t character) const
{
    return m_impl->face ? FT_Get_Char_Index(m_impl->face, character) : 0;
}

bool FontFace::RequestPixelSize(std::int32_t pixelSize)
{
    if (!m_impl->face || pixelSize < 1)
        return false;
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
    // Sizes are in 1/64 units, and with a resolution set FreeType reads them as points of 1/72
    // inch. A pixelSize of 12 gives 768, and 768 * 96 / 72 = 1024, an em of 16 device pixels.
    request.width = FT_Long(pixelSize) * 64;
    request.height = FT_Long(pixelSize) * 64;
    request.horiResolution = kResolution;
    request.vertResolution = kResolution;
    return FT_Request_Size(m_impl->face, &request) == 0;
}

std::int32_t FontFace::SizeAscender() const
{
    // Reflects the last size request and stays in 1/64 pixel, unlike advances and kerning, which
    // are cut to whole pixels.
    return m_impl->face ? std::int32_t(m_impl->face->size->metrics.ascender) : 0;
}

std::int32_t FontFace::SizeDescender() const
{
    return m_impl->face ? std::int32_t(m_impl->face->size->metrics.descender) : 0;
}

bool FontFace::RenderGlyph(std::uint32_t glyphIndex, GlyphImage& out) const
{
    // Cleared first so that a failed load cannot leave the previous glyph's data in a reused
    // record.
    out = GlyphImage{};
    FT_Face face = m_impl->face;
    if (!face || FT_Load_Glyph(face, glyphIndex, FT_LOAD_DEFAULT) != 0)
        return false;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0)
        return false;
    FT_BBox box;
    // Taken before the conversion below, which replaces the outline glyph with a bitmap glyph.
    FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_PIXELS, &box);
    out.xMin = std::int32_t(box.xMin);
    out.yMin = std::int32_t(box.yMin);
    out.xMax = std::int32_t(box.xMax);
    out.yMax = std::int32_t(box.yMax);
    out.advanceX = std::int32_t(face->glyph->advance.x >> 6);
    out.advanceY = std::int32_t(face->glyph->advance.y >> 6);
    // The last argument makes FreeType free the original glyph when the conversion succeeds. On
    // failure glyph still points to the original, so the single FT_Done_Glyph below fits both
    // cases. The format test guards the cast.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0 && glyph->format == FT_GLYPH_FORMAT_BITMAP) {
        const FT_BitmapGlyph bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
        out.left = bitmapGlyph->left;
        out.top = bitmapGlyph->top;
        CopyCoverage(bitmapGlyph->bitmap, out);
    }
    FT_Done_Glyph(glyph);
    return true;
}

void FontFace::Kerning(std::uint32_t left, std::uint32_t right, std::int32_t& x, std::int32_t& y) const
{
    x = y = 0;
    FT_Vector delta;
    if (m_impl->face && FT_Get_Kerning(m_impl->face, left, right, FT_KERNING_UNFITTED, &delta) == 0) {
        // The shift rounds down, not toward zero: 32 (half a pixel) becomes 0, but -32 becomes -1.
        x = std::int32_t(delta.x >> 6);
        y = std::int32_t(delta.y >> 6);
    }
}

std::string FontFace::FamilyName() const
{
    // family_name may be null, and a std::string must not be built from a null pointer.
    return (m_impl->face && m_impl->face->family_name) ? m_impl->face->family_name : "";
}

} // namespace qvx
