// Fonts on the fixture font: pixel size, atlas layout, measuring, wrapping,
// the glyph quads and their pixels, fallbacks, device loss and charset growth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "FontFixture.h"
#include "platform/runtime/FileSystem.h"
#include "render/kxVertexBatchDX.h"
#include "ui/fonts/kxFontDX.h"

namespace fonttest {
namespace {

// Reads the advance from the font's own glyph record, so expected widths follow the fixture font
// instead of being fixed numbers. The font must not be null.
std::int32_t Advance(kxFontDX* font, char16_t c) { return font->GetGlyphSet().Find(c).xAdvance; }

// The result of MeasureText is dropped on purpose: text that takes no room simply gives 0 here.
std::int32_t Width(kxFontDX* font, WideStringView text)
{
    std::int32_t w = 0, h = 0;
    font->MeasureText(text, &w, &h);
    return w;
}

TEST(FontPixelSize, IsTheSizeScaledByTheViewportHeightWithinBounds)
{
    struct Row {
        UINT height;
        std::int32_t size, pixels;
    };
    // The expected size is size * height / 600, cut to a whole number and kept within 1 to 256. 14
    // at 768 gives 17.92, so 17; 14 at 240 gives 5.6, so 5; 3 at 100 gives 0.5, which is raised to
    // 1; 400 at 600 is capped at 256.
    for (const Row& row : {Row{600, 14, 14}, Row{768, 14, 17}, Row{240, 14, 5}, Row{100, 3, 1}, Row{600, 400, 256}}) {
        IDirect3D8* d3d = nullptr;
        IDirect3DDevice8* device = nullptr;
        ASSERT_EQ(qvxdevice::CreateDevice(qvxdevice::WindowedParams(64, row.height, D3DFMT_UNKNOWN), d3d, device),
                  D3D_OK);
        kxCharset charset;
        kxFontDX font(device, FixtureFolder() + "/" + kFixtureFont, row.size, &charset, 0, kxFontDX::kBackEndFreeType);
        EXPECT_EQ(font.GetPixelSize(), row.pixels) << row.height << " " << row.size;
        SafeRelease(device);
        SafeRelease(d3d);
    }
}

using Font = FontTest;

TEST_F(Font, AtlasHoldsEveryCharacterInCellsOfTheLargestGlyph)
{
    kxFontDX* font = Fixture(20);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetBackEnd(), kxFontDX::kBackEndFreeType);
    const kxFontGlyphSet& glyphs = font->GetGlyphSet();
    // The glyph set holds one record for each character of the charset, so the loops below can go
    // by index and cover them all.
    ASSERT_EQ(glyphs.GetGlyphCount(), charset.GetCount());
    std::int32_t widest = 0, tallest = 0;
    for (std::size_t i = 0; i < glyphs.GetGlyphCount(); ++i) {
        widest = std::max(widest, glyphs.GetRecord(i).bitmapWidth);
        tallest = std::max(tallest, glyphs.GetRecord(i).bitmapRows);
    }
    // Two extra texels leave a margin of one on each side of the largest bitmap, which keeps
    // neighbouring glyphs from touching.
    const std::int32_t cw = widest + 2, ch = tallest + 2;
    EXPECT_EQ(glyphs.GetCellWidth(), cw);
    EXPECT_EQ(glyphs.GetCellHeight(), ch);
    const std::int32_t side = std::int32_t(glyphs.GetTextureScale());
    // A side is big enough when one cell fits and whole columns times whole rows reach the glyph
    // count. The integer divisions drop partial cells at the edges, and the product is widened to
    // 64 bits.
    const auto fits = [&](std::int32_t s) {
        return s >= std::max(cw, ch) && std::int64_t(s / cw) * (s / ch) >= std::int64_t(glyphs.GetGlyphCount());
    };
    EXPECT_TRUE(fits(side));
    // With the power-of-two check below, this pins the side to the smallest power of two that
    // holds the glyphs: half of it must already be too small.
    EXPECT_FALSE(fits(side / 2));
    EXPECT_EQ(side & (side - 1), 0);

