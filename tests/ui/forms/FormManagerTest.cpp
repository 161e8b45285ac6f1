// The form manager: names and files, showing and hiding with fades, depths,
// the intro slideshow, bars and the letterbox.
#include "FormTestKit.h"
#include "platform/win32/WinMessages.h"
#include "support/device/TestDevice.h"
#include "ui/forms/kxFormDXBar.h"

#include <string>
#include <vector>

namespace {

// "main" fades over 400 ms, so a test can read an alpha as elapsed time over 400; "second" has no
// fade time and comes and goes at once. The capital in "Main" is there for the lookups by lower
// case.
const char kMenu[] = R"(<?xml version="1.0" encoding="utf-8"?>
<forms>
  <form name="Main" pos="0 0" size="1 1" fade_time_msec="400">
    <button name="ok" pos="0.1 0.1" size="0.2 0.1"/>
    <button name="cancel" pos="0.5 0.1" size="0.2 0.1"/>
  </form>
  <form name="second" pos="0 0" size="0.5 0.5"/>
</forms>)";

class FormManager : public formtest::FormTest {
protected:
    // The file is on disk before a test body asks for a form. Its name without the extension is
    // the first part of each form's name, as in menu\main.
    FormManager() { WriteForm("menu.xml", kMenu); }
};

// Case is folded before the lookup, but the separator is not: menu\main and menu/main both reach
// menu.xml and still end as two separate form objects.
TEST_F(FormManager, NamesReachTableEntriesByLowerCaseAndFilesBySeparator)
{
    kxFormDX* a = manager.GetForm("menu\\Main");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(manager.GetForm("MENU\\main"), a);
    EXPECT_EQ(a->name, "menu\\main");
    kxFormDX* slash = manager.GetForm("menu/main");
    ASSERT_NE(slash, nullptr);
    EXPECT_NE(slash, a);
    // The load through the slash was the latest thing to happen, so its event is the last in the
    // log.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().event, EventFormLoaded);
}

// The two halves ask in opposite order, full name first and then bare name first, because either
// one may be the call that reads the file. Both must end at a single form object.
TEST_F(FormManager, ABareNameIsTheFirstFormAndTheFullNameStaysOneForm)
{
    kxFormDX* full = manager.GetForm("menu\\main");
    kxFormDX* bare = manager.GetForm("menu");
    EXPECT_EQ(bare, full);
    WriteForm("other.xml", R"(<forms><form name="one"/></forms>)");
    kxFormDX* first = manager.GetForm("other");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager.GetForm("other\\one"), first);
}

// A failed read must not be remembered. The same name is asked for before and after the file is
// rewritten, and the second ask succeeds only if the file is opened again.
TEST_F(FormManager, AWrongRootIsReadAgainAtEveryAsk)
{
    WriteForm("bad.xml", R"(<notforms><form name="x"/></notforms>)");
    EXPECT_EQ(manager.GetForm("bad\\x"), nullptr);
    WriteForm("bad.xml", R"(<forms><form name="x"/></forms>)");
    EXPECT_NE(manager.GetForm("bad\\x"), nullptr);
    // A name that climbs out of the menu folder gives null, and so does an empty one.
    EXPECT_EQ(manager.GetForm("..\\..\\etc\\x"), nullptr);
    EXPECT_EQ(manager.GetForm(""), nullptr);
}

// The log handler captures nothing, so it can only reach a list at namespace scope. The list
// outlives a single test and is therefore cleared before use.
std::vector<std::string> g_logLines;

