#include "world/objects/PrizeDrops.h"

#include "platform/physics/NxScene.h"
#include "platform/runtime/Random.h"
#include "world/levels/LevelList.h"
#include "world/objects/CBrick.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/ObjectHooks.h"
#include "world/objects/SceneGlobals.h"
#include "world/physics/PhysicsScene.h"

#include <algorithm>

std::uint32_t g_lastPrizeTime = 0;

namespace {

constexpr std::uint32_t kPrizeGap = 3000;      // ms between any two prizes
constexpr NxReal kLowestDrop = 0.5f;           // prizes start at least this high
constexpr std::uint32_t kWholeTable = 4000;    // draws of an ordinary brick
constexpr std::uint32_t kGoodRange = 3000;     // a good generator's draws: 0 to 2999
constexpr std::uint32_t kBadRange = 900;       // a bad generator's: 3000 to 3899
constexpr std::uint32_t kBadFirst = 3000;
constexpr int kMostBallsForTriple = 2;
constexpr std::int32_t kMostLivesForLife = 5;
// Diamonds are marked only in scenes of at least this many actors.
constexpr NxU32 kFewestActorsForMarks = 10;

const char kDiamondFile[] = "Data/Objects/Prizes/almaz.xml";
const char kTripleFile[] = "Data/Objects/Prizes/tripple.xml";
const char kWallFile[] = "Data/Objects/Prizes/wall.xml";
const char kLifeFile[] = "Data/Objects/Prizes/life.xml";

std::uint32_t FrameTime() { return g_objectHooks.frameTime ? g_objectHooks.frameTime() : 0; }

bool Refused(const CPrizeTableEntry& row, std::uint32_t now)
{
    if (now - row.lastSpawnTime <= row.minInterval)
        return true;
    if (row.path == kTripleFile && g_ballCount > kMostBallsForTriple)
        return true;
    if (row.path == kWallFile && g_objectHooks.wallActive && g_objectHooks.wallActive())
        return true;
    return row.path == kLifeFile && g_objectHooks.lives && g_objectHooks.lives() > kMostLivesForLife;
}

// A plain brick (not one of the special bricks) that carries no prize code yet.
CBrick* UnmarkedPlainBrick(NxActor* actor)
{
    CGrObject* object = CGrObject::FromUserData(actor->userData);
    if (!object || object->type != static_cast<std::int32_t>(ObjectType::Brick) || !object->AsBrick())
        return nullptr;
    CBrick* brick = static_cast<CBrick*>(object->AsBrick());
    return brick->prizeValue == 0 ? brick : nullptr;
}

} // namespace

bool DropPrize(std::uint32_t code, const NxVec3& position, std::uint32_t delay)
{
    const std::uint32_t now = FrameTime();
    if (code == kDiamondPrize) {
        g_commandQueue.PostSpawnObjectFile(position, kDiamondFile, delay);
        g_lastPrizeTime = now;
        return true;
    }
    // Unsigned on purpose: while the clock is below the gap the test wraps and passes.
    if (!(g_lastPrizeTime <= now - kPrizeGap))
        return false;
    NxVec3 at = position;
    at.y = std::max(at.y, kLowestDrop);
    std::uint32_t r = static_cast<std::uint32_t>(qvx_rand()) % kWholeTable;
    if (code == kGoodPrizes)
        r = static_cast<std::uint32_t>(qvx_rand()) % kGoodRange;
    else if (code == kBadPrizes)
        r = static_cast<std::uint32_t>(qvx_rand()) % kBadRange + kBadFirst;
    for (CPrizeTableEntry& row : g_prizeTable) {
        if (!(row.rangeStart < r && r < row.rangeEnd) || Refused(row, now))
            continue;
        row.lastSpawnTime = now;
        g_commandQueue.PostSpawnObjectFile(at, row.path, delay);
        g_lastPrizeTime = now;
        return true;
    }
    return false;
}

void MarkRandomBricks(int count, std::uint32_t code)
{
    if (!g_NxScene || count <= 0)
        return;
    const NxU32 n = g_NxScene->getNbActors();
    if (n < kFewestActorsForMarks)
        return;
    // The marking must end: never ask for more bricks than the scene holds.
    int available = 0;
    for (NxU32 i = 0; i < n; ++i)
        available += UnmarkedPlainBrick(g_NxScene->getActors()[i]) != nullptr;
    const int wanted = std::min(count, available);
    const int odds = static_cast<int>(n / 2);
    for (int marked = 0; marked < wanted;) {
        for (NxU32 i = 0; i < g_NxScene->getNbActors(); ++i) {
            // A draw for every actor, also those without a brick, as the scan is meant to be.
            if (qvx_rand() % odds != 1)
                continue;
            if (CBrick* brick = UnmarkedPlainBrick(g_NxScene->getActors()[i])) {
                brick->prizeValue = code;
                ++marked;
                break; // the scan starts again from the first actor
            }
        }
    }
}
