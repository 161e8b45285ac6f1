/*
 * Animates captions that fade, pop or bounce in, hold, and leave again. Step advances the phase,
 * timer and letter states by the elapsed time and returns false on the call that ends the caption.
 * Draw hands the caption itself to the font as callback data, and the transform callbacks read the
 * letter states from there to scale and lift glyphs. BindFont must find a font before Draw shows
 * anything, while Step runs without one. StartFadeOut moves a running caption to its leaving phase
 * early.
 */
#include "ui/fonts/kxTextEffect.h"

#include <algorithm>

#include "ui/fonts/kxFontDX.h"
#include "ui/fonts/kxFontManager.h"

namespace {

// Letters animate at speed x this per millisecond.
constexpr float kRatePerMs = 0.0001f;
// Pop: a letter grows to this scale, then settles back to 1.
constexpr float kPopPeak = 1.5f;
constexpr float kPopNextStarts = 0.3f;  // the next letter grows once this one passes it
constexpr float kPopNextLeaves = 1.4f;  // the next letter leaves once this one shrinks below it
// At speed 50 a letter grows by 0.005 per millisecond, reaching 1.5 in 300 ms, and then settles
// back to 1 in about 33 ms.
constexpr float kPopSettleRate = 3.0f;  // settling and swelling run this much faster
// Bounce: heights are fractions of half the font size.
constexpr float kBounceNextStarts = 0.2f;
constexpr float kBounceRate = 10.0f;
// Each top is 0.7 of the one before. The seventh, at about 0.12 of the first, brings the next
// travel to 0.08, below the rest limit, so it is the last.
constexpr float kBounceDamping = 0.7f;
constexpr float kBounceRest = 0.1f;
constexpr float kBounceNextJumps = 0.3f;

// The order matters: the leaving steps compare with <= Done and > Done to tell letters still to
// leave from those already leaving.
enum LetterState : std::int32_t { Waiting = 0, Growing = 1, Settling = 2, Done = 3, Vanishing = 4, Gone = 5 };

DWORD WithAlpha(DWORD colour, std::int32_t alpha)
{
    // The colour bits stay and only the top byte changes: 0x80FFFFFF with alpha 64 becomes
    // 0x40FFFFFF.
    return (colour & 0x00FFFFFFu) | (DWORD(std::clamp(alpha, 0, 255)) << 24);
}
std::int32_t AlphaOf(DWORD colour) { return std::int32_t(colour >> 24); }

// part / whole, taken as whole when there is no time to divide.
float Fraction(float part, float whole) { return whole > 0.0f ? part / whole : 1.0f; }

bool AllLetters(const kxTextEffect& caption, std::int32_t state)
{
    // This is true for a caption without letters, so such a caption still passes through its
    // phases and ends.
    return std::all_of(caption.letters.begin(), caption.letters.end(),
                       [state](const kxTextEffectLetter& l) { return l.state == state; });
}

bool Hold(kxTextEffect& caption, float dt)
{
    caption.timer -= dt;
    // The timer has to fall below zero, so a hold that lands exactly on zero lasts one more step.
    if (caption.timer < 0.0f) {
        caption.timer = 0.0f;
        caption.phase = 2;
    }
    return true;
}

} // namespace

bool CaptionFadeEffect(kxTextEffect& c, float dt)
{
    // A quarter of the duration fades in, half holds and a quarter fades out: 4000 ms splits into
    // 1000, 2000 and 1000.
    const float q = c.duration / 4.0f;
    switch (c.phase) {
    case 0:
        c.timer = q;
        c.phase = 1;
        // The first call only sets up the fade and leaves dt unused, so the caption begins fully
        // transparent.
        c.colour = WithAlpha(c.startColour, 0);
        c.shadowColour = WithAlpha(c.startShadowColour, 0);
        return true;
    case 1:
        c.timer -= dt;
        if (c.timer < 0.0f) {
            c.phase = 2;
            c.timer = 2.0f * q;
            // The exact start colours are put back here, as the last fade step may have stopped
            // short of full alpha.
            c.colour = c.startColour;
            c.shadowColour = c.startShadowColour;
        } else {
            // With q = 1000 and 250 left on the timer, the fraction is 0.75, so a start alpha of
            // 200 shows as 150.
            const float f = Fraction(q - c.timer, q);
            c.colour = WithAlpha(c.startColour, std::int32_t(float(AlphaOf(c.startColour)) * f));
            c.shadowColour = WithAlpha(c.startShadowColour, std::int32_t(float(AlphaOf(c.startShadowColour)) * f));
        }
        return true;
    case 2:
        c.timer -= dt;
        if (c.timer < 0.0f) {
            c.phase = 3;
            c.timer = q;
        }
        return true;
    case 3: {
        c.timer -= dt;
        // A fade-out with no time left (one started from alpha 0) ends here.
        if (c.timer < 0.0f || q <= 0.0f) {
            c.phase = 4;
            c.timer = 0.0f;
            return false;
        }
        // The same fraction runs backwards here: with 250 of 1000 left, a quarter of the start
        // alpha remains.
        const float f = 1.0f - Fraction(q - c.timer, q);
        c.colour = WithAlpha(c.startColour, std::int32_t(float(AlphaOf(c.startColour)) * f));
        c.shadowColour = WithAlpha(c.startShadowColour, std::int32_t(float(AlphaOf(c.startShadowColour)) * f));
        return true;
    }
    default:
        return true;
    }
}

