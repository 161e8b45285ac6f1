// Screens on the demo menus: the per-screen set-up, the level panel and the
// small helpers, with missing elements skipped.
#include "FlowFixture.h"
#include "flow/ScreenElements.h"

using namespace flowtest;

namespace {

using Screens = FlowTest;

TEST_F(Screens, NoneHidesEverythingAndClearsTheStatisticsFlag)
{
    ShowScreen("MainMenu");
    EXPECT_TRUE(Shown("MainMenu"));
    EXPECT_TRUE(Shown("BackGround"));
    // Set by hand, because the main menu does not set it; its absence below is then the work of
    // "None".
    SetAppFlag(AppFlag::StatisticsShown, true);
    ShowScreen("None");
    EXPECT_EQ(g_currentForm, nullptr);
    EXPECT_FALSE(Shown("MainMenu"));
    EXPECT_FALSE(HasAppFlag(AppFlag::StatisticsShown));
}

TEST_F(Screens, QuickStartOffersToResumeOnlyWithAWholeResumePoint)
{
    ShowScreen("MainMenu");
    EXPECT_EQ(Text("MainMenu", "QuickStart"), "Quick start");
    // Score, level and lives are all nonzero here, which makes the resume point whole. The caption
    // is chosen while the screen is set up, so the screen has to be shown again.
    lastGS = 500, lastGLe = 2, lastGLi = 3;
    ShowScreen("MainMenu");
    EXPECT_EQ(Text("MainMenu", "QuickStart"), "Resume game");
}

// One level record and what the statistics form must make of it. The frames count just when the
// medal or cup is visible. Times are in milliseconds: 119000 is 119 seconds, shown as 1:59.
struct StatisticsCase {
    std::int32_t passTime, livesLost;
    bool medal;
    int medalFrame;
    bool cup;
    int cupFrame;
    const char* time;
};

TEST_F(Screens, StatisticsShowTheRecordOfTheLevelJustWon)
{
    // Time and lives lost get worse together, taking both awards from frame 2 down to 0 and then
    // to hidden.
    const StatisticsCase cases[] = {
        {119000, 0, true, 2, true, 2, "Time: 1:59"},
        {150000, 1, true, 1, true, 1, "Time: 2:30"},
        {200000, 2, true, 0, true, 0, "Time: 3:20"},
        {240000, 3, false, 0, false, 0, "Time: 4:00"},
    };
    for (const StatisticsCase& c : cases) {
        g_levels[0].passTime = c.passTime;
        g_levels[0].livesLost = c.livesLost;
        g_levels[0].scores = 100;
        // Index 1 means the first level was just played, so the form reads g_levels[0] and is
        // captioned "Level 1".
        g_levelIndex = 1;
        // Goes through "None" so that each case opens the form anew with its own record.
        ShowScreen("None");
        ShowScreen("statistics");
        EXPECT_EQ(Text("statistics", "statisticscaption"), "Level 1");
        EXPECT_EQ(Text("statistics", "time"), c.time);
        kxFormDXElement* medal = Element("statistics", "medal");
        EXPECT_EQ(!medal->HasFlag(kxFormDXElementFlag::Invisible), c.medal) << c.passTime;
        // A hidden element may keep any frame, so the frame is compared only for a visible one.
        if (c.medal) {
            EXPECT_EQ(medal->imageParams[2], c.medalFrame);
        }
        kxFormDXElement* cup = Element("statistics", "kubok");
        EXPECT_EQ(!cup->HasFlag(kxFormDXElementFlag::Invisible), c.cup);
        if (c.cup) {
            EXPECT_EQ(cup->imageParams[2], c.cupFrame);
        }
        EXPECT_TRUE(HasAppFlag(AppFlag::StatisticsShown));
    }
}

TEST_F(Screens, StatisticsWithoutALevelShowTheFormUnfilled)
{
    // At index 0 no level has been loaded and there is no record before it to read. The form still
    // opens, but the flag stays off, so pausing is not blocked.
    g_levelIndex = 0;
    ShowScreen("statistics");
    EXPECT_TRUE(Shown("statistics"));
    EXPECT_FALSE(HasAppFlag(AppFlag::StatisticsShown));
}

// Buttons are numbered from 1 and the award pictures from 0. Button N is open while N is at most
// maxLN: with 1 the second button is locked, with 2 it opens.
TEST_F(Screens, TheLevelPanelLocksLevelsPastTheFurthestAndUnlocksThemAgain)
{
    maxLN = 1;
    g_levels[0].passTime = 100000;
    g_levels[0].livesLost = 0;
    g_levels[0].diamonds = 9;
    ShowScreen("Selectlevel");
    kxFormDXElement* panel = Element("Selectlevel", "levpanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->FindChild("1")->IsDisabled());
    kxFormDXElement* locked = panel->FindChild("2");
    EXPECT_TRUE(locked->IsDisabled());
    EXPECT_EQ(locked->imageName, "menu/button_d.png");
    EXPECT_FALSE(panel->FindChild("almaz_0")->HasFlag(kxFormDXElementFlag::Invisible));
    // The panel keeps the medal's frame in imageParams[3], while the statistics form uses
    // imageParams[2].
    EXPECT_EQ(panel->FindChild("medal_0")->imageParams[3], 0);
    EXPECT_TRUE(panel->FindChild("medal_1")->HasFlag(kxFormDXElementFlag::Invisible));
    EXPECT_TRUE(panel->FindChild("kubok_1")->HasFlag(kxFormDXElementFlag::Invisible));
    maxLN = 2;
    ShowScreen("Selectlevel");
    // The same element is checked after the second set-up, so unlocking must undo both the
    // disabled state and the changed picture.
    EXPECT_FALSE(locked->IsDisabled());
    EXPECT_EQ(locked->imageName, "menu/button.png");
}

TEST_F(Screens, EntryScreensFocusTheNameAndShowTheScore)
{
    // The score must be set before the screen opens, since its text is filled in during set-up.
    CScoreLibrary::SetLivesAndScore(0, 1234);
    ShowScreen("entername");
    EXPECT_FALSE(Shown("BackGround"));
    EXPECT_EQ(Text("entername", "score"), "1234");
    EXPECT_EQ(forms.GetForm("entername")->GetFocus(), Element("entername", "Name"));
}

TEST_F(Screens, ProfileSelectionListsTheNamesAndSelectsTheCurrentOne)
{
    // The return value is the number of profiles listed. With none, the delete button is hidden as
    // well.
    EXPECT_EQ(ShowProfileSelection(), 2);
    EXPECT_EQ(qvx::ToNarrow(Element("selectprofile", "NameList")->GetValue().GetWideText()), "Ann");
    g_profiles.names.clear();
    EXPECT_EQ(ShowProfileSelection(), 0);
    EXPECT_TRUE(Element("selectprofile", "delete_profile")->HasFlag(kxFormDXElementFlag::Invisible));
}

TEST_F(Screens, PagingButtonsFollowTheOffsetAndTheTable)
{
    // The table is still empty, so there is no page in either direction.
    ShowScreen("highscores");
    EXPECT_TRUE(Element("highscores", "PrevPage")->HasFlag(kxFormDXElementFlag::Invisible));
    EXPECT_TRUE(Element("highscores", "NextPage")->HasFlag(kxFormDXElementFlag::Invisible));
    for (int i = 1; i <= 13; ++i)
        scores.Add(i * 10);
    g_pageOffset = 0;
    UpdateHighScorePaging();
    EXPECT_TRUE(Element("highscores", "PrevPage")->HasFlag(kxFormDXElementFlag::Invisible));
    EXPECT_FALSE(Element("highscores", "NextPage")->HasFlag(kxFormDXElementFlag::Invisible));
    // Of 13 records just one is left from offset 12 on, so there is a page before this one but
    // none after.
    g_pageOffset = 12;
    UpdateHighScorePaging();
    EXPECT_FALSE(Element("highscores", "PrevPage")->HasFlag(kxFormDXElementFlag::Invisible));
    EXPECT_TRUE(Element("highscores", "NextPage")->HasFlag(kxFormDXElementFlag::Invisible));
    // SetUp does not reset this global, so the test puts it back for those that follow.
    g_pageOffset = 0;
}

// The suffix goes before the extension of the file name and is not added twice. A dot in a folder
// name starts no extension, so "my.menu/level" gets "_d" at its end. Removal asks for "_d" right
// before the extension, which "old_door" lacks.
TEST(ScreenHelpers, DisabledImageNamesChangeBeforeTheExtensionOnly)
{
    EXPECT_EQ(DisabledImageName("menu/level.png"), "menu/level_d.png");
    EXPECT_EQ(DisabledImageName("menu/level_d.png"), "menu/level_d.png");
    EXPECT_EQ(EnabledImageName("menu/level_d.png"), "menu/level.png");
    // A "_d" elsewhere in the name stays.
    EXPECT_EQ(EnabledImageName("menu_dark/level.png"), "menu_dark/level.png");
    EXPECT_EQ(EnabledImageName("menu/old_door.png"), "menu/old_door.png");
    EXPECT_EQ(DisabledImageName("my.menu/level"), "my.menu/level_d");
}

// Digits must follow the prefix. With an empty prefix the whole name has to be the number, as for
// the level buttons.
TEST(ScreenHelpers, NamesWithoutANumberGiveNone)
{
    EXPECT_EQ(NumberInName("medal_4", "medal_"), 4);
    EXPECT_EQ(NumberInName("12", ""), 12);
    EXPECT_FALSE(NumberInName("medal_", "medal_"));
    EXPECT_FALSE(NumberInName("medal_x", "medal_"));
    EXPECT_FALSE(NumberInName("stage", ""));
}

// Just %d is replaced by the number and %% becomes one percent sign, while %s stays as text.
// Passed to printf as a format, %s would take the 7 for a pointer.
TEST_F(Screens, LocalizedTextsAreNeverFormats)
{
    CTextTable table;
    ASSERT_EQ(table.LoadText(R"(<?xml version="1.0" encoding="utf-8"?><root><Language name="x">
        <String name="CollectedN" value="%s got %d, 100%%" text="%s got %d, 100%%"/></Language></root>)",
                             1, &charset),
              S_OK);
    g_flowHooks.texts = &table;
    EXPECT_EQ(qvx::ToNarrow(FormatLocalized("CollectedN", 7)), "%s got 7, 100%");
}

} // namespace
