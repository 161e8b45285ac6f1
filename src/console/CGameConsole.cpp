#include "console/CGameConsole.h"

CGameConsole::CGameConsole(kxFontManager* fontManager) : kxConsole(fontManager) {}