// The log count is checked after each refusal: the bad image path makes it 1, the unclosed label 2
// and the deep nesting 3. A good form adds no line, so "good" loads between the first two without
// changing the count.
TEST_F(FormManager, ABadFormIsRefusedWithALogLineAndItsNeighboursLoad)
{
    g_logLines.clear();
    manager.SetLog([](const char* line) { g_logLines.push_back(line); });
    WriteForm("mixed.xml", R"(<forms>
        <form name="bad"><label name="l" img_name="../../secret.png"/></form>
        <form name="good"><label name="l" img_name="menu/a.png"/></form>
    </forms>)");
    EXPECT_EQ(manager.GetForm("mixed\\bad"), nullptr);
    ASSERT_EQ(g_logLines.size(), 1u);
    EXPECT_NE(g_logLines[0].find("mixed\\bad"), std::string::npos) << g_logLines[0];
    EXPECT_NE(manager.GetForm("mixed\\good"), nullptr);
    WriteForm("broken.xml", "<forms><form name=\"x\"><label name=\"a\"></forms>");
    EXPECT_EQ(manager.GetForm("broken\\x"), nullptr);
    EXPECT_EQ(g_logLines.size(), 2u);
    // The labels are nested 100000 deep and never closed. Reading them has to end in a null form
    // and one log line, not in an exhausted stack.
    std::string deep = "<forms><form name=\"d\">";
    for (int i = 0; i < 100000; ++i)
        deep += "<label name=\"l\">";
    WriteForm("deep.xml", deep);
    EXPECT_EQ(manager.GetForm("deep\\d"), nullptr);
    EXPECT_EQ(g_logLines.size(), 3u);
    manager.SetLog(nullptr);
}

// With a 400 ms fade, 100 ms reach 100 / 400 = 0.25. Hiding then runs down from 0.25 at the same
// rate, not from 1: 50 ms take off 0.125, and the next 50 ms reach zero, which hides the form and
// ends the fade.
TEST_F(FormManager, FadeOutTurnsAroundFromTheAlphaReached)
{
    kxFormDX* form = manager.GetForm("menu\\main");
    ASSERT_TRUE(manager.Show(form, true));
    manager.Update(100);
    EXPECT_NEAR(form->alphaFactor, 0.25f, 1e-5f);
    manager.Show(form, false);
    manager.Update(50);
    EXPECT_NEAR(form->alphaFactor, 0.125f, 1e-5f);
    manager.Update(50);
    EXPECT_FALSE(form->IsShown());
    EXPECT_FALSE(form->HasFlag(kxFormDXElementFlag::Fading));
    EXPECT_TRUE(manager.IsDrawn(form)); // until the next render
    manager.Render();
    EXPECT_FALSE(manager.IsDrawn(form));
}

// Show and hide come before any update, so the alpha is still 0 when the fade turns around. One
// update then finishes the hide, and no frame gets a visible form.
TEST_F(FormManager, HideInTheFrameOfTheShowDoesNotFlash)
{
    kxFormDX* form = manager.GetForm("menu\\main");
    manager.Show(form, true);
    manager.Show(form, false);
    manager.Update(16);
    EXPECT_FLOAT_EQ(form->alphaFactor, 0.0f);
    EXPECT_FALSE(form->IsShown());
    // Hiding a hidden form starts nothing, and a later show fades in.
    manager.Render();
    form->Show(false);
    EXPECT_FALSE(form->HasFlag(kxFormDXElementFlag::Fading));
    // The fade starts from zero again: 40 / 400 = 0.1.
    manager.Show(form, true);
    manager.Update(40);
    EXPECT_NEAR(form->alphaFactor, 0.1f, 1e-5f);
}

// The update of 16 ms only loads the 2000 ms countdown and takes nothing off it. After 1999 ms one
// is left, so the form is still shown, and the last millisecond hides it at once because "second"
// has no fade. The countdown is spent by then: shown again, the form stays even after 5000 ms.
TEST_F(FormManager, ShowTimeActsOnceAndUpdateOfZeroChangesNothing)
{
    kxFormDX* form = manager.GetForm("menu\\second");
    form->showTime = 2000;
    manager.Show(form, true);
    manager.Update(0);
    manager.Update(16); // loads the countdown
    manager.Update(1999);
    EXPECT_TRUE(form->IsShown());
    manager.Update(1);
    EXPECT_FALSE(form->IsShown());
    manager.Render();
    manager.Show(form, true);
    manager.Update(16);
    manager.Update(5000);
    EXPECT_TRUE(form->IsShown());
}

