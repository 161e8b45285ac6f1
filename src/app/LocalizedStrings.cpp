#include "app/LocalizedStrings.h"

#include "app/Globals.h"
#include "ui/text/CTextTable.h"

namespace {

void FillWide(std::u16string& text, const char* key)
{
    if (const char16_t* localized = g_textTable.LookupTextW(key))
        text = localized;
}

void FillNarrow(std::string& text, const char* key)
{
    if (const char* localized = g_textTable.LookupText(key))
        text = localized;
}

} // namespace

void FillLocalizedStrings()
{
    FillWide(g_textScores, "Scores");
    FillWide(g_textLevel, "Level");
    FillWide(g_textPause, "Pause");
    FillWide(g_textPressAnyKey, "PressAnyKey");
    FillWide(g_textPressEscape, "PressEscape");
    FillWide(g_textFontName, "FontName");
    FillWide(g_textFontNameCommon, "FontNameCommon");
    FillNarrow(g_fontName, "FontName");
    FillNarrow(g_fontNameCommon, "FontNameCommon");
}
