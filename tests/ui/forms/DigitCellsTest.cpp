// The image-digit elements: which clock cells show for a row of times, the
// counter's digits for a row of values, and both drawn through the manager.
#include "FormTestKit.h"
#include "foundation/kxTimer.h"
#include "ui/forms/DigitCells.h"
#include "ui/forms/SmallElements.h"

namespace {

// Keeps the order of the cells, so a comparison with a frame list also checks which cell comes
// first.
std::vector<std::int32_t> Frames(const std::vector<kxDigitCell>& cells)
{
    std::vector<std::int32_t> out;
    for (const kxDigitCell& c : cells)
        out.push_back(c.frame);
    return out;
}

TEST(DigitCells, ClockShowsTheGroupsTheTimeReaches)
{
    // Frame 10 is the separator and 0 to 9 are the digits. 42 s reaches one group and gives 4 2;
    // 187 s is 3 min 7 s and gives 0 3 10 0 7.
    struct Case {
        std::uint32_t ms;
        std::uint8_t options;
        std::vector<std::int32_t> frames;
    } cases[] = {
        {0, 0, {0, 0}},
        {0, kClockShowAll, {0, 0, 10, 0, 0, 10, 0, 0}},
        {42000, 0, {4, 2}},
        {(3 * 60 + 7) * 1000, 0, {0, 3, 10, 0, 7}},
        {(12 * 60 + 59) * 1000, 0, {1, 2, 10, 5, 9}},
        {(3600 + 5) * 1000, 0, {0, 1, 10, 0, 0, 10, 0, 5}},        // zero minutes still show
        {(10 * 3600 + 20 * 60 + 30) * 1000, 0, {1, 0, 10, 2, 0, 10, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        std::int32_t digits[6];
        std::uint16_t mask = 0;
        // ClockCells takes the digits and the mask that SplitTime fills here, so the pair is
        // tested together, with the mask starting from 0 in each case.
        kxTimer::SplitTime(c.ms, digits, &mask);
        EXPECT_EQ(Frames(ClockCells(digits, mask, c.options, 0.0f, 70.0f)), c.frames);
    }
}

TEST(DigitCells, ClockCellsSpanSevenCellWidths)
{
    const std::int32_t digits[6] = {1, 2, 3, 4, 5, 6};
    // Mask 0x3F has all six digit bits set, so the full clock shows without kClockShowAll. A width
    // of 70 makes a cell 10 wide: six digits take 60 and two separators 5 each, which ends the row
    // at 170.
    const std::vector<kxDigitCell> cells = ClockCells(digits, 0x3F, 0, 100.0f, 70.0f);
    ASSERT_EQ(cells.size(), 8u);
    // Separators are a quarter cell narrower on each side.
    const float lefts[8] = {100, 110, 120, 125, 135, 145, 150, 160};
    const float rights[8] = {110, 120, 125, 135, 145, 150, 160, 170};
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(cells[i].left, lefts[i]);
        EXPECT_FLOAT_EQ(cells[i].right, rights[i]);
    }
}

TEST(DigitCells, CounterDigitsGrowLeftward)
{
    // The sign is dropped, so -42 gives 2 then 4. INT32_MIN has no positive counterpart in 32
    // bits, so its digits come out right only if the magnitude is taken without overflow.
    struct Case {
        std::int32_t value;
        std::vector<std::int32_t> frames; // last digit first
    } cases[] = {
        {0, {0}}, {7, {7}}, {10, {0, 1}}, {1205, {5, 0, 2, 1}}, {-42, {2, 4}},
        {INT32_MIN, {8, 4, 6, 3, 8, 4, 7, 4, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::vector<kxDigitCell> cells = CounterCells(c.value, 100.0f, 40.0f);
        EXPECT_EQ(Frames(cells), c.frames);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // A cell is half the rectangle's width, here 20. The first ends at the right edge,
            // 140, and a third one already starts at 80, left of the rectangle.
            EXPECT_FLOAT_EQ(cells[i].right, 140.0f - 20.0f * static_cast<float>(i));
            EXPECT_FLOAT_EQ(cells[i].left, 120.0f - 20.0f * static_cast<float>(i));
        }
    }
}

class DigitForms : public formtest::FormTest {};

TEST_F(DigitForms, CounterAndClockDrawTheirCells)
{
    WriteForm("digits.xml", R"(<forms><form name="main" pos="0 0" size="1 1">
        <counter name="count" pos="0.1 0.1" size="0.05 0.05"/>
        <clock name="clock" pos="0.5 0.5" size="0.0875 0.05"/>
      </form></forms>)");
    kxFormDX* form = manager.GetForm("digits\\main");
    ASSERT_TRUE(form);
    manager.Show(form, true);
    // The counter is 40 pixels wide from x 80, so its cells are 20 wide and four digits run from
    // 120 back to 40.
    form->FindChild("count")->intValue = 1205;
    recorder.Clear();
    manager.Render();
    const auto counter = recorder.QuadsOf(form->FindChild("count"));
    ASSERT_EQ(counter.size(), 4u);
    EXPECT_FLOAT_EQ(counter[0]->Right(), 120.0f); // the 5 ends at the right edge
    EXPECT_FLOAT_EQ(counter[3]->Left(), 40.0f);   // the 1 lies left of the rectangle
    // No timer: the two zero seconds digits.
    auto* clock = static_cast<kxFormDXClock*>(form->FindChild("clock"));
    EXPECT_EQ(recorder.QuadsOf(clock).size(), 2u);
    clock->options = kClockShowAll;
    // Quads pile up in the recorder until it is cleared; without this the two from the first frame
    // would be counted again.
    recorder.Clear();
    manager.Render();
    EXPECT_EQ(recorder.QuadsOf(clock).size(), 8u);
}

} // namespace
