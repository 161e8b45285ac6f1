/*
 * Builds both timers at one step, in the order written here.
 */
#include "foundation/kxTimer.h"
#include "foundation/GlobalOrder.h"

kxTimer g_uiTimer QVX_GLOBAL_ORDER(Timers);
kxTimer g_gameTimer QVX_GLOBAL_ORDER(Timers);
