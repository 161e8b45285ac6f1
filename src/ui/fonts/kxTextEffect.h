#pragma once
// One animated caption: a short text over the scene that appears, stays for
// its hold time and leaves by its effect, as a whole (fade) or letter by
// letter (pop, bounce).
//
// Phases. Fade: 0 start, 1 fade in (a quarter of the duration), 2 hold (a
// half), 3 fade out (a quarter), then the caption ends. Pop and bounce: 0
// letters appear one after another, 1 hold for the duration, 2 letters leave
// one after another, 3 the caption ends. A letter waits for the one before
// it; while one waits, the letters after it do not move.
//
// The effects keep time by the steps they are given; a caption without a font
// still steps and ends, it is only not drawn.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/runtime/WideText.h"

class kxFontDX;
class kxFontManager;

struct kxTextEffectLetter {
    float lift = 0.0f;      // pixels upward
    float direction = 0.0f; // +1 rising, -1 falling
    float travel = 0.0f;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    std::int32_t state = 0;
};

class kxTextEffect {
public:
    enum Effect : std::int32_t { Fade = 0, Pop = 1, Bounce = 2 };
    enum DrawMode : std::int32_t { Plain = 0, Shadowed = 1 };

    // Runs the effect for dt milliseconds; false when the caption has ended.
    bool Step(float dt);
    // Jumps into the leaving phase from where the caption is.
    void StartFadeOut();
    // Gets the font and centres the text on the centre point.
    void BindFont(kxFontManager* fonts);
    void UnbindFont() { font = nullptr; }
    // Queues the text with the font (nothing without one).
    void Draw();

    std::uint64_t id = 0;
    std::string fontName;
    std::int32_t fontSize = 0;
    kxFontDX* font = nullptr;
    float timer = 0.0f;
    float speed = 1.0f;
    WideString text;
    std::int32_t effect = Fade;
    std::int32_t drawMode = Plain;
    float x = 0.0f, y = 0.0f;
    float depth = 0.0f;
    float centreX = 0.0f, centreY = 0.0f;
    DWORD colour = 0, shadowColour = 0;
    float shadowX = 0.0f, shadowY = 0.0f;
    std::int32_t phase = 0;
    float lineSpacing = 1.0f;
    std::vector<kxTextEffectLetter> letters;
    float duration = 0.0f;
    DWORD startColour = 0, startShadowColour = 0;
};

// The effect functions and the per-character transforms of the draws.
bool CaptionFadeEffect(kxTextEffect& caption, float dt);
bool CaptionPopEffect(kxTextEffect& caption, float dt);
bool CaptionBounceEffect(kxTextEffect& caption, float dt);
bool CaptionPopTransform(int index, DWORD* colour, float* pen, float* width, float* height, float* xAxis,
                         float* yAxis, void* user);
bool CaptionBounceTransform(int index, DWORD* colour, float* pen, float* width, float* height, float* xAxis,
                            float* yAxis, void* user);
