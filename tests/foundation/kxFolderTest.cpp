/*
 * Drives kxFolder, which keeps a base folder and a current folder as text and searches the current
 * one for files. A table of paths checks how ChangeDir turns a start and a path into a new current
 * folder, and BaseRules checks how the base is set, moved and returned to. The FolderSearch tests
 * then work on real files in a temporary directory: a base must be set before ChangeDir works, and
 * FindFirst opens a search that FindNext carries on until it runs out.
 */
#include <gtest/gtest.h>

#include "foundation/kxFolder.h"
#include "support/TestPaths.h"

namespace {

struct DirCase {
    const char* name;
    const char* start; // current before the call
    const char* path;
    const char* expected;
};

class ChangeDir : public testing::TestWithParam<DirCase> {};

// The first ChangeDir only puts the folder at the start of the case; the second is the call under
// test. Both must succeed, or the comparison would say nothing about the path.
TEST_P(ChangeDir, ResolvesAgainstBaseAndCurrent)
{
    kxFolder folder("Data\\");
    ASSERT_TRUE(folder.ChangeDir(GetParam().start));
    ASSERT_TRUE(folder.ChangeDir(GetParam().path));
    EXPECT_STREQ(folder.GetCurrent(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChangeDir,
    testing::Values(DirCase{"Relative", "/", "Textures/ui", "Data\\Textures\\ui\\"},
                    DirCase{"DotDot", "Textures/ui", "../x", "Data\\Textures\\x\\"},
                    DirCase{"BaseRelative", "Textures/ui", "/Fonts", "Data\\Fonts\\"},
                    DirCase{"Absolute", "/", "C:/Windows", "C:\\Windows\\"},
                    DirCase{"DoubledSeparatorEnds", "Textures", "a//b", "Data\\Textures\\a\\"},
                    DirCase{"DotStays", "/", "./x", "Data\\.\\x\\"},
                    DirCase{"TrailingDotDot", "Textures/ui", "Menu/..", "Data\\Textures\\ui\\"},
                    DirCase{"NeverAboveTheBase", "/", "../../../etc", "Data\\etc\\"},
                    DirCase{"Unc", "/", "\\\\server\\share", "\\\\server\\share\\"},
                    DirCase{"GoToBase", "Textures/ui", "/", "Data\\"}),
    [](const testing::TestParamInfo<DirCase>& info) { return info.param.name; });

TEST(kxFolder, BaseRules)
{
    kxFolder folder;
    EXPECT_FALSE(folder.ChangeDir("x")) << "no base yet";
    EXPECT_FALSE(folder.SetBase(""));
    EXPECT_FALSE(folder.SetBase(nullptr));
    // A missing final separator is added as a backslash, but a forward slash already there counts
    // as one and is kept.
    EXPECT_TRUE(folder.SetBase("x"));
    EXPECT_STREQ(folder.GetBase(), "x\\");
    EXPECT_TRUE(folder.SetBase("data/"));
    EXPECT_STREQ(folder.GetBase(), "data/");
    EXPECT_STREQ(folder.GetCurrent(), "data/");
    EXPECT_FALSE(folder.ChangeDir(nullptr));
    EXPECT_TRUE(folder.ChangeDir("Menu"));
    EXPECT_TRUE(folder.SetBaseToCurrent());
    EXPECT_STREQ(folder.GetBase(), "data/Menu\\");
    folder.ChangeDir("sub");
    folder.GoToBase();
    EXPECT_STREQ(folder.GetCurrent(), "data/Menu\\");
}

class FolderSearch : public testing::Test {
protected:
    void SetUp() override
    {
        qvxtest::WriteFile(dir / "data/menu/main.form", "");
        qvxtest::WriteFile(dir / "data/menu/Cursors/default.form", "");
        qvxtest::WriteFile(dir / "data/menu/options.form", "");
        qvxtest::WriteFile(dir / "data/menu/intro.txt", "");
        // The files are written under data/menu but entered as Data\Menu, so on a case-sensitive
        // disk the searches rely on names matching without regard to case.
        folder.SetBase((dir.Path().string() + "/").c_str());
        folder.ChangeDir("Data\\Menu");
    }

    qvxtest::TempDir dir;
    kxFolder folder;
};

TEST_F(FolderSearch, FindsMatchesInSortedOrderWithOrWithoutTheFolder)
{
    const char* name = nullptr;
    ASSERT_TRUE(folder.FindFirst(&name, "*.form", false));
    EXPECT_STREQ(name, "main.form");
    // The last argument chooses the form for each call: false gives the bare name, true puts the
    // current folder in front. It can change in the middle of a search.
    ASSERT_TRUE(folder.FindNext(&name, true));
    EXPECT_EQ(std::string(name), std::string(folder.GetCurrent()) + "options.form");
    EXPECT_FALSE(folder.FindNext(&name, false));
    EXPECT_FALSE(folder.IsSearchOpen()) << "the end closes the search";
    EXPECT_FALSE(folder.FindNext(&name, false));
}

TEST_F(FolderSearch, PatternsMayHoldAFolderPart)
{
    const char* name = nullptr;
    // FindOne leaves no search open even when it succeeds. The folder part comes back in the
    // spelling of the pattern, CURSORS, not that of the disk.
    ASSERT_TRUE(folder.FindOne(&name, "CURSORS\\*.form", true));
    EXPECT_EQ(std::string(name), std::string(folder.GetCurrent()) + "CURSORS\\default.form");
    EXPECT_FALSE(folder.IsSearchOpen());
}

TEST_F(FolderSearch, AllEntriesIncludeFoldersAndDots)
{
    std::vector<std::string> names;
    const char* name = nullptr;
    for (bool more = folder.FindFirst(&name, "*", false); more; more = folder.FindNext(&name, false))
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "Cursors", "intro.txt", "main.form", "options.form"}));
}

TEST_F(FolderSearch, NothingMatchingLeavesNoSearchOpen)
{
    // A failed search must leave the caller's pointer alone.
    const char* name = "untouched";
    EXPECT_FALSE(folder.FindOne(&name, "*.png", false));
    EXPECT_FALSE(folder.IsSearchOpen());
    EXPECT_STREQ(name, "untouched");
}

} // namespace
