/*
 * Pins down the byte layout that the writer produces and the way the reader treats bad input.
 * Values go through a byte vector or a stdio file and are read back in the order they were
 * written. A failed read leaves the reader failed, so cases that must fail on their own get a
 * reader of their own.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/runtime/BinaryIO.h"

namespace {

using qvx::BinaryReader;
using qvx::BinaryWriter;

TEST(BinaryIO, FieldsAreLittleEndianAndRoundTrip)
{
    std::vector<std::uint8_t> bytes;
    BinaryWriter out(bytes);
    EXPECT_TRUE(out.WriteU32(0x11223344u));
    EXPECT_TRUE(out.WriteI32(-2));
    EXPECT_TRUE(out.WriteU16(0xABCD));
    EXPECT_TRUE(out.WriteU8(7));
    EXPECT_TRUE(out.WriteF32(1.5f));
    EXPECT_TRUE(out.WriteU64(0x0102030405060708ull));
    EXPECT_TRUE(out.WriteString32("name"));
    EXPECT_TRUE(out.WriteBool32(true));
    EXPECT_EQ(out.Written(), bytes.size());
    // The string takes 8 bytes, a 32-bit length and four characters with no terminator, and the
    // bool takes 4.
    ASSERT_EQ(bytes.size(), 4u + 4 + 2 + 1 + 4 + 8 + 8 + 4);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<std::uint8_t>{0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF, 0xFF, 0xFF}));
    // The float starts at offset 11, after fields of 4, 4, 2 and 1 bytes. 1.5 is 0x3FC00000,
    // stored lowest byte first.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 11, bytes.begin() + 15),
              (std::vector<std::uint8_t>{0x00, 0x00, 0xC0, 0x3F})) << "IEEE 1.5";

    BinaryReader in(bytes.data(), bytes.size());
    std::uint32_t u32;
    std::int32_t i32;
    std::uint16_t u16;
    std::uint8_t u8;
    float f;
    std::uint64_t u64;
    std::string s;
    bool b;
    EXPECT_TRUE(in.ReadU32(u32) && in.ReadI32(i32) && in.ReadU16(u16) && in.ReadU8(u8) && in.ReadF32(f) &&
                in.ReadU64(u64) && in.ReadString32(s) && in.ReadBool32(b));
    EXPECT_EQ(u32, 0x11223344u);
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(u16, 0xABCD);
    EXPECT_EQ(u8, 7);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(u64, 0x0102030405060708ull);
    EXPECT_EQ(s, "name");
    EXPECT_TRUE(b);
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(BinaryIO, ATruncatedReadFailsAndTheReaderStaysFailed)
{
    const std::uint8_t bytes[] = {1, 2, 3};
    BinaryReader in(bytes, sizeof bytes);
    std::uint32_t v = 99;
    EXPECT_FALSE(in.ReadU32(v));
    // A failed read leaves the caller's variable as it was.
    EXPECT_EQ(v, 99u);
    EXPECT_FALSE(in.Ok());
    std::uint8_t b;
    EXPECT_FALSE(in.ReadU8(b)) << "no read after a failure, even one that would fit";
}

TEST(BinaryIO, CountsAreCheckedAgainstWhatRemains)
{
    const std::uint8_t bytes[16] = {};
    BinaryReader in(bytes, sizeof bytes);
    EXPECT_TRUE(in.Fits(4, 4));
    // Four items of 4 bytes fill the 16 exactly and five need 20. A refused Fits is only an answer
    // and does not fail the reader, so the Skip below still works; a Skip too long does fail it.
    EXPECT_FALSE(in.Fits(5, 4));
    EXPECT_FALSE(in.Fits(UINT64_MAX / 2, 4)) << "the product overflows";
    EXPECT_TRUE(in.Skip(10));
    EXPECT_EQ(in.Remaining(), 6u);
    EXPECT_FALSE(in.Skip(7));
    EXPECT_FALSE(in.Ok());
}

TEST(BinaryIO, StringLengthsThatAreNegativeOversizedOrMissingFail)
{
    const std::vector<std::vector<std::uint8_t>> cases = {
        {0xFF, 0xFF, 0xFF, 0xFF, 'a'},     // negative
        {0x00, 0x00, 0x00, 0x7F},          // 2 GiB
        {0x05, 0x00, 0x00, 0x00, 'a', 'b'}, // longer than what remains
        {0x01, 0x00},                      // truncated length
    };
    for (const auto& bytes : cases) {
        BinaryReader in(bytes.data(), bytes.size());
        std::string s = "stale";
        EXPECT_FALSE(in.ReadString32(s));
        EXPECT_FALSE(in.Ok());
    }
    const std::uint8_t ok[] = {3, 0, 0, 0, 'a', 'b', 'c'};
    // The data is complete, so only the limit of 2 can refuse this string of 3.
    BinaryReader limited(ok, sizeof ok);
    std::string s;
    EXPECT_FALSE(limited.ReadString32(s, 2)) << "above the caller's limit";
}

TEST(BinaryIO, FileReaderKnowsTheRemainingBytesAndFollowsThePosition)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    BinaryWriter out(file);
    out.WriteU32(1);
    out.WriteU32(2);
    out.WriteU32(3);
    ASSERT_TRUE(out.Ok());
    // Moves past the first value, so 8 of the 12 bytes remain. C also requires a reposition
    // between writing and reading the same stream.
    std::fseek(file, 4, SEEK_SET);
    BinaryReader in(file);
    EXPECT_EQ(in.Remaining(), 8u);
    std::uint32_t v;
    EXPECT_TRUE(in.ReadU32(v));
    EXPECT_EQ(v, 2u);
    // The reader moves the file's own position by just what it read.
    EXPECT_EQ(std::ftell(file), 8);
    // Position 0 is file offset 4, where this reader began, so the value 2 comes again.
    EXPECT_TRUE(in.Seek(0));
    EXPECT_TRUE(in.ReadU32(v));
    EXPECT_EQ(v, 2u) << "positions count from where the reader started";
    EXPECT_FALSE(in.Fits(2, 4));
    std::fclose(file);

    BinaryReader none(static_cast<std::FILE*>(nullptr));
    EXPECT_FALSE(none.Ok());
    BinaryWriter noneOut(static_cast<std::FILE*>(nullptr));
    EXPECT_FALSE(noneOut.WriteU8(1));
}

} // namespace
