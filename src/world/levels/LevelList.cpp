#include "world/levels/LevelList.h"

std::vector<CLevelInfo> g_levels;
std::vector<CPrizeTableEntry> g_prizeTable;

void LoadLevelList(const char*) {}
