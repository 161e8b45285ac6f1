/*
 * Tests file access by Windows-style names on a file system that may tell upper from lower case.
 * Most tests build a small tree in a temporary folder, ask for it with other spellings and
 * separators, and compare what comes back with the names on disk. Wildcards and joined paths are
 * checked from tables without touching files, and the folder lookups by changing environment
 * variables and putting them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/runtime/FileSystem.h"
#include "support/TestPaths.h"

namespace {

using qvx::FoundFile;

std::vector<std::string> Names(const std::vector<FoundFile>& found)
{
    std::vector<std::string> names;
    for (const FoundFile& f : found)
        names.push_back(f.name);
    return names;
}

class FileLayer : public testing::Test {
protected:
    void SetUp() override
    {
        qvxtest::WriteFile(dir / "data/materials/materials.xml", "<m/>");
        // The one capital letter tells sorting that ignores case from sorting by byte value.
        qvxtest::WriteFile(dir / "data/menu/Main.form", "f");
        qvxtest::WriteFile(dir / "data/menu/b.form", "f");
        qvxtest::WriteFile(dir / "data/menu/readme", "r");
        qvxtest::WriteFile(dir / "data/menu/a.txt", "t");
        // Lies one level deeper, so a search of the menu folder for *.form must not return it.
        qvxtest::WriteFile(dir / "data/menu/sub/x.form", "f");
        root = dir.Path().string();
    }

    qvxtest::TempDir dir;
    std::string root;
};

TEST_F(FileLayer, WindowsNamesFindFilesWithoutRegardToCase)
{
    EXPECT_EQ(qvx::NormalizeSeparators("Data\\Menu\\x"), "Data/Menu/x");
    const std::string resolved = qvx::ResolvePath(root + "\\Data\\Materials\\Materials.XML");
    // Every part below the root takes the spelling found on disk, not the one asked for.
    EXPECT_EQ(resolved, root + "/data/materials/materials.xml");
    EXPECT_TRUE(qvx::FileExists(root + "/DATA/menu/MAIN.FORM"));
    EXPECT_TRUE(qvx::FolderExists(root + "/Data/Menu/Sub"));
    EXPECT_FALSE(qvx::FileExists(root + "/Data/Menu/Sub"));
    EXPECT_EQ(qvx::FileSize(root + "/data/MATERIALS/materials.xml"), 4);
    qvx::FilePtr file = qvx::OpenFilePtr(root + "\\Data\\Materials\\materials.xml", "rb");
    ASSERT_TRUE(file);
    std::string text;
    EXPECT_TRUE(qvx::ReadWholeFile(root + "/data/materials/MATERIALS.xml", text));
    EXPECT_EQ(text, "<m/>");
}

TEST_F(FileLayer, MissingPartsKeepTheGivenSpellingSoNewFilesLandInTheRightFolder)
{
    // The folders exist and take their real spelling; only the missing last part keeps the given
    // one. Without this, a write could create a second folder or fail.
    EXPECT_EQ(qvx::ResolvePath(root + "/Data/Menu/New.xml"), root + "/data/menu/New.xml");
    qvx::FilePtr file = qvx::OpenFilePtr(root + "/Data/Menu/New.xml", "wb");
    ASSERT_TRUE(file);
    // Closes the new file before it is read back.
    file.reset();
    EXPECT_TRUE(qvxtest::ReadFile(dir / "data/menu/New.xml").empty());
    EXPECT_EQ(qvx::OpenFile(root + "/NoSuchFolder/x.txt", "wb"), nullptr) << "write modes never create folders";
    std::string text = "keep";
    EXPECT_FALSE(qvx::ReadWholeFile(root + "/missing.txt", text));
    // A failed read empties the text, so old content cannot be taken for the file's.
    EXPECT_TRUE(text.empty());
}

struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
};

class Wildcards : public testing::TestWithParam<MatchCase> {};

TEST_P(Wildcards, MatchAsWindowsDoes)
{
    EXPECT_EQ(qvx::WildcardMatch(GetParam().pattern, GetParam().name), GetParam().matches)
        << GetParam().pattern << " vs " << GetParam().name;
}

// The less obvious rows are Windows rules: "*.*" also matches a name without a dot, and "readme.*"
// matches plain "readme". A question mark needs exactly one character, so "lev?ls" does not match
// "levls". "*a*b" fails on "ab-a" because the name must end in b.
INSTANTIATE_TEST_SUITE_P(Table, Wildcards,
                         testing::Values(MatchCase{"*", "anything", true}, MatchCase{"*.*", "readme", true},
                                         MatchCase{"*.xml", "Levels.XML", true}, MatchCase{"*.xml", "levels.xmlx", false},
                                         MatchCase{"lev?ls.xml", "levels.xml", true}, MatchCase{"lev?ls.xml", "levls.xml", false},
                                         MatchCase{"readme.*", "readme", true}, MatchCase{"readme.*", "readme.txt", true},
                                         MatchCase{"*a*b*", "xxaYYbzz", true}, MatchCase{"*a*b", "ab-a", false},
                                         MatchCase{"Cursors*", "cursors_default", true}, MatchCase{"", "x", false}));

TEST_F(FileLayer, SearchesAreSortedWithoutRegardToCaseAndListDotsOnRequest)
{
    // By byte value "Main.form" would come first, since capitals sort before small letters.
    EXPECT_EQ(Names(qvx::FindFiles(root + "\\DATA\\Menu\\*.form")), (std::vector<std::string>{"b.form", "Main.form"}));
    const std::vector<FoundFile> all = qvx::FindFiles(root + "/data/menu/*", true);
    EXPECT_EQ(Names(all), (std::vector<std::string>{".", "..", "a.txt", "b.form", "Main.form", "readme", "sub"}));
    EXPECT_TRUE(all.back().isFolder);
    // Index 2 is a.txt, the first entry after the two dot folders.
    EXPECT_FALSE(all[2].isFolder);
    EXPECT_TRUE(qvx::FindFiles(root + "/data/menu/*.png").empty());
    EXPECT_TRUE(qvx::FindFiles(root + "/nothing/*").empty());
}

struct JoinCase {
    // Becomes the test's name suffix, so it must be unique and made of letters and digits.
    const char* name;
    const char* relative;
    const char* expected; // null: refused
};

class JoinUnderRoot : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinUnderRoot, KeepsDataPathsInsideTheirRoot)
{
    // The old text shows that a refused join clears the output.
    std::string out = "stale";
    const bool ok = qvx::JoinUnderRoot("/game/data", GetParam().relative, out);
    if (GetParam().expected) {
        EXPECT_TRUE(ok);
        EXPECT_EQ(out, GetParam().expected);
    } else {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(out.empty());
    }
}

// Any ".." part is refused, even in "a\..\b", which would stay inside the root. Absolute paths,
// drive letters and "..." are refused too, as are paths with nothing left once the single dots are
// dropped.
INSTANTIATE_TEST_SUITE_P(Table, JoinUnderRoot,
                         testing::Values(JoinCase{"Plain", "Textures\\ball.png", "/game/data/Textures/ball.png"},
                                         JoinCase{"DotsAndDoubles", "./a//b/./c.x", "/game/data/a/b/c.x"},
                                         JoinCase{"DotDot", "../etc/passwd", nullptr},
                                         JoinCase{"InnerDotDot", "a/../../b", nullptr},
                                         JoinCase{"BackslashDotDot", "a\\..\\b", nullptr},
                                         JoinCase{"LeadingSlash", "/etc/passwd", nullptr},
                                         JoinCase{"LeadingBackslash", "\\x", nullptr},
                                         JoinCase{"Drive", "C:\\Windows", nullptr},
                                         JoinCase{"DriveRelative", "c:x", nullptr},
                                         JoinCase{"ManyDots", "a/.../b", nullptr}, JoinCase{"Empty", "", nullptr},
                                         JoinCase{"OnlyDots", "./.", nullptr}),
                         [](const testing::TestParamInfo<JoinCase>& info) { return info.param.name; });

TEST_F(FileLayer, SearchesSeeFilesAddedAndRemovedRightAfterAListing)
{
    const std::string pattern = root + "/DATA/menu/*.form";
    EXPECT_EQ(qvx::FindFiles(pattern).size(), 2u);
    for (int round = 0; round < 3; ++round) {
        qvxtest::WriteFile(dir / ("data/menu/new" + std::to_string(round) + ".form"), "");
        // Each round lists the folder after adding one file, so the counts go 3, 4, 5. A listing
        // remembered from the round before would come out one short.
        EXPECT_EQ(qvx::FindFiles(pattern).size(), 3u + round);
        EXPECT_TRUE(qvx::FileExists(root + "/Data/Menu/NEW" + std::to_string(round) + ".FORM"));
    }
    qvx::RemoveFile(root + "/data/menu/new0.form");
    EXPECT_EQ(qvx::FindFiles(pattern).size(), 4u);
}

TEST_F(FileLayer, AtomicSaveReplacesTheFileOrKeepsTheOldOne)
{
    const std::string path = root + "/data/settings.xml";
    ASSERT_TRUE(qvx::SaveFileAtomic(path, "first", 5));
    EXPECT_EQ(qvxtest::ReadFile(dir / "data/settings.xml"), "first");
    // The other spelling must replace the existing file, not create a second one beside it.
    ASSERT_TRUE(qvx::SaveFileAtomic(root + "/DATA/Settings.xml", "second", 6)) << "found without regard to case";
    EXPECT_EQ(qvxtest::ReadFile(dir / "data/settings.xml"), "second");
    // The callback has already written something when it reports failure, and the old content must
    // still survive.
    EXPECT_FALSE(qvx::SaveFileAtomic(path, [](std::FILE* f) {
        std::fputs("partial", f);
        return false;
    }));
    EXPECT_EQ(qvxtest::ReadFile(dir / "data/settings.xml"), "second");
    const std::vector<FoundFile> left = qvx::FindFiles(root + "/data/*");
    for (const FoundFile& f : left)
        EXPECT_EQ(f.name.find(".tmp"), std::string::npos) << "temporary file left behind: " << f.name;
    EXPECT_FALSE(qvx::SaveFileAtomic(root + "/nofolder/x", "x", 1));
    EXPECT_TRUE(qvx::RemoveFile(path));
    EXPECT_FALSE(qvx::FileExists(path));
}

TEST(FileLayerFolders, UserAndTemporaryFoldersFollowTheEnvironment)
{
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv; afterwards oldXdg only tells
    // whether the variable was set.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", "/xdg/data/", 1);
    EXPECT_EQ(qvx::UserDataFolder(), "/xdg/data/Quorvexallin");
    // A relative path is not accepted here, so the folder falls back to .local/share under HOME.
    setenv("XDG_DATA_HOME", "relative", 1);
    setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
    EXPECT_EQ(qvx::UserDataFolder(), std::string(std::getenv("HOME")) + "/.local/share/Quorvexallin");
    if (oldXdg)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");

    const char* oldTmp = std::getenv("TMPDIR");
    const std::string savedTmp = oldTmp ? oldTmp : "";
    setenv("TMPDIR", "/var/tmp/", 1);
    EXPECT_EQ(qvx::TempFolder(), "/var/tmp");
    unsetenv("TMPDIR");
    EXPECT_EQ(qvx::TempFolder(), "/tmp");
    // Needs no else branch, as TMPDIR is already unset at this point.
    if (oldTmp)
        setenv("TMPDIR", savedTmp.c_str(), 1);
}

} // namespace
