#include "world/objects/CPrize.h"

#include "world/objects/SceneGlobals.h"

CPrize::CPrize() : CGrObject(ObjectType::Prize) { ++g_prizeCount; }

CPrize::~CPrize() { --g_prizeCount; }
