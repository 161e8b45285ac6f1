#include "flow/LevelFlow.h"

DWORD g_levelEndTime = 0;

void PauseGame(bool) {}
void EndLevel(DWORD, bool) {}
void LoadNextLevel() {}
void FinishGame(const char*) {}
bool OnMedalTimer(std::int32_t, void*) { return false; }
