#include "world/levels/LevelList.h"
#include "foundation/GlobalOrder.h"

std::vector<CLevelInfo> g_levels QVX_GLOBAL_ORDER(WorldLists);
std::vector<CPrizeTableEntry> g_prizeTable QVX_GLOBAL_ORDER(WorldLists);

void LoadLevelList(const char*) {}
