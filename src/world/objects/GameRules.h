#pragma once
// The rules of play, run once a play step after the physics and the object
// updates. They watch the bricks left, the prizes still falling and the live
// balls with the bat: no brick and no prize ends the level; few bricks bring
// thunderbolts (the fewer, the faster) and, below four, the end-level prize
// every 10 s; a lost ball moves the bat on through its states; without a bat
// a life buys the next one, flying in along "Track/Track", and with no life
// left the game is over.
#include "platform/base/WinTypes.h"

#include <cstdint>

// What the rules ask of the flow beyond the hooks the effects and objects
// share (the level's end, the lives and their display, the track manager):
// FinishGame(screen). Unset, it does nothing, so the rules run headless.
struct GameRulesHooks {
    void (*finishGame)(const char* screen) = nullptr;
};
extern GameRulesHooks g_gameRulesHooks;

// The time after which the next single thunderbolt may strike, and the next
// end-level prize may drop; neither is reset between levels.
extern std::uint32_t g_nextThunderTime;
extern std::uint32_t g_nextEndPrizeTime;

constexpr char kStartTrack[] = "Track/Track";
constexpr char kBatFile[] = "Data/Objects/Bats/bat.xml";
constexpr char kEndLevelPrizeFile[] = "Data/Objects/Prizes/endlevel.xml";
// Below this many bricks thunderbolts start; below kEndPrizeBricks the end-level prize drops.
constexpr int kThunderBricks = 7;
constexpr int kEndPrizeBricks = 4;
constexpr std::uint32_t kThunderPerBrickMs = 1000;
constexpr std::uint32_t kEndPrizeIntervalMs = 10000;
constexpr DWORD kLevelEndDelayMs = 1000;

void UpdateGameRules();
// Takes a life and brings a new bat to the start track's first point, riding
// the track's first target (made one-sided when it has none) to the board.
void BringNextBat();
