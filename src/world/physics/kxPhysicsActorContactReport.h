#pragma once
// A contact report that stands in front of the scene's own: pairs that touch
// one of its registered actors are handed to its callback with one averaged
// contact point, and every pair then goes on unchanged to the report that was
// installed before it.
#include "platform/physics/NxPhysics.h"

#include <unordered_set>
#include <vector>

class kxPhysicsActorContactReport : public NxUserContactReport {
public:
    using Callback = void (*)(NxActor* registered, NxActor* other, const NxVec3& point, void* userValue);

    kxPhysicsActorContactReport() = default;
    kxPhysicsActorContactReport(const kxPhysicsActorContactReport&) = delete;
    kxPhysicsActorContactReport& operator=(const kxPhysicsActorContactReport&) = delete;

    void SetCallback(Callback callback, void* userValue);
    // Unhooks from the scene of the SDK it was bound to (putting the earlier
    // report back and forgetting every actor), then hooks into the new SDK's
    // first scene in front of its report. Null only unhooks.
    void SetScene(NxPhysicsSDK* sdk);
    // The groups whose actors a registered actor reports with, and the pair
    // flags used for them. These switches hold for the whole SDK.
    void SetGroupPairs(const NxActorGroup* groups, NxU32 count, NxU32 flags);
    void RegisterActor(NxActor* actor, bool noResponse);
    // The actor leaves the registered set at the next report, never during one.
    void QueueRemoval(NxActor* actor);

    void onContactNotify(NxContactPair& pair, NxU32 events) override;

    NxUserContactReport* Previous() const { return m_previous; }
    bool IsRegistered(const NxActor* actor) const { return m_registered.count(const_cast<NxActor*>(actor)) != 0; }

private:
    void SwitchPairs(NxActorGroup group, NxActor& actor);

    // Pointers only compared, never followed: an actor released since it was
    // queued is forgotten at the next report before any pair is looked at.
    std::unordered_set<NxActor*> m_registered;
    std::unordered_set<NxActor*> m_removalQueue;
    NxPhysicsSDK* m_sdk = nullptr;
    NxUserContactReport* m_previous = nullptr;
    Callback m_callback = nullptr;
    void* m_userValue = nullptr;
    std::vector<NxActorGroup> m_groups;
    NxU32 m_pairFlags = 1;
};
