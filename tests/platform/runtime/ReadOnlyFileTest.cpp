// Reads at any offset of a file, mapped or not, and nothing past its end.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/runtime/ReadOnlyFile.h"
#include "support/TestPaths.h"

namespace {

TEST(ReadOnlyFile, ReadsWhatIsInsideAndNothingPastTheEnd)
{
    qvxtest::TempDir dir;
    qvxtest::WriteFile(dir / "Pack.dat", "0123456789");
    qvx::ReadOnlyFile file;
    // Found in any spelling, as every open of the file layer is.
    ASSERT_TRUE(file.Open((dir / "pack.DAT").string()));
    EXPECT_EQ(file.Size(), 10);
    char bytes[4] = {};
    ASSERT_TRUE(file.ReadAt(6, bytes, 4));
    EXPECT_EQ(std::string(bytes, 4), "6789");
    EXPECT_FALSE(file.ReadAt(7, bytes, 4));
    EXPECT_FALSE(file.ReadAt(-1, bytes, 1));
    EXPECT_TRUE(file.ReadAt(10, bytes, 0));
    // The stream reads on from where it is put.
    ASSERT_TRUE(file.SeekStream(3));
    ASSERT_EQ(std::fread(bytes, 1, 2, file.Stream()), 2u);
    EXPECT_EQ(std::string(bytes, 2), "34");
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.ReadAt(0, bytes, 1));
}

TEST(ReadOnlyFile, RefusesFoldersMissingFilesAndEmptyNames)
{
    qvxtest::TempDir dir;
    qvx::ReadOnlyFile file;
    EXPECT_FALSE(file.Open(dir.Path().string()));
    EXPECT_FALSE(file.Open((dir / "none.dat").string()));
    EXPECT_FALSE(file.Open(""));
    // An empty file opens; it has nothing to read.
    qvxtest::WriteFile(dir / "empty.dat", "");
    ASSERT_TRUE(file.Open((dir / "empty.dat").string()));
    EXPECT_EQ(file.Size(), 0);
    char byte = 0;
    EXPECT_FALSE(file.ReadAt(0, &byte, 1));
}

} // namespace
