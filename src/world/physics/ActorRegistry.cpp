// The registries of named and selected actors, kept free of released actors.
#include "world/physics/ActorHelpers.h"
#include "foundation/GlobalOrder.h"

#include <algorithm>

std::map<std::string, NxActor*> g_namedActors QVX_GLOBAL_ORDER(WorldLists);
std::vector<NxActor*> g_selectedActors QVX_GLOBAL_ORDER(WorldLists);

namespace {

class RegistryListener : public NxReleaseListener {
public:
    // Runs while the actor can still be read, since its serial is needed to find the frozen
    // shapes' entries.
    void onActorRelease(NxActor& actor) override
    {
        // Removes every occurrence, as an actor may have been selected more than once.
        g_selectedActors.erase(std::remove(g_selectedActors.begin(), g_selectedActors.end(), &actor),
                               g_selectedActors.end());
        // erase returns the following entry, so the walk goes on safely after a removal; one actor
        // may stand under several names.
        for (auto it = g_namedActors.begin(); it != g_namedActors.end();)
            it = it->second == &actor ? g_namedActors.erase(it) : std::next(it);
        auto& frozen = FrozenTriggerFlags();
        for (auto it = frozen.begin(); it != frozen.end();)
            it = it->first.first == actor.getSerial() ? frozen.erase(it) : std::next(it);
    }
    void onJointRelease(NxJoint&) override {}
};

RegistryListener g_registryListener;

} // namespace

std::map<std::pair<NxU32, NxU32>, NxU32>& FrozenTriggerFlags()
{
    // Built on the first call, so it does not depend on the order in which globals are
    // constructed.
    static std::map<std::pair<NxU32, NxU32>, NxU32> flags;
    return flags;
}

void RegisterActorRegistryListener(NxPhysicsSDK& sdk)
{
    sdk.addReleaseListener(&g_registryListener);
}
