#pragma once
// A game: a run of the level list's levels with one lives counter and one
// score counter. StartGame and EndLevel only mark a level change with a
// time (AppFlag::LevelTransition); the main loop calls LoadNextLevel once
// that time has passed and the statistics screen is closed. g_levelIndex is
// the next level record to load, so while a level is played it holds that
// level's 1-based number.
#include <cstdint>

#include "platform/base/WinTypes.h"

class kxFormDXElement;

// The frame time after which a finished level gives way to the next one.
extern DWORD g_levelEndTime;
extern int g_levelIndex;
extern int g_livesAtLevelStart;
extern int g_scoreAtLevelStart;
extern unsigned g_statisticsCounter;

void StartGame(int levelIndex, int lives, int score);
void PauseGame(bool pause);
void EndLevel(DWORD delay, bool won);
void LoadNextLevel();
void FinishGame(const char* screen);
void StartStatisticsAnimation(int record);
// The interface clock's callback: the statistics count-up (10-12), the menu
// light (4, 5) and the blinking eyes (1-3); user is the element.
bool OnStatisticsTimer(std::int32_t id, void* user);
// The game clock's medal events 7, 8 and 9.
bool OnMedalTimer(std::int32_t id, void* user);
// Leaves a game for the main menu; the furthest level counts the level
// just won, and the profile is saved.
void ExitFromGame();
