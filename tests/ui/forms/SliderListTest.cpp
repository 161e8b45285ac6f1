// Element values, sliders and lists: values by type, stepped slider values,
// drags, label jumps and "+"/"-" children, list rows, scrolling, picking and
// masks, with input as window messages through the manager.
#include "FormTestKit.h"
#include "platform/win32/WinMessages.h"
#include "platform/runtime/WideFormat.h"
#include "ui/forms/ValueText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// On the 800 x 600 screen: the slider's track runs x 80..480 (thumb 40 wide,
// y 270..300); its label child covers x 80..480, y 330..360; its "+" child
// x 560..600 and "-" child x 640..680, y 270..300. The picker list (4 rows of
// 22 pixels: 16 for the line, 6 of gap) covers x 80..400, y 450..540, its
// scroll slider is vertical at x 360; the selector list covers x 480..640,
// y 450..510 with its own "+" and "-".
const char kForms[] = R"(<forms>
  <form name="main" pos="0 0" size="1 1">
    <slider name="volume" pos="0.1 0.5" size="0.5 0.05" size_pos="0.05 0.05" params="0 10 1" text="%.0f%%">
      <label name="shown" pos="0.1 0.4" size="0.5 0.05"/>
      <button name="+" pos="0.7 0.5" size="0.05 0.05"/>
      <button name="-" pos="0.8 0.5" size="0.05 0.05"/>
    </slider>
    <list name="names" pos="0.1 0.1" size="0.4 0.15" font_name="x.ttf" font_size="10" text_align="left">
      <slider name="scroll" pos="0.45 0.1" size="0.02 0.15" size_pos="0.02 0.02" params="0 1 1"/>
    </list>
    <list name="mode" pos="0.6 0.15" size="0.2 0.1" text_mask="&lt;%s&gt;">
      <button name="+" pos="0.85 0.15" size="0.05 0.05"/>
      <button name="-" pos="0.9 0.15" size="0.05 0.05"/>
    </list>
    <checkbox name="check" pos="0.9 0.9" size="0.05 0.05"/>
    <label name="caption" pos="0.9 0.8" size="0.05 0.05"/>
    <counter name="count" pos="0.9 0.7" size="0.05 0.05"/>
    <pdapassword name="code" pos="0.9 0.6" size="0.05 0.05"/>
  </form>
</forms>)";

// Each test starts with the form already shown and an empty log, so the events of loading and
// showing do not count in its expectations.
class SliderList : public formtest::FormTest {
protected:
    SliderList()
    {
        WriteForm("menu.xml", kForms);
        form = manager.GetForm("menu\\main");
        manager.Show(form, true);
        events.clear();
    }
    kxFormDXElement* E(const char* path) { return form->FindChild(path); }
    // Press and release at the same point. The release matters even when a test only looks at the
    // press, since an element may hold the capture until then.
    void Click(std::int32_t x, std::int32_t y)
    {
        Message(WM_LBUTTONDOWN, x, y);
        Message(WM_LBUTTONUP, x, y);
    }
    // A text that the list does not have yet is appended and selected, so after filling, the last
    // item is the current one.
    void Fill(kxFormDXElement* list, int count)
    {
        for (int i = 0; i < count; ++i)
            list->SetValue(kxVariant(qvx::WFormat(u"item%i", i)));
    }
    kxFormDX* form = nullptr;
};

