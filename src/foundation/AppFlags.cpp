/*
 * Gives the shared flag word and game mode their start-up values.
 */
#include "foundation/AppFlags.h"

DWORD g_appFlags = AppFlag::StartValue;
int g_gameMode = GameMode::Menu;
