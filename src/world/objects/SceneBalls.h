#pragma once
// Walks the balls of the scene in scene order. The visit may post commands
// but must not create or release actors.
#include "platform/physics/NxScene.h"
#include "world/objects/CBall.h"
#include "world/physics/PhysicsScene.h"

template <class Visit>
void ForEachBall(Visit visit)
{
    if (!g_NxScene)
        return;
    NxActor** actors = g_NxScene->getActors();
    for (NxU32 i = 0, n = g_NxScene->getNbActors(); i < n; ++i)
        if (CGrObject* object = CGrObject::FromUserData(actors[i]->userData))
            if (object->type == static_cast<std::int32_t>(ObjectType::Ball))
                visit(static_cast<CBall&>(*object));
}