// A value between two steps goes up to the next one: 3.2 becomes 4. With a step of 3, 10 would go
// up to 12 and is held at the end, 10. Values outside the range are refused and leave the old
// value, also when the ends are given in reverse.
TEST_F(SliderList, SliderValuesAreSteppedAndRangeChecked)
{
    struct Case {
        const char* params;
        float set;
        bool accepted;
        float held;
    } cases[] = {
        {"0 10 1", 3.2f, true, 4.0f},   {"0 10 1", 10.5f, false, 0.0f}, {"0 10 1", 10.0f, true, 10.0f},
        {"0 1 0.01", 0.07f, true, 0.07f}, // exact steps do not creep up
        {"0 10 3", 10.0f, true, 10.0f},   // a step past the end stays at the end
        {"10 0 1", 2.5f, true, 3.0f},     // reversed parameters keep the range
        {"0 10 1", -0.5f, false, 0.0f},
    };
    kxFormDXElement* slider = E("volume");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.params) + " set " + std::to_string(c.set));
        slider->params.clear();
        float p[3];
        std::sscanf(c.params, "%f %f %f", &p[0], &p[1], &p[2]);
        // The parameters are put in directly, past the corrections that the reader would make. The
        // value is zeroed each time, so a refused set shows as 0.
        slider->params.assign(p, p + 3);
        slider->floatValue = 0.0f;
        EXPECT_EQ(slider->SetValue(kxVariant(c.set)), c.accepted);
        EXPECT_NEAR(slider->floatValue, c.held, 1e-5f);
        EXPECT_NEAR(slider->GetValue().GetFloat(), c.held, 1e-5f);
    }
    EXPECT_FALSE(slider->SetValue(kxVariant()));
}

// The result of SetValue does not say whether something was stored. A label and a counter return
// false and still take the value, while the password element has no value at all.
TEST_F(SliderList, ValuesOfTheOtherTypes)
{
    kxFormDXElement* check = E("check");
    EXPECT_TRUE(check->SetValue(kxVariant(true)));
    EXPECT_EQ(check->GetValue().GetType(), kxVariant::Bool);
    EXPECT_TRUE(check->GetValue().GetBool());
    EXPECT_TRUE(check->ResetValue());
    EXPECT_FALSE(check->GetValue().GetBool());

    kxFormDXElement* caption = E("caption");
    EXPECT_FALSE(caption->SetValue(kxVariant(u"Hello")));
    EXPECT_EQ(caption->text, u"Hello");
    EXPECT_EQ(caption->GetValue().GetWideText(), u"Hello");
    caption->SetValue(kxVariant(std::int32_t(7)));
    EXPECT_EQ(caption->GetValue().GetInt(), 7);
    EXPECT_FALSE(caption->ResetValue());

    kxFormDXElement* count = E("count");
    EXPECT_FALSE(count->SetValue(kxVariant(12.0f)));
    EXPECT_EQ(count->GetValue().GetType(), kxVariant::Int);
    EXPECT_EQ(count->GetValue().GetInt(), 12);

    EXPECT_EQ(E("code")->GetValue().GetType(), kxVariant::None);
    EXPECT_FALSE(E("code")->SetValue(kxVariant(std::int32_t(1))));

    kxFormDXElement* slider = E("volume");
    slider->SetValue(kxVariant(7.0f));
    EXPECT_TRUE(slider->ResetValue());
    EXPECT_FLOAT_EQ(slider->floatValue, 0.0f);
    // Resetting the slider also refreshes its label child, through the slider's text "%.0f%%".
    EXPECT_EQ(E("volume/shown")->text, u"0%");
}

// The format comes from a menu file, so it is used only when it holds one conversion that fits the
// value. Two conversions, a star, %n or a width of 999 give back the format text unchanged. Long
// results are cut: 600 characters come out as 511.
TEST_F(SliderList, ValueTextsFormatSafely)
{
    struct Case {
        const char16_t* format;
        double value;
        const char16_t* shown;
    } sliders[] = {
        {u"%.0f%%", 75.0, u"75%"}, {u"%d", 3.0, u"3"},    {u"Vol %4.1f", 2.5, u"Vol  2.5"},
        {u"%s%n", 1.0, u"%s%n"},    {u"%f %f", 1.0, u"%f %f"}, {u"%*d", 1.0, u"%*d"},
        {u"%999f", 1.0, u"%999f"},  {u"100%", 1.0, u"100%"},   {u"plain", 1.0, u"plain"},
    };
    for (const Case& c : sliders)
        EXPECT_EQ(FormatSliderText(c.format, c.value), c.shown);
    EXPECT_EQ(FormatListText(u"", u"Item"), u"Item");
    EXPECT_EQ(FormatListText(u"<%s>", u"Item"), u"<Item>");
    EXPECT_EQ(FormatListText(u"%d", u"Item"), u"%d");
    EXPECT_EQ(FormatListText(u"%s%s", u"Item"), u"%s%s");
    EXPECT_EQ(FormatSliderText(WideString(600, u'x'), 1.0).size(), 511u);
}

