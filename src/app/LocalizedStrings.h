#pragma once
// Fills the localized key strings from the text table: the wide row with the
// keys' wide texts ("NONE" for a key the table lacks), of the narrow row only
// the two font names (a missing key keeps its own name).
void FillLocalizedStrings();
