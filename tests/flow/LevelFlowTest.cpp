// The level flow as a table of steps: start, level end with its delay, the
// next and the last level, lives lost, game over with and without a record,
// the pause rules and the resume point.
#include "FlowFixture.h"
#include "flow/OnFormEvent.h"

using namespace flowtest;

namespace {

using LevelFlow = FlowTest;

// StartGame takes the level index, the lives and the score. Loading a level adds a life, 3 to 4,
// while g_livesAtLevelStart keeps the 3 from before. It also moves g_levelIndex on, so during play
// the index is one past the position of the current level in g_levels.
TEST_F(LevelFlow, ANewGameStartsWithThreeLivesAndPlaysItsFirstLevelWithFour)
{
    StartGame(0, 3, 0);
    EXPECT_EQ(g_gameMode, GameMode::Playing);
    EXPECT_TRUE(HasAppFlag(AppFlag::LevelTransition));
    // The transition out of StartGame is due at once, unlike EndLevel(1000, ...), which puts the
    // end time 1000 ms ahead.
    EXPECT_EQ(g_levelEndTime, now);
    LoadNextLevel();
    EXPECT_EQ(CScoreLibrary::GetLives(), 4);
    EXPECT_EQ(g_levelIndex, 1);
    EXPECT_EQ(g_livesAtLevelStart, 3);
    // Score 0: no resume point.
    EXPECT_EQ(lastGLe, 0);
}

TEST_F(LevelFlow, AWonLevelRecordsItsResultsOnceAndShowsTheStatistics)
{
    StartGame(0, 3, 0);
    LoadNextLevel();
    // StartGame left this flag set; it is cleared by hand so that EndLevel meets a level in play.
    SetAppFlag(AppFlag::LevelTransition, false);
    CScoreLibrary::AddScore(300);
    // Lives go from 4 to 2. Measured against the 3 in g_livesAtLevelStart that is one life lost,
    // so the life added at load covers the first loss.
    CScoreLibrary::AddLives(-2); // two lives lost record one
    now = 1000 + 150000;
    EndLevel(1000, true);
    EXPECT_EQ(g_levels[0].scores, 300);
    EXPECT_EQ(g_levels[0].livesLost, 1);
    EXPECT_EQ(g_levels[0].passTime, 150000);
    EXPECT_TRUE(Shown("statistics"));
    EXPECT_EQ(g_levelEndTime, now + 1000);
    // A second end before the next level changes nothing.
    CScoreLibrary::AddScore(1000);
    // The running score is 1300 by now, but the record must keep its 300.
    EndLevel(1000, true);
    EXPECT_EQ(g_levels[0].scores, 300);
}

TEST_F(LevelFlow, NextReplayAndTheLastLevel)
{
    StartGame(0, 3, 0);
    LoadNextLevel();
    CScoreLibrary::AddScore(100);
    SetAppFlag(AppFlag::LevelTransition, false);
    EndLevel(1000, true);
    // Replay has to take the index back: without it the next load would give 2 instead of 1.
    Click("statistics", "replay");
    EXPECT_FALSE(Shown("statistics"));
    LoadNextLevel();
    EXPECT_EQ(g_levelIndex, 1);
    // The resume point follows a level load with a score.
    EXPECT_EQ(lastGLe, 0);
    EXPECT_EQ(lastGS, 100);
    // Index 3 equals the number of levels, so there is nothing left to load and the game ends on
    // its closing screen.
    g_levelIndex = 3;
    LoadNextLevel();
    EXPECT_EQ(g_gameMode, GameMode::Menu);
    EXPECT_TRUE(Shown("EndGame"));
}

// With 5 records even a score of 10, below them all, earns the name entry. With 120 records,
// scored 1000 to 1119, 50 does not and 100000 does.
TEST_F(LevelFlow, GameOverOffersTheNameEntryOnlyForARecord)
{
    struct Case {
        int records;
        std::int32_t score;
        const char* screen;
    } cases[] = {{5, 10, "entername"}, {120, 50, "gameover"}, {120, 100000, "entername"}};
    for (const Case& c : cases) {
        CScoreTable table;
        for (int i = 0; i < c.records; ++i)
            table.Add(1000 + i);
        // The records go to the file at scoresPath, since that file and not the scores member has
        // to decide.
        ASSERT_EQ(table.SaveFile(scoresPath.c_str()), S_OK);
        // The table shown last (say, the online one) is not what decides.
        scores.LoadXml("<ScoreTable/>");
        // Set to nonzero values first, so that a sum of 0 afterwards shows that FinishGame dropped
        // the resume point.
        lastGS = 5, lastGLe = 1, lastGLi = 2;
        CScoreLibrary::SetLivesAndScore(0, c.score);
        FinishGame("gameover");
        EXPECT_TRUE(Shown(c.screen)) << c.records << " " << c.score;
        EXPECT_EQ(lastGS + lastGLe + lastGLi, 0);
        EXPECT_EQ(g_gameMode, GameMode::Menu);
    }
}

TEST_F(LevelFlow, PauseIsRefusedOnTheStatisticsScreen)
{
    SetAppFlag(AppFlag::StatisticsShown, true);
    PauseGame(true);
    EXPECT_FALSE(HasAppFlag(AppFlag::Paused));
    SetAppFlag(AppFlag::StatisticsShown, false);
    PauseGame(true);
    EXPECT_TRUE(HasAppFlag(AppFlag::Paused));
    PauseGame(false);
    EXPECT_FALSE(HasAppFlag(AppFlag::Paused));
}

// The scores lie around the step from one digit to two, plus a large one. Score 0 takes no timer
// step, so its text must already be right when the screen opens.
TEST_F(LevelFlow, TheStatisticsCountUpAlwaysEnds)
{
    for (std::int32_t score : {0, 5, 9, 10, 12345}) {
        g_levels[0] = CLevelInfo{};
        g_levels[0].scores = score;
        // No diamonds, so no bonus changes the score while it is being counted.
        g_levels[0].diamonds = 0;
        g_levelIndex = 1;
        ShowScreen("None");
        ShowScreen("statistics");
        kxFormDX* form = forms.GetForm("statistics");
        int steps = 0;
        // The step limit turns a count that stalls into a failed check below instead of an endless
        // loop.
        while (g_statisticsCounter < static_cast<unsigned>(score) && steps < 100000) {
            OnStatisticsTimer(11, form);
            ++steps;
        }
        EXPECT_EQ(g_statisticsCounter, static_cast<unsigned>(score));
        EXPECT_EQ(Text("statistics", "scores"), "Score: " + std::to_string(score));
    }
}

// Starting from 1000, 7 diamonds must give 1700 and 10 must give 2000, in both the level's record
// and the running score. The caption is read after the loop, so it belongs to the case of 10.
TEST_F(LevelFlow, DiamondsAddTheirBonus)
{
    struct Case {
        int diamonds;
        std::int32_t after;
    } cases[] = {{7, 1700}, {10, 2000}};
    for (const Case& c : cases) {
        g_levels[0] = CLevelInfo{};
        g_levels[0].scores = 1000;
        g_levels[0].diamonds = c.diamonds;
        g_levelIndex = 1;
        CScoreLibrary::SetLivesAndScore(1, 1000);
        ShowScreen("None");
        ShowScreen("statistics");
        kxFormDX* form = forms.GetForm("statistics");
        // One call of timer 10 per diamond has to be enough to pay out the whole bonus.
        for (int i = 0; i < c.diamonds; ++i)
            OnStatisticsTimer(10, form);
        EXPECT_EQ(g_levels[0].scores, c.after);
        EXPECT_EQ(CScoreLibrary::GetScore(), c.after);
    }
    EXPECT_EQ(Text("statistics", "bonus"), "Double score!");
}

// lastGS holds the score, lastGLe the level index and lastGLi the lives. The index is still 2
// because no level has been loaded yet; LoadNextLevel would move it on.
TEST_F(LevelFlow, QuickStartResumesAWholeResumePoint)
{
    lastGS = 700, lastGLe = 2, lastGLi = 5;
    ShowScreen("MainMenu");
    Click("MainMenu", "QuickStart");
    EXPECT_EQ(g_levelIndex, 2);
    EXPECT_EQ(CScoreLibrary::GetLives(), 5);
    EXPECT_EQ(CScoreLibrary::GetScore(), 700);
}

TEST_F(LevelFlow, ExitFromGameOpensTheNextLevelForSelection)
{
    StartGame(0, 3, 0);
    LoadNextLevel();
    // Click goes directly to the event handler, so the statistics form need not be on screen. The
    // level was not won, yet maxLN rises to 1.
    Click("statistics", "quit");
    EXPECT_EQ(maxLN, 1);
    EXPECT_TRUE(Shown("MainMenu"));
    EXPECT_EQ(g_gameMode, GameMode::Menu);
}

// With maxLN at 0 there is no level to choose and the story is shown instead; from 1 on the
// selection opens.
TEST_F(LevelFlow, SelectStageFollowsTheFurthestLevel)
{
    Click("MainMenu", "stage");
    EXPECT_TRUE(Shown("History_strgm"));
    maxLN = 1;
    Click("MainMenu", "stage");
    EXPECT_TRUE(Shown("Selectlevel"));
}

TEST_F(LevelFlow, TheEndOfTheStoryReturnsToTheMainMenu)
{
    ShowScreen("History_strgm");
    kxFormDX* story = forms.GetForm("History_strgm");
    // The animation event is sent by hand, so the test does not have to play the story through.
    OnFormEvent(story, story->FindChild("story"), EventAnimationStep, nullptr);
    EXPECT_TRUE(Shown("MainMenu"));
}

TEST_F(LevelFlow, ARecordIsWrittenWithTheTypedNameAndListed)
{
    CScoreLibrary::SetLivesAndScore(0, 4321);
    ShowScreen("entername");
    Element("entername", "Name")->SetValue(kxVariant(u"Zed"));
    Click("entername", "ApplyRecord");
    EXPECT_TRUE(Shown("highscores"));
    // A second table reads the file back, which shows that the record reached the disk and not
    // just the table in memory.
    CScoreTable saved;
    ASSERT_EQ(saved.LoadFile(scoresPath.c_str()), S_OK);
    // First comes before GetAttribute, which takes no record argument and so depends on the
    // current one.
    EXPECT_EQ(saved.First(), 4321);
    EXPECT_STREQ(saved.GetAttribute("name"), "Zed");
}

} // namespace
