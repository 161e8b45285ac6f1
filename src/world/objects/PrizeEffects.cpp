// What each prize kind does when the bat catches it, by the name of the
// prize's material. Bat operations act on the bat that caught the prize;
// the rest are the game commands and effect routines.
#include "platform/runtime/Random.h"
#include "world/objects/BarHooks.h"
#include "world/objects/CBat.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/CPrize.h"
#include "world/objects/GameEffectHooks.h"
#include "world/objects/GameEffects.h"
#include "world/objects/LevelFile.h"
#include "world/objects/SceneGlobals.h"
#include "world/objects/SceneObjects.h"


namespace {

// One step serves both directions: "incbat" and random outcome 0 pass it as it is, "decbat" passes
// it negated.
constexpr float kBatWidthStep = 0.2f;
// The amounts for speeding up and slowing down differ in size: one of each adds up to 1.75 - 1.5 =
// 0.25, not to zero.
constexpr float kSpeedUp = 1.75f;
constexpr float kSlowDown = -1.5f;
constexpr std::int32_t kBallModeMs = 20000;
constexpr std::int32_t kDrunkenMs = 10000;
// Drawn from the random prize, the powerful and big modes run 15 seconds instead of their usual
// 20, while the explosive mode runs 30, longer than its own prize gives.
constexpr std::int32_t kRandomModeMs = 15000;
constexpr std::int32_t kRandomExplosiveMs = 30000;
constexpr std::uint32_t kRubberBatMs = 30000;
constexpr std::uint32_t kNightMs = 10000;
constexpr std::uint32_t kQuakeMs = 100;
constexpr DWORD kEndLevelDelayMs = 1000;
constexpr std::int32_t kBatDestroyed = 4;

// Only queues the change; ExecuteBallMode hands the mode and the time to SetBallMode once the
// queue runs the command.
void PostBallMode(std::int32_t mode, std::int32_t ms) { g_commandQueue.PostBallMode(mode, ms); }

void SpawnAtOrigin(const char* file)
{
    NxMat34 pose; // identity rotation at the origin
    g_commandQueue.PostSpawnObjectFileAtPose(file, pose);
}

// Without a scene light nothing happens at all, so the bar never shows a night that does not
// darken the scene.
void Night()
{
    if (!g_light)
        return;
    // The old entry goes first, so that a second night caught during the first starts a fresh
    // entry instead of adding another of the same name. The entry and the light get the same time
    // and so end together.
    RemoveBarItemByName("Night");
    AddBarItem("icons/night.png", "Night", kNightMs);
    g_light->StartNight(kNightMs);
}

void Quake() { g_commandQueue.PostQuake(g_board ? g_board->actor : nullptr, kQuakeMs); }

// One of twelve outcomes. The magnet comes whole, as the magnet prize gives it.
void Random(CBat& bat)
{
    // Outcomes 8 to 11 index this table after 8 is taken off: outcome 10 gives index 2, the
    // bazooka. The homing rocket is not in it and comes only from "samonavodka".
    static constexpr std::int32_t kWeapons[] = {kWeaponGun, kWeaponCannon, kWeaponBazooka, kWeaponLaser};
    // The divisor must stay the eight numbered cases plus the size of kWeapons; a larger one would
    // index past the table's end.
    const int outcome = qvx_rand() % 12;
    switch (outcome) {
    case 0: bat.SetWidthDelta(kBatWidthStep); break;
    case 1: AddSpeedToAllBalls(kSlowDown); break;
    case 2: PostBallMode(kBallModePowerful, kRandomModeMs); break;
    case 3: PostBallMode(kBallModeBig, kRandomModeMs); break;
    case 4: PostBallMode(kBallModeExplosive, kRandomExplosiveMs); break;
    case 5: PostBallMode(kBallModeMultiball, 0); break;
    // Outcome 6 gives nothing, so the prize can be caught without effect.
    case 6: break;
    case 7: bat.SetMagnet(true); break;
    default: bat.SetWeapon(kWeapons[outcome - 8]); break;
    }
}

// The effect is a plain function pointer, so the lambdas in the table can capture nothing: they
// work on the bat handed in and on globals.
struct PrizeRow {
    const char* kind;
    void (*effect)(CBat& bat);
};

// Kinds are compared exactly, as the materials name them.
const PrizeRow kPrizes[] = {
    {"almaz",
     [](CBat&) {
         // The count rises before the display hook runs, so a display that reads it shows the new
         // number; it rises even when no hook is set.
         ++g_diamondsCollected;
         if (g_gameEffectHooks.updateDiamondDisplay)
             g_gameEffectHooks.updateDiamondDisplay();
     }},
    {"kamera",
     [](CBat&) {
         if (g_gameEffectHooks.quakeCamera)
             g_gameEffectHooks.quakeCamera();
     }},
    {"zamytnenie", [](CBat&) { g_commandQueue.PostFog(); }},
    {"incbat", [](CBat& bat) { bat.SetWidthDelta(kBatWidthStep); }},
    {"decbat", [](CBat& bat) { bat.SetWidthDelta(-kBatWidthStep); }},
    {"speedup", [](CBat&) { AddSpeedToAllBalls(kSpeedUp); }},
    {"slowdown", [](CBat&) { AddSpeedToAllBalls(kSlowDown); }},
    {"powerfull", [](CBat&) { PostBallMode(kBallModePowerful, kBallModeMs); }},
    {"bigball", [](CBat&) { PostBallMode(kBallModeBig, kBallModeMs); }},
    {"commonball", [](CBat&) { PostBallMode(kBallModeCommon, kBallModeMs); }},
    {"smallball", [](CBat&) { PostBallMode(kBallModeSmall, kBallModeMs); }},
    {"explosiveball", [](CBat&) { PostBallMode(kBallModeExplosive, kBallModeMs); }},
    {"drunken", [](CBat&) { PostBallMode(kBallModeDrunken, kDrunkenMs); }},
    {"tripple", [](CBat&) { PostBallMode(kBallModeMultiball, 0); }},
    {"life",
     [](CBat&) {
         // The life is added before the display is refreshed, or the old number would be shown.
         // Each hook is tested by itself, so one may be missing.
         if (g_gameEffectHooks.addLives)
             g_gameEffectHooks.addLives(1);
         if (g_gameEffectHooks.updateLivesDisplay)
             g_gameEffectHooks.updateLivesDisplay();
     }},
    {"scull", [](CBat& bat) { bat.SetState(kBatDestroyed); }},
    {"magnit", [](CBat& bat) { bat.SetMagnet(true); }},
    {"gun", [](CBat& bat) { bat.SetWeapon(kWeaponGun); }},
    {"cannon", [](CBat& bat) { bat.SetWeapon(kWeaponCannon); }},
    {"bazuka", [](CBat& bat) { bat.SetWeapon(kWeaponBazooka); }},
    {"lazer", [](CBat& bat) { bat.SetWeapon(kWeaponLaser); }},
    {"samonavodka", [](CBat& bat) { bat.SetWeapon(kWeaponHomingRocket); }},
    {"pingpong", [](CBat& bat) { bat.SetRubber(true, kRubberBatMs); }},
    {"night", [](CBat&) { Night(); }},
    {"wind", [](CBat&) { g_commandQueue.PostWind(); }},
    {"meteor", [](CBat&) { g_commandQueue.PostMeteors(); }},
    {"kometa", [](CBat&) { g_commandQueue.PostKometa(); }},
    {"lazernik", [](CBat&) { g_commandQueue.PostLazernik(); }},
    {"dinamitnik", [](CBat&) { g_commandQueue.PostDinamitnik(); }},
    {"robot", [](CBat&) { g_commandQueue.PostKosmolet(); }},
    {"ula", [](CBat&) { g_commandQueue.PostUla(); }},
    {"ufo", [](CBat&) { g_commandQueue.PostUfo(); }},
    {"granata", [](CBat&) { g_commandQueue.PostGranata(); }},
    {"flash", [](CBat&) { g_commandQueue.PostThunderbolts(); }},
    {"quake", [](CBat&) { Quake(); }},
    {"wall", [](CBat&) { SpawnAtOrigin("Data/Objects/Bats/wall.xml"); }},
    {"pregrada", [](CBat&) { SpawnAtOrigin("Data/Objects/Bats/Pregrada.xml"); }},
    {"pinball", [](CBat&) { SpawnAtOrigin("Data/Objects/Bats/pinball.xml"); }},
    {"endlevel",
     [](CBat&) {
         if (g_gameEffectHooks.endLevel)
             g_gameEffectHooks.endLevel(kEndLevelDelayMs, true);
     }},
    {"random", &Random},
};

} // namespace

// Searches the table from the top and runs the first row whose kind matches, then stops. The match
// is case-sensitive: "gun" arms the bat, "Gun" does nothing. A kind without a row is ignored
// silently, so a new prize material needs a row here.
void ApplyPrizeEffect(const std::string& kind, CBat& bat)
{
    for (const PrizeRow& row : kPrizes)
        if (kind == row.kind) {
            row.effect(bat);
            return;
        }
}
