#pragma once
// What the game draws over the scene besides its menus: the power-up bar of
// timed icons, the "game" form's lives, medal and diamond indicators, the
// heads-up texts of play, and the high-score table over the "highscores"
// screen with the polling for the online table.
#include "platform/base/WinTypes.h"
#include "world/objects/BarHooks.h"

class kxFormDXBar;
class kxFormDXElement;

// The bar "Bar", made on the first item.
kxFormDXElement* AddBarElement(const char* image, const char* itemName, float lifetimeMs);
// Every item at once, without fading; nothing without a bar.
void ClearBarItems();
// Points the world's bar hooks at the bar.
void ConnectBarHooks();

void UpdateLivesDisplay();
void SetMedalDisplay(int medal);
void UpdateDiamondDisplay();
HRESULT DrawHud();
void DrawHighScoreTable();
void PollOnlineScores();
// Forgets the bar and the fonts (the form manager deletes the bar itself).
void ResetHud();