    IDirect3DTexture8* atlas = glyphs.GetTexture();
    ASSERT_NE(atlas, nullptr);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(atlas->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_A8);
    EXPECT_EQ(desc.Width, UINT(side));
    D3DLOCKED_RECT locked;
    ASSERT_EQ(atlas->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto* bits = static_cast<const std::uint8_t*>(locked.pBits);
    const std::int32_t columns = side / cw;
    for (std::size_t n = 0; n < glyphs.GetGlyphCount(); ++n) {
        const kxGlyphRecord& g = glyphs.GetRecord(n);
        // Cells fill the atlas row by row. With 10 columns, glyph 23 lies in column 3 of row 2, so
        // its left is 3 * cw and its top is 2 * ch; its bitmap starts one texel further in, which
        // is what u0 and v0 are checked against.
        const std::int32_t left = std::int32_t(n) % columns * cw, top = std::int32_t(n) / columns * ch;
        EXPECT_NEAR(g.u0 * float(side), float(left + 1), 1e-3) << n;
        EXPECT_NEAR(g.v0 * float(side), float(top + 1), 1e-3) << n;
        EXPECT_LE(g.u1, 1.0f);
        EXPECT_LE(g.v1, 1.0f);
        // Nothing of a glyph reaches its cell's margin.
        for (std::int32_t k = 0; k < cw; ++k)
            ASSERT_EQ(bits[std::size_t(top) * locked.Pitch + std::size_t(left + k)], 0) << n;
        // Rows are stepped by Pitch and not by the width, because a locked surface may pad its
        // rows. The format is A8, so one byte is one texel.
        for (std::int32_t j = 0; j < ch; ++j)
            ASSERT_EQ(bits[std::size_t(top + j) * locked.Pitch + std::size_t(left)], 0) << n;
    }
    atlas->UnlockRect(0);
}

TEST_F(Font, AtlasBeyondTheDevicesLimitIsBuiltSmaller)
{
    // The lowered limit has to be in force while the font builds its atlas. It is reset before the
    // first assertion, so that a failure which ends the test cannot leave it set for the tests
    // that follow.
    d3d8test::SetMaxTextureSize(128);
    kxFontDX* font = Fixture(60);
    d3d8test::ResetAdapter();
    ASSERT_NE(font, nullptr);
    EXPECT_LE(font->GetTextureScale(), 128.0f);
    // At this viewport height size 60 would mean 60 pixels, so a smaller value shows that the
    // glyphs themselves were reduced to fit the atlas.
    EXPECT_LT(font->GetGlyphSet().GetPixelSize(), 60);
    EXPECT_GT(Width(font, u"abc"), 0);
}

TEST_F(Font, MeasuresAdvancesLinesSpacingAndTrailingSpaces)
{
    kxFontDX* font = Fixture(20);
    ASSERT_NE(font, nullptr);
    const std::int32_t a = Advance(font, u'a');
    ASSERT_GT(a, 0);
    const auto line = std::int32_t(font->GetLineHeight());
    // Starting at -1 shows that the outputs are really written: empty text returns false, yet
    // still sets both to 0.
    std::int32_t w = -1, h = -1;
    EXPECT_FALSE(font->MeasureText(u"", &w, &h));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_FALSE(font->MeasureText(u"abc", &w, nullptr));
    ASSERT_TRUE(font->MeasureText(u"abc", &w, &h));
    EXPECT_EQ(w, 3 * a);
    EXPECT_EQ(h, line);
    // Two lines: the width is that of the longer one, "cdef", and the height is line height times
    // spacing times two, cut to a whole number only at the end.
    ASSERT_TRUE(font->MeasureText(u"ab\ncdef", &w, &h, 1.5f));
    EXPECT_EQ(w, 4 * a);
    EXPECT_EQ(h, std::int32_t(font->GetLineHeight() * 1.5f * 2.0f));
    // The flag before the last argument decides about trailing spaces: true leaves them out,
    // giving 2 advances, and false counts them, giving 4.
    ASSERT_TRUE(font->MeasureText(u"ab  ", &w, &h, 1.0f, true, -1));
    EXPECT_EQ(w, 2 * a);
    ASSERT_TRUE(font->MeasureText(u"ab  ", &w, &h, 1.0f, false, -1));
    EXPECT_EQ(w, 4 * a);
    // Characters the set does not hold take no room.
    EXPECT_EQ(Width(font, u"\u0416\u0416"), 0);
}

TEST_F(Font, WrapsAtTheSpaceBeforeTheWordThatOverflows)
{
    kxFontDX* font = Fixture(20);
    ASSERT_NE(font, nullptr);
    const float a = float(Advance(font, u'a'));
    WideString text = u"aaa bbb ccc";
    float size[2] = {0, 0};
    std::vector<std::int32_t> ends;
    // "aaa bbb" takes 7 advances and fits in 7 * a + 1, while "aaa bbb ccc" would need 11. The
    // space at index 7 therefore becomes a newline, and the ends list the index at which each line
    // stops: 7 and 11.
    font->WrapText(text, 7 * a + 1, 1.0f, 0.0f, size, &ends);
    EXPECT_EQ(text, u"aaa bbb\nccc");
    EXPECT_EQ(ends, (std::vector<std::int32_t>{7, 11}));
    EXPECT_EQ(size[0], 7 * a);
    EXPECT_EQ(size[1], float(std::int32_t(font->GetLineHeight() * 2)));

    // The margin counts on both sides.
    text = u"aaa bbb ccc";
    // A margin of 2 on both sides leaves 7 * a - 3, which is too narrow for "aaa bbb", so every
    // word gets its own line. WrapText edits the string in place, which is why the text is set
    // anew before each call. A null size is accepted.
    font->WrapText(text, 7 * a + 1, 1.0f, 2.0f, nullptr, &ends);
    EXPECT_EQ(text, u"aaa\nbbb\nccc");
    EXPECT_EQ(ends, (std::vector<std::int32_t>{3, 7, 11}));

    // A first word wider than the box stays whole on its line, and the line
    // goes on from its end: what follows is measured without it.
    text = u"aaaaaaaaaa bb ccc";
    font->WrapText(text, 3 * a, 1.0f, 0.0f, nullptr, &ends);
    EXPECT_EQ(text, u"aaaaaaaaaa bb\nccc");

    text.clear();
    // The ends still hold the previous result at this point, so finding them empty shows that
    // WrapText clears the list even when there is nothing to wrap.
    font->WrapText(text, 100, 1.0f, 0.0f, nullptr, &ends);
    EXPECT_TRUE(ends.empty());
}

TEST_F(Font, DrawsTheGlyphWhereItsRecordPlacesIt)
{
    kxFontDX* font = Fixture(40);
    ASSERT_NE(font, nullptr);
    Clear();
    // DrawText only queues here. The pixels appear with the flush inside FlushAndRead, which also
    // empties the queue.
    EXPECT_TRUE(font->DrawText(u"H", 20, 30, 0, 1, 0xFFFFFFFF, 0));
    EXPECT_EQ(fonts.GetQueuedCount(), 1u);
    const d3d8test::Image image = FlushAndRead();
    EXPECT_EQ(fonts.GetQueuedCount(), 0u);
    const kxGlyphRecord& g = font->GetGlyphSet().Find(u'H');
    // Every pixel of coverage counts: point sampling puts the bitmap's
    // texels one to one on the screen.
    Box box;
    ASSERT_TRUE(LitBox(image, 0, 1, box));
    EXPECT_EQ(box.x0, 20 + g.xBearing);
    EXPECT_EQ(box.y0, 30 + g.yOffset);
    EXPECT_EQ(box.x1 - box.x0, g.bitmapWidth);
    EXPECT_EQ(box.y1 - box.y0, g.bitmapRows);
    // The H's crossbar is solid white in the middle.
    EXPECT_TRUE(qvxdevice::Near(qvxdevice::At(image, unsigned((box.x0 + box.x1) / 2), unsigned((box.y0 + box.y1) / 2)),
                                {255, 255, 255}, 40));
}

TEST_F(Font, CentringMovesThePenBackByHalfTheWidth)
{
    kxFontDX* font = Fixture(40);
    ASSERT_NE(font, nullptr);
    Clear();
    font->DrawText(u"HH", 160, 30, 0, 1, 0xFFFFFFFF, kxFontCentreX);
    Box box;
    // The centring works on advances while the box measures ink, and the bearings on the two sides
    // may differ, so the middle is allowed to be off by 3 pixels. 160 is half of the 320 wide
    // target.
    ASSERT_TRUE(LitBox(FlushAndRead(), 0, 128, box));
    EXPECT_NEAR((box.x0 + box.x1) / 2.0, 160.0, 3.0);
}

TEST_F(Font, ShadowedTextKeepsItsPlaceAndItsShadowLiesAtTheOffset)
{
    kxFontDX* font = Fixture(40);
    ASSERT_NE(font, nullptr);
    Clear();
    // The unshadowed letter is drawn first as the reference for where the shadowed one must stay.
    font->DrawText(u"H", 20, 30, 0, 1, 0xFF00FF00, 0);
    Box plain;
    ASSERT_TRUE(LitBox(FlushAndRead(), 1, 128, plain));

    Clear();
    // Green text over a red shadow keeps the two apart by channel: channel 1 finds the text and
    // channel 0 the shadow.
    EXPECT_TRUE(font->DrawTextShadowed(u"H", 20, 30, 0, 1, 0xFF00FF00, 0xFFFF0000, 4, 5, 0));
    const d3d8test::Image image = FlushAndRead();
    Box text, shadow;
    ASSERT_TRUE(LitBox(image, 1, 128, text));
    ASSERT_TRUE(LitBox(image, 0, 128, shadow));
    // The shadow marker is not a draw flag: no shift by half the height.
    EXPECT_EQ(text.y0, plain.y0);
    EXPECT_EQ(text.x0, plain.x0);
    // The right and bottom edges are compared because the shadow sticks out there; at the left and
    // top the text drawn over it can hide part of it.
    EXPECT_EQ(shadow.x1, text.x1 + 4);
    EXPECT_EQ(shadow.y1, text.y1 + 5);
    // The text is drawn over its shadow.
    EXPECT_TRUE(qvxdevice::Near(qvxdevice::At(image, unsigned(text.x0 + 1), unsigned((text.y0 + text.y1) / 2)),
                                {0, 255, 0}, 40));
}

// Takes the alpha byte, halves it and leaves the colour bits alone: shifting by 25 drops the
// lowest alpha bit, so 0xFF becomes 0x7F and 0x80 becomes 0x40. Returning true keeps the
// character.
bool HalveSecondAlpha(int index, DWORD* colour, float*, float*, float*, float*, float*, void*)
{
    if (index == 1)
        *colour = (*colour & 0x00FFFFFF) | ((*colour >> 25) << 24);
    return true;
}

// Returning false for index 0 leaves the first character undrawn.
bool SkipFirst(int index, DWORD*, float*, float*, float*, float*, float*, void*) { return index != 0; }

// Gives the font tests a vertex pool of their own. A draw that is passed this pool writes its
// quads there, so the tests can inspect the vertices themselves instead of pixels.
class FontBatch : public FontTest {
protected:
    void SetUp() override
    {
        // The base creates the device that both the pool's buffer and the font need, so it has to
        // run first.
        FontTest::SetUp();
        pool.CreateBuffer(device, kxGlyphVertexFormat, INT(sizeof(kxGlyphVertex)), 600);
        ASSERT_TRUE(pool.Begin(false));
        font = Fixture(30);
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the pool lets go of its buffer before the base releases the device
        // it was created on.
        pool.Flush(false);
        pool.ReleaseBuffer(true);
        FontTest::TearDown();
    }
    // Points at the first vertex of the latest batch, counted in whole vertices from the start of
    // the pool's data. There must be at least one batch, and the vertices have to be read before
    // TearDown flushes the pool.
    const kxGlyphVertex* Vertices() const
    {
        return reinterpret_cast<const kxGlyphVertex*>(pool.data) + pool.batches.back().first;
    }
    kxVertexBatchDX pool;
    kxFontDX* font = nullptr;
};

TEST_F(FontBatch, ShadowQuadsComeFirstAndFadeWithTheirLetter)
{
    ASSERT_TRUE(font->DrawTextShadowed(u"AB", 10, 10, 0.25f, 1, 0xFFFFFFFF, 0x80000000, 2, 3, 0, nullptr,
                                       HalveSecondAlpha, nullptr, &pool));
    ASSERT_EQ(pool.batches.size(), 1u);
    // Two letters, each with a shadow quad and a text quad of 6 vertices, make 24. The order is
    // shadow A at 0, text A at 6, shadow B at 12 and text B at 18.
    EXPECT_EQ(pool.batches.back().drawCount, 24);
    const kxGlyphVertex* v = Vertices();
    EXPECT_EQ(v[0].colour, 0x80000000u);
    // The shadow lies 0.01 deeper than its text at 0.25.
    EXPECT_FLOAT_EQ(v[0].z, 0.26f);
    EXPECT_EQ(v[6].colour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(v[6].z, 0.25f);
    // Vertices 1 and 7 are the same corner of A's shadow and of A itself, so their difference is
    // exactly the shadow offset of 2 and 3.
    EXPECT_FLOAT_EQ(v[1].x - v[7].x, 2.0f);
    EXPECT_FLOAT_EQ(v[1].y - v[7].y, 3.0f);
    EXPECT_EQ(v[12].colour >> 24, 0x40u); // half of the shadow's 0x80
    EXPECT_EQ(v[18].colour >> 24, 0x7Fu);
    // Vertices sit half a pixel up and left of the pen.
    const kxGlyphRecord& a = font->GetGlyphSet().Find(u'A');
    EXPECT_FLOAT_EQ(v[7].x, 10.0f + float(a.xBearing) - 0.5f);
    EXPECT_FLOAT_EQ(v[7].y, 10.0f + float(a.yOffset) - 0.5f);
}

TEST_F(FontBatch, ACallbackCanSuppressACharacterButThePenStillMoves)
{
    ASSERT_TRUE(font->DrawText(u"AB", 10, 10, 0, 1, 0xFFFFFFFF, 0, nullptr, SkipFirst, nullptr, &pool));
    EXPECT_EQ(pool.batches.back().drawCount, 6);
    const kxGlyphRecord& a = font->GetGlyphSet().Find(u'A');
    const kxGlyphRecord& b = font->GetGlyphSet().Find(u'B');
    // The only quad written is B's, yet it starts after A's full advance: the pen moves even for a
    // suppressed character.
    EXPECT_FLOAT_EQ(Vertices()[1].x, 10.0f + float(a.xAdvance + b.xBearing) - 0.5f);
}

TEST_F(FontBatch, SpacesAndMissingCharactersWriteNoQuads)
{
    // Text that yields no quads still counts as drawn and returns true; only the empty string
    // returns false. Drawn through a pool, the character the set lacks is just skipped.
    ASSERT_TRUE(font->DrawText(u" \u0416 ", 10, 10, 0, 1, 0xFFFFFFFF, 0, nullptr, nullptr, nullptr, &pool));
    EXPECT_EQ(pool.batches.back().drawCount, 0);
    EXPECT_FALSE(font->DrawText(u"", 10, 10, 0, 1, 0xFFFFFFFF, 0, nullptr, nullptr, nullptr, &pool));
}

TEST_F(FontBatch, OnlyATurnOffTheAxesFiltersLinearly)
{
    // A 2x2 matrix for a quarter turn. It maps the pixel grid onto itself, so point sampling still
    // works and the batch needs no callback.
    const float quarter[4] = {0, 1, -1, 0};
    ASSERT_TRUE(font->DrawText(u"A", 10, 10, 0, 1, 0xFFFFFFFF, 0, quarter, nullptr, nullptr, &pool));
    EXPECT_EQ(pool.batches.back().callback, nullptr);
    const float c = std::sqrt(0.5f);
    // Cosine and sine of 45 degrees are both about 0.707. Texels no longer line up with pixels,
    // and the batch's callback is the sign that its filtering is changed.
    const float eighth[4] = {c, c, -c, c};
    ASSERT_TRUE(font->DrawText(u"A", 10, 10, 0, 1, 0xFFFFFFFF, 0, eighth, nullptr, nullptr, &pool));
    EXPECT_NE(pool.batches.back().callback, nullptr);
}

TEST_F(Font, OneFontPerNameSizeAndStyle)
{
    kxFontDX* plain = Fixture(12, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Fixture(12, 0), plain);
    kxFontDX* bold = Fixture(12, kxFontBold);
    ASSERT_NE(bold, nullptr);
    EXPECT_NE(bold, plain);
    // Style is part of the key but not of the file: bold is a second font object made from the
    // same path.
    EXPECT_EQ(bold->GetPath(), plain->GetPath());
    EXPECT_EQ(fonts.GetFontCount(), 2u);
    // A file name keeps its case in the key.
    kxFontDX* other = fonts.GetFont("FixtureMono.ttf", 12, 0);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, plain);
    EXPECT_EQ(fonts.GetFont(kFixtureFont, 0, 0), nullptr);
    EXPECT_EQ(fonts.GetFont("", 12, 0), nullptr);
    EXPECT_EQ(fonts.GetFont(nullptr, 12, 0), nullptr);

    // A manager that was never given a device returns null, even for a file that exists in its
    // folder.
    kxCharset set;
    kxFontManager unbound(set);
    unbound.SetFolder(FixtureFolder());
    EXPECT_EQ(unbound.GetFont(kFixtureFont, 12, 0), nullptr);
}

TEST_F(Font, DefaultFontIsTheTahomaNameAtSizeTen)
{
    qvxtest::TempDir dir;
    // The folder holds nothing but the fixture under the shipped file name. The reported name,
    // size and spacing come back through the three reference arguments.
    std::filesystem::copy_file(std::filesystem::path(FixtureFolder()) / kFixtureFont,
                               dir / kxFontManager::kShippedFontFile);
    fonts.SetFolder(dir.Path().string());
    std::string name;
    std::int32_t size = 0;
    float spacing = 0;
    kxFontDX* font = fonts.GetDefaultFont(name, size, spacing);
    EXPECT_EQ(name, "Tahoma.ttf");
    EXPECT_EQ(size, 10);
    EXPECT_EQ(spacing, 1.0f);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetSize(), 10);
}

TEST_F(Font, FamiliesComeFromTheRegistryInAnyCase)
{
    // The registry finds fonts by family name in these folders. Unlike file names, families ignore
    // case, so all three spellings must return the very same font object.
    fonts.GetRegistry().SetFolders({FixtureFolder()});
    kxFontDX* font = fonts.GetFont("DejaVu Sans Mono", 12, 0);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->GetPath().find(kFixtureFont), std::string::npos);
    EXPECT_EQ(fonts.GetFont("dejavu sans mono", 12, 0), font);
    EXPECT_EQ(fonts.GetFont("DEJAVU SANS MONO", 12, 0), font);
    EXPECT_EQ(fonts.GetFont("No Such Family", 12, 0), nullptr);
}

