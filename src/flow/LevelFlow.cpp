#include "flow/LevelFlow.h"

DWORD g_levelEndTime = 0;

void PauseGame(bool) {}
void EndLevel(DWORD, bool) {}
void LoadNextLevel() {}
