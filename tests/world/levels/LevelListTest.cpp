// The level list and the prize table built beside it.
#include "world/levels/LevelList.h"

#include "foundation/CXmlCache.h"
#include "foundation/DiagnosticLog.h"
#include "platform/runtime/FileSystem.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Lives outside the fixture so that the sink, a lambda without captures, can reach it. SetUp
// empties it, which lets each test count lines from zero.
std::vector<std::string> g_log;

// Gives each test its own folder and a recording log sink. The list, the prize table and the XML
// cache are globals that outlast a test, so TearDown empties them and puts the former sink back.
class LevelListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        previousSink = SetDiagnosticLogSink([](std::string_view line) { g_log.emplace_back(line); });
        // Only the name is made here. The file does not exist until a test writes it, which the
        // test without a document relies on.
        path = (folder / "levels.xml").string();
    }
    void TearDown() override
    {
        g_xmlCache.Clear();
        g_levels.clear();
        g_prizeTable.clear();
        SetDiagnosticLogSink(previousSink);
    }
    qvxtest::TempDir folder;
    std::string path;
    DiagnosticLogSink previousSink = nullptr;
};

TEST_F(LevelListTest, LevelsInFileOrderWithDefaultsAndNoResults)
{
    qvxtest::WriteFile(path, R"(<Levels>
      <level fileName="a.lvl" levelName="first" musicName="Game" weatherName="rain"/>
      <level levelName="no file"/>
      <other fileName="x.lvl"/>
      <level fileName="b.lvl"/>
      <level fileName="../../escape.lvl"/>
      <level fileName="/etc/passwd"/>
    </Levels>)");
    LoadLevelList(path.c_str());
    // Of six elements two remain: three levels are refused with a log line each, and the "other"
    // element is passed over without one.
    ASSERT_EQ(g_levels.size(), 2u);
    EXPECT_EQ(g_levels[0].fileName, "a.lvl");
    EXPECT_EQ(g_levels[0].levelName, "first");
    EXPECT_EQ(g_levels[0].musicName, "Game");
    EXPECT_EQ(g_levels[0].weatherName, "rain");
    const CLevelInfo& b = g_levels[1];
    EXPECT_EQ(b.fileName, "b.lvl");
    // Missing names become the word "None", not an empty string. Of the numbers, passTime starts
    // at 0 and the other three at -1, which keeps them apart from a count of zero.
    EXPECT_EQ(b.levelName, "None");
    EXPECT_EQ(b.musicName, "None");
    EXPECT_EQ(b.weatherName, "None");
    EXPECT_EQ(b.passTime, 0);
    EXPECT_EQ(b.livesLost, -1);
    EXPECT_EQ(b.scores, -1);
    EXPECT_EQ(b.diamonds, -1);
    EXPECT_EQ(g_log.size(), 3u); // the level without a file and the two that climb out
}

TEST_F(LevelListTest, ThePrizeTableFollowsAndIsBuiltOnce)
{
    qvxtest::WriteFile(path, R"(<Levels><level fileName="a.lvl"/></Levels>)");
    LoadLevelList(path.c_str());
    LoadLevelList(path.c_str());
    // The second load replaces what the first one built; appending would give 2 levels and 74
    // prizes.
    ASSERT_EQ(g_levels.size(), 1u);
    ASSERT_EQ(g_prizeTable.size(), 37u);
    const CPrizeTableEntry& life = g_prizeTable[4];
    EXPECT_EQ(life.path, "Data/Objects/Prizes/life.xml");
    EXPECT_EQ(life.rangeStart, 400u);
    EXPECT_EQ(life.rangeEnd, 410u);
    EXPECT_EQ(life.minInterval, 5000u);
    EXPECT_EQ(life.lastSpawnTime, 0u);
    EXPECT_EQ(g_prizeTable[12].path, "Data/Objects/Prizes/wall.xml");
    EXPECT_EQ(g_prizeTable[12].minInterval, 35000u);
    EXPECT_EQ(g_prizeTable[24].minInterval, 60000u);
    EXPECT_EQ(g_prizeTable.back().path, "Data/Objects/Prizes/random.xml");
    EXPECT_EQ(g_prizeTable.back().rangeEnd, 3970u);
    // Rows are in draw order and never overlap.
    for (std::size_t i = 1; i < g_prizeTable.size(); ++i)
        EXPECT_LE(g_prizeTable[i - 1].rangeEnd, g_prizeTable[i].rangeStart) << i;
}

TEST_F(LevelListTest, WithoutADocumentThereAreNoLevelsAndNoPrizes)
{
    // Puts stale rows in both tables, so that finding them empty proves the load cleared them even
    // though it found no file.
    g_levels.resize(3);
    g_prizeTable.resize(3);
    LoadLevelList(path.c_str());
    EXPECT_TRUE(g_levels.empty());
    EXPECT_TRUE(g_prizeTable.empty());
    EXPECT_EQ(g_log.size(), 1u);
    // Now the file exists but breaks off inside a tag, so it is the parsing that fails.
    qvxtest::WriteFile(path, "<Levels><level fileName=");
    LoadLevelList(path.c_str());
    EXPECT_TRUE(g_prizeTable.empty());
}

TEST_F(LevelListTest, TheDemoListNamesTwelveLevelsAndEveryPrizeFileExists)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    // The level list is asked for by a relative path, so the working directory has to be the data
    // folder during the load.
    std::filesystem::current_path(qvxtest::DataDir().parent_path().parent_path() / "data");
    LoadLevelList("Data/Levels/levels.xml");
    // Restored before the first ASSERT, which would leave the function on failure and keep the
    // whole process in the wrong directory.
    std::filesystem::current_path(previous);
    ASSERT_EQ(g_levels.size(), 12u);
    EXPECT_EQ(g_levels[0].fileName, "level01.lvl");
    EXPECT_EQ(g_levels[11].fileName, "level12.lvl");
    EXPECT_TRUE(g_log.empty());
    const std::filesystem::path root = qvxtest::DataDir().parent_path().parent_path() / "data";
    // Prize paths are relative to the same folder, and by now the working directory is back, so
    // each is joined to the root.
    for (const CPrizeTableEntry& row : g_prizeTable)
        EXPECT_TRUE(qvx::FileExists((root / row.path).string())) << row.path;
}

} // namespace
