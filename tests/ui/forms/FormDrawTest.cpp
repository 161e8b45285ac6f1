// Layout and drawing on the recording seam: rectangles, frame slots, press
// offsets and shadows, colours, depths, text placement and progress cells.
#include <cmath>

#include "FormTestKit.h"

namespace {

using formtest::Quad;

// Forms are written to a file, loaded through the manager and shown, and the tests then read the
// quads and texts that one frame left in the recorder. Positions are fractions of an 800 x 600
// screen with y counted from the bottom, while recorded pixels count from the top.
class FormDraw : public formtest::FormTest {
protected:
    // The file name is also the first part of the form's path: "draw" writes draw.xml and fetches
    // draw\f. A test that loads several forms passes a different name for each. The form covers
    // the screen and is fully transparent.
    kxFormDX* Load(const std::string& body, const std::string& file = "draw")
    {
        WriteForm(file + ".xml", "<forms><form name=\"f\" size=\"1 1\" color=\"0x00000000\">" + body + "</form></forms>");
        kxFormDX* form = manager.GetForm((file + "\\f").c_str());
        // ASSERT_NE cannot be used in a function that returns a value, so a failed load is
        // reported here without ending the test.
        EXPECT_NE(form, nullptr);
        manager.Show(form, true);
        return form;
    }
    void Draw()
    {
        // Clearing first makes every count in these tests the count of a single frame.
        recorder.Clear();
        manager.Render();
    }
    // The u range of the element's one quad.
    static std::pair<float, float> URange(const Quad& q) { return {q.v[0].u, q.v[3].u}; }
};

TEST_F(FormDraw, AButtonDrawsTheFrameOfItsState)
{
    // The image has four frames side by side, followed by the frame for each state: 0 normal, 1
    // under the mouse, 2 pressed. Frame 1 thus starts at u 0.25 and frame 2 at 0.5. A disabled
    // button shows frame 2 here as well.
    kxFormDX* form = Load(R"(<button name="b" pos="0.1 0.1" size="0.2 0.1" img_params="4 1 0 1 2"/>)");
    kxFormDXElement* b = form->FindChild("b");
    const struct {
        bool over, pressed, disabled;
        float u0;
    } cases[] = {{false, false, false, 0.0f}, {true, false, false, 0.25f}, {true, true, false, 0.5f},
                 {false, false, true, 0.5f}};
    for (const auto& c : cases) {
        // All three flags are written in each round, since the button is shared and would
        // otherwise keep those of the case before.
        b->SetFlag(kxFormDXElementFlag::MouseOver, c.over);
        b->SetFlag(kxFormDXElementFlag::Pressed, c.pressed);
        b->SetFlag(kxFormDXElementFlag::Disabled, c.disabled);
        Draw();
        const auto quads = recorder.QuadsOf(b);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_FLOAT_EQ(URange(*quads[0]).first, c.u0);
        EXPECT_FLOAT_EQ(URange(*quads[0]).second, c.u0 + 0.25f);
    }
    // The rectangle: x 80..240, y (1 - 0.2) x 600 = 480 up to 540.
    const Quad& q = *recorder.QuadsOf(b)[0];
    EXPECT_FLOAT_EQ(q.Left(), 80.0f);
    EXPECT_FLOAT_EQ(q.Right(), 240.0f);
    EXPECT_FLOAT_EQ(q.Top(), 480.0f);
    EXPECT_FLOAT_EQ(q.Bottom(), 540.0f);
    EXPECT_FLOAT_EQ(q.v[1].x, 240.0f); // strip order: top-left, top-right, bottom-left, bottom-right
    EXPECT_FLOAT_EQ(q.v[2].y, 540.0f);
}

TEST_F(FormDraw, APressedButtonMovesItsImageAndTextButNotItsShadow)
{
    kxFormDX* form = Load(R"(<button name="b" pos="0.1 0.1" size="0.2 0.1" press_offset="2 3" shadow_offset="5 5"
        shadow_color="0xFF102030" text="Go" font_name="x.ttf" font_size="10"/>)");
    kxFormDXElement* b = form->FindChild("b");
    b->SetFlag(kxFormDXElementFlag::Pressed, true);
    Draw();
    const auto quads = recorder.QuadsOf(b);
    // The shadow comes first and the image second, so the image is drawn over it.
    ASSERT_EQ(quads.size(), 2u);
    const Quad& shadow = *quads[0];
    const Quad& image = *quads[1];
    // The shadow moves by its own offset from the resting rectangle, 80 + 5 and 480 + 5. The image
    // moves by the press offset, 80 + 2 and 480 + 3. Pressing therefore shifts the image against
    // its shadow.
    EXPECT_FLOAT_EQ(shadow.Left(), 85.0f);
    EXPECT_FLOAT_EQ(shadow.Top(), 485.0f);
    EXPECT_EQ(shadow.v[0].colour, 0xFF102030u);
    EXPECT_NEAR(shadow.v[0].z, b->depth + 0.01f, 1e-6f);
    EXPECT_FLOAT_EQ(image.Left(), 82.0f);
    EXPECT_FLOAT_EQ(image.Top(), 483.0f);
    EXPECT_FLOAT_EQ(image.v[0].z, b->depth);
    EXPECT_NE(shadow.callback, image.callback);
    ASSERT_EQ(recorder.texts.size(), 1u);
    // "Go" is 16 x 16 in the test font, centred on (160, 510), then pressed by (2, 3).
    EXPECT_FLOAT_EQ(recorder.texts[0].x, 160.0f - 8 + 2);
    EXPECT_FLOAT_EQ(recorder.texts[0].y, 510.0f - 8 + 3);
    // Shadow, image and text lie at +0.01, 0 and -0.02 from the element's depth, so the three
    // never share one.
    EXPECT_NEAR(recorder.texts[0].z, b->depth - 0.02f, 1e-6f);
}

TEST_F(FormDraw, TextAlignmentsPlaceTheTextAroundTheRectangle)
{
    // A label 160 x 60 at (80..240, 480..540); the text "abcd" is 32 x 16.
    const struct {
        const char* align;
        // The offset of 4 counts away from the edge the text is placed against: above is 480 - 16
        // - 4 = 460, right is 240 + 4 = 244, center_right is 240 - 32 - 4 = 204. Plain center
        // ignores it: 160 - 16 = 144. The last row shows that the names disregard case.
        float x, y;
    } cases[] = {{"center", 144, 502}, {"above", 144, 460}, {"under", 144, 544}, {"left", 44, 502},
                 {"right", 244, 502}, {"center_right", 204, 502}, {"center_left", 84, 502}, {"left_top", 84, 484},
                 {"LEFT_TOP", 84, 484}};
    // Gives each case its own file and so its own form path, align0\f, align1\f and so on, so that
    // no case meets a form loaded for another alignment.
    int file = 0;
    for (const auto& c : cases) {
        Load(std::string(R"(<label name="l" pos="0.1 0.1" size="0.2 0.1" text="abcd" text_offset="4"
            font_name="x.ttf" font_size="10" text_align=")") + c.align + "\"/>",
             "align" + std::to_string(file++));
        Draw();
        ASSERT_EQ(recorder.texts.size(), 1u) << c.align;
        EXPECT_FLOAT_EQ(recorder.texts[0].x, c.x) << c.align;
        EXPECT_FLOAT_EQ(recorder.texts[0].y, c.y) << c.align;
        // The next case expects exactly one text in the whole frame, so the label of this one must
        // no longer be drawn.
        manager.HideAllForms();
        manager.Render();
    }
}

TEST_F(FormDraw, MultilineTextIsWrappedAndCentredAsABlock)
{
    // 20 characters in a 96-pixel-wide label wrap into two lines of 12 and 8.
    Load(R"(<label name="l" pos="0.1 0.1" size="0.12 0.1" text="abcdefghijklmnopqrst" text_align="multiline"
        font_name="x.ttf" font_size="10"/>)");
    Draw();
    // The wrapped lines go out as one text, unlike center_multiline, which sends one per line. The
    // label is 0.12 x 800 = 96 pixels wide, room for 12 characters of 8.
    ASSERT_EQ(recorder.texts.size(), 1u);
    // The block is 96 x 32, centred on (128, 510).
    EXPECT_FLOAT_EQ(recorder.texts[0].x, 80.0f);
    // Two lines of 16 make the block 32 high, so it starts 16 above the centre at 510.
    EXPECT_FLOAT_EQ(recorder.texts[0].y, 494.0f);
}

TEST_F(FormDraw, CentredLinesAreEachCentredOneBelowTheOther)
{
    // In a raw string the \n stays a backslash and an n, so the line break tested here is the one
    // made from the form file's text.
    Load(R"(<label name="l" pos="0.1 0.1" size="0.2 0.1" text="one\ntwo" text_align="center_multiline"
        font_name="x.ttf" font_size="10"/>)", "lines");
    Draw();
    ASSERT_EQ(recorder.texts.size(), 2u);
    // The first line keeps a space where the break was, and that space counts in its width: four
    // characters are 32 pixels, so it starts 16 left of the centre, while "two" starts 12 left.
    EXPECT_EQ(recorder.texts[0].text, u"one ");
    EXPECT_EQ(recorder.texts[1].text, u"two");
    EXPECT_FLOAT_EQ(recorder.texts[0].x, 160.0f - 16.0f);
    EXPECT_FLOAT_EQ(recorder.texts[1].x, 160.0f - 12.0f);
    EXPECT_FLOAT_EQ(recorder.texts[1].y, recorder.texts[0].y + 16.0f);
}

TEST_F(FormDraw, ADialogCoversTheTextsOfTheFormUnderIt)
{
    kxFormDX* under = Load(R"(<label name="l" pos="0.1 0.1" size="0.2 0.1" text="menu" font_name="x.ttf" font_size="10"/>)",
                           "under");
    // Shown second, so it lies above the first form. It has no text of its own, which keeps the
    // recorded texts at one.
    kxFormDX* dialog = Load(R"(<label name="panel" pos="0 0" size="1 1"/>)", "dialog");
    Draw();
    ASSERT_EQ(recorder.texts.size(), 1u);
    const auto panel = recorder.QuadsOf(dialog->FindChild("panel"));
    ASSERT_EQ(panel.size(), 1u);
    // The order across forms is what matters: if texts were held back until all quads were out,
    // "menu" would appear on top of the dialog.
    EXPECT_LT(recorder.texts[0].sequence, panel[0]->sequence);
    EXPECT_LT(recorder.QuadsOf(under->FindChild("l"))[0]->sequence, recorder.texts[0].sequence);
}

TEST_F(FormDraw, InsetsMoveTheTextInwardBeforeAlignment)
{
    Load(R"(<label name="l" pos="0.1 0.1" size="0.2 0.1" text="ab" text_align="center_left" offset_x="0.01"
        font_name="x.ttf" font_size="10"/>)");
    Draw();
    ASSERT_EQ(recorder.texts.size(), 1u);
    // No text_offset is given, so the whole shift is the inset: 0.01 x 800 = 8 pixels from the
    // left edge at 80.
    EXPECT_FLOAT_EQ(recorder.texts[0].x, 88.0f);
}

TEST_F(FormDraw, FadingMultipliesAlphaAndSkipsNoFadingChildren)
{
    kxFormDX* form = Load(R"(<label name="half" pos="0 0" size="0.1 0.1" color="0x80FFFFFF"/>
        <label name="fixed" pos="0.2 0" size="0.1 0.1" no_fading="yes"/>)");
    // Alpha is set on the form alone; the children pick it up when they are drawn.
    form->SetAlpha(0.5f);
    Draw();
    // 0x80 times 0.5 is 0x40, and the colour channels stay as they were.
    EXPECT_EQ(recorder.QuadsOf(form->FindChild("half"))[0]->v[0].colour, 0x40FFFFFFu);
    // No colour is given for this label, so this is the default one, with its alpha untouched by
    // the form's 0.5.
    EXPECT_EQ(recorder.QuadsOf(form->FindChild("fixed"))[0]->v[0].colour, 0xFFF0F0F0u);
}

TEST_F(FormDraw, ProgressDrawsItsFilledCellsFromTheTop)
{
    // A range of 0 to 10 gives ten cells. The row is 400 pixels wide, so its cells are 40 wide and
    // three end at 120. The column runs from y 300 to 600 with cells of 30, so three filled from
    // the top end at 390.
    kxFormDX* form = Load(R"(<progress name="row" pos="0 0" size="0.5 0.1" params="0 10 1"/>
        <progress name="column" pos="0.9 0" size="0.05 0.5" params="0 10 1"/>)");
    form->FindChild("row")->floatValue = 3;
    form->FindChild("column")->floatValue = 3;
    Draw();
    const auto row = recorder.QuadsOf(form->FindChild("row"));
    ASSERT_EQ(row.size(), 3u);
    EXPECT_FLOAT_EQ(row[2]->Right(), 120.0f);
    const auto column = recorder.QuadsOf(form->FindChild("column"));
    ASSERT_EQ(column.size(), 3u);
    EXPECT_FLOAT_EQ(column[0]->Top(), 300.0f);
    EXPECT_FLOAT_EQ(column[2]->Bottom(), 390.0f);
    // A value past the maximum fills no more than every cell.
    form->FindChild("row")->floatValue = 50;
    Draw();
    EXPECT_EQ(recorder.QuadsOf(form->FindChild("row")).size(), 10u);
}

TEST_F(FormDraw, TilesDrawOneQuadEachAndInvisibleElementsNone)
{
    // Two by three tiles make six quads on the label, while the button ignores img_tile and draws
    // one. The label inside the hidden one is not marked invisible itself: its parent's flag is
    // enough to keep it from being drawn.
    kxFormDX* form = Load(R"(<label name="t" pos="0 0" size="0.4 0.2" img_tile="2 3"/>
        <button name="b" pos="0.5 0" size="0.1 0.1" img_tile="4 4"/>
        <label name="hidden" pos="0.6 0" size="0.1 0.1" invisible="yes"><label name="inside" size="0.1 0.1"/></label>)");
    Draw();
    EXPECT_EQ(recorder.QuadsOf(form->FindChild("t")).size(), 6u);
    EXPECT_EQ(recorder.QuadsOf(form->FindChild("b")).size(), 1u);
    EXPECT_TRUE(recorder.QuadsOf(form->FindChild("hidden")).empty());
    EXPECT_TRUE(recorder.QuadsOf(form->FindChild("hidden/inside")).empty());
}

TEST_F(FormDraw, EffectsMoveFadeAndFinishTogether)
{
    kxFormDX* form = Load(R"(<label name="l" pos="0 0" size="0.1 0.1"/>)");
    kxFormDXElement* l = form->FindChild("l");
    // The fade runs at 2 per second and the move at 100 pixels per second. After 250 ms they stand
    // at 0.5 and 25; the move ends at 300 ms and the fade at 500 ms.
    l->QueueEffect(kxFormDXEffectType::Fade, 2.0f, 0.0f, 1.0f);
    l->QueueEffect(kxFormDXEffectType::MoveX, 100.0f, 0.0f, 30.0f);
    // Showing the form may have reported events already, and the check below wants none.
    events.clear();
    manager.Update(250);
    EXPECT_FLOAT_EQ(l->alphaFactor, 0.5f);
    EXPECT_FLOAT_EQ(l->rect.left, 25.0f);
    EXPECT_TRUE(EventsOf(l).empty());
    manager.Update(250);
    // Half a second at this speed would reach 50, but the move stops at its target of 30.
    EXPECT_FLOAT_EQ(l->rect.left, 30.0f);
    // Two effects ended, yet there is one event: it reports that the element's queue has run
    // empty, not that a single effect is over.
    EXPECT_EQ(EventsOf(l), (std::vector<int>{EventEffectsDone}));
    // Moving to where it already is ends at once with a finite rectangle.
    l->QueueEffect(kxFormDXEffectType::MoveTo, 0.5f, l->rect.CentreX(), l->rect.CentreY());
    manager.Update(16);
    // A move over no distance has no direction, and dividing by that distance would put NaN into
    // the rectangle, where later moves could not get rid of it.
    EXPECT_TRUE(std::isfinite(l->rect.left));
    EXPECT_TRUE(l->effects.empty());
}

TEST_F(FormDraw, FrameAnimationsCycleStepAndBounce)
{
    kxFormDX* form = Load(R"(<label name="c" size="0.1 0.1" ani_params="4 2 2 5" ani_speed="10"/>
        <label name="o" size="0.1 0.1" ani_params="4 2 0 2" ani_speed="10" ani_type="one_way"/>
        <label name="p" size="0.1 0.1" ani_params="4 2 0 1" ani_speed="10" ani_type="ping_pong"/>)");
    kxFormDXElement* c = form->FindChild("c");
    manager.Update(16);
    // Slot 2 of imageParams holds the current frame. The animation covers frames 2 to 5, and its
    // very first update already steps from 2 to 3.
    EXPECT_EQ(c->imageParams[2], 3);
    // Each frame lasts a tenth of a second; a change needs the timer past 0.
    for (int i = 0; i < 3; ++i)
        manager.Update(101);
    // Three more steps go 4, 5 and back to 2, and the jump back is what sends the cycle event.
    EXPECT_EQ(c->imageParams[2], 2);
    EXPECT_EQ(EventsOf(c), (std::vector<int>{EventAnimationCycle}));
    kxFormDXElement* o = form->FindChild("o");
    // The same four updates took this one to 1 and then 2, its last frame. It stays there, and the
    // two updates after that sent one step event each.
    EXPECT_EQ(o->imageParams[2], 2);
    EXPECT_EQ(EventsOf(o), (std::vector<int>{EventAnimationStep, EventAnimationStep}));
    kxFormDXElement* p = form->FindChild("p");
    for (int i = 0; i < 6; ++i)
        manager.Update(101);
    // Bouncing between two frames reports cycles and no step events; how many is left open.
    EXPECT_FALSE(EventsOf(p).empty());
    for (int e : EventsOf(p))
        EXPECT_EQ(e, EventAnimationCycle);
}

} // namespace
