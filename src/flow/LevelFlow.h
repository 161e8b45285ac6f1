#pragma once
// Pause, level end and the loading of the next level.
#include "platform/base/WinTypes.h"

#include <cstdint>

// The frame time after which a finished level gives way to the next one.
extern DWORD g_levelEndTime;

void PauseGame(bool pause);
void EndLevel(DWORD delay, bool won);
void LoadNextLevel();
// Back to the menus after the last ball of the last life (screen "gameover")
// or the end of the game.
void FinishGame(const char* screen);
// The medal clock's event: a medal is lost each time it fires.
bool OnMedalTimer(std::int32_t id, void* user);