TEST_F(Font, AFileThatWillNotLoadFallsBackToTheShippedFont)
{
    qvxtest::TempDir dir;
    std::filesystem::copy_file(std::filesystem::path(FixtureFolder()) / kFixtureFont,
                               dir / kxFontManager::kShippedFontFile);
    qvxtest::WriteFile(dir / "broken.ttf", "not a font at all");
    fonts.SetFolder(dir.Path().string());
    // One file does not exist and the other cannot be parsed; both must end in the fallback back
    // end and still measure and draw.
    for (const char* name : {"missing.ttf", "broken.ttf"}) {
        kxFontDX* font = fonts.GetFont(name, 30, 0);
        ASSERT_NE(font, nullptr) << name;
        EXPECT_EQ(font->GetBackEnd(), kxFontDX::kBackEndFallback);
        EXPECT_GT(Width(font, u"abc"), 0);
        Clear();
        font->DrawText(u"H", 20, 20, 0, 1, 0xFFFFFFFF, 0);
        Box box;
        EXPECT_TRUE(LitBox(FlushAndRead(), 0, 128, box)) << name;
    }
    // Without the shipped font nothing stands in.
    qvxtest::TempDir empty;
    fonts.SetFolder(empty.Path().string());
    // This asks for the same name, size and style as the loop did, so null also shows that the
    // font made before SetFolder no longer answers.
    EXPECT_EQ(fonts.GetFont("missing.ttf", 30, 0), nullptr);
}

