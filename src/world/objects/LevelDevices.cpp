// The cannon, the prize generators, the spring, the volcano, the teleports and
// the metal block: what a ball or a shot touching them does.
#include "world/objects/LevelDevices.h"

#include "platform/physics/NxActor.h"
#include "platform/physics/NxShape.h"
#include "render/models/CSkinMesh.h"
#include "world/levels/CMaterial.h"
#include "world/objects/CBall.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/ModelAnimation.h"
#include "world/objects/PrizeDrops.h"

namespace {

constexpr const char* kKernelFile = "Data/Objects/Interactive/Yadro.xml";
constexpr std::uint32_t kGeneratorDropDelay = 500;

// The kind of the object behind an actor; no kind at all for a plain actor.
constexpr ObjectType kNoObject = static_cast<ObjectType>(-1);

ObjectType KindOf(NxActor* other)
{
    const CGrObject* object = other ? CGrObject::FromUserData(other->userData) : nullptr;
    return object ? static_cast<ObjectType>(object->type) : kNoObject;
}

const char* HitSound(const CMaterial* material) { return material ? material->hitSound.c_str() : nullptr; }

// A generator's touch: a prize from its half of the table. Only a prize that
// drops animates the generator and spends a use.
bool Generate(CGrObject& generator, std::uint32_t selector, NxActor* other)
{
    if (KindOf(other) != ObjectType::Ball || !generator.actor)
        return false;
    if (!DropPrize(selector, generator.actor->getGlobalPosition(), kGeneratorDropDelay))
        return false;
    generator.flags |= kDeviceAnimating;
    generator.PlaySoundPanned(HitSound(generator.material));
    return true;
}

} // namespace

template <ObjectType Kind>
void CAnimatedDevice<Kind>::Render(DWORD ms, float dt)
{
    // Without a trigger the animation stands at the clock's time.
    const bool animating = this->HasFlag(kDeviceAnimating);
    if (animating && !this->mesh)
        this->clock += ms;
    CGrObject::Render(animating ? ms : 0, dt);
}

template <ObjectType Kind>
void CAnimatedDevice<Kind>::Update(DWORD ms, float dt)
{
    CGrObject::Update(ms, dt);
    // Decided here rather than in the draw, so a device re-arms on the clock
    // it was drawn at even when the last draw is skipped.
    if (this->HasFlag(kDeviceAnimating) && GetAnimationLength(this->mesh) < this->clock * 4) {
        this->clock = 0;
        this->flags &= ~kDeviceAnimating;
    }
}

template <class Device>
void CUsedDevice<Device>::SpendUse()
{
    if (--usesLeft < 0)
        this->flags |= GOF_SHRINKING;
}

template class CAnimatedDevice<ObjectType::Cannon>;
template class CAnimatedDevice<ObjectType::GeneratorGood>;
template class CAnimatedDevice<ObjectType::GeneratorBad>;
template class CUsedDevice<CAnimatedDevice<ObjectType::GeneratorGood>>;
template class CUsedDevice<CAnimatedDevice<ObjectType::GeneratorBad>>;
template class CUsedDevice<CLevelDevice<ObjectType::Spring>>;
template class CUsedDevice<CLevelDevice<ObjectType::Volcano>>;

void CCannon::OnContact(NxActor* other, std::uint32_t)
{
    const ObjectType kind = KindOf(other);
    if ((kind != ObjectType::Ball && kind != ObjectType::Bullet) || HasFlag(kDeviceAnimating) || !actor)
        return;
    g_commandQueue.PostSpawnObjectFileAtPose(kKernelFile, actor->getGlobalPose());
    PlaySoundPanned("brick_cannon_shoot");
    flags |= kDeviceAnimating;
}

void CGeneratorGood::OnContact(NxActor* other, std::uint32_t)
{
    if (Generate(*this, kGoodPrizes, other))
        SpendUse();
}

void CGeneratorBad::OnContact(NxActor* other, std::uint32_t)
{
    if (Generate(*this, kBadPrizes, other))
        SpendUse();
}

void CSpring::Render(DWORD ms, float dt)
{
    const std::uint32_t had = flags & GOF_HAS_MATERIAL;
    flags &= ~GOF_HAS_MATERIAL;
    CGrObject::Render(ms, dt);
    flags |= had;
}

void CSpring::OnContact(NxActor* other, std::uint32_t)
{
    if (KindOf(other) != ObjectType::Ball)
        return;
    static_cast<CBall*>(CGrObject::FromUserData(other->userData))->SetDrunken(true, 5000);
    SpendUse();
}

void CVolcano::OnContact(NxActor* other, std::uint32_t)
{
    if (KindOf(other) != ObjectType::Ball)
        return;
    static_cast<CBall*>(CGrObject::FromUserData(other->userData))->SetExplosive(true);
    PlaySoundPanned(HitSound(material));
    SpendUse();
}

void CTeleportIn::SetFrozen(bool on)
{
    CGrObject::SetFrozen(on);
    if (actor && actor->getNbShapes() > 0)
        actor->getShapes()[0]->setFlag(NX_TRIGGER_ENABLE, true);
}

void CMetall::OnContact(NxActor* other, std::uint32_t)
{
    const ObjectType kind = KindOf(other);
    if (kind == ObjectType::Bullet) {
        // The shot's own removal, so a rocket still blasts.
        CGrObject::FromUserData(other->userData)->Remove();
        PlaySoundPanned(HitSound(material));
    } else if (kind == ObjectType::Ball) {
        PlaySoundPanned(HitSound(material));
    }
}
