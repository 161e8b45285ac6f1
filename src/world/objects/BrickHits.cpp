// What touches do to a brick: the hit table by hitter, and the drop sound of
// a brick landing hard on the board.
#include "platform/physics/NxActor.h"
#include "world/levels/CMaterial.h"
#include "world/objects/CBat.h"
#include "world/objects/CBrick.h"

void CBrick::HitByBall(const CGrObject& ball)
{
    if (ball.HasFlag(GOF_POWERFUL | GOF_EXPLOSIVE | GOF_BIG)) {
        energy = 0;
        OnHit(ball.HasFlag(GOF_POWERFUL));
        return;
    }
    if (ball.HasFlag(GOF_SMALL)) {
        // A small ball counts every second touch; the first still sounds.
        if (!HasFlag(GOF_SMALL)) {
            flags |= GOF_SMALL;
            OnHit(false);
            return;
        }
        flags &= ~GOF_SMALL;
    }
    energy = energy > 0 ? energy - 1 : 0;
    OnHit(false);
}

void CBrick::OnContact(NxActor* other, std::uint32_t events)
{
    CGrObject* object = other ? CGrObject::FromUserData(other->userData) : nullptr;
    if (!object || object->AsBrick())
        return;
    if (!(events & NX_NOTIFY_ON_START_TOUCH))
        return;
    switch (static_cast<ObjectType>(object->type)) {
    case ObjectType::Board:
        if (actor && material && actor->getLinearVelocity().y < -5.0f)
            PlaySoundPanned(material->dropSound.c_str());
        break;
    case ObjectType::Ball:
        HitByBall(*object);
        break;
    case ObjectType::Kometa:
        energy = 0;
        OnHit(true);
        break;
    case ObjectType::Bullet: {
        const std::int32_t bulletType = static_cast<const CBullet*>(object)->bulletType;
        if (bulletType == 1) {
            --energy;
            OnHit(false);
        } else if (bulletType >= 2 && bulletType <= 5) {
            energy = 0;
            OnHit(true);
        } else {
            OnHit(false);
        }
        break;
    }
    default:
        break;
    }
}