namespace {

// The frame of the letter effects: phase 0 walks the letters with appear,
// phase 1 holds, phase 2 walks them with leave. A step returns false where
// its letter has to wait, which stops the walk for this call.
template <class Appear, class Leave>
bool RunLetters(kxTextEffect& c, float dt, Appear appear, Leave leave)
{
    if (c.phase == 0) {
        // Letters are walked in order, so each one sees its predecessor as already updated in this
        // call. A waiting letter does not stop the walk, so the first call sets the whole caption
        // growing, and the predecessor tests then stagger it.
        for (std::size_t i = 0; i < c.letters.size(); ++i)
            if (!appear(i))
                break;
        if (AllLetters(c, Done)) {
            c.phase = 1;
            c.timer = c.duration;
        }
        return true;
    }
    // The hold is skipped when StartFadeOut has already moved the phase on to 2.
    if (c.phase == 1)
        return Hold(c, dt);
    if (c.phase == 2) {
        for (std::size_t i = 0; i < c.letters.size(); ++i)
            if (!leave(i))
                break;
        if (AllLetters(c, Gone)) {
            c.phase = 3;
            return false;
        }
        return true;
    }
    return c.phase != 3;
}

} // namespace

bool CaptionPopEffect(kxTextEffect& c, float dt)
{
    const float r = c.speed * kRatePerMs;
    auto appear = [&](std::size_t i) {
        kxTextEffectLetter& l = c.letters[i];
        if (l.state == Waiting) {
            l.state = Growing;
            l.scaleX = 0.0f;
        } else if (l.state == Growing) {
            // Once past this mark the predecessor does not fall below 1 while appearing, so a
            // started letter is not held up again. At speed 50 and 16 ms steps the scale gains
            // 0.08 per call and passes 0.3 on the fourth.
            if (i > 0 && !(c.letters[i - 1].scaleX > kPopNextStarts))
                return false;
            l.scaleX += r * dt;
            if (l.scaleX > kPopPeak) {
                // The overshoot is cut to the peak, so a long frame cannot blow the letter up
                // further.
                l.scaleX = kPopPeak;
                l.state = Settling;
            }
        } else if (l.state == Settling) {
            l.scaleX -= kPopSettleRate * r * dt;
            if (l.scaleX < 1.0f) {
                l.scaleX = 1.0f;
                l.state = Done;
            }
        }
        // Pop keeps both scales equal; only scaleX is animated and tested.
        l.scaleY = l.scaleX;
        return true;
    };
    auto leave = [&](std::size_t i) {
        kxTextEffectLetter& l = c.letters[i];
        if (l.state == Vanishing) {
            l.scaleX -= r * dt;
            if (l.scaleX < 0.0f) {
                l.scaleX = 0.0f;
                l.state = Gone;
            }
        } else if (l.state <= Done) {
            // The growing state starts from exactly 0, so this picks out letters that had not
            // begun to show, and they vanish without swelling first.
            if (l.scaleX == 0.0f) {
                l.state = Gone;
            } else {
                // A predecessor that has just begun to shrink from 1.5 still blocks this letter
                // until it is below 1.4. One that is gone has scale 0 and lets it pass.
                const bool mayStart =
                    i == 0 || (c.letters[i - 1].state > Done && c.letters[i - 1].scaleX < kPopNextLeaves);
                if (!mayStart)
                    return false;
                // Leaving swells the letter to the peak at the fast rate, then Vanishing shrinks
                // it to nothing at the plain rate.
                l.scaleX += kPopSettleRate * r * dt;
                if (l.scaleX > kPopPeak) {
                    l.scaleX = kPopPeak;
                    l.state = Vanishing;
                }
            }
        }
        l.scaleY = l.scaleX;
        return true;
    };
    return RunLetters(c, dt, appear, leave);
}

