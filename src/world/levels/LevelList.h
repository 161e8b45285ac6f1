#pragma once
// The game's levels in playing order, with the player's results per level,
// and the prize table built beside them. The level list file is one
// container element of "level" elements; a level without a file name, or
// with one that leaves the levels folder, is left out with a log line.
#include <cstdint>
#include <string>
#include <vector>

struct CLevelInfo {
    std::string fileName; // under "Data/Levels"
    std::string levelName = "None";
    std::string musicName = "None";
    std::string weatherName = "None";
    // The results, -1 while the level has not been played.
    std::int32_t passTime = 0; // ms
    std::int32_t livesLost = -1;
    std::int32_t scores = -1;
    std::int32_t diamonds = -1;
};

// One row of the prize table: a draw r takes the row when
// rangeStart < r < rangeEnd and the row's own interval has passed.
struct CPrizeTableEntry {
    std::uint32_t rangeStart = 0;
    std::uint32_t rangeEnd = 0;
    std::uint32_t lastSpawnTime = 0; // ms of the frame clock
    std::uint32_t minInterval = 0;   // ms
    std::string path;                // the prize's object file
};

extern std::vector<CLevelInfo> g_levels;
extern std::vector<CPrizeTableEntry> g_prizeTable;

// The folder of every prize's object file.
constexpr const char* kPrizeFolder = "Data/Objects/Prizes/";

// Empties both lists, then reads the level list through the XML cache and
// builds the prize table. Without a document both stay empty.
void LoadLevelList(const char* path);
