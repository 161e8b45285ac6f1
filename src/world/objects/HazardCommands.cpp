// The commands that bring flying hazards and helpers into the level: meteors,
// a comet, the laser ship, the dynamite thrower, the spaceship with the robot,
// the ufo, the ula beside the bat and four grenades. Each loads its object
// file at a place of its own, with the identity rotation.
#include "platform/physics/NxActor.h"
#include "platform/runtime/Random.h"
#include "world/objects/CBat.h"
#include "world/objects/GameCommandHandlers.h"
#include "world/objects/ObjectFileReader.h"
#include "world/objects/SceneGlobals.h"

#include <cmath>
#include <vector>

namespace {

constexpr const char* kMeteorFile = "Data/Objects/Interactive/meteor.xml";
constexpr const char* kKometaFile = "Data/Objects/Interactive/kometa.xml";
constexpr const char* kLazernikFile = "Data/Objects/Interactive/lazernik.xml";
constexpr const char* kDinamitnikFile = "Data/Objects/Interactive/dinamitnik.xml";
constexpr const char* kKosmoletFile = "Data/Objects/Interactive/kosmolet.xml";
constexpr const char* kUfoFile = "Data/Objects/Interactive/ufo.xml";
constexpr const char* kUlaFile = "Data/Objects/Interactive/ula.xml";
constexpr const char* kGranataFile = "Data/Objects/Interactive/granata.xml";

constexpr int kMeteorCount = 4;
constexpr int kGrenadeCount = 4;
// The grenades fall from these heights, one above the other.
constexpr float kGrenadeHeights[kGrenadeCount] = {30, 50, 70, 90};
// The ula starts this far ahead of the bat and moves off diagonally.
constexpr float kUlaAhead = 5.0f;
const NxVec3 kUlaVelocity{1, 0, -1};

// Meteors and the comet come down along this direction, from high on the player's left.
NxVec3 FallDirection()
{
    const NxVec3 d{-10, -30, 10};
    return d * (1.0f / std::sqrt(1100.0f));
}

std::vector<NxActor*> Spawn(const char* file, const NxVec3& at)
{
    std::vector<NxActor*> made;
    NxMat33 identity;
    identity.id();
    LoadObjectFile(file, at, identity, made);
    return made;
}

float RandomMod(int modulus, int offset) { return static_cast<float>(qvx_rand() % modulus + offset); }

} // namespace

bool ExecuteMeteors(CGameCommand&)
{
    const NxVec3 d = FallDirection();
    for (int i = 0; i < kMeteorCount; ++i) {
        const float a = RandomMod(40, -20);
        const float b = RandomMod(35, -10);
        const float s = RandomMod(30, 40 + 40 * i);
        Spawn(kMeteorFile, NxVec3{a, 0, b} - d * s);
    }
    return true;
}

bool ExecuteKometa(CGameCommand&)
{
    const float a = RandomMod(20, -10);
    const float b = RandomMod(25, -5);
    Spawn(kKometaFile, NxVec3{a, 0, b} - FallDirection() * 50.0f);
    return true;
}

bool ExecuteLazernik(CGameCommand&)
{
    Spawn(kLazernikFile, NxVec3{40, 8, 22});
    return true;
}

bool ExecuteDinamitnik(CGameCommand&)
{
    Spawn(kDinamitnikFile, NxVec3{-40, 12, RandomMod(24, -10)});
    return true;
}

bool ExecuteKosmolet(CGameCommand&)
{
    Spawn(kKosmoletFile, NxVec3{40, 15, RandomMod(25, -10)});
    return true;
}

bool ExecuteUfo(CGameCommand&)
{
    Spawn(kUfoFile, NxVec3{40, 15, RandomMod(25, -10)});
    return true;
}

bool ExecuteUla(CGameCommand&)
{
    if (!g_bat)
        return true;
    const NxVec3 at = g_bat->GetPosition() + NxVec3{0, 0, kUlaAhead};
    for (NxActor* actor : Spawn(kUlaFile, at))
        actor->setLinearVelocity(kUlaVelocity);
    return true;
}

bool ExecuteGranata(CGameCommand&)
{
    for (float y : kGrenadeHeights) {
        const float x = RandomMod(30, -15);
        const float z = RandomMod(30, -10);
        Spawn(kGranataFile, NxVec3{x, y, z});
    }
    return true;
}