// The fixture with its (3,1) character map relabelled (3,10), so only the
// full-range Unicode maps remain.
std::string WithoutBmpCharmap()
{
    std::string bytes = qvxtest::ReadFile(std::filesystem::path(FixtureFolder()) / kFixtureFont);
    // The bytes go through uint8_t because char may be signed, and a value above 0x7F would
    // otherwise spread its sign bit into the result.
    auto be16 = [&](std::size_t at) { return std::uint16_t((std::uint8_t(bytes[at]) << 8) | std::uint8_t(bytes[at + 1])); };
    auto be32 = [&](std::size_t at) { return (std::uint32_t(be16(at)) << 16) | be16(at + 2); };
    const std::uint16_t tables = be16(4);
    for (std::uint16_t t = 0; t < tables; ++t) {
        // A 12 byte header is followed by 16 byte table records, so the record of table 2 starts
        // at 12 + 32 = 44. Its offset field lies 8 bytes in.
        const std::size_t record = 12 + std::size_t(t) * 16;
        if (bytes.compare(record, 4, "cmap") != 0)
            continue;
        const std::size_t cmap = be32(record + 8);
        const std::uint16_t maps = be16(cmap + 2);
        for (std::uint16_t m = 0; m < maps; ++m) {
            const std::size_t entry = cmap + 4 + std::size_t(m) * 8;
            // Map entries are 8 bytes long after a 4 byte header: platform, encoding, offset. The
            // encoding is big-endian with a zero high byte, so writing the low byte turns 1 into
            // 10 without moving any other data.
            if (be16(entry) == 3 && be16(entry + 2) == 1)
                bytes[entry + 3] = 10;
        }
    }
    return bytes;
}

