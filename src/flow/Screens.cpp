#include "flow/Screens.h"

void ShowScreen(const char*) {}
void InitMenuForms() {}
void UpdateMainMenuPlayerName() {}
