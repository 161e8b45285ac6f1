#pragma once
// Calls from start-up, the main loop and the window procedure into parts of
// the game that do not exist yet: the frame passes. Each seam is named after
// the call it stands for and does the least it can until it is pointed at the
// real code (the frame is a cleared screen, so the window shows the steps).
#include "platform/base/WinTypes.h"

namespace seam {

// --- Frame ---
// The frame passes: until they exist, a cleared frame with the interface
// layers (captions, forms, text) over it.
void RenderFrame(DWORD ms);

} // namespace seam
