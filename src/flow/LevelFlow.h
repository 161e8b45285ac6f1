#pragma once
// Pause, level end and the loading of the next level.
#include "platform/base/WinTypes.h"

// The frame time after which a finished level gives way to the next one.
extern DWORD g_levelEndTime;

void PauseGame(bool pause);
void EndLevel(DWORD delay, bool won);
void LoadNextLevel();
