#include "world/objects/SceneObjects.h"

#include "platform/physics/NxActor.h"
#include "world/objects/SceneGlobals.h"
#include "world/physics/ActorHelpers.h"
#include "world/physics/PhysicsScene.h"

namespace {

// Destroys the current object of the kind, then makes and records the new one.
template <class T>
T* Replace(T*& current, T* (*make)())
{
    DestroyObject(current);
    current = make();
    return current;
}

template <class T>
void Forget(T*& current, T* self)
{
    if (current == self)
        current = nullptr;
}

} // namespace

CBoard::CBoard() : CGrObject(ObjectType::Board) {}
CBoard::~CBoard() { Forget(g_board, this); }
CBoard* CBoard::Create()
{
    return Replace<CBoard>(g_board, [] { return new CBoard; });
}

void CBoard::SetGroup(std::uint16_t group)
{
    CGrObject::SetGroup(group);
    if (actor && actor->getNbShapes() > 0)
        actor->getShapes()[0]->setGroup(PG_BOARD_BASE);
}

CBackGround::CBackGround() : CGrObject(ObjectType::Background) {}
CBackGround::~CBackGround() { Forget(g_background, this); }
CBackGround* CBackGround::Create()
{
    return Replace<CBackGround>(g_background, [] { return new CBackGround; });
}

CLight::CLight() : CGrObject(ObjectType::Light) {}
CLight::~CLight() { Forget(g_light, this); }
void CLight::StartNight(std::uint32_t duration)
{
    effectUntil = clock + duration;
    effectRunning = true;
}
CLight* CLight::Create()
{
    return Replace<CLight>(g_light, [] { return new CLight; });
}

CShadowCaster::CShadowCaster() : CGrObject(ObjectType::ShadowCaster) {}
CShadowCaster::~CShadowCaster() { Forget(g_shadowCaster, this); }
CShadowCaster* CShadowCaster::Create()
{
    return Replace<CShadowCaster>(g_shadowCaster, [] { return new CShadowCaster; });
}
