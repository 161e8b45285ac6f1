#include "world/objects/CBat.h"

#include "world/objects/SceneGlobals.h"
#include "world/physics/ActorHelpers.h"

CBat::CBat() : CGrObject(ObjectType::Bat) {}

CBat::~CBat()
{
    if (g_bat == this)
        g_bat = nullptr;
}

CBat* CBat::Create()
{
    DestroyObject(g_bat);
    g_bat = new CBat;
    return g_bat;
}

CBullet::CBullet() : CBullet(ObjectType::Bullet) {}

CBullet::CBullet(ObjectType kind) : CGrObject(kind) { clock = 1; }

CKometa::CKometa() : CBullet(ObjectType::Kometa) {}
