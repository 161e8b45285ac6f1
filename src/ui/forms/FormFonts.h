#pragma once
// The few font calls the forms make, behind one table of function pointers
// that go to the fonts of ui/fonts. Tests point the table at a font of fixed
// metrics so that text placement can be checked to the pixel; a call left
// null means "no font", which elements handle as when a font cannot be had.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/runtime/WideText.h"

class kxFontDX;
class kxFontManager;

struct kxFormTextDraw {
    const WideString* text = nullptr;
    float x = 0, y = 0, z = 0;
    float lineSpacing = 1.0f;
    DWORD colour = 0;
    std::int32_t style = 0;
    float axes[4] = {1, 0, 0, 1}; // x axis, y axis
    bool shadowed = false;
    DWORD shadowColour = 0;
    float shadowX = 0, shadowY = 0;
};

struct kxFormFontCalls {
    kxFontDX* (*getFont)(kxFontManager* fonts, const char* name, std::int32_t size, std::int32_t style) = nullptr;
    // Whole-pixel size of the text at the line spacing; false when it cannot.
    bool (*measure)(kxFontDX* font, const WideString& text, float lineSpacing, std::int32_t& width,
                    std::int32_t& height) = nullptr;
    // Breaks the text in place into the width; the block's size.
    void (*wrap)(kxFontDX* font, WideString& text, float width, float lineSpacing, float margin, float& blockWidth,
                 float& blockHeight, std::vector<std::int32_t>* lineEnds) = nullptr;
    float (*lineHeight)(kxFontDX* font) = nullptr;
    // Queues the text for the frame's font flush.
    void (*draw)(kxFontDX* font, const kxFormTextDraw& draw) = nullptr;
    void (*flush)(kxFontManager* fonts) = nullptr;
    // Whether the character set grew since last asked (asking clears it),
    // and the rebuild of every atlas that follows.
    bool (*charsetGrew)() = nullptr;
    void (*rebuildAtlases)(kxFontManager* fonts) = nullptr;
};

kxFormFontCalls& FormFonts();
// Back to the real fonts (tests).
void ResetFormFonts();

class kxLanguageManager;

// The form reader's text lookup: the language manager's text for a key in
// the file's encoding; false when the key is not valid text. Null: keys are
// shown as they stand.
struct kxFormTextCalls {
    bool (*getText)(kxLanguageManager* languages, const char* key, int encoding, WideString& out) = nullptr;
};
kxFormTextCalls& FormTexts();
