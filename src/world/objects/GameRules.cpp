/*
 * Each step reads three counts in a fixed order: first bricks and prizes, which end the level or
 * hurry it along, then balls, which decide about the bat. While a ball is live the bat is left
 * alone; without one it moves on by at most one state a step, and a new bat is fetched only once
 * g_bat is null and a life is left. Two global timers pace the bolts and end-level prizes from
 * step to step.
 */
#include "world/objects/GameRules.h"

#include "tracks/kxTrack.h"
#include "tracks/kxTrackManager.h"
#include "world/objects/BarHooks.h"
#include "world/objects/CBat.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/GameEffectHooks.h"
#include "world/objects/GameEffects.h"
#include "world/objects/ObjectFileReader.h"
#include "world/objects/ObjectHooks.h"
#include "world/objects/SceneGlobals.h"
#include "world/physics/ActorHelpers.h"
#include "world/physics/TrackRiders.h"

GameRulesHooks g_gameRulesHooks;
std::uint32_t g_nextThunderTime = 0;
std::uint32_t g_nextEndPrizeTime = 0;

namespace {

// The bat's states (CBat::state).
constexpr std::int32_t kBatWaiting = 2;
constexpr std::int32_t kBatInPlay = 3;
constexpr std::int32_t kBatDestroyed = 4;

// Unset, the time is 0, and no unsigned timer is below 0, so without a clock neither bolts nor
// end-level prizes come.
DWORD Now() { return g_objectHooks.frameTime ? g_objectHooks.frameTime() : 0; }

std::int32_t Lives() { return g_objectHooks.lives ? g_objectHooks.lives() : 0; }

void HurryTheLevel(DWORD now)
{
    // With 6 bricks left the next bolt waits 6000 ms, with 1 it waits 1000 ms; with 0 and a prize
    // still falling, only until the clock moves.
    if (g_nextThunderTime < now) {
        StartThunderbolts(1);
        // The count is read after the bolt is made, before it strikes.
        g_nextThunderTime = now + static_cast<std::uint32_t>(g_brickCount) * kThunderPerBrickMs;
    }
    if (g_brickCount < kEndPrizeBricks && g_nextEndPrizeTime < now) {
        g_nextEndPrizeTime = now + kEndPrizeIntervalMs;
        g_commandQueue.PostSpawnObjectFile(NxVec3{0, 0, 0}, kEndLevelPrizeFile, 0);
    }
}

} // namespace

void BringNextBat()
{
    const GameEffectHooks& h = g_gameEffectHooks;
    if (h.addLives)
        h.addLives(-1);
    if (h.updateLivesDisplay)
        h.updateLivesDisplay();
    RemoveAllBarItems();
    kxTrackManager* tracks = g_objectHooks.trackManager ? g_objectHooks.trackManager() : nullptr;
    kxTrack* track = tracks ? tracks->GetTrack(kStartTrack, false) : nullptr;
    NxVec3 spawn{0, 0, 0};
    // With no track, or one without points, the bat is loaded at the origin.
    if (track && !track->points.empty()) {
        const kxVector3& first = track->points.front().position;
        spawn = NxVec3{first.x, first.y, first.z};
    }
    NxMat33 identity;
    identity.id();
    LoadObjectFile(kBatFile, spawn, identity, g_selectedActors);
    if (track) {
        track->SetFlag(kxTrack::Simulating, false);
        kxTrackTarget* target = track->GetTargetCount() > 0 ? track->GetTarget(0) : track->AddTarget(kxTrackTarget::OneSide);
        if (!g_selectedActors.empty())
            AttachActorToTrackTarget(target, g_selectedActors.front());
        track->SetFlag(kxTrack::Simulating, true);
    }
    g_selectedActors.clear();
}

void UpdateGameRules()
{
    const DWORD now = Now();
    if (g_brickCount < 1 && g_prizeCount < 1) {
        if (g_gameEffectHooks.endLevel)
            g_gameEffectHooks.endLevel(kLevelEndDelayMs, true);
    } else if (g_brickCount < kThunderBricks) {
        HurryTheLevel(now);
    }
    if (g_ballCount >= 1)
        return;
    if (g_bat) {
        if (g_bat->state == kBatWaiting) {
            g_bat->SetState(kBatInPlay);
            g_selectedActors.clear();
        } else if (g_bat->state == kBatInPlay) {
            g_bat->SetState(kBatDestroyed);
        }
        return;
    }
    // Tested before a life is taken, so the last one still buys a bat and leaves 0.
    if (Lives() < 1) {
        if (g_gameRulesHooks.finishGame)
            g_gameRulesHooks.finishGame("gameover");
        return;
    }
    BringNextBat();
}
