#include "foundation/kxTimer.h"

kxTimer g_uiTimer;
kxTimer g_gameTimer;