// The thumb is 40 pixels wide, so its centre travels from 100 to 500, which is 40 pixels a step.
// At 396 that is (396 - 100) / 40 = 7.4, past the middle of the range, so it goes up to 8 and not
// to the nearest step.
TEST_F(SliderList, DraggingTheThumbStepsTowardTheNearerEnd)
{
    struct Case {
        std::int32_t x;
        float value;
    } cases[] = {
        {220, 3.0f},  // exactly on step 3
        {256, 3.0f},  // 3.4 steps, nearer the start: down
        {396, 8.0f},  // 7.4 steps, nearer the end: up
        {500, 10.0f}, // the track end
        {520, 10.0f}, // beyond the end: unchanged
        {50, 10.0f},  // before the start: unchanged
        {100, 0.0f},  // the track start
    };
    kxFormDXElement* slider = E("volume");
    // The mouse is moved onto the thumb first and the log cleared after it, so that the press is
    // the first event recorded.
    Message(WM_MOUSEMOVE, 100, 285);
    events.clear();
    Message(WM_LBUTTONDOWN, 100, 285);
    ASSERT_TRUE(slider->HasFlag(kxFormDXElementFlag::Dragging));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Message(WM_MOUSEMOVE, c.x, 285);
        EXPECT_FLOAT_EQ(slider->floatValue, c.value);
        // The thumb follows the stepped value and not the mouse: for 3 its left side is at (0.15 +
        // 0.1) x 800 = 200.
        EXPECT_FLOAT_EQ(slider->rect.left, (0.5f * c.value / 10.0f + 0.1f) * 800.0f);
    }
    // The value is back at 0, so the thumb lies under the mouse again when the button is released.
    Message(WM_LBUTTONUP, 100, 285);
    EXPECT_FALSE(slider->HasFlag(kxFormDXElementFlag::Dragging));
    const std::vector<int> got = EventsOf(slider);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got.front(), EventPressed);
    EXPECT_EQ(got.back(), EventClicked);
    // One drag event for each of the seven moves, including those beyond the ends that change
    // nothing.
    EXPECT_EQ(std::count(got.begin(), got.end(), EventSliderDragged), 7);
}

// The label uses the same scale as the thumb: (236 - 100) / 40 = 3.4, nearer the start, so 3. The
// child's text changes with the value and is marked for a new layout.
TEST_F(SliderList, LabelJumpsAndButtonsStepWithSnapping)
{
    kxFormDXElement* slider = E("volume");
    Click(236, 345); // 3.4 steps along the label
    EXPECT_FLOAT_EQ(slider->floatValue, 3.0f);
    EXPECT_EQ(E("volume/shown")->text, u"3%");
    EXPECT_TRUE(E("volume/shown")->HasFlag(kxFormDXElementFlag::TextDirty));

    slider->floatValue = 9.0f;
    Click(580, 285);
    EXPECT_FLOAT_EQ(slider->floatValue, 10.0f);
    EXPECT_EQ(E("volume/shown")->text, u"10%");
    // This close to the maximum counts as being there, so "+" does nothing and the value is not
    // even rounded up to 10.
    slider->floatValue = 9.999f;
    Click(580, 285);
    EXPECT_FLOAT_EQ(slider->floatValue, 9.999f);
    // 1.003 - 1 leaves 0.003, which is close enough to the start to snap to 0.
    slider->floatValue = 1.003f;
    Click(660, 285);
    EXPECT_FLOAT_EQ(slider->floatValue, 0.0f);
    // The press at 9.999 could not step: the form captured the slider, and
    // the release came back to it.
    EXPECT_EQ(EventsOf(slider), (std::vector<int>{EventPressed, EventPressed, EventClicked, EventPressed}));
}

