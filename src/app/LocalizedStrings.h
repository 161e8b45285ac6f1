#pragma once
// Fills the localized key strings from the text table; a key the table lacks
// keeps its own name, so the HUD and the fonts never see a missing text.
void FillLocalizedStrings();
