#pragma once
// Calls from start-up, the main loop, the window procedure and the frame
// into parts of the game that do not exist yet: the HUD and the high-score
// table. Each seam is named
// after the call it stands for and does the least it can until it is
// pointed at the real code.
#include "platform/base/WinTypes.h"

namespace seam {

// --- Frame ---
// The HUD over the scene, after the captions.
void DrawHud();
// While the high-score table is shown: the online table's poll while it is
// pending, else the table.
void PollOnlineScores();
void DrawHighScoreTable();

} // namespace seam
