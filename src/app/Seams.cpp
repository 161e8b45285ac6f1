#include "app/Seams.h"

namespace seam {

void DrawHud() {}
void PollOnlineScores() {}
void DrawHighScoreTable() {}
void kxConsole_Draw() {}

} // namespace seam
