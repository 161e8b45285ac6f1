#include "app/Seams.h"

namespace seam {

void DrawHud() {}
void PollOnlineScores() {}
void DrawHighScoreTable() {}

} // namespace seam