TEST_F(Font, AFontWithoutTheBmpMapStillLoads)
{
    qvxtest::TempDir dir;
    qvxtest::WriteFile(dir / "unicode.ttf", WithoutBmpCharmap());
    fonts.SetFolder(dir.Path().string());
    kxFontDX* font = fonts.GetFont("unicode.ttf", 20, 0);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetBackEnd(), kxFontDX::kBackEndFreeType);
    // Glyph 0 is the font's missing glyph, so a nonzero index shows that A was found through one
    // of the remaining maps.
    EXPECT_NE(font->GetGlyphSet().Find(u'A').glyphIndex, 0u);
}

TEST_F(Font, SurvivesTheLossOfTheDeviceAndDrawsAgain)
{
    kxFontDX* font = Fixture(40);
    ASSERT_NE(font, nullptr);
    // Releasing the device drops the atlas texture but keeps the font object. Drawing returns
    // false until SetDevice brings the atlas back, and callers may go on using the pointer they
    // hold.
    fonts.ReleaseDevice();
    EXPECT_EQ(font->GetGlyphSet().GetTexture(), nullptr);
    EXPECT_FALSE(font->DrawText(u"H", 20, 20, 0, 1, 0xFFFFFFFF, 0));
    fonts.SetDevice(device);
    EXPECT_EQ(Fixture(40), font);
    Clear();
    EXPECT_TRUE(font->DrawText(u"H", 20, 20, 0, 1, 0xFFFFFFFF, 0));
    Box box;
    EXPECT_TRUE(LitBox(FlushAndRead(), 0, 128, box));
}

