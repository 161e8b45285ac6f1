/*
 * Holds the two hook tables and the null-checked way from an actor to its game object.
 */
#include "world/physics/PhysicsHooks.h"

PhysicsObjectHooks g_physicsObjectHooks;
PhysicsWorldHooks g_physicsWorldHooks;

CGrObject* GameObjectOfActor(const NxActor* actor)
{
    if (!actor || !actor->userData || !g_physicsObjectHooks.fromUserData)
        return nullptr;
    return g_physicsObjectHooks.fromUserData(actor->userData);
}