bool CaptionBounceEffect(kxTextEffect& c, float dt)
{
    const float r = c.speed * kRatePerMs;
    // Half the requested size, so a caption whose font is missing still
    // bounces, and ends.
    const float h = float(c.fontSize) * 0.5f;
    auto appear = [&](std::size_t i) {
        kxTextEffectLetter& l = c.letters[i];
        if (l.state == Waiting) {
            l.state = Growing;
            l.scaleY = 0.0f;
            // Width starts at half and grows at half the rate of the height, so both reach 1
            // together.
            l.scaleX = 0.5f;
            l.lift = 0.0f;
        } else if (l.state == Growing) {
            if (i > 0 && !(c.letters[i - 1].scaleY > kBounceNextStarts))
                return false;
            l.scaleY += r * dt;
            l.scaleX += r * dt * 0.5f;
            if (l.scaleY > 1.0f) {
                l.scaleX = l.scaleY = 1.0f;
                l.state = Settling;
                l.lift = 0.0f;
                l.direction = 1.0f;
                // The first bounce may rise half the font size, 12 pixels for size 24; travel
                // holds the height of the next top.
                l.travel = h;
            }
        } else if (l.state == Settling) {
            // This is tested before moving, so after the last top the letter is set down at once
            // instead of falling.
            if (!(l.travel > kBounceRest * h)) {
                l.state = Done;
            } else if (l.direction > 0.0f) {
                l.lift += kBounceRate * r * dt;
                if (l.lift > l.travel) {
                    l.lift = l.travel;
                    l.direction = -1.0f;
                    // Damping is applied at the top, so the fall starts from the full height and
                    // only the next rise is shorter.
                    l.travel *= kBounceDamping;
                }
            } else {
                l.lift -= kBounceRate * r * dt;
                if (l.lift < 0.0f) {
                    l.lift = 0.0f;
                    l.direction = 1.0f;
                }
            }
        }
        // The leaving jump starts from these values: lift and travel count up from zero, and the
        // direction points upwards.
        if (l.state == Done) {
            l.lift = 0.0f;
            l.direction = 1.0f;
            l.travel = 0.0f;
        }
        return true;
    };
    auto leave = [&](std::size_t i) {
        kxTextEffectLetter& l = c.letters[i];
        if (l.state == Vanishing) {
            l.scaleY -= r * dt;
            l.scaleX -= r * dt * 0.5f;
            if (l.scaleY < 0.0f) {
                l.scaleY = 0.0f;
                l.scaleX = 0.5f;
                l.state = Gone;
            }
        } else if (l.state <= Done) {
            // The height tells how far the letter had come: zero means not yet shown, below 1
            // means caught growing and shrinks from there, and full size jumps first.
            if (l.scaleY == 0.0f) {
                l.state = Gone;
            } else if (l.scaleY < 1.0f) {
                l.state = Vanishing;
            } else {
                const kxTextEffectLetter* before = i > 0 ? &c.letters[i - 1] : nullptr;
                // While leaving, travel counts the distance moved in the jump. With h = 12 the
                // next letter follows once this passes 3.6 pixels, or at once if the predecessor
                // is already below full height.
                const bool mayJump = !before || before->travel > kBounceNextJumps * h || before->scaleY < 1.0f;
                if (!mayJump)
                    return false;
                l.travel += kBounceRate * r * dt;
                l.lift += l.direction * kBounceRate * r * dt;
                if (l.lift > 0.0f) {
                    if (l.lift > h) {
                        // The jump turns round at h and comes down at the same rate; reaching the
                        // ground again starts the shrinking.
                        l.lift = h;
                        l.direction = -1.0f;
                    }
                } else {
                    l.lift = 0.0f;
                    l.state = Vanishing;
                }
            }
        }
        return true;
    };
    return RunLetters(c, dt, appear, leave);
}

