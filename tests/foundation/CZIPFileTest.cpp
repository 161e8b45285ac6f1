/*
 * Checks how CZIPFile walks an archive, finds entries by name and reads their bytes, on archives
 * that ziptest::Build puts together in memory and the tests write to a temporary folder. FindEntry
 * and ReadEntry need an archive opened first, whereas ForEachEntry takes a path of its own. The
 * later tests damage a one-entry archive in different ways and expect a failed read and an empty
 * listing for each.
 */
#include <gtest/gtest.h>

#include "ZipBuilder.h"
#include "foundation/CZIPFile.h"
#include "support/TestPaths.h"

namespace {

class Archive : public testing::Test {
protected:
    void SetUp() override
    {
        // The braces give an entry's name, its data and an optional extra field, which lies
        // between name and data in the file.
        qvxtest::WriteFile(dir / "Textures.dat", ziptest::Build({{"ball.png", "PNGDATA-1"},
                                                                 {"Brick_Red.jpg", "JPEG-two-bytes", "EXTRA77"},
                                                                 {"empty.txt", ""}}));
        path = (dir / "Textures.dat").string();
    }

    // Uses an object that was never opened, as ForEachEntry is given the archive's path.
    std::vector<std::string> ListNames(const std::string& archive)
    {
        std::vector<std::string> names;
        CZIPFile zip;
        EXPECT_EQ(zip.ForEachEntry(archive.c_str(), [&](const char* name) { names.push_back(name); }), S_OK);
        return names;
    }

    qvxtest::TempDir dir;
    std::string path;
};

TEST_F(Archive, FindsEntriesWithoutRegardToCaseAfterTheirExtraField)
{
    CZIPFile zip;
    ASSERT_EQ(zip.Open(path.c_str()), S_OK);
    ASSERT_EQ(zip.FindEntry("BRICK_RED.JPG"), S_OK);
    EXPECT_EQ(zip.entrySize, 14u);
    // A local header takes 30 bytes. The first entry adds 8 for its name and 9 for its data, 47 in
    // all; the second has its header, a 13-byte name and 7 extra bytes before its data, which puts
    // the data at 97.
    const std::int64_t expectedPos = 30 + 8 + 9 + 30 + 13 + 7;
    EXPECT_EQ(zip.entryPos, expectedPos);
    char data[14];
    // The read comes before the next FindEntry, which may move the stream.
    ASSERT_EQ(std::fread(data, 1, 14, zip.GetFile()), 14u) << "the stream is left at the entry's data";
    EXPECT_EQ(std::string(data, 14), "JPEG-two-bytes");
    EXPECT_EQ(zip.FindEntry("missing.png"), E_FAIL);
    EXPECT_EQ(zip.FindEntry(nullptr), E_FAIL);
}

TEST_F(Archive, ReadEntryReturnsExactlyItsBytes)
{
    CZIPFile zip;
    ASSERT_EQ(zip.Open(path.c_str()), S_OK);
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(zip.ReadEntry("ball.png", bytes), S_OK);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "PNGDATA-1");
    ASSERT_EQ(zip.ReadEntry("Empty.TXT", bytes), S_OK);
    // The vector still held the 9 bytes of ball.png, so reading an empty entry must clear it.
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(zip.ReadEntry("", bytes), E_FAIL);
}

TEST_F(Archive, ForEachEntryReportsEveryNameInOrderAndStopsAtTheDirectory)
{
    // The central directory at the end of a ZIP file repeats the names, so the walk has to stop
    // there to report each one once.
    EXPECT_EQ(ListNames(path), (std::vector<std::string>{"ball.png", "Brick_Red.jpg", "empty.txt"}));
    CZIPFile zip;
    EXPECT_EQ(zip.ForEachEntry(nullptr, [](const char*) {}), E_FAIL);
    EXPECT_EQ(zip.ForEachEntry((dir / "none.dat").string().c_str(), [](const char*) {}), E_FAIL);
    EXPECT_EQ(zip.ForEachEntry(path.c_str(), nullptr), E_FAIL);
}