// A smaller depth is nearer. The first form shown lies at 0.97 and its two children at 0.935 and
// 0.93, and the next form starts in front of the last of them. Showing "main" a second time
// neither adds an entry nor moves it in front of "second".
TEST_F(FormManager, LaterFormsLieNearerAndShowingTwiceKeepsOneEntry)
{
    kxFormDX* a = manager.GetForm("menu\\main");
    kxFormDX* b = manager.GetForm("menu\\second");
    manager.Show(a, true);
    manager.Show(b, true);
    manager.Show(a, true);
    EXPECT_EQ(manager.GetShownFormCount(), 2);
    EXPECT_FLOAT_EQ(a->depth, 0.97f);
    EXPECT_NEAR(a->GetChild(0)->depth, 0.935f, 1e-5f);
    EXPECT_NEAR(a->GetChild(1)->depth, 0.93f, 1e-5f);
    EXPECT_LT(b->depth, a->GetChild(1)->depth);
}

// The slides cover the awkward cases: no time at all, a form that does not exist, a fade without a
// show time, a negative show time, and a tag that is not a slide. None of them may stall the intro
// or leave its times behind on the form.
TEST_F(FormManager, IntroSkipsSlidesThatCannotPlayAndRestoresItsForm)
{
    WriteForm("intro.xml", R"(<intro>
        <slide src="menu\main" show_time_msec="0" fade_time_msec="0"/>
        <slide src="menu\missing" show_time_msec="100"/>
        <slide src="menu\main" show_time_msec="0" fade_time_msec="300"/>
        <slide src="menu\second" show_time_msec="-100" fade_time_msec="50"/>
        <other src="menu\main" show_time_msec="100"/>
    </intro>)");
    ASSERT_TRUE(manager.PlayIntro("intro"));
    kxFormDX* second = manager.GetForm("menu\\second");
    int steps = 0;
    // The cap of 100 steps turns an intro that never ends into a failure instead of a hang. Fewer
    // than 20 steps of 20 ms means that the whole run takes less than 400 ms.
    while (manager.IntroPlaying() && steps < 100) {
        manager.Update(20);
        manager.Render();
        ++steps;
    }
    EXPECT_FALSE(manager.IntroPlaying());
    EXPECT_LT(steps, 20);
    // The slide gave a fade time of 50 and a show time of -100. The form has to be back at its own
    // values, both 0, once the intro is over.
    EXPECT_FLOAT_EQ(second->fadeTime, 0.0f);
    EXPECT_FLOAT_EQ(second->showTime, 0.0f);
    // A slide without any times leaves nothing to play, so the intro does not start.
    WriteForm("empty.xml", R"(<intro><slide src="menu\main"/></intro>)");
    EXPECT_FALSE(manager.PlayIntro("empty"));
}

// An empty name gets a generated one, different for each bar, while a name already used by a bar
// returns that bar whatever the other arguments are. A plain form under the same name is not taken
// for a bar: a new object is made.
TEST_F(FormManager, BarsAreFoundByNameAndNeverConfusedWithForms)
{
    kxFormDXBar* one = manager.CreateBar(0.9f, 0.9f, 0.1f, 0.1f, 0.01f, 2, "");
    kxFormDXBar* two = manager.CreateBar(0.9f, 0.9f, 0.1f, 0.1f, 0.01f, 2, "");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->name.substr(0, 11), "formbar\\bar");
    EXPECT_NE(one->name, two->name);
    kxFormDXBar* named = manager.CreateBar(0.5f, 0.5f, 0.1f, 0.1f, 0.01f, 7, "icons");
    EXPECT_EQ(manager.CreateBar(0, 0, 1, 1, 0, 0, "icons"), named);
    manager.GetForm("menu"); // a plain form under a bare name
    kxFormDXBar* fresh = manager.CreateBar(0.5f, 0.5f, 0.1f, 0.1f, 0.01f, 7, "menu");
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(static_cast<kxFormDXElement*>(fresh), manager.GetForm("menu"));
}

