#pragma once
// The system pointer's show count, as Windows keeps it: shown while >= 0.
#include "platform/base/WinTypes.h"

// Adds one (show) or takes one (hide) from the count and returns the new count.
int ShowCursor(BOOL show);