TEST_F(Archive, OpenCloseAndOperationsWithoutAnArchive)
{
    CZIPFile zip;
    // Close succeeds just when an archive is open, so both this call and the second one in a row
    // fail.
    EXPECT_EQ(zip.Close(), E_FAIL);
    EXPECT_EQ(zip.FindEntry("ball.png"), E_FAIL);
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(zip.ReadEntry("ball.png", bytes), E_FAIL);
    EXPECT_EQ(zip.Open((dir / "none.dat").string().c_str()), E_FAIL);
    EXPECT_EQ(zip.Open((dir / "TEXTURES.DAT").string().c_str()), S_OK) << "the archive itself is found without regard to case";
    EXPECT_EQ(zip.Close(), S_OK);
    EXPECT_EQ(zip.Close(), E_FAIL);
}

TEST_F(Archive, CompressedEntriesCountAsMissingAndLongNamesAreSkipped)
{
    ziptest::Entry deflated{"deflated.bin", "xx"};
    // Method 8 is deflate. Such an entry cannot be found, yet its name is still listed; the one
    // with 300 characters is neither found nor listed. The walk must step over both to reach
    // after.txt.
    deflated.method = 8;
    const std::string longName(300, 'n');
    qvxtest::WriteFile(dir / "mixed.dat", ziptest::Build({deflated, {longName, "long"}, {"after.txt", "ok"}}));
    CZIPFile zip;
    ASSERT_EQ(zip.Open((dir / "mixed.dat").string().c_str()), S_OK);
    EXPECT_EQ(zip.FindEntry("deflated.bin"), E_FAIL);
    EXPECT_EQ(zip.FindEntry(longName.c_str()), E_FAIL);
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(zip.ReadEntry("after.txt", bytes), S_OK) << "the walk goes on past a long name";
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "ok");
    EXPECT_EQ(ListNames((dir / "mixed.dat").string()), (std::vector<std::string>{"deflated.bin", "after.txt"}));
}

struct BadArchive {
    const char* name;
    std::string bytes;
};

class BadArchives : public testing::TestWithParam<BadArchive> {};

// Open succeeds for all of these, even the empty file, so the damage shows up in ReadEntry. The
// walk counts it as the end of the archive rather than an error: it returns S_OK with no names.
TEST_P(BadArchives, FailCleanly)
{
    qvxtest::TempDir dir;
    qvxtest::WriteFile(dir / "bad.dat", GetParam().bytes);
    const std::string path = (dir / "bad.dat").string();
    CZIPFile zip;
    ASSERT_EQ(zip.Open(path.c_str()), S_OK);
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(zip.ReadEntry("a.txt", bytes), E_FAIL);
    EXPECT_TRUE(bytes.empty());
    std::size_t count = 0;
    EXPECT_EQ(zip.ForEachEntry(path.c_str(), [&](const char*) { ++count; }), S_OK);
    EXPECT_EQ(count, 0u);
}

// The entry takes 45 bytes: 30 of header, 5 of name and 10 of data. Keeping 20 cuts the header, 32
// the name and 38 the data. A keep beyond the length returns the whole archive.
std::string Truncated(std::size_t keep)
{
    return ziptest::Build({{"a.txt", "0123456789"}}).substr(0, keep);
}

// Offset 18 of the local header holds the 4-byte compressed size, so only that field changes while
// the data stays 10 bytes long.
std::string WithSize(std::uint32_t size)
{
    std::string bytes = ziptest::Build({{"a.txt", "0123456789"}});
    std::string field;
    ziptest::Put32(field, size);
    bytes.replace(18, 4, field);
    return bytes;
}

// HugeSize is chosen close to 2^32: added to the data position 35 in 32 bits it would wrap round
// to 19 and look as if it fitted. A size of 4000 runs past the end without wrapping. NoSignature
// overwrites just the first four bytes of an otherwise whole archive.
INSTANTIATE_TEST_SUITE_P(Cases, BadArchives,
                         testing::Values(BadArchive{"Empty", ""}, BadArchive{"ShortHeader", Truncated(20)},
                                         BadArchive{"TruncatedName", Truncated(32)},
                                         BadArchive{"TruncatedData", Truncated(38)},
                                         BadArchive{"HugeSize", WithSize(0xFFFFFFF0u)},
                                         BadArchive{"SizePastTheEnd", WithSize(4000)},
                                         BadArchive{"Garbage", std::string(100, '\x5A')},
                                         BadArchive{"NoSignature", "XXXX" + Truncated(200).substr(4)}),
                         [](const testing::TestParamInfo<BadArchive>& info) { return info.param.name; });

} // namespace
