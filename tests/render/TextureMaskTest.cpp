// Hit masks: frames from texture alpha, dilation, the threshold, hit tests and mask files.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>

#include "RenderFixture.h"
#include "TextureFixture.h"
#include "render/kxTextureDXMask.h"
#include "render/kxTextureManagerDX.h"

namespace {

// Builds small textures whose alpha is known pixel by pixel, so that the mask cells can be worked
// out by hand.
class Masks : public rendertest::RenderTest {
protected:
    // A transparent texture with the given pixels set to that alpha.
    IDirect3DTexture8* Texture(UINT w, UINT h, std::vector<std::pair<UINT, UINT>> opaque, BYTE alpha = 255)
    {
        IDirect3DTexture8* t = nullptr;
        EXPECT_EQ(device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
        D3DLOCKED_RECT locked;
        t->LockRect(0, &locked, nullptr, 0);
        // Rows are cleared one at a time because the pitch may be larger than w * 4 bytes.
        for (UINT y = 0; y < h; ++y)
            std::memset(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, 0, w * 4);
        for (auto [x, y] : opaque)
            reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] = DWORD(alpha) << 24;
        t->UnlockRect(0);
        // The caller owns the reference and has to release it.
        return t;
    }
};

// Two columns cut the 64 x 32 texture into frames of 32 x 32. The one opaque pixel belongs to
// frame 1, so frame 0 must stay empty at the same place.
TEST_F(Masks, FramesAreOrderedByColumn)
{
    IDirect3DTexture8* t = Texture(64, 32, {{32, 0}});
    kxFrameGrid grid{2, 1};
    kxTextureDXMask mask(t, "strip", nullptr, &grid, 0, true);
    ASSERT_TRUE(mask.IsValid());
    ASSERT_EQ(mask.FrameCount(), 2);
    EXPECT_EQ(mask.Frame(0)->GetWidth(), 32);
    EXPECT_EQ(mask.Frame(1)->GetHeight(), 32);
    EXPECT_FALSE(mask.Frame(0)->TestBit(0, 0));
    EXPECT_TRUE(mask.Frame(1)->TestBit(0, 0)); // pixel column 32 is frame 1's first
    t->Release();
}

// The last constructor argument turns dilation off when true. With it on, the single pixel (8, 8)
// sets the cells from 7 to 9 in both directions.
TEST_F(Masks, DilationSetsTheNeighbours)
{
    IDirect3DTexture8* t = Texture(16, 16, {{8, 8}});
    kxTextureDXMask dilated(t, "dot", nullptr, nullptr, 0, false);
    kxTextureDXMask exact(t, "dot", nullptr, nullptr, 0, true);
    // Cells are read through the byte rule of the grid; compare the bytes a
    // 3 x 3 block around (8, 8) sets with those of the single cell.
    kxBitGrid expected(16, 16, false);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            expected.SetBit(8 + dx, 8 + dy, true);
    // The sizes must match first, because memcmp reads the expected grid's byte count from both
    // buffers.
    ASSERT_EQ(dilated.Frame(0)->GetByteCount(), expected.GetByteCount());
    EXPECT_EQ(std::memcmp(dilated.Frame(0)->GetBytes(), expected.GetBytes(), std::size_t(expected.GetByteCount())), 0);
    kxBitGrid single(16, 16, false);
    single.SetBit(8, 8, true);
    EXPECT_EQ(std::memcmp(exact.Frame(0)->GetBytes(), single.GetBytes(), std::size_t(single.GetByteCount())), 0);
    t->Release();
}

// A pixel counts only when its alpha is above the threshold: 128 passes against 0 but not against
// 128.
TEST_F(Masks, ThresholdIsStrict)
{
    IDirect3DTexture8* t = Texture(8, 8, {{0, 0}}, 128);
    kxTextureDXMask low(t, "a", nullptr, nullptr, 0, true);
    kxTextureDXMask high(t, "a", nullptr, nullptr, 128, true);
    EXPECT_TRUE(low.Frame(0)->TestBit(0, 0));
    EXPECT_FALSE(high.Frame(0)->TestBit(0, 0));
    t->Release();
}

// The format does have alpha, but only 32-bit pixels are read, so the mask ends up invalid.
TEST_F(Masks, SixteenBitTexturesAreRefused)
{
    IDirect3DTexture8* t = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &t), D3D_OK);
    kxTextureDXMask mask(t, "a", nullptr, nullptr, 0, true);
    EXPECT_FALSE(mask.IsValid());
    t->Release();
}

