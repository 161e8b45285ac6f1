#pragma once
// The game's levels in playing order, with the player's results per level,
// and the prize table built beside them.
#include <cstdint>
#include <string>
#include <vector>

struct CLevelInfo {
    std::string fileName;
    std::string levelName = "None";
    std::string musicName = "None";
    std::string weatherName = "None";
    std::int32_t passTime = 0; // ms
    std::int32_t livesLost = -1;
    std::int32_t scores = -1;
    std::int32_t diamonds = -1;
};

struct CPrizeTableEntry {
    std::uint32_t rangeStart = 0;
    std::uint32_t rangeEnd = 0;
    std::uint32_t lastSpawnTime = 0;
    std::uint32_t minInterval = 0;
    std::string path;
};

extern std::vector<CLevelInfo> g_levels;
extern std::vector<CPrizeTableEntry> g_prizeTable;

// Reads the level list and builds the prize table.
void LoadLevelList(const char* path);
