#pragma once
// The play screen's displays of lives and medals.

// The lives display shows the player's lives.
void UpdateLivesDisplay();
// The medal display shows the medal still to be won (0 the best).
void SetMedalDisplay(int medal);