// The angle is in radians and reaches HitTest as its cosine and sine. The point is in the same
// coordinates as the drawn rectangle.
struct HitCase {
    const char* name;
    float x, y;
    float angle;
    INT frame;
    bool flipX, flipY;
    bool hit;
};

class HitTests : public Masks, public ::testing::WithParamInterface<HitCase> {};

// The rectangle is 32 wide for 16 texture columns, so two units make one column. At x = 104 the
// offset 4 gives column 2, which is opaque; at 128 the offset 28 gives column 14, which is not.
TEST_P(HitTests, PointInRotatedRectangle)
{
    // A 16 x 16 texture, opaque only in its left half; drawn at (100, 100)-(132, 116).
    std::vector<std::pair<UINT, UINT>> left;
    for (UINT y = 0; y < 16; ++y)
        for (UINT x = 0; x < 8; ++x)
            left.emplace_back(x, y);
    IDirect3DTexture8* t = Texture(16, 16, left);
    kxTextureDXMask mask(t, "half", nullptr, nullptr, 0, true);
    const RECT rect{100, 100, 132, 116};
    const HitCase& c = GetParam();
    EXPECT_EQ(mask.HitTest(c.x, c.y, rect, std::cos(c.angle), std::sin(c.angle), c.frame, c.flipX, c.flipY), c.hit);
    t->Release();
}