// The bar sits at the right edge of an 800 pixel screen, so the first item ends at 800 and the
// next one at the first one's left side. The first item has 5000 ms to live; the 0 given to the
// second means that it does not run out.
TEST_F(FormManager, BarItemsCascadeCountDownAndSlideTogether)
{
    kxFormDXBar* bar = manager.CreateBar(1.0f, 0.0f, 0.1f, 0.1f, 0.0f, 7, "b");
    manager.Show(bar, true);
    kxFormDXElement* first = bar->AddItem("a.png", "first", 5000);
    kxFormDXElement* second = bar->AddItem("a.png", "second", 0);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->rect.right, 800.0f);
    EXPECT_FLOAT_EQ(second->rect.right, first->rect.left);
    manager.Update(100); // first 20 % in: the second waits
    // The top byte of the colour is the alpha, so zero means that the second item has not begun to
    // appear.
    EXPECT_EQ(second->colour >> 24, 0u);
    manager.Update(150);
    manager.Update(16);
    EXPECT_GT(second->colour >> 24, 0u);
    for (int i = 0; i < 80; ++i)
        manager.Update(16);
    // By now 100 + 150 + 16 + 80 x 16 = 1546 ms have gone by since the items were added, and the
    // five second countdown reads 4.
    EXPECT_EQ(first->text, u"4");
    const float secondLeft = second->rect.left;
    // Another 8000 ms outlast the countdown and the first item's way out. The second item then
    // slides right into the free place at the edge.
    for (int i = 0; i < 500; ++i)
        manager.Update(16);
    EXPECT_FALSE(bar->HasItem(first));
    EXPECT_GT(second->rect.left, secondLeft);
    EXPECT_NEAR(second->rect.right, 800.0f, 0.01f);
}

TEST_F(FormManager, ClickingAnItemRemovesIt)
{
    kxFormDXBar* bar = manager.CreateBar(0.0f, 1.0f, 0.1f, 0.1f, 0.0f, 0, "c");
    manager.Show(bar, true);
    kxFormDXElement* item = bar->AddItem("a.png", "x", 0);
    // The item is given 640 ms to settle before its rectangle is read, so that the press lands on
    // it. The press alone is enough to remove it; another 640 ms let it leave.
    for (int i = 0; i < 40; ++i)
        manager.Update(16);
    Message(WM_LBUTTONDOWN, static_cast<int>(item->rect.CentreX()), static_cast<int>(item->rect.CentreY()));
    for (int i = 0; i < 40; ++i)
        manager.Update(16);
    EXPECT_FALSE(bar->HasItem(item));
}

// A factor above 1 narrows the picture and one below 1 lowers it, with the rest split evenly on
// both sides. For 1.2 at 1024 wide: 1024 / 1.2 = 853, and (1024 - 853) / 2 = 85 at the left. For
// 0.9375 at 1024 high: 960 rows, with 32 above.
TEST(Letterbox, ViewportShrinksToTheStoredAspect)
{
    const struct {
        float aspect;
        UINT w, h;
        DWORD x, y, width, height;
    } cases[] = {{1.2f, 1024, 768, 85, 0, 853, 768},
                 {1.2f, 1680, 1050, 140, 0, 1400, 1050},
                 {0.9375f, 1280, 1024, 0, 32, 1280, 960},
                 {1.0f, 1680, 1050, 0, 0, 1680, 1050}};
    for (const auto& c : cases) {
        IDirect3D8* d3d = nullptr;
        IDirect3DDevice8* device = nullptr;
        ASSERT_EQ(qvxdevice::CreateDevice(qvxdevice::WindowedParams(c.w, c.h), d3d, device), S_OK);
        // Each case builds its own manager, since this test has no fixture. The manager refers to
        // the language manager and that to the charset, so they are declared in this order and
        // destroyed in reverse.
        kxCharset charset;
        kxLanguageManager languages(charset);
        kxFormDXManager manager(languages);
        manager.SetScreenAspectFactor(c.aspect);
        manager.SetDevice(device);
        const D3DVIEWPORT8& v = manager.Viewport();
        EXPECT_EQ(v.X, c.x) << c.w;
        EXPECT_EQ(v.Y, c.y) << c.w;
        EXPECT_EQ(v.Width, c.width) << c.w;
        EXPECT_EQ(v.Height, c.height) << c.w;
        // The manager lets go of the device before the test releases it.
        manager.SetDevice(nullptr);
        device->Release();
        d3d->Release();
    }
}

} // namespace
