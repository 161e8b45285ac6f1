/*
 * Holds the two process-wide tables of function pointers through which the forms reach fonts and
 * translated texts. Both are filled with lambdas that capture nothing and forward to the font, the
 * font manager and the language manager. FormFonts() and FormTexts() return the tables by
 * reference, so an entry assigned through them takes effect for later calls everywhere.
 * ResetFormFonts() rebuilds the font table only; a replaced text lookup stays in place.
 */
#include "ui/forms/FormFonts.h"

#include "foundation/CodePage.h"
#include "ui/fonts/kxFontDX.h"
#include "ui/fonts/kxFontManager.h"
#include "ui/text/kxLanguageManager.h"

namespace {

kxFormFontCalls RealFonts()
{
    kxFormFontCalls calls;
    calls.getFont = [](kxFontManager* fonts, const char* name, std::int32_t size, std::int32_t style) {
        return fonts->GetFont(name, size, static_cast<BYTE>(style));
    };
    calls.measure = [](kxFontDX* font, const WideString& text, float spacing, std::int32_t& w, std::int32_t& h) {
        return font->MeasureText(text, &w, &h, spacing);
    };
    calls.wrap = [](kxFontDX* font, WideString& text, float width, float spacing, float margin, float& bw, float& bh,
                    std::vector<std::int32_t>* ends) {
        // WrapText reports the block as a two-element array, width first; the table splits it into
        // two references so callers need not know that order.
        float size[2] = {0, 0};
        font->WrapText(text, width, spacing, margin, size, ends);
        bw = size[0];
        bh = size[1];
    };
    calls.lineHeight = [](kxFontDX* font) { return font->GetLineHeight(); };
    calls.draw = [](kxFontDX* font, const kxFormTextDraw& d) {
        const BYTE flags = static_cast<BYTE>(d.style);
        if (d.shadowed)
            font->DrawTextShadowed(*d.text, d.x, d.y, d.z, d.lineSpacing, d.colour, d.shadowColour, d.shadowX,
                                   d.shadowY, flags, d.axes);
        else
            font->DrawText(*d.text, d.x, d.y, d.z, d.lineSpacing, d.colour, flags, d.axes);
    };
    calls.flush = [](kxFontManager* fonts) { fonts->Flush(); };
    return calls;
}

kxFormTextCalls RealTexts()
{
    kxFormTextCalls calls;
    calls.getText = [](kxLanguageManager* languages, const char* key, int encoding, WideString& out) {
        // A key that is not valid text in the file's encoding is bad input,
        // which the language manager alone would show as an empty text.
        WideString asText;
        // Encoding 1 means UTF-8; every other value is read in the system's ANSI code page.
        if (!NarrowToWide(key, asText, encoding == 1 ? CP_UTF8 : CP_ACP))
            return false;
        // An empty key skips the lookup and gives an empty text, which still counts as success.
        out = asText.empty() ? asText : languages->GetText(key, encoding);
        return true;
    };
    return calls;
}

kxFormFontCalls g_calls = RealFonts();
kxFormTextCalls g_textCalls = RealTexts();

} // namespace

kxFormFontCalls& FormFonts()
{
    return g_calls;
}

void ResetFormFonts()
{
    g_calls = RealFonts();
}

kxFormTextCalls& FormTexts()
{
    return g_textCalls;
}