// At x = 132 the offset 32 would give column 16, one past the grid, so the edge has to be held
// inside. For the quarter turn the centre is (116, 108): y = 101 lies 7 units towards the left
// end, at 16 - 7 = 9 of 32, or column 4, a hit. At y = 115 it is 23 of 32, column 11, a miss.
INSTANTIATE_TEST_SUITE_P(
    Points, HitTests,
    ::testing::Values(HitCase{"LeftHalfHits", 104, 108, 0, 0, false, false, true},
                      HitCase{"RightHalfMisses", 128, 108, 0, 0, false, false, false},
                      HitCase{"FlipXMirrors", 128, 108, 0, 0, true, false, true},
                      HitCase{"FlipYKeepsColumns", 104, 108, 0, 0, false, true, true},
                      HitCase{"OutsideMisses", 90, 108, 0, 0, false, false, false},
                      HitCase{"FrameOutOfRangeMisses", 104, 108, 0, 1, false, false, false},
                      HitCase{"RightEdgeStaysOnTheGrid", 132, 108, 0, 0, true, false, true},
                      HitCase{"TopEdgeStaysOnTheGrid", 101, 100, 0, 0, false, false, true},
                      // A quarter turn: the rectangle's width now runs along y.
                      HitCase{"QuarterTurn", 116, 101, 1.5707964f, 0, false, false, true},
                      HitCase{"QuarterTurnOtherSide", 116, 115, 1.5707964f, 0, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Writes the mask file layout: columns, rows and four floats, then for each frame its width,
// height, a spare value and the bits. An 8 x 8 frame has (64 >> 3) + 1 = 9 bytes.
std::string MaskFile(std::int32_t columns, std::int32_t rows, std::int32_t w, std::int32_t h, bool truncate)
{
    std::string out;
    auto put = [&](const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); };
    put(&columns, 4);
    put(&rows, 4);
    const float uv[4] = {0, 1, 0, 1};
    put(uv, 16);
    for (int k = 0; k < columns * rows; ++k) {
        const std::int32_t spare = 0;
        put(&w, 4);
        put(&h, 4);
        put(&spare, 4);
        // A lying size brings only a few bytes, as a damaged file would.
        const std::int64_t bytes = ((std::int64_t(w) * h) >> 3) + 1;
        // All bits are set, so a test may check whichever cell it likes in a well-formed file.
        out += std::string(std::size_t(std::min<std::int64_t>(bytes, 64)), char(0xFF));
    }
    // Cuts into the last frame's bits: for an 8 x 8 frame 6 of its 9 bytes remain.
    if (truncate)
        out.resize(out.size() - 3);
    return out;
}

// The file is found by the texture's name without its folder, followed by the columns and rows of
// the grid. No device is needed for this constructor.
TEST(MaskFiles, ReadWhenTheyDescribeTheGrid)
{
    qvxtest::TempDir dir;
    qvxtest::WriteFile(dir / "button.png_2_1.mask", MaskFile(2, 1, 8, 8, false));
    kxFrameGrid grid{2, 1};
    kxTextureDXMask mask(dir.Path().string().c_str(), "ui/button.png", &grid);
    ASSERT_TRUE(mask.IsValid());
    EXPECT_EQ(mask.FrameCount(), 2);
    EXPECT_TRUE(mask.Frame(1)->TestBit(3, 3));
}

struct BadMask {
    const char* name;
    std::string bytes;
};

class BadMaskFiles : public ::testing::TestWithParam<BadMask> {};

// The file has the right name in each case, so it is the contents that get it refused. No frames
// may remain, not even those read before the damage.
TEST_P(BadMaskFiles, GiveNoFrames)
{
    qvxtest::TempDir dir;
    qvxtest::WriteFile(dir / "b.png_2_1.mask", GetParam().bytes);
    kxFrameGrid grid{2, 1};
    kxTextureDXMask mask(dir.Path().string().c_str(), "b.png", &grid);
    EXPECT_FALSE(mask.IsValid());
    EXPECT_EQ(mask.FrameCount(), 0);
}

// OtherGrid claims 3 columns where the caller asks for 2. HugeGrid claims 2^60 cells per frame but
// carries 64 bytes, so the size has to be checked before memory is taken for it. HeaderOnly ends
// before the four floats.
INSTANTIATE_TEST_SUITE_P(Files, BadMaskFiles,
                         ::testing::Values(BadMask{"Short", MaskFile(2, 1, 8, 8, true)},
                                           BadMask{"OtherGrid", MaskFile(3, 1, 8, 8, false)},
                                           BadMask{"HugeGrid", MaskFile(2, 1, 1 << 30, 1 << 30, false)},
                                           BadMask{"HeaderOnly", std::string(8, '\0')}),
                         [](const auto& info) { return std::string(info.param.name); });

// The key is the name without regard to case together with the grid. No grid and a 2 x 2 grid
// therefore give two masks from one texture, the second with four frames.
TEST_F(Masks, ManagerBuildsOnceAndKeysByGrid)
{
    qvxtest::TempDir dir;
    qvxtest::WriteFile(dir / "cursor.png", rendertest::SolidPng(0xFF000000, 8));
    kxTextureManagerDX engine;
    engine.textureFolder.SetBase(dir.Path().string().c_str());
    engine.SetDevice(device);
    kxTextureDXMask* a = engine.GetMask("Cursor.png", nullptr, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(engine.GetMask("cursor.png", nullptr, nullptr), a);
    kxFrameGrid grid{2, 2};
    kxTextureDXMask* b = engine.GetMask("cursor.png", nullptr, &grid);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->FrameCount(), 4);
    EXPECT_EQ(engine.GetMask("missing.png", nullptr, nullptr), nullptr);
    // After a new device the masks are rebuilt from their textures.
    engine.SetDevice(device);
    // The failed request for missing.png left no entry, so only the two real masks are counted.
    EXPECT_EQ(engine.masks.size(), 2u);
    engine.Clear(true);
    EXPECT_TRUE(engine.masks.empty());
}

} // namespace
