/*
 * Overwrites the globals' starting key names with looked-up texts, so the text table must be
 * filled first. Keys are literals, not the globals' current values, so a repeated run still finds
 * them.
 */
#include "app/LocalizedStrings.h"

#include "app/Globals.h"
#include "ui/text/CTextTable.h"

void FillLocalizedStrings()
{
    g_textScores = g_textTable.LookupTextW("Scores");
    g_textLevel = g_textTable.LookupTextW("Level");
    g_textPause = g_textTable.LookupTextW("Pause");
    g_textPressAnyKey = g_textTable.LookupTextW("PressAnyKey");
    g_textPressEscape = g_textTable.LookupTextW("PressEscape");
    g_textFontName = g_textTable.LookupTextW("FontName");
    g_textFontNameCommon = g_textTable.LookupTextW("FontNameCommon");
    g_fontName = g_textTable.LookupText("FontName");
    g_fontNameCommon = g_textTable.LookupText("FontNameCommon");
}
