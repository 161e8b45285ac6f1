#pragma once
// The effect routines the game commands and the prizes run: the ball modes
// with their HUD icons, a speed change of every ball, thunderbolts onto the
// bricks, and the scene fog.
#include "world/objects/BarHooks.h"

#include <cstdint>

// The ball modes of SetBallMode (bits of one word, one at a time).
enum BallMode : std::int32_t {
    kBallModePowerful = 1,
    kBallModeBig = 2,
    kBallModeCommon = 4,
    kBallModeSmall = 8,
    kBallModeExplosive = 16,
    kBallModeNotRubber = 32,
    kBallModeReleaseMagnet = 64,
    kBallModeDrunken = 128,
    kBallModeMultiball = 256,
};

// The icons SetBallMode keeps on the bar: one of the size and power modes,
// and the drunken one.
extern BarItemId g_ballStateBarItem;
extern BarItemId g_drunkenBarItem;

// Every ball of the scene takes the mode; the times run on the ball's clock,
// which runs at twice real time, so the balls get twice durationMs.
void SetBallMode(std::int32_t mode, std::int32_t durationMs);
void AddSpeedToAllBalls(float amount);
// Up to n bolts (no more than the bricks left) fall onto bricks that have not
// dropped their prize, from the last actor of the scene backwards, or onto
// random points once no brick is left to find. Nothing between levels.
void StartThunderbolts(int n);
// Linear white vertex fog from start to end on the game's device.
void SetFog(float start, float end);
// The fog off again.
void EndFog();
