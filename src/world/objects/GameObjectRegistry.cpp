/*
 * Keeps a set of object addresses and answers lookups by comparing addresses alone, so a pointer
 * is cast only once it is found there.
 */
#include "world/objects/GameObjectRegistry.h"

#include <unordered_set>

namespace {
std::unordered_set<const void*>& Live()
{
    static std::unordered_set<const void*> live;
    return live;
}
} // namespace

void RegisterGameObject(CGrObject* object) { Live().insert(object); }

void UnregisterGameObject(CGrObject* object) { Live().erase(object); }

CGrObject* FindGameObject(const void* pointer)
{
    if (!pointer || !Live().count(pointer))
        return nullptr;
    return static_cast<CGrObject*>(const_cast<void*>(pointer));
}
