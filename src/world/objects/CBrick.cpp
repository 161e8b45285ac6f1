#include "world/objects/CBrick.h"

#include "world/objects/SceneGlobals.h"

CBrick::CBrick() : CGrObject(ObjectType::Brick) { ++g_brickCount; }

CBrick::CBrick(ObjectType kind) : CGrObject(kind)
{
    clock = 0;
    ++g_brickCount;
}

CBrick::~CBrick() { --g_brickCount; }

void CBrick::KillNow() {}
