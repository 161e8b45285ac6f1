#include "world/objects/CBall.h"

#include "world/objects/SceneGlobals.h"

CBall::CBall() : CGrObject(ObjectType::Ball)
{
    flags |= GOF_SHRINKING;
    ++g_ballCount;
}

CBall::~CBall() { --g_ballCount; }
