#pragma once
// Prize drops from broken bricks and the prize generators. A drop is a
// weighted draw over the prize table (each row as likely as its width less
// one), refused by the row's own interval, a 3-second gap after any prize,
// and three rules: no triple-ball prize with more than two balls alive, no
// wall while a wall stands, no life above five lives. A refused draw drops
// nothing; it is never drawn again. Hidden diamonds always drop.
#include "platform/physics/NxFoundation.h"

#include <cstdint>

// Prize codes a brick or generator hands to DropPrize; any other code draws
// from the whole table.
constexpr std::uint32_t kDiamondPrize = 0x800000u;
constexpr std::uint32_t kGoodPrizes = 0xF0000000u; // draws from 0 to 2999
constexpr std::uint32_t kBadPrizes = 0x0F000000u;  // draws from 3000 to 3899

// The frame time of the last prize posted; never reset, so the gap carries across levels.
extern std::uint32_t g_lastPrizeTime;

// Posts the spawn of the drawn prize at the position (raised to 0.5 at
// least) after the delay; true when a prize was posted.
bool DropPrize(std::uint32_t code, const NxVec3& position, std::uint32_t delay);
// Gives the code to count random plain bricks that carry none, or to all of
// them when fewer are left; nothing in a scene of fewer than 10 actors.
void MarkRandomBricks(int count, std::uint32_t code);
