/*
 * Picks out the contact pairs of registered actors and passes one averaged point per pair to a
 * callback. SetScene hooks the report in and remembers the one it replaces; SetGroupPairs and
 * RegisterActor, in either order, then switch on the group flags for these pairs. SetScene must
 * come first, as groups given without an SDK are ignored and rebinding clears the registered
 * actors.
 */
#include "world/physics/kxPhysicsActorContactReport.h"

void kxPhysicsActorContactReport::SetCallback(Callback callback, void* userValue)
{
    m_callback = callback;
    m_userValue = userValue;
}

void kxPhysicsActorContactReport::SetScene(NxPhysicsSDK* sdk)
{
    if (m_sdk) {
        if (NxScene* scene = m_sdk->getScene(0)) {
            // Only our own hook is undone: a report installed over ours stays.
            if (scene->getUserContactReport() == this)
                scene->setUserContactReport(m_previous);
        }
        m_registered.clear();
        m_removalQueue.clear();
    }
    m_previous = nullptr;
    m_sdk = sdk;
    if (m_sdk) {
        if (NxScene* scene = m_sdk->getScene(0)) {
            NxUserContactReport* current = scene->getUserContactReport();
            // Binding twice must not chain the report to itself.
            m_previous = current == this ? nullptr : current;
            scene->setUserContactReport(this);
        }
    }
}

void kxPhysicsActorContactReport::SwitchPairs(NxActorGroup group, NxActor& actor)
{
    // The actor's group number serves as a collision group as well, so its shapes need to be in
    // the group of that same number.
    m_sdk->setActorGroupPairFlags(group, actor.getGroup(), m_pairFlags);
    m_sdk->setGroupCollisionFlag(group, actor.getGroup(), true);
}

void kxPhysicsActorContactReport::SetGroupPairs(const NxActorGroup* groups, NxU32 count, NxU32 flags)
{
    if (!groups || !m_sdk)
        return;
    // A count of 0 still reads groups[0], so a non-null pointer has to lead to at least one group.
    if (count == 0)
        count = 1;
    m_groups.assign(groups, groups + count);
    m_pairFlags = flags;
    for (NxU32 i = count; i-- > 0;)
        for (NxActor* actor : m_registered)
            SwitchPairs(m_groups[i], *actor);
}

void kxPhysicsActorContactReport::RegisterActor(NxActor* actor, bool noResponse)
{
    if (!actor)
        return;
    if (noResponse)
        actor->raiseActorFlag(NX_AF_DISABLE_RESPONSE);
    m_registered.insert(actor);
    if (m_sdk)
        for (std::size_t i = m_groups.size(); i-- > 0;)
            SwitchPairs(m_groups[i], *actor);
    // A new actor may get the address of a released one whose removal is still queued; without
    // this the next report would forget the new actor.
    m_removalQueue.erase(actor);
}

void kxPhysicsActorContactReport::QueueRemoval(NxActor* actor) { m_removalQueue.insert(actor); }

void kxPhysicsActorContactReport::onContactNotify(NxContactPair& pair, NxU32 events)
{
    for (NxActor* actor : m_removalQueue)
        m_registered.erase(actor);
    m_removalQueue.clear();

    if (!m_registered.empty() && m_callback) {
        NxActor* registered = nullptr;
        NxActor* other = nullptr;
        // When both actors are registered, only one call is made, with actors[0] as the registered
        // one.
        if (m_registered.count(pair.actors[0])) {
            registered = pair.actors[0];
            other = pair.actors[1];
        } else if (m_registered.count(pair.actors[1])) {
            registered = pair.actors[1];
            other = pair.actors[0];
        }
        if (registered) {
            NxVec3 sum{0, 0, 0};
            NxU32 points = 0;
            NxContactStreamIterator it(pair.stream);
            while (it.goNextPair())
                while (it.goNextPatch())
                    while (it.goNextPoint()) {
                        sum += it.getPoint();
                        ++points;
                    }
            // Points (0, 0, 0) and (2, 0, 0) average to (1, 0, 0); a pair without points makes no
            // call, which also avoids dividing by 0.
            if (points > 0)
                m_callback(registered, other, sum * (1.0f / static_cast<NxReal>(points)), m_userValue);
        }
    }
    if (m_previous)
        m_previous->onContactNotify(pair, events);
}
