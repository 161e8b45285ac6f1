// The console through its key messages: typed lines, the built-in commands
// with good and bad arguments, the line limit, the history ring and its file,
// and the panel and text drawn on a real device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/kxConsole.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessages.h"
#include "support/TestPaths.h"
#include "support/device/DeviceExpect.h"
#include "support/device/TestDevice.h"
#include "ui/fonts/kxFontManager.h"
#include "ui/text/kxCharset.h"

namespace {

// Each test keeps its history file in a folder of its own.
class Console : public ::testing::Test {
protected:
    // A console reads its history while it is being built, so TMPDIR has to point at the test's
    // folder before the first kxConsole exists.
    void SetUp() override
    {
        const char* old = std::getenv("TMPDIR");
        // Copied into a string, because the pointer from getenv may go stale once setenv changes
        // the variable. The flag beside it tells a variable that was unset from one that was
        // empty.
        m_oldTmp = old ? old : "";
        m_hadTmp = old != nullptr;
        setenv("TMPDIR", temp.Path().c_str(), 1);
    }
    void TearDown() override
    {
        // A variable that was not there before is removed again, not left behind as an empty
        // string.
        if (m_hadTmp)
            setenv("TMPDIR", m_oldTmp.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    // Also demands that the console takes the message as handled. The last argument is the key's
    // repeat count of 1.
    static void Key(kxConsole& c, UINT vk) { EXPECT_TRUE(c.HandleMessage(WM_KEYDOWN, vk, 1)); }
    static void Type(kxConsole& c, const std::u16string& text)
    {
        // Sends one message for each UTF-16 unit, as Windows does, so an emoji arrives as two
        // halves of a surrogate pair.
        for (char16_t unit : text)
            EXPECT_TRUE(c.HandleMessage(WM_CHAR, unit, 1));
    }
    static void Run(kxConsole& c, const std::u16string& line)
    {
        Type(c, line);
        Key(c, VK_RETURN);
    }
    // The output lines that are not blank, oldest first.
    static std::vector<std::u16string> Lines(const kxConsole& c)
    {
        std::vector<std::u16string> lines;
        // The output is padded with blank lines up to the line count, so the blanks have to be
        // dropped before comparing.
        for (const auto& line : c.GetOutput())
            if (!line.empty())
                lines.push_back(line);
        return lines;
    }
    std::filesystem::path HistoryFile() const { return temp / "history.console"; }

    // As a member it is there before SetUp points TMPDIR at it, and it goes only after TearDown
    // has put the variable back.
    qvxtest::TempDir temp;

private:
    std::string m_oldTmp;
    bool m_hadTmp = false;
};

constexpr const char16_t* kUsage = u"Should be [0-255 0-255 0-255 0-255] or 0xffffffff";

TEST_F(Console, ColourCommandsTakeTheirTwoFormsAndRefuseEverythingElse)
{
    struct Case {
        std::u16string argument;
        bool accepted;
        DWORD colour;
    };
    // The hexadecimal form is alpha, red, green, blue, while the decimal form is typed red, green,
    // blue, alpha. So "1 2 3 4" gives 0x04010203, the last number going to the top byte.
    const Case cases[] = {
        {u"0xFF00FF00", true, 0xFF00FF00},
        {u"0X80102030", true, 0x80102030},
        {u"255 0 0 255", true, 0xFFFF0000},
        {u"  1 2 3 4  ", true, 0x04010203},
        {u"1xFFFFFFFF", false, 0},   // the "x" second, but no "0x" prefix
        {u"0xGGGGGGGG", false, 0},   // not hexadecimal
        {u"0xFFFFFFF", false, 0},    // one digit short
        {u"red", false, 0},
        {u"", false, 0},             // missing
        {u"255 0 0", false, 0},      // too few
        {u"255 0 0 255 9", false, 0}, // extra
        {u"256 0 0 255", false, 0},  // out of range
        {u"99999999999999999999 0 0 255", false, 0}, // huge
        {u"-1 0 0 255", false, 0},
        {u"1.5 0 0 255", false, 0},
    };
    // Each argument goes through both commands. Their differing capitals also show that command
    // names match in any case.
    for (const char16_t* command : {u"Colour Text ", u"colour bg "}) {
        for (const Case& c : cases) {
            // A fresh console for each case, so one accepted colour can't hide a later refusal
            // that changed something.
            kxConsole console;
            const DWORD textBefore = console.GetTextColour();
            const DWORD fillBefore = console.GetPanel().fill;
            Run(console, command + c.argument);
            // Position 7 is the first letter after "Colour " and tells the two commands apart: "T"
            // for the text, "b" for the panel's fill.
            const bool text = command[7] == u'T';
            // The first line printed is the echo of what was typed, with its spaces kept.
            std::vector<std::u16string> expected{std::u16string(command) + c.argument};
            if (!c.accepted) {
                // The handler is given the argument trimmed.
                std::u16string trimmed = c.argument;
                while (!trimmed.empty() && trimmed.front() == u' ')
                    trimmed.erase(trimmed.begin());
                while (!trimmed.empty() && trimmed.back() == u' ')
                    trimmed.pop_back();
                // A missing argument takes this path too and prints "Invalid command []".
                expected.push_back(u"Invalid command [" + trimmed + u"]");
                expected.push_back(kUsage);
            }
            EXPECT_EQ(Lines(console), expected) << qvx::ToNarrow(c.argument);
            const DWORD textAfter = console.GetTextColour();
            const DWORD fillAfter = console.GetPanel().fill;
            if (c.accepted) {
                EXPECT_EQ(text ? textAfter : fillAfter, c.colour) << qvx::ToNarrow(c.argument);
                // The colour that the command does not name must stay as it was.
                EXPECT_EQ(text ? fillAfter : textAfter, text ? fillBefore : textBefore);
            } else {
                EXPECT_EQ(textAfter, textBefore) << qvx::ToNarrow(c.argument);
                EXPECT_EQ(fillAfter, fillBefore) << qvx::ToNarrow(c.argument);
            }
        }
    }
}

TEST_F(Console, LinesThatNameNoCommandSaySoAndGroupsListTheirChildren)
{
    kxConsole console;
    Run(console, u"nosuch thing");
    Run(console, u"Colour");
    // Wipes what the two lines before it printed, and its own echo as well, so the check below
    // sees only the last command.
    Run(console, u"CLEAR");
    // A group followed by an unknown child answers with the list of its children.
    Run(console, u"Colour Purple 1 2 3 4");
    EXPECT_EQ(Lines(console), (std::vector<std::u16string>{u"Colour Purple 1 2 3 4",
                                                           u"[Colour] takes one of: Text Bg"}));
}

TEST_F(Console, ClearEmptiesTheOutput)
{
    kxConsole console;
    // Leaves something in the output first, so that the emptiness after the clear means something.
    Run(console, u"nosuch");
    ASSERT_FALSE(Lines(console).empty());
    Run(console, u"clear");
    EXPECT_TRUE(Lines(console).empty());
    // A cleared output is not an empty list: it still holds one blank line for each visible row.
    EXPECT_EQ(int(console.GetOutput().size()), console.GetLineCount());
}

TEST_F(Console, TheOutputKeepsTheLastLinesOnceCleared)
{
    kxConsole console;
    console.ClearLines();
    for (int i = 0; i < 25; ++i)
        console.Print(qvx::ToWide("line " + std::to_string(i)));
    ASSERT_EQ(int(console.GetOutput().size()), console.GetLineCount());
    // A console without a font has 10 lines here, so of 25 printed lines those numbered 15 to 24
    // remain: row 0 holds 25 - 10 + 0 = 15.
    for (int i = 0; i < console.GetLineCount(); ++i)
        EXPECT_EQ(console.GetOutput()[std::size_t(i)], qvx::ToWide("line " + std::to_string(25 - 10 + i)));
}

TEST_F(Console, KeysEditTheInputLine)
{
    kxConsole console;
    Type(console, u"abc\u00e9\U0001F600");
    EXPECT_EQ(console.GetInputLine(), u"abc\u00e9\U0001F600");
    Key(console, VK_BACK); // the surrogate pair goes whole
    EXPECT_EQ(console.GetInputLine(), u"abc\u00e9");
    Key(console, VK_BACK);
    EXPECT_EQ(console.GetInputLine(), u"abc");
    // Control characters that come as characters edit nothing.
    console.HandleMessage(WM_CHAR, 0x08, 1);
    // Windows sends Backspace and Enter both as a key and as a character. If the character acted
    // too, one press would work twice.
    console.HandleMessage(WM_CHAR, 0x0D, 1);
    EXPECT_EQ(console.GetInputLine(), u"abc");
    Key(console, VK_ESCAPE);
    EXPECT_EQ(console.GetInputLine(), u"");
    // Backspace on an empty line must do nothing.
    Key(console, VK_BACK);
    EXPECT_EQ(console.GetInputLine(), u"");
    // The line stops growing at its limit.
    Type(console, std::u16string(kxConsole::kMaxInputLength + 20, u'x'));
    // Twenty units too many were typed. Type also checks that those were still taken as handled,
    // though they are dropped.
    EXPECT_EQ(console.GetInputLine().size(), kxConsole::kMaxInputLength);
    // An empty or blank line runs nothing and adds no history.
    Key(console, VK_ESCAPE);
    Run(console, u"   ");
    // An index of -1 means that the history has no entry.
    EXPECT_EQ(console.GetHistoryIndex(), -1);
    EXPECT_TRUE(Lines(console).empty());
    // The displayed text ends with the prompt and the cursor, with nothing between them when the
    // input is empty.
    EXPECT_EQ(console.GetDisplayText().substr(console.GetDisplayText().size() - 2), u">_");
}

TEST_F(Console, UpAndDownWalkTheHistory)
{
    kxConsole console;
    // A real command goes first, so that the run marks checked at the end differ between the
    // slots.
    Run(console, u"clear");
    Run(console, u"one");
    Run(console, u"two");
    Key(console, VK_UP);
    EXPECT_EQ(console.GetInputLine(), u"two");
    Key(console, VK_UP);
    EXPECT_EQ(console.GetInputLine(), u"one");
    Key(console, VK_UP);
    EXPECT_EQ(console.GetInputLine(), u"clear");
    Key(console, VK_UP); // the oldest stays
    EXPECT_EQ(console.GetInputLine(), u"clear");
    Key(console, VK_DOWN);
    EXPECT_EQ(console.GetInputLine(), u"one");
    Key(console, VK_DOWN);
    // The first Down goes from "one" to "two", the second steps past the newest entry to an empty
    // line.
    Key(console, VK_DOWN);
    EXPECT_EQ(console.GetInputLine(), u"");
    // A walked-to line runs again on Enter.
    Key(console, VK_UP);
    Key(console, VK_UP);
    Key(console, VK_RETURN);
    EXPECT_EQ(Lines(console).back(), u"Unknown command [one]");
    // "one" is stored a second time, because only a repeat of the newest entry is collapsed and
    // the newest was "two".
    EXPECT_EQ(console.HistoryInOrder(), (std::vector<std::u16string>{u"clear", u"one", u"two", u"one"}));
    // A line that ran is marked; one that named nothing is not.
    EXPECT_TRUE(console.GetHistoryRun(0));
    EXPECT_FALSE(console.GetHistoryRun(1));
}

TEST_F(Console, TheHistoryRingKeepsFortyAndCollapsesRepeats)
{
    kxConsole console;
    EXPECT_EQ(console.AddHistory(u""), -1);
    EXPECT_EQ(console.AddHistory(u"a"), 0);
    // Differs from the newest entry only in case, so it counts as a repeat and gets the same slot.
    EXPECT_EQ(console.AddHistory(u"A"), 0);
    for (int i = 1; i <= 40; ++i)
        console.AddHistory(qvx::ToWide("line " + std::to_string(i)));
    EXPECT_EQ(console.GetHistoryIndex(), 0);
    EXPECT_EQ(console.GetHistory(0), u"line 40");
    const auto order = console.HistoryInOrder();
    ASSERT_EQ(order.size(), 40u);
    // The oldest entry is in slot 1, just after the newest, and that is where the ordered list has
    // to begin.
    EXPECT_EQ(order.front(), u"line 1");
    EXPECT_EQ(order.back(), u"line 40");
}

TEST_F(Console, TheHistoryComesBackInOrderWithItsTextAndRunMarks)
{
    std::vector<std::u16string> written;
    {
        kxConsole console;
        // Past the ring's end, so slot order and time order differ.
        for (int i = 0; i < 45; ++i) {
            std::u16string line = qvx::ToWide("проба " + std::to_string(i) + " \xE2\x9C\x93 \xF0\x9F\x98\x80");
            // Every third line is "clear", so no two equal lines follow each other and none is
            // collapsed. The others carry Cyrillic, a check mark and an emoji, to test the file's
            // encoding.
            Run(console, i % 3 ? line : u"clear");
            written.push_back(i % 3 ? line : u"clear");
        }
        // Must be called before the next console is built, since that one reads the file as it
        // starts.
        console.SaveHistoryAtShutdown();
    }
    kxConsole reloaded;
    const auto order = reloaded.HistoryInOrder();
    // The ring keeps the last 40 entries, repeats of the newest collapsed.
    std::vector<std::u16string> expected(written.end() - 40, written.end());
    EXPECT_EQ(order, expected);
    // "clear" is the only line here that names a command, so exactly its slots must carry the run
    // mark. Going up to the newest slot reaches each entry when loading fills the slots from 0.
    for (int slot = 0; slot <= reloaded.GetHistoryIndex(); ++slot)
        EXPECT_EQ(reloaded.GetHistoryRun(slot), reloaded.GetHistory(slot) == u"clear") << slot;
}

TEST_F(Console, ForeignOrBrokenHistoryFilesAddNothing)
{
    // A different root name, tags left open, plain text and an empty file: each must leave the
    // history at -1 and not stop the console from starting.
    for (const char* text : {"<history><command run=\"1\">clear</command></history>", "<console><command>",
                             "not xml at all", ""}) {
        qvxtest::WriteFile(HistoryFile(), text);
        kxConsole console;
        EXPECT_EQ(console.GetHistoryIndex(), -1) << text;
    }
    qvxtest::WriteFile(HistoryFile(),
                       "<CONSOLE><command run=\"yes\">clear</command><command/><other run=\"0\">x</other></CONSOLE>");
    kxConsole console;
    // The empty element is skipped, while an element with another name still counts when it holds
    // text. "yes" is read as a set mark and "0" as none.
    EXPECT_EQ(console.HistoryInOrder(), (std::vector<std::u16string>{u"clear", u"x"}));
    EXPECT_TRUE(console.GetHistoryRun(0));
    EXPECT_FALSE(console.GetHistoryRun(1));
}

// On a device: the panel inset from the edges, the text over it, and the
// device's release and return.
class ConsoleOnDevice : public Console {
protected:
    void SetUp() override
    {
        // The base class goes first, so that TMPDIR is set before a console can be built.
        Console::SetUp();
        ASSERT_EQ(qvxdevice::CreateDevice(qvxdevice::WindowedParams(320, 240, D3DFMT_UNKNOWN), d3d, device), D3D_OK);
        fonts.SetFolder((qvxtest::DataDir() / "fonts").string());
        fonts.SetDevice(device);
    }
    void TearDown() override
    {
        // The fonts let go of the device before it is released, and the device goes before the
        // interface that created it.
        fonts.ReleaseDevice();
        SafeRelease(device);
        SafeRelease(d3d);
        Console::TearDown();
    }
    d3d8test::Image DrawAndRead(kxConsole& console)
    {
        // Nothing is presented after drawing: the frame is read straight from the device.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        console.Draw();
        device->EndScene();
        return qvxdevice::ReadImage(device);
    }
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    kxCharset charset;
    // Built from charset, so it has to be declared after it: members are built in order of
    // declaration and destroyed in reverse.
    kxFontManager fonts{charset};
};

TEST_F(ConsoleOnDevice, ThePanelAndTextDrawAndSurviveADeviceReset)
{
    kxConsole console(&fonts);
    console.SetDevice(device);
    console.SetFont("fixturemono.ttf", 24, 0);
    ASSERT_NE(console.GetFont(), nullptr);
    // The panel stands 30 pixels in from each edge, so 320 by 240 leaves 260 by 180.
    EXPECT_EQ(console.GetPanel().width, 320 - 60);
    EXPECT_EQ(console.GetPanel().height, 240 - 60);
    const int h = int(console.GetFont()->GetLineHeight() + 0.5f);
    // Two line heights are kept back and a partial line is dropped. With a height of 24 this would
    // be 132 / 24, so 5 lines.
    EXPECT_EQ(console.GetLineCount(), (180 - 2 * h) / h);
    Run(console, u"colour bg 0 0 255 255"); // an opaque blue panel
    Run(console, u"colour text 0xFF00FF00");

    auto image = DrawAndRead(console);
    EXPECT_EQ(qvxdevice::At(image, 10, 10), (qvxdevice::Rgb{0, 0, 0}));     // the margin
    // Close to the panel's lower right corner, which is at 290, 210, so the fill is seen there and
    // not the text.
    EXPECT_EQ(qvxdevice::At(image, 285, 205), (qvxdevice::Rgb{0, 0, 255})); // the panel
    int green = 0;
    // Covers the whole panel. Its blue fill has no green, so each pixel counted belongs to the
    // text.
    for (unsigned y = 30; y < 210; ++y)
        for (unsigned x = 30; x < 290; ++x)
            green += qvxdevice::At(image, x, y)[1] > 128;
    EXPECT_GT(green, 20); // the lines of text

    console.ReleaseDevice();
    EXPECT_EQ(console.GetDevice(), nullptr);
    EXPECT_EQ(console.GetFont(), nullptr);
    EXPECT_EQ(console.GetPanel().buffer, nullptr);
    console.Draw(); // without a device: nothing, and no crash
    console.SetDevice(device);
    // The font went with the device, so it has to be set again after SetDevice.
    console.SetFont("fixturemono.ttf", 24, 0);
    image = DrawAndRead(console);
    // The fill typed before the release is still in use: giving up the device does not reset the
    // colours.
    EXPECT_EQ(qvxdevice::At(image, 285, 205), (qvxdevice::Rgb{0, 0, 255}));
}

} // namespace
