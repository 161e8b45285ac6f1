/*
 * Checks the log by the bytes it leaves on disk, each test working in its own temporary folder.
 * Opening a path starts that file empty, and writes then add to it exactly as given. Two tests
 * change the process's working directory, because a log that was never opened writes to a relative
 * path; they must change it back before they end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <iterator>

#include "app/LogFile.h"
#include "support/TestPaths.h"

namespace {

TEST(LogFile, OpenTruncatesAndLaterWritesAppend)
{
    qvxtest::TempDir dir;
    const auto path = dir / "qvxlog.txt";
    qvxtest::WriteFile(path, "old run\n");
    CLogFile log;
    log.Open(path.string());
    log.Write("--- *** LOG CREATED *** ---\n");
    log.Write("a");
    log.Write("b\n");
    EXPECT_EQ(qvxtest::ReadFile(path), "--- *** LOG CREATED *** ---\nab\n");
    // The second Open of the same path empties it again, so "ab" is gone and only "x" remains.
    log.Open(path.string());
    log.Write("x");
    EXPECT_EQ(qvxtest::ReadFile(path), "x");
}

TEST(LogFile, TextIsWrittenAsDataNeverAsAFormat)
{
    qvxtest::TempDir dir;
    const auto path = dir / "log.txt";
    CLogFile log;
    log.Open(path.string());
    log.Write("/home/%s%n%x/\n");
    // The explicit length carries the text past its zero byte: 14 bytes from the first write plus
    // these 8 give the 22 compared below.
    log.Write(std::string_view("nul\0byte", 8));
    EXPECT_EQ(qvxtest::ReadFile(path), std::string("/home/%s%n%x/\nnul\0byte", 22));
}

TEST(LogFile, BeforeOpenItAppendsToDebugTxtInTheWorkingDirectory)
{
    qvxtest::TempDir dir;
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    {
        // The inner scope destroys the log before its file is read.
        CLogFile log;
        EXPECT_EQ(log.Path(), "debug.txt");
        log.Write("one ");
        log.Write("two");
    }
    EXPECT_EQ(qvxtest::ReadFile(dir / "debug.txt"), "one two");
    ASSERT_EQ(chdir(old), 0);
}

TEST(LogFile, AnUnwritablePathLosesMessagesQuietly)
{
    qvxtest::TempDir dir;
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    const std::string unwritable = (dir / "missing-folder" / "qvxlog.txt").string();
    {
        CLogFile log;
        log.Open(unwritable);
        log.Write("lost");
        EXPECT_EQ(log.Path(), unwritable);
        EXPECT_FALSE(std::filesystem::exists(unwritable));
        EXPECT_FALSE(std::filesystem::exists(dir / "debug.txt")) << "the message goes nowhere else";
        // Neither kept back for later: a log opened next starts clean.
        log.Open((dir / "next.txt").string());
        log.Write("kept");
        EXPECT_EQ(qvxtest::ReadFile(dir / "next.txt"), "kept");
    }
    // The one entry is next.txt, so neither debug.txt nor the missing folder was created.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
    ASSERT_EQ(chdir(old), 0);
}

} // namespace
