/*
 * Checks two bit containers, one linear and one addressed by x and y, in memory and in their file
 * forms. Both hold (bits >> 3) + 1 bytes, so there is at least one spare bit, and range checks go
 * by the stored bytes rather than by the count. File tests write raw bytes to a temporary file,
 * rewind it and read it back. The malformed cases share one row type, but each container has its
 * own suite because their headers differ.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "foundation/kxBitArray.h"
#include "foundation/kxBitGrid.h"
#include "platform/runtime/BinaryIO.h"

namespace {

// Returns the file positioned at its first byte. The caller owns it and has to close it.
std::FILE* FileWith(const std::vector<std::uint8_t>& bytes)
{
    std::FILE* f = std::tmpfile();
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

// Rewinds before reading and leaves the position at the end, so a caller that wants to read the
// file again must rewind it.
std::vector<std::uint8_t> Contents(std::FILE* f)
{
    std::vector<std::uint8_t> bytes;
    std::rewind(f);
    // An int, not a char: fgetc returns 0 to 255 or EOF, and a narrower type could confuse the
    // byte 0xFF with the end of the file.
    int c;
    while ((c = std::fgetc(f)) != EOF)
        bytes.push_back(static_cast<std::uint8_t>(c));
    return bytes;
}

TEST(kxBitArray, CountEightHasTwoBytesAndItsSpareBitsAreUsable)
{
    kxBitArray bits;
    // 8 >> 3 is 1, plus 1 gives two bytes, so indices 0 to 15 work although the count is 8. Index
    // 16 is the first to be ignored.
    bits.Resize(8, false);
    EXPECT_EQ(bits.GetByteCount(), 2);
    for (int i = 0; i < 16; ++i) {
        bits.SetBit(i, true);
        EXPECT_TRUE(bits.TestBit(i)) << i;
    }
    bits.SetBit(16, true);
    bits.SetBit(-1, true);
    EXPECT_FALSE(bits.TestBit(16));
    EXPECT_FALSE(bits.TestBit(-1));
    bits.SetBit(3, false);
    EXPECT_FALSE(bits.TestBit(3));
    // All eight bits of the first byte were set and bit 3 was then cleared: 0xFF less 0x08 is
    // 0xF7, so bit 0 is the lowest bit.
    EXPECT_EQ(bits.GetBytes()[0], 0xF7);
}

TEST(kxBitArray, WithoutStorageNothingIsSet)
{
    kxBitArray bits;
    bits.SetBit(0, true);
    EXPECT_FALSE(bits.TestBit(0));
    // A negative size is treated as zero and leaves no storage, instead of becoming a huge
    // allocation.
    bits.Resize(-5, true);
    EXPECT_EQ(bits.GetCount(), 0);
    EXPECT_EQ(bits.GetBytes(), nullptr);
}

TEST(kxBitArray, FileFormRoundTrips)
{
    kxBitArray bits;
    bits.Resize(10, true);
    std::FILE* f = std::tmpfile();
    ASSERT_TRUE(bits.Write(f));
    // The count comes first as four little-endian bytes, then the storage. Ten bits take two
    // bytes, and filling with true also sets the six spare bits, hence the second 0xFF.
    EXPECT_EQ(Contents(f), (std::vector<std::uint8_t>{0x0A, 0, 0, 0, 0xFF, 0xFF}));
    kxBitArray back;
    // Starting from another size shows that reading replaces both the count and the storage.
    back.Resize(3, false);
    std::rewind(f);
    ASSERT_TRUE(back.Read(f));
    EXPECT_EQ(back.GetCount(), 10);
    EXPECT_EQ(back.GetBytes()[0], 0xFF);
    EXPECT_EQ(back.GetBytes()[1], 0xFF);
    std::fclose(f);
}

TEST(kxBitArray, AnEmptyArrayWritesOnlyItsCountAndReadsBackAsNoChange)
{
    kxBitArray empty;
    std::FILE* f = std::tmpfile();
    ASSERT_TRUE(empty.Write(f));
    EXPECT_EQ(Contents(f), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    kxBitArray used;
    used.Resize(4, false);
    used.SetBit(2, true);
    std::rewind(f);
    // A stored count of 0 succeeds without touching the array, so the old four bits survive. A
    // caller that needs an empty array after such a read has to clear it beforehand.
    ASSERT_TRUE(used.Read(f));
    EXPECT_EQ(used.GetCount(), 4);
    EXPECT_TRUE(used.TestBit(2));
    std::fclose(f);
}

TEST(kxBitArray, CopiesAreDeepAndSelfAssignmentIsSafe)
{
    kxBitArray a;
    a.Resize(20, false);
    a.SetBit(13, true);
    kxBitArray b(a);
    // Clearing the bit in the copy must not reach the source, which would happen if both shared
    // one buffer.
    b.SetBit(13, false);
    EXPECT_TRUE(a.TestBit(13));
    a = a;
    EXPECT_TRUE(a.TestBit(13));
    b = a;
    EXPECT_TRUE(b.TestBit(13));
    kxBitArray moved(std::move(b));
    EXPECT_TRUE(moved.TestBit(13));
}

struct BadFile {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

class BadBitArrayFile : public testing::TestWithParam<BadFile> {};

TEST_P(BadBitArrayFile, FailsWithoutReadingPastTheEnd)
{
    std::FILE* f = FileWith(GetParam().bytes);
    kxBitArray bits;
    EXPECT_FALSE(bits.Read(f));
    std::fclose(f);
    // The same bytes go through the in-memory reader, which has to fail too and to record it in
    // its own state. That holds even for the negative count, whose four bytes can all be read.
    qvx::BinaryReader in(GetParam().bytes.data(), GetParam().bytes.size());
    EXPECT_FALSE(bits.Read(in));
    EXPECT_FALSE(in.Ok());
}

// The counts are checked against what the file can supply. In TruncatedBits, 16 bits need three
// bytes and one is there. CountBeyondFile claims 0x00100000 bits, or 131073 bytes, with a single
// byte following.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadBitArrayFile,
    testing::Values(BadFile{"Empty", {}}, BadFile{"TruncatedCount", {0x0A, 0x00}},
                    BadFile{"TruncatedBits", {0x10, 0, 0, 0, 0xFF}}, BadFile{"Negative", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2}},
                    BadFile{"Oversized", {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF}},
                    BadFile{"CountBeyondFile", {0x00, 0x00, 0x10, 0x00, 0xAA}}),
    [](const testing::TestParamInfo<BadFile>& info) { return info.param.name; });

TEST(kxBitArray, NullFilesFail)
{
    kxBitArray bits;
    EXPECT_FALSE(bits.Write(static_cast<std::FILE*>(nullptr)));
    EXPECT_FALSE(bits.Read(static_cast<std::FILE*>(nullptr)));
}

TEST(kxBitGrid, DefaultGridIsEmptyWithOneCountedByte)
{
    kxBitGrid grid;
    // The size formula gives (0 >> 3) + 1 = 1 even though nothing is allocated. Code that walks
    // the bytes has to check the pointer and not rely on this count.
    EXPECT_EQ(grid.GetByteCount(), 1);
    EXPECT_EQ(grid.GetBytes(), nullptr);
    EXPECT_FALSE(grid.TestBit(0, 0));
    grid.SetBit(0, 0, true);
    EXPECT_FALSE(grid.TestBit(0, 0));
}

TEST(kxBitGrid, EveryCellHasItsOwnBit)
{
    kxBitGrid grid(16, 4, false);
    EXPECT_EQ(grid.GetByteCount(), (16 * 4 >> 3) + 1);
    grid.SetBit(3, 0, true);
    EXPECT_TRUE(grid.TestBit(3, 0));
    EXPECT_FALSE(grid.TestBit(5, 0)) << "neighbours in one byte are separate cells";
    EXPECT_EQ(grid.GetBytes()[0], 1 << 3);
    // Cells run row by row: 9 + 2 * 16 is bit 41, which is bit 1 of byte 5.
    grid.SetBit(9, 2, true);
    EXPECT_EQ(grid.GetBytes()[(9 + 2 * 16) >> 3], 1 << ((9 + 2 * 16) & 7));
    // Only the combined index is checked, not x against the width: x 16 in row 0 is bit 16, the
    // same bit as x 0 in row 1.
    grid.SetBit(16, 0, true);
    EXPECT_TRUE(grid.TestBit(0, 1)) << "x past the width reaches the next row";
    EXPECT_FALSE(grid.TestBit(-1, 0));
    EXPECT_FALSE(grid.TestBit(0, 100));
    kxBitGrid copy = grid;
    EXPECT_TRUE(copy.TestBit(9, 2));
    grid.Clear();
    EXPECT_EQ(grid.GetWidth(), 0);
    EXPECT_EQ(grid.GetByteCount(), 1);
}

TEST(kxBitGrid, TheLastStoredBitIsUsableAndTheFirstCellPastTheStorageIsNot)
{
    // 16 x 4 cells in 9 bytes: bits 64 to 71 are the last byte's spare bits,
    // bit 72 (x 8 of row 4) is the first past the storage.
    kxBitGrid grid(16, 4, false);
    ASSERT_EQ(grid.GetByteCount(), 9);
    // 7 + 4 * 16 is bit 71, the top bit of byte 8. Row 4 is outside the grid's height but inside
    // its storage.
    grid.SetBit(7, 4, true);
    EXPECT_TRUE(grid.TestBit(7, 4));
    EXPECT_EQ(grid.GetBytes()[8], 0x80);
    grid.SetBit(8, 4, true);
    EXPECT_FALSE(grid.TestBit(8, 4));
    grid.SetBit(72, 0, true);
    EXPECT_FALSE(grid.TestBit(72, 0));
    EXPECT_FALSE(grid.TestBit(0, 5));
    kxBitGrid full(16, 4, true);
    EXPECT_TRUE(full.TestBit(7, 4));
    EXPECT_FALSE(full.TestBit(8, 4)) << "a filled grid reads nothing past its storage";
}

TEST(kxBitGrid, ReadsItsFileForm)
{
    // Width 4, height 4, then a third number that does not affect the result: the size comes from
    // 16 cells, which need three bytes. 0x21 sets bits 0 and 5, the cells (0,0) and (1,1); 0x80 in
    // the second byte sets bit 15, the cell (3,3).
    std::FILE* f = FileWith({4, 0, 0, 0, 4, 0, 0, 0, 99, 0, 0, 0, 0x21, 0x80, 0x00});
    kxBitGrid grid;
    ASSERT_TRUE(grid.Read(f));
    EXPECT_EQ(grid.GetWidth(), 4);
    EXPECT_EQ(grid.GetHeight(), 4);
    EXPECT_EQ(grid.GetByteCount(), 3);
    EXPECT_TRUE(grid.TestBit(0, 0));
    EXPECT_TRUE(grid.TestBit(1, 1));
    EXPECT_TRUE(grid.TestBit(3, 3));
    EXPECT_FALSE(grid.TestBit(2, 2));
    std::fclose(f);
}

class BadBitGridFile : public testing::TestWithParam<BadFile> {};

TEST_P(BadBitGridFile, FailsAndLeavesTheGridEmpty)
{
    std::FILE* f = FileWith(GetParam().bytes);
    // The grid starts out filled so that the null pointer afterwards proves the failed read
    // dropped the old storage.
    kxBitGrid grid(8, 8, true);
    EXPECT_FALSE(grid.Read(f));
    EXPECT_EQ(grid.GetBytes(), nullptr);
    std::fclose(f);
}

// In OverflowingProduct both sides are 0xB505, or 46341, whose square 2147488281 just exceeds the
// largest signed 32-bit value. The product has to be checked without wrapping, or a negative or
// small size could follow from it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadBitGridFile,
    testing::Values(BadFile{"ShortHeader", {4, 0, 0, 0, 4, 0}},
                    BadFile{"TruncatedBits", {4, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 1}},
                    BadFile{"ZeroWidth", {0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 1}},
                    BadFile{"NegativeHeight", {4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1}},
                    BadFile{"OverflowingProduct", {0x05, 0xB5, 0, 0, 0x05, 0xB5, 0, 0, 0, 0, 0, 0, 1}},
                    BadFile{"Huge", {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}}),
    [](const testing::TestParamInfo<BadFile>& info) { return info.param.name; });

} // namespace