TEST_F(Font, TextWithNewCharactersRebuildsTheAtlasesBeforeItIsDrawn)
{
    kxFontDX* font = Fixture(40);
    ASSERT_NE(font, nullptr);
    // For a character outside the set, Find still returns a record, with glyph index 0.
    EXPECT_EQ(font->GetGlyphSet().Find(u'\u0416').glyphIndex, 0u);
    Clear();
    // Queuing the text is enough to get the character into the set. The same flush already draws
    // it from the rebuilt atlas, and the font pointer stays valid throughout.
    font->DrawText(u"\u0416", 20, 20, 0, 1, 0xFFFFFFFF, 0);
    Box box;
    ASSERT_TRUE(LitBox(FlushAndRead(), 0, 128, box));
    EXPECT_NE(font->GetGlyphSet().Find(u'\u0416').glyphIndex, 0u);
    EXPECT_GT(Width(font, u"\u0416"), 0);
}

TEST_F(Font, AFrameWithoutTextDrawsNothing)
{
    ASSERT_NE(Fixture(20), nullptr);
    // Reset after the font is made, so that only what the empty flush does is counted.
    d3d8test::ResetDrawCounters(device);
    device->BeginScene();
    fonts.Flush();
    device->EndScene();
    EXPECT_EQ(d3d8test::GetDrawCounters(device).drawCalls, 0u);
}

TEST_F(Font, OneFlushDrawsTheWholeQueueInOneRun)
{
    kxFontDX* small = Fixture(20);
    kxFontDX* large = Fixture(30);
    ASSERT_TRUE(small && large);
    for (int i = 0; i < 10; ++i)
        small->DrawText(u"abc", 10, 10 + 20 * float(i), 0, 1, 0xFFFFFFFF, 0);
    large->DrawText(u"xyz", 10, 300, 0, 1, 0xFFFFFFFF, 0);
    d3d8test::ResetDrawCounters(device);
    FlushAndRead();
    // Following runs on one atlas are one draw: one for each font here.
    EXPECT_EQ(d3d8test::GetDrawCounters(device).drawCalls, 2u);
    // Ten strings of three letters and one more of three make 33 quads, each of two triangles: 66
    // primitives.
    EXPECT_EQ(d3d8test::GetDrawCounters(device).primitives, 2u * 33u);
}

} // namespace
} // namespace fonttest
