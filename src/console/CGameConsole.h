#pragma once
// The game's console: the overlay console with the game's developer commands.
#include "console/kxConsole.h"

class CGameConsole : public kxConsole {
public:
    explicit CGameConsole(kxFontManager* fontManager = nullptr);
};
