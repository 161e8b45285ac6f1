// The ball prizes: a mode on every ball with its icon on the bar, and a speed
// change of every ball.
#include "world/objects/CCommandQueue.h"
#include "world/objects/GameEffects.h"
#include "world/objects/SceneBalls.h"
#include "world/physics/ActorHelpers.h"

// The id of each icon now shown, 0 for none. There are two because a drunken ball can also be
// powerful, big or small, so both icons may stand at once.
BarItemId g_ballStateBarItem = 0;
BarItemId g_drunkenBarItem = 0;

namespace {

// The bar group of which the bar shows one ball-state icon.
constexpr const char* kBallStateGroup = "BallState";
constexpr const char* kDrunkenGroup = "Drunken";

// The old item goes first, so taking the same prize again leaves one icon with a fresh duration.
void ReplaceIcon(BarItemId& item, const char* icon, const char* group, std::int32_t durationMs)
{
    RemoveBarItem(item);
    item = AddBarItem(icon, "", static_cast<std::uint32_t>(durationMs), group);
}

// Zeroing the id makes a second call do nothing, as RemoveBarItem ignores 0.
void RemoveIcon(BarItemId& item)
{
    RemoveBarItem(item);
    item = 0;
}

void ShowModeIcon(std::int32_t mode, std::int32_t durationMs)
{
    switch (mode) {
    case kBallModePowerful:
        ReplaceIcon(g_ballStateBarItem, "icons/powerful.png", kBallStateGroup, durationMs);
        break;
    case kBallModeBig:
        ReplaceIcon(g_ballStateBarItem, "icons/big.png", kBallStateGroup, durationMs);
        break;
    case kBallModeCommon:
        RemoveIcon(g_drunkenBarItem);
        RemoveIcon(g_ballStateBarItem);
        break;
    case kBallModeSmall:
        ReplaceIcon(g_ballStateBarItem, "icons/weak.png", kBallStateGroup, durationMs);
        break;
    case kBallModeExplosive:
        // This mode has no icon, but SetExplosive ends powerful, big and small, so theirs must go.
        RemoveIcon(g_ballStateBarItem);
        break;
    case kBallModeDrunken:
        ReplaceIcon(g_drunkenBarItem, "icons/drunken.png", kDrunkenGroup, durationMs);
        break;
    default:
        break;
    }
}

void ApplyMode(CBall& ball, std::int32_t mode, std::uint32_t ballTime)
{
    switch (mode) {
    case kBallModePowerful:
        ball.SetPowerful(true, ballTime);
        break;
    case kBallModeBig:
        ball.SetBig(true, ballTime);
        break;
    case kBallModeCommon:
        ball.ResetModes();
        break;
    case kBallModeSmall:
        ball.SetSmall(true, ballTime);
        break;
    case kBallModeExplosive:
        ball.SetExplosive(true);
        break;
    case kBallModeNotRubber:
        ball.SetRubber(false);
        break;
    case kBallModeReleaseMagnet:
        // Hold(false) also bounces the ball off the bat, so a ball in free flight must not get
        // here.
        if (ball.HasFlag(GOF_MAGNET))
            ball.Hold(false);
        break;
    case kBallModeDrunken:
        ball.SetDrunken(true, ballTime);
        break;
    case kBallModeMultiball:
        if (!ball.HasFlag(GOF_DYING))
            g_commandQueue.PostMultiball(ball.actor, NxVec3{0, 0, 0});
        break;
    default:
        break;
    }
}

} // namespace

// The icon counts real milliseconds and the balls their own clock: a durationMs of 10000 gives a
// ballTime of 20000. A negative duration counts as 0 for the balls.
void SetBallMode(std::int32_t mode, std::int32_t durationMs)
{
    ShowModeIcon(mode, durationMs);
    // The ball clock runs at twice real time.
    const std::uint32_t ballTime = 2u * static_cast<std::uint32_t>(durationMs > 0 ? durationMs : 0);
    g_selectedActors.clear();
    ForEachBall([&](CBall& ball) { ApplyMode(ball, mode, ballTime); });
}

// AddSpeed clamps each ball on its own, so a negative amount cannot take one below kNormalSpeed.
void AddSpeedToAllBalls(float amount)
{
    g_selectedActors.clear();
    ForEachBall([&](CBall& ball) { ball.AddSpeed(amount); });
}
