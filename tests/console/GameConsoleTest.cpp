// The game's commands typed into its console: the tree's order, the camera
// mode and the form commands with good and bad arguments, each printing its
// exact lines and changing nothing when refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/CGameConsole.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessages.h"
#include "support/TestPaths.h"
#include "ui/forms/kxFormDXManager.h"
#include "ui/text/kxCharset.h"
#include "ui/text/kxLanguageManager.h"

namespace {

// Holds what a game console needs to reach the forms, and a helper that types one line and gives
// back the answer.
class GameConsole : public ::testing::Test {
protected:
    // The history file goes to a folder of the test's own, and the old
    // folder comes back for the next test's temporary folder.
    void TearDown() override { setenv("TMPDIR", m_oldTmp.c_str(), 1); }
    void SetUp() override
    {
        const char* old = std::getenv("TMPDIR");
        // TearDown always sets the variable, so one that was unset needs a value here and ends up
        // as "/tmp".
        m_oldTmp = old ? old : "/tmp";
        setenv("TMPDIR", temp.Path().c_str(), 1);
        // Goes two folders up from the test data to the game's own menu folder, so the form names
        // typed below stand for real files.
        forms.SetFolder((qvxtest::DataDir().parent_path().parent_path() / "data" / "data" / "menu").string());
    }
    // Types the line key by key and returns what it printed after its echo.
    std::vector<std::u16string> Run(CGameConsole& console, const std::u16string& line)
    {
        // Cleared first, so that the first line left afterwards is the echo of what was typed.
        console.ClearLines();
        for (char16_t unit : line)
            console.HandleMessage(WM_CHAR, unit, 1);
        console.HandleMessage(WM_KEYDOWN, VK_RETURN, 1);
        std::vector<std::u16string> lines;
        for (const auto& l : console.GetOutput())
            if (!l.empty())
                lines.push_back(l);
        // At least the echo must be there, even when the command itself prints nothing.
        EXPECT_FALSE(lines.empty());
        // EXPECT does not stop the test, and erasing the first element of an empty vector is
        // undefined, so the check is made again.
        if (!lines.empty())
            lines.erase(lines.begin());
        return lines;
    }
    std::string m_oldTmp;
    qvxtest::TempDir temp;
    kxCharset charset;
    kxLanguageManager languages{charset};
    // Each of these three is built from the one before, so their order must stay.
    kxFormDXManager forms{languages};
};

TEST_F(GameConsole, TheTopLevelReadsInOrder)
{
    CGameConsole console(nullptr, &forms);
    std::vector<std::u16string> names;
    // Walks the siblings of the first command. The general commands come first and the game's own
    // follow.
    for (kxConsoleCommand* c = console.GetCommands(); c; c = c->Next())
        names.push_back(c->name);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Clear", u"Colour", u"camera", u"Form"}));
}

TEST_F(GameConsole, CommandsPrintTheirLinesAndRefuseBadArguments)
{
    struct Case {
        std::u16string line;
        std::vector<std::u16string> printed;
    };
    // The expected text is made from the grid the manager starts with, so the table holds whatever
    // the defaults are.
    const int rows = forms.GridRows(), cols = forms.GridColumns();
    const std::u16string grid = qvx::ToWide("Current Grid - [Rows: " + std::to_string(rows) + "], [Cols: " + std::to_string(cols) + "]");
    const std::u16string wrongGrid = u"Wrong value. Should be 2 digits [rows, cols]";
    const std::u16string nameFirst = u"Form name should be specified or type \"all\"";
    // None of these lines may change anything. A refused grid prints the complaint and then the
    // grid still in force, whether the numbers are too few, too many, not digits, zero, negative
    // or too big. A path that climbs out of the menu folder gets the same answer as a form that
    // does not exist. Hiding all with nothing shown prints only the echo.
    const Case cases[] = {
        {u"camera", {u"Error!"}},
        {u"camera zoom", {u"Error!"}},
        {u"Form Edit", {u"Specify On/Off"}},
        {u"Form Edit maybe", {u"Wrong value. Should be On/Off"}},
        {u"Form Edit on off", {u"Wrong value. Should be On/Off"}},
        {u"form grid", {grid}},
        {u"Form Grid 3", {wrongGrid, grid}},
        {u"Form Grid 3 4 5", {wrongGrid, grid}},
        {u"Form Grid a b", {wrongGrid, grid}},
        {u"Form Grid 0 4", {wrongGrid, grid}},
        {u"Form Grid -3 4", {wrongGrid, grid}},
        {u"Form Grid 99999999999999999999 4", {wrongGrid, grid}},
        {u"Form Show", {nameFirst}},
        {u"Form Hide", {nameFirst}},
        {u"Form Show nosuch\\form", {u"Form with given name cannot be shown"}},
        {u"Form Show ..\\..\\..\\etc\\passwd", {u"Form with given name cannot be shown"}},
        {u"Form Hide nosuch\\form", {u"Form with given name cannot be hided"}},
        {u"Form Hide ALL", {}},
    };
    for (const Case& c : cases) {
        // The console is new for each case but the form manager is shared, so a change that
        // slipped through would also show in the later cases.
        CGameConsole console(nullptr, &forms);
        EXPECT_EQ(Run(console, c.line), c.printed) << qvx::ToNarrow(c.line);
        EXPECT_EQ(console.GetCameraMouseMode(), 0) << qvx::ToNarrow(c.line);
        EXPECT_FALSE(forms.IsEditor());
        EXPECT_EQ(forms.GridRows(), rows);
        EXPECT_EQ(forms.GridColumns(), cols);
        EXPECT_EQ(forms.GetShownFormCount(), 0);
    }
}

TEST_F(GameConsole, GoodArgumentsTakeEffect)
{
    CGameConsole console(nullptr, &forms);
    // The first of the words found, "target" tried first, inside longer words too.
    const std::pair<std::u16string, int> camera[] = {
        {u"camera remove", 1}, {u"camera ROTATE", 2}, {u"camera slide", 4}, {u"camera reset", 8},
        {u"camera target move", 0}};
    // One console runs all five lines, so the 0 at the end is set by "target" and is not the
    // starting value: "camera reset" left 8 just before. "remove" gives 1 because it contains
    // "move".
    for (const auto& [line, mode] : camera) {
        EXPECT_EQ(Run(console, line), (std::vector<std::u16string>{u"OK!"}));
        EXPECT_EQ(console.GetCameraMouseMode(), mode) << qvx::ToNarrow(line);
    }
    EXPECT_EQ(Run(console, u"Form Edit On"), (std::vector<std::u16string>{u"Forms Editor Mode is On"}));
    EXPECT_TRUE(forms.IsEditor());
    // The switch is read in any case, as the command names are.
    EXPECT_EQ(Run(console, u"form edit OFF"), (std::vector<std::u16string>{u"Forms Editor Mode is Off"}));
    EXPECT_FALSE(forms.IsEditor());
    EXPECT_EQ(Run(console, u"Form Grid 3 4"), (std::vector<std::u16string>{u"Grid is updated"}));
    EXPECT_EQ(forms.GridRows(), 3);
    EXPECT_EQ(forms.GridColumns(), 4);
    // Without numbers the command only reports, and it must show the values just set.
    EXPECT_EQ(Run(console, u"Form Grid"), (std::vector<std::u16string>{u"Current Grid - [Rows: 3], [Cols: 4]"}));
    EXPECT_EQ(Run(console, u"Form Show forms\\forms"), (std::vector<std::u16string>{u"Form is shown"}));
    EXPECT_EQ(forms.GetShownFormCount(), 1);
    // Written with other capitals than when it was shown, and it still has to find the same form.
    EXPECT_EQ(Run(console, u"Form Hide Forms\\Forms"), (std::vector<std::u16string>{u"Form hided"}));
    // Shown once more, so that hiding all has a form to work on. That command prints nothing after
    // its echo.
    EXPECT_EQ(Run(console, u"Form Show forms\\forms"), (std::vector<std::u16string>{u"Form is shown"}));
    EXPECT_EQ(Run(console, u"Form Hide all"), (std::vector<std::u16string>{}));
}

} // namespace