// At the maximum the press on "+" changes nothing but gives the slider the capture. The release
// therefore reaches the slider from anywhere on the screen, here 10, 10, and counts as a click on
// it.
TEST_F(SliderList, AButtonThatCannotStepCapturesTheRelease)
{
    kxFormDXElement* slider = E("volume");
    slider->SetValue(kxVariant(10.0f));
    events.clear();
    Message(WM_LBUTTONDOWN, 580, 285);
    EXPECT_EQ(form->GetCapture(), slider);
    Message(WM_LBUTTONUP, 10, 10);
    EXPECT_EQ(form->GetCapture(), nullptr);
    EXPECT_EQ(EventsOf(slider), (std::vector<int>{EventClicked}));
    EXPECT_FLOAT_EQ(slider->floatValue, 10.0f);
}

// Ten items in four rows leave 10 - 4 = 6 as the highest first row, which is also the end of the
// scroll slider's range. Setting an index puts it in the last row where possible: first row =
// index - 3, not below 0, so 4 gives 1 and 2 gives 0.
TEST_F(SliderList, SettingAListScrollsTheSelectionIntoView)
{
    kxFormDXElement* list = E("names");
    kxFormDXElement* scroll = E("names/scroll");
    ASSERT_EQ(list->visibleRows, 4);
    Fill(list, 10);
    EXPECT_EQ(scroll->params, (std::vector<float>{0.0f, 6.0f, 1.0f}));
    EXPECT_EQ(list->intValue, 9);
    EXPECT_TRUE(list->NeedsScrolling());

    struct Case {
        std::int32_t index;
        bool accepted;
        float firstRow;
    } cases[] = {{4, true, 1.0f}, {2, true, 0.0f}, {9, true, 6.0f}, {10, false, 6.0f}, {-1, false, 6.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(list->SetValue(kxVariant(c.index)), c.accepted);
        EXPECT_FLOAT_EQ(list->floatValue, c.firstRow);
        // The scroll slider is vertical and runs the other way: its maximum stands for the top of
        // the list.
        EXPECT_FLOAT_EQ(scroll->floatValue, 6.0f - c.firstRow);
        ASSERT_EQ(list->textLines.size(), 4u);
        EXPECT_EQ(list->textLines[0].text, qvx::WFormat(u"item%i", static_cast<int>(c.firstRow)));
    }
    list->SetValue(kxVariant(std::int32_t(4)));
    EXPECT_EQ(list->textLines[3].text, u"item4");
    EXPECT_TRUE(list->textLines[3].selected);
    // Line positions are relative to the centre of the list. Four lines of 16 and three gaps of 6
    // are 82 high, so the first starts at -41 and the next 22 lower.
    EXPECT_FLOAT_EQ(list->textLines[0].y, -41.0f);
    EXPECT_FLOAT_EQ(list->textLines[1].y, -19.0f);
    EXPECT_FLOAT_EQ(list->textLines[0].x, -(160.0f - 8.0f)); // left aligned within the margin

    // A text that is already in the list selects its item and adds no second one.
    EXPECT_TRUE(list->SetValue(kxVariant(u"item2")));
    EXPECT_EQ(list->listItems.size(), 10u);
    EXPECT_EQ(list->GetValue().GetWideText(), u"item2");
}

// The list is 450 at its top with rows 22 high, and row 0 shows item 1. At y 530 that is 80 / 22 =
// 3, so item 1 + 3 = 4. Picking does not scroll, which is why the picked line is always the item's
// number less one.
TEST_F(SliderList, ClickingARowPicksIt)
{
    kxFormDXElement* list = E("names");
    Fill(list, 10);
    list->SetValue(kxVariant(std::int32_t(4))); // rows 1..4
    events.clear();
    struct Case {
        std::int32_t y;
        std::int32_t picked;
    } cases[] = {{460, 1}, {482, 2}, {530, 4}, {452, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        Click(200, c.y);
        EXPECT_EQ(list->intValue, c.picked);
        EXPECT_TRUE(list->textLines[std::size_t(c.picked - 1)].selected);
    }
    EXPECT_EQ(EventsOf(list), (std::vector<int>(4, EventPressed)));
    Click(200, 400); // off the list
    EXPECT_EQ(list->intValue, 1);
}

TEST_F(SliderList, TheScrollSliderMovesTheRows)
{
    kxFormDXElement* list = E("names");
    kxFormDXElement* scroll = E("names/scroll");
    Fill(list, 10); // scrolled to the top: slider at its maximum
    scroll->floatValue = 3.0f;
    // The value was set behind the slider's back, so the thumb has to be placed before its centre
    // is read; otherwise the click would miss it. A click without a move is enough to carry the
    // value over: first row 6 - 3 = 3.
    scroll->PlaceSliderThumb();
    const std::int32_t x = static_cast<std::int32_t>(scroll->rect.CentreX());
    const std::int32_t y = static_cast<std::int32_t>(scroll->rect.CentreY());
    Click(x, y);
    EXPECT_FLOAT_EQ(list->floatValue, 3.0f);
    EXPECT_EQ(list->textLines[0].text, u"item3");
}

// A list without a scroll slider shows one item and steps with each click. Cycled, the body goes
// from the last item to the first and "-" from the first to the last. Without cycling, a step past
// either end changes nothing and fires no event.
TEST_F(SliderList, ASelectorStepsThroughItsItems)
{
    kxFormDXElement* list = E("mode");
    for (const char16_t* item : {u"Low", u"Mid", u"High"})
        list->SetValue(kxVariant(item));
    EXPECT_EQ(list->text, u"<High>");
    events.clear();
    Click(520, 480); // body, cycled: back to the first
    EXPECT_EQ(list->intValue, 0);
    EXPECT_EQ(list->text, u"<Low>");
    Click(700, 495); // "+"
    EXPECT_EQ(list->intValue, 1);
    Click(740, 495); // "-"
    Click(740, 495); // "-" again: cycles to the last
    EXPECT_EQ(list->intValue, 2);
    EXPECT_EQ(EventsOf(list), (std::vector<int>(4, EventPressed)));

    list->SetFlag(kxFormDXElementFlag::Cycled, false);
    events.clear();
    Click(520, 480);
    EXPECT_EQ(list->intValue, 2);
    list->SetValue(kxVariant(std::int32_t(0)));
    Click(740, 495);
    EXPECT_EQ(list->intValue, 0);
    EXPECT_TRUE(EventsOf(list).empty());
}

// After a reset the list has no current item: no value, no text, and no events from its body or
// its buttons.
TEST_F(SliderList, EmptyAndResetListsHaveNoValueAndIgnoreClicks)
{
    kxFormDXElement* mode = E("mode");
    mode->SetValue(kxVariant(u"Low"));
    EXPECT_EQ(mode->GetValue().GetWideText(), u"Low");
    EXPECT_TRUE(mode->ResetValue());
    EXPECT_EQ(mode->GetValue().GetType(), kxVariant::None);
    EXPECT_TRUE(mode->text.empty());
    events.clear();
    Click(520, 480);
    Click(700, 495);
    EXPECT_TRUE(EventsOf(mode).empty());

    kxFormDXElement* names = E("names");
    // Three items fit into four rows, so the range is 0..0. Placing the thumb divides by that
    // range in principle, so the position is checked to be a finite number, and a drag is accepted
    // but stays at 0.
    Fill(names, 3); // fits: the scroll slider's range is empty
    kxFormDXElement* scroll = E("names/scroll");
    EXPECT_EQ(scroll->params, (std::vector<float>{0.0f, 0.0f, 1.0f}));
    scroll->PlaceSliderThumb();
    EXPECT_TRUE(std::isfinite(scroll->rect.top));
    EXPECT_TRUE(scroll->DragSliderTo(365, 500));
    EXPECT_FLOAT_EQ(scroll->floatValue, 0.0f);
    EXPECT_TRUE(names->ResetValue());
    EXPECT_TRUE(names->textLines.empty());
    EXPECT_FALSE(names->SetValue(kxVariant(std::int32_t(0))));
    Click(200, 460);
    // -1 stands for no selection, and a click on the emptied rows must leave it so.
    EXPECT_EQ(names->intValue, -1);
}

} // namespace
