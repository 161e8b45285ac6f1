#include "flow/Hud.h"

void UpdateLivesDisplay() {}
void SetMedalDisplay(int) {}
