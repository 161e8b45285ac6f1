// Captions over fixed steps: the three effects, early fade-outs, handles,
// captions without a font, and the device's loss and return.
#include <gtest/gtest.h>

#include "FontFixture.h"
#include "ui/fonts/kxTextEffectManager.h"

namespace fonttest {
namespace {

constexpr DWORD kWhite = 0xFFFFFFFF;
constexpr DWORD kShadow = 0xFF000000;

class Captions : public FontTest {
protected:
    // The base class comes first because it prepares the fonts and the device that the caption
    // manager is given here.
    void SetUp() override
    {
        FontTest::SetUp();
        captions.SetFontManager(&fonts);
        captions.SetDevice(device);
    }
    // Captions here have size 30 and are centred on (160, 300); the position and size checks below
    // rely on these numbers.
    kxTextEffectHandle Add(WideStringView text, std::uint32_t duration, std::int32_t effect, float speed = 50.0f)
    {
        return captions.AddCaption(kFixtureFont, 30, text, duration, speed, effect, 160, 300, 0.1f, 1.0f, kWhite,
                                   kShadow, 0, 0);
    }
    // The caption must still be alive, as the result of Find is used unchecked. The fraction of
    // the alpha is cut off, so half of 255 reads 127.
    int Alpha(kxTextEffectHandle h) { return int(captions.Find(h)->colour >> 24); }
    // Steps until the caption ends; the number of steps of ms it took.
    int StepsToEnd(kxTextEffectHandle h, DWORD ms, int limit = 100000)
    {
        for (int i = 1; i <= limit; ++i) {
            captions.Update(ms);
            if (!captions.Find(h))
                return i;
        }
        // The limit keeps a caption that never ends from hanging the run; callers catch the -1 by
        // expecting more than 0.
        return -1;
    }
    // One frame of the captions over a cleared screen.
    d3d8test::Image RenderAndRead()
    {
        Clear();
        device->BeginScene();
        captions.Render();
        device->EndScene();
        return qvxdevice::ReadImage(device);
    }
    kxTextEffectManager captions;
};

TEST_F(Captions, AFadeComesInHoldsAndGoesInQuarterHalfQuarter)
{
    // 4000 ms split into 1000 in, 2000 held and 1000 out.
    const kxTextEffectHandle h = Add(u"Fade", 4000, kxTextEffect::Fade);
    ASSERT_TRUE(h);
    kxTextEffect* c = captions.Find(h);
    ASSERT_NE(c->font, nullptr);
    captions.Update(0); // leaves its start phase even without time
    EXPECT_EQ(c->phase, 1);
    EXPECT_EQ(Alpha(h), 0);
    captions.Update(0);
    EXPECT_EQ(Alpha(h), 0);
    captions.Update(500);
    EXPECT_EQ(Alpha(h), 127);
    captions.Update(500);
    EXPECT_EQ(c->phase, 1); // not below 0 yet
    // After exactly 1000 ms the timer stands at 0, and a phase ends only below 0, so one more
    // millisecond is needed.
    captions.Update(1);
    EXPECT_EQ(c->phase, 2);
    EXPECT_EQ(Alpha(h), 255);
    captions.Update(1999);
    EXPECT_EQ(c->phase, 2);
    captions.Update(2);
    EXPECT_EQ(c->phase, 3);
    captions.Update(500);
    EXPECT_EQ(Alpha(h), 127);
    captions.Update(499);
    ASSERT_NE(captions.Find(h), nullptr);
    captions.Update(2);
    EXPECT_EQ(captions.Find(h), nullptr);
    EXPECT_EQ(captions.GetCount(), 0u);
}

TEST_F(Captions, AnEarlyFadeOutGoesOnFromTheAlphaReached)
{
    kxTextEffectHandle h = Add(u"Fade", 4000, kxTextEffect::Fade);
    // FadeOut empties the handle it is given, so a copy is needed to watch the caption afterwards.
    const kxTextEffectHandle kept = h;
    captions.Update(0);
    captions.Update(500);
    ASSERT_EQ(Alpha(h), 127);
    captions.FadeOut(h);
    EXPECT_FALSE(h);
    // 127 of 255 of the 1000 ms fade-out.
    EXPECT_EQ(Alpha(kept), 127);
    // The remaining fade is 127 / 255 * 1000, about 498 ms. After 490 some 8 ms are left, an alpha
    // of about 2, and 10 more end it. A full 1000 ms fade would jump back to 255 first.
    captions.Update(490);
    ASSERT_NE(captions.Find(kept), nullptr);
    EXPECT_LT(Alpha(kept), 5);
    captions.Update(10);
    EXPECT_EQ(captions.Find(kept), nullptr);
}

TEST_F(Captions, AFadeOutFromNothingEndsWithoutDividingByZero)
{
    // Both colours have zero alpha, so the share of the fade-out still to run, the alpha reached
    // over the full alpha, would be 0 / 0. Such a caption is over at the next update, even one
    // without time.
    kxTextEffectHandle h = captions.AddCaption(kFixtureFont, 30, u"x", 4000, 1, kxTextEffect::Fade, 100, 100, 0, 1,
                                               0x00FFFFFF, 0x00000000, 0, 0);
    const kxTextEffectHandle kept = h;
    captions.Update(0);
    captions.Update(100);
    captions.FadeOut(h);
    captions.Update(0);
    EXPECT_EQ(captions.Find(kept), nullptr);
}

TEST_F(Captions, PopLettersStartOneAfterAnotherAtAThirdOfTheirSize)
{
    const kxTextEffectHandle h = Add(u"POP", 1000, kxTextEffect::Pop);
    kxTextEffect* c = captions.Find(h);
    captions.Update(10); // every letter leaves its waiting state
    for (const auto& l : c->letters)
        EXPECT_EQ(l.state, 1);
    // speed 50: 0.005 a millisecond.
    for (int i = 0; i < 6; ++i) {
        captions.Update(10);
        EXPECT_EQ(c->letters[1].scaleX, 0.0f) << i;
    }
    // 0.005 a millisecond is 0.05 a step, so six steps bring the first letter to 0.3, the size at
    // which the next one starts. Rounding decides on which side of 0.3 it lands, hence two more
    // steps before the second letter is checked.
    EXPECT_GT(c->letters[0].scaleX, 0.3f - 1e-4f);
    captions.Update(10);
    captions.Update(10);
    EXPECT_GT(c->letters[1].scaleX, 0.0f);
    EXPECT_EQ(c->letters[2].scaleX, 0.0f);
    EXPECT_FLOAT_EQ(c->letters[0].scaleY, c->letters[0].scaleX);
    // Up to 1.5, back to 1, held, then gone letter by letter.
    while (c->phase == 0)
        captions.Update(10);
    for (const auto& l : c->letters)
        EXPECT_EQ(l.scaleX, 1.0f);
    // The hold begins with the whole duration, whatever time the letters took. At 10 ms a step it
    // needs more than 100 steps, and the letters then leave one by one.
    EXPECT_EQ(c->timer, 1000.0f);
    const int steps = StepsToEnd(h, 10);
    EXPECT_GT(steps, 100);
    EXPECT_LT(steps, 400);
}

TEST_F(Captions, BounceLettersRiseFallAndSettle)
{
    const kxTextEffectHandle h = Add(u"UP", 500, kxTextEffect::Bounce);
    kxTextEffect* c = captions.Find(h);
    float highest = 0;
    while (c->phase == 0) {
        captions.Update(10);
        highest = std::max(highest, c->letters[0].lift);
    }
    // Half the size is the first bounce's height.
    EXPECT_FLOAT_EQ(highest, 15.0f);
    for (const auto& l : c->letters) {
        EXPECT_EQ(l.state, 3);
        EXPECT_EQ(l.lift, 0.0f);
    }
    EXPECT_GT(StepsToEnd(h, 10), 50);
}

TEST_F(Captions, ACaptionWithoutAFontStillRunsAndEnds)
{
    for (std::int32_t effect : {kxTextEffect::Fade, kxTextEffect::Pop, kxTextEffect::Bounce}) {
        const kxTextEffectHandle h = captions.AddCaption("missing-family", 30, u"lost", 200, 50, effect, 100, 100,
                                                         0, 1, kWhite, kShadow, 0, 0);
        ASSERT_TRUE(h);
        // A missing font does not refuse the caption: the handle is good and the effects run on
        // time alone. Each must finish within the limit, or StepsToEnd returns -1.
        EXPECT_EQ(captions.Find(h)->font, nullptr);
        EXPECT_GT(StepsToEnd(h, 17, 10000), 0) << effect;
    }
}

TEST_F(Captions, AnEmptyTextEndsAfterItsHold)
{
    for (std::int32_t effect : {kxTextEffect::Pop, kxTextEffect::Bounce}) {
        const kxTextEffectHandle h = Add(u"", 100, effect);
        // With no letters to wait for, the entrance is done in one update without time, and so is
        // the exit below. In between, the hold lasts its 100 ms and ends once the timer falls
        // below 0.
        captions.Update(0);
        EXPECT_EQ(captions.Find(h)->phase, 1);
        captions.Update(100);
        ASSERT_NE(captions.Find(h), nullptr);
        captions.Update(1);
        EXPECT_EQ(captions.Find(h)->phase, 2);
        captions.Update(0);
        EXPECT_EQ(captions.Find(h), nullptr) << effect;
    }
}

TEST_F(Captions, AnOldHandleNeverReachesANewerCaption)
{
    kxTextEffectHandle old = Add(u"old", 100, kxTextEffect::Fade);
    ASSERT_GT(StepsToEnd(old, 50), 0);
    const kxTextEffectHandle fresh = Add(u"new", 4000, kxTextEffect::Fade);
    captions.Update(0);
    captions.Update(1500);
    // The old caption has ended, so this must do nothing but empty the handle. Were it to reach
    // the new caption, that would be in phase 3, not 2; FadeOutAll then shows that the new one can
    // be faded.
    captions.FadeOut(old);
    EXPECT_FALSE(old);
    EXPECT_EQ(captions.Find(fresh)->phase, 2);
    captions.FadeOutAll();
    EXPECT_EQ(captions.Find(fresh)->phase, 3);
}

TEST_F(Captions, NoFontManagerNoCaption)
{
    kxTextEffectManager bare;
    // Unlike an unknown font family, which still gives a running caption, a manager without fonts
    // returns an empty handle.
    EXPECT_FALSE(bare.AddCaption(kFixtureFont, 30, u"x", 100, 1, 0, 0, 0, 0, 1, kWhite, kShadow, 0, 0));
}

TEST_F(Captions, TextIsCentredOnItsPointAndDrawnThere)
{
    const kxTextEffectHandle h = Add(u"HHHH", 1000, kxTextEffect::Fade);
    kxTextEffect* c = captions.Find(h);
    std::int32_t w = 0, height = 0;
    c->font->MeasureText(c->text, &w, &height);
    // The halves are whole numbers, so an odd width of 101 moves the text left by 50, not 50.5.
    EXPECT_EQ(c->x, 160.0f - float(w / 2));
    EXPECT_EQ(c->y, 300.0f - float(height / 2));
    captions.Update(0);
    // This runs past the 250 ms fade-in. The time left over does not carry the caption through its
    // remaining phases, so the text is still lit when drawn.
    captions.Update(1000);
    Box box;
    ASSERT_TRUE(LitBox(RenderAndRead(), 0, 128, box));
    EXPECT_NEAR((box.x0 + box.x1) / 2.0, 160.0, 3.0);
    EXPECT_GT(box.y0, int(c->y) - 1);
    EXPECT_LT(box.y1, int(c->y) + height + 1);
}

TEST_F(Captions, ADeviceResetRebindsAndCentresAnew)
{
    const kxTextEffectHandle h = Add(u"HHHH", 1000, kxTextEffect::Fade);
    kxTextEffect* c = captions.Find(h);
    const float before = c->x;
    // The captions let go of their fonts before the font manager releases the device. On the way
    // back the order is reversed: viewport, fonts, then captions, which look up fonts built for
    // the new height.
    captions.ReleaseDevice();
    fonts.ReleaseDevice();
    EXPECT_EQ(c->font, nullptr);
    captions.Update(0); // steps on without a font
    EXPECT_EQ(c->phase, 1);

    // The device comes back with a lower viewport: smaller pixels, new centre.
    D3DVIEWPORT8 viewport{0, 0, 320, 300, 0.0f, 1.0f};
    device->SetViewport(&viewport);
    fonts.SetDevice(device);
    captions.SetDevice(device);
    ASSERT_NE(c->font, nullptr);
    EXPECT_EQ(c->font->GetPixelSize(), 15);
    // Size 30 is 15 pixels at this height, so the text is narrower, and about the same centre of
    // 160 its left edge moves right.
    EXPECT_GT(c->x, before);
    std::int32_t w = 0, height = 0;
    c->font->MeasureText(c->text, &w, &height);
    EXPECT_EQ(c->x, 160.0f - float(w / 2));

    captions.Update(1000);
    Box box;
    EXPECT_TRUE(LitBox(RenderAndRead(), 0, 128, box));
}

} // namespace
} // namespace fonttest