namespace {

const kxTextEffectLetter* LetterOf(void* user, int index)
{
    const auto* caption = static_cast<const kxTextEffect*>(user);
    // A character index beyond the letters yields null, and TransformLetter then draws that glyph
    // unchanged.
    if (!caption || index < 0 || std::size_t(index) >= caption->letters.size())
        return nullptr;
    return &caption->letters[std::size_t(index)];
}

// Scales the glyph's quad about a point given as fractions of its width and
// height along the axes.
void ScaleAbout(const kxTextEffectLetter& l, float* pen, float* width, float* height, const float* xAxis,
                const float* yAxis, float alongHeight)
{
    // The pen moves to the fixed point using the old size and back using the new one. With pen x =
    // 100, width 20 and scale 0.5 it goes to 110, then to 105 with width 10, so the centre stays
    // at 110. Going along the axes keeps this right for rotated text.
    pen[0] += xAxis[0] * (*width * 0.5f) + yAxis[0] * (*height * alongHeight);
    pen[1] += xAxis[1] * (*width * 0.5f) + yAxis[1] * (*height * alongHeight);
    *width *= l.scaleX;
    *height *= l.scaleY;
    pen[0] -= xAxis[0] * (*width * 0.5f) + yAxis[0] * (*height * alongHeight);
    pen[1] -= xAxis[1] * (*width * 0.5f) + yAxis[1] * (*height * alongHeight);
}

// A waiting letter is not drawn; the others are scaled about the point at
// half their width and the given fraction of their height, and the bouncing
// ones lifted.
bool TransformLetter(int index, float* pen, float* width, float* height, const float* xAxis, const float* yAxis,
                     void* user, float alongHeight, bool lifted)
{
    const kxTextEffectLetter* l = LetterOf(user, index);
    if (!l)
        return true;
    if (l->state == Waiting)
        return false;
    ScaleAbout(*l, pen, width, height, xAxis, yAxis, alongHeight);
    if (lifted)
        pen[1] -= l->lift;
    return true;
}

} // namespace

bool CaptionPopTransform(int index, DWORD*, float* pen, float* width, float* height, float* xAxis, float* yAxis,
                         void* user)
{
    // Half the height makes the letter grow and shrink about its centre.
    return TransformLetter(index, pen, width, height, xAxis, yAxis, user, 0.5f, false);
}

bool CaptionBounceTransform(int index, DWORD*, float* pen, float* width, float* height, float* xAxis, float* yAxis,
                            void* user)
{
    // The full height as fixed point keeps the foot of the letter in place while it stretches; the
    // lift is then applied on top.
    return TransformLetter(index, pen, width, height, xAxis, yAxis, user, 1.0f, true);
}

bool kxTextEffect::Step(float dt)
{
    switch (effect) {
    case Pop: return CaptionPopEffect(*this, dt);
    case Bounce: return CaptionBounceEffect(*this, dt);
    default: return CaptionFadeEffect(*this, dt);
    }
}

void kxTextEffect::StartFadeOut()
{
    if (effect == Fade) {
        // A fade already under way is left alone, as a second call would scale the duration again.
        if (phase >= 3)
            return;
        phase = 3;
        // The fade-out goes on from the alpha the caption has, in
        // proportionally less time; from alpha 0 there is nothing to fade.
        const std::int32_t startAlpha = AlphaOf(startColour);
        // With a start alpha of 200 and a current alpha of 100 the ratio is 0.5, so a duration of
        // 4000 becomes 2000 and the fade-out takes 500 ms instead of 1000.
        const float ratio = startAlpha > 0 ? float(AlphaOf(colour)) / float(startAlpha) : 0.0f;
        startColour = colour;
        startShadowColour = shadowColour;
        duration *= ratio;
        timer = duration / 4.0f;
        return;
    }
    // Pop and bounce go straight to leaving with the letters as they stand, and the leaving steps
    // sort out those caught halfway.
    if (phase < 2) {
        phase = 2;
        timer = 0.0f;
    }
}

void kxTextEffect::BindFont(kxFontManager* fonts)
{
    font = fonts ? fonts->GetFont(fontName.c_str(), fontSize, 0) : nullptr;
    if (!font)
        return;
    std::int32_t w = 0, h = 0;
    font->MeasureText(text, &w, &h, lineSpacing, false, -1);
    // Integer halves keep the caption on whole pixels when the centre is whole: a width of 101 at
    // centre 400 gives x = 350. Without a font the old position stays.
    x = centreX - float(w / 2);
    y = centreY - float(h / 2);
}

void kxTextEffect::Draw()
{
    if (!font)
        return;
    // A fade has no callback, since its effect lies in the two colours alone.
    kxFontCharacterCallback transform = nullptr;
    if (effect == Pop)
        transform = CaptionPopTransform;
    else if (effect == Bounce)
        transform = CaptionBounceTransform;
    if (drawMode == Shadowed)
        font->DrawTextShadowed(text, x, y, depth, lineSpacing, colour, shadowColour, shadowX, shadowY, 0, nullptr,
                               transform, this);
    else
        font->DrawText(text, x, y, depth, lineSpacing, colour, 0, nullptr, transform, this);
}
