// The bouncer, the dynamites, the grenade and the explosion sphere.
#include "world/objects/Enemies.h"

#include "platform/physics/NxActor.h"
#include "platform/physics/NxShape.h"
#include "platform/runtime/BinaryIO.h"
#include "world/levels/CMaterial.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/ObjectFileAttributes.h"
#include "world/objects/ObjectHooks.h"

namespace {

// A null actor gives a null object, and IsKind answers false for null, so contact handlers can
// test kinds without checking first.
CGrObject* ObjectOf(NxActor* other) { return other ? CGrObject::FromUserData(other->userData) : nullptr; }

bool IsKind(const CGrObject* object, ObjectType kind)
{
    return object && object->type == static_cast<std::int32_t>(kind);
}

constexpr std::uint32_t kFuseMs = 1500;
constexpr std::uint32_t kGrenadeFuseMs = 3500;
constexpr float kGrenadeArmHeight = 15.0f;
constexpr std::uint32_t kUlaLifetime = 5000;

} // namespace

// --- bouncer ---------------------------------------------------------------------

void CUla::Update(DWORD ms, float dt)
{
    // Gravity and collisions may change the speed and tilt the course, so each update flattens the
    // velocity and scales it back to speed, keeping only its direction in the ground plane.
    if (!actor)
        return;
    spin += 0.005f * static_cast<float>(ms);
    actor->setGlobalOrientation(VerticalTurn(spin));
    velocity = actor->getLinearVelocity();
    CGrObject::Update(0, 0.0f);
    velocity.y = 0.0f;
    // Back from behind the bat line.
    if (actor->getGlobalPosition().z < -15.0f && velocity.z < 0.0f)
        velocity.z = -velocity.z;
    // A standstill has no direction to scale, so the bouncer is sent along +z before setMagnitude.
    if (velocity.magnitude() < 1e-6f)
        velocity = NxVec3{0, 0, 1};
    velocity.setMagnitude(speed);
    actor->setLinearVelocity(velocity);
    CGrObject::Update(ms, dt);
    // Past 5000 ms the flag is set again on each update, which changes nothing further.
    age += ms;
    if (age > kUlaLifetime)
        flags |= GOF_SHRINKING;
}

// The board counts when the touch ends and metal when it starts. Both answers go through the
// command queue, since the physics scene must not be changed from inside a contact report.
void CUla::OnContact(NxActor* other, std::uint32_t events)
{
    const CGrObject* object = ObjectOf(other);
    if (!actor)
        return;
    if (IsKind(object, ObjectType::Board) && (events & NX_NOTIFY_ON_END_TOUCH)) {
        g_commandQueue.PostKeepSpeedZ(actor, NxVec3{speed, 0, 0});
        if (material)
            PlaySoundPanned(material->hitSound.c_str());
    } else if (IsKind(object, ObjectType::Metall) && (events & NX_NOTIFY_ON_START_TOUCH)) {
        g_commandQueue.PostKeepSpeedX(actor, NxVec3{speed, 0, 0});
    }
}

// --- dynamites -----------------------------------------------------------------

void CDynamite::Explode(bool loud)
{
    // A dynamite can be hit by several actors, or be hit and killed, before it is gone; the flag
    // lets only the first call post the explosion and start the effect.
    if (exploded)
        return;
    exploded = true;
    const NxVec3 centre = GetCMassPosition();
    g_commandQueue.PostExplosion(centre, radius, 10.0f, 1);
    if (!explosionEffect.empty() && g_objectHooks.startParticles) {
        const float at[3] = {centre.x, centre.y, centre.z};
        g_objectHooks.startParticles(explosionEffect.c_str(), at);
    }
    // The flag separates a blast with sound and camera shake from a quiet one. A plain dynamite
    // that is killed goes quietly, while one struck by a ball or bullet is loud.
    if (loud) {
        if (material)
            PlaySoundPanned(material->deadSound.c_str());
        if (g_objectHooks.shakeCamera)
            g_objectHooks.shakeCamera();
    }
    // The base version is named on purpose: a plain Die() would lead back into Explode, stop at
    // the exploded guard and never reach the base.
    CGrObject::Die();
}

void CDynamite::Die() { Explode(false); }

// The robot shares this class and is told apart by its material's name. Balls and bullets set off
// either kind, frozen or not.
void CDynamite::OnContact(NxActor* other, std::uint32_t events)
{
    const CGrObject* object = ObjectOf(other);
    if (!object)
        return;
    if (IsKind(object, ObjectType::Board) && material && material->name == "robot.jpg" && actor &&
        !HasFlag(GOF_FROZEN) && (events & NX_NOTIFY_ON_START_TOUCH)) {
        // The robot lands and stands on the board.
        PlaySoundPanned("rock_dead");
        const NxVec3 at = actor->getGlobalPosition();
        g_commandQueue.PostSetPosition(actor, NxVec3{at.x, 0, at.z});
        g_commandQueue.PostFreezeActor(actor);
        // Set at once, while the move and the freeze still wait in the queue, so another touch in
        // between does not post them again.
        flags |= GOF_FROZEN;
    }
    if (IsKind(object, ObjectType::Ball) || IsKind(object, ObjectType::Bullet))
        Explode(true);
}

bool CDynamite::Save(qvx::BinaryWriter& file)
{
    if (!CGrObject::Save(file))
        return false;
    file.WriteString32(explosionEffect);
    file.WriteF32(radius);
    return file.Ok();
}

// Reads in the order Save writes: base data, effect name, radius. The first failed read stops the
// rest, so a new field must be added at the same place in both.
bool CDynamite::Load(qvx::BinaryReader& file)
{
    return CGrObject::Load(file) && file.ReadString32(explosionEffect, 4096) && file.ReadF32(radius);
}

// The present values serve as fallbacks, so attributes that are left out keep them, as does a null
// element.
void CDynamite::ReadRadius(const TiXmlElement* extra)
{
    if (!extra)
        return;
    ObjectAttributes a(*extra);
    radius = a.Real("radius", radius);
    explosionEffect = a.Text("explose", explosionEffect.c_str());
}

void CDynamite::LoadExtra(const TiXmlElement* extra)
{
    ReadRadius(extra);
    if (!extra)
        return;
    ObjectAttributes a(*extra);
    const std::string effect = a.Text("particles", "");
    if (!effect.empty() && g_objectHooks.startAttachedParticles) {
        effectNames.push_back(effect);
        // The lambda captures nothing, so it can be passed as a plain function pointer; the object
        // travels separately as the owner, and its mass centre is read at each call.
        particles = g_objectHooks.startAttachedParticles(
            effect.c_str(),
            [](float* position, float*, void* owner) {
                const NxVec3 p = static_cast<CGrObject*>(owner)->GetCMassPosition();
                position[0] = p.x;
                position[1] = p.y;
                position[2] = p.z;
            },
            this);
    }
}

void CDynamiteA::LoadExtra(const TiXmlElement* extra) { ReadRadius(extra); }

void CDynamiteA::Update(DWORD ms, float dt)
{
    // The fuse runs out once the clock passes 1500 ms, and Die here leads to the loud explosion,
    // unlike the plain dynamite's.
    CGrObject::Update(ms, dt);
    if (clock > kFuseMs)
        Die();
}

void CDynamiteA::Render(DWORD ms, float dt)
{
    // Its fuse is the clock, which stands while the game is paused.
    if (GamePaused())
        CGrObject::Render(0, 0.0f);
    else
        CGrObject::Render(ms, dt);
    // Without a mesh the clock is advanced here, so the fuse burns for an object with no model
    // too.
    if (!mesh && !GamePaused())
        clock += ms;
}

// Kind and event do not matter: touching anything that has a game object sets it off.
void CDynamiteA::OnContact(NxActor* other, std::uint32_t)
{
    if (ObjectOf(other))
        Explode(true);
}

void CDynamiteA::Die() { Explode(true); }

// --- grenade ----------------------------------------------------------------------

void CGranata::LoadExtra(const TiXmlElement* extra) { ReadRadius(extra); }

void CGranata::Update(DWORD ms, float dt)
{
    CGrObject::Update(ms, dt);
    // Above a height of 15 the clock is held at 0, so the 3500 ms count from the last moment the
    // grenade was that high. The reset comes before the fuse test, so a grenade up there cannot go
    // off by its fuse.
    if (actor && actor->getCMassGlobalPosition().y > kGrenadeArmHeight)
        clock = 0;
    if (clock > kGrenadeFuseMs)
        Die();
}

void CGranata::Render(DWORD ms, float dt)
{
    if (GamePaused())
        CGrObject::Render(0, 0.0f);
    else
        CGrObject::Render(ms, dt);
    if (!mesh && !GamePaused())
        clock += ms;
}

void CGranata::Die() { Explode(true); }

// --- explosion sphere ------------------------------------------------------------

void CExplose::Update(DWORD, float dt)
{
    if (!actor)
        return;
    // Sphere shapes grow by 0.05 * dt per update until they reach kLargest; other shapes are
    // passed over. The last step may end a little above the limit, which the >= below allows for.
    NxShape* const* shapes = actor->getShapes();
    // The index is tested before it is lowered, so the unsigned count runs down to 0 without
    // wrapping, and an actor with no shapes skips the loop.
    for (NxU32 i = actor->getNbShapes(); i-- > 0;) {
        NxSphereShape* sphere = shapes[i]->isSphere();
        if (sphere && sphere->getRadius() < kLargest) {
            sphere->setRadius(sphere->getRadius() + 0.05f * dt);
            radius = sphere->getRadius();
        }
    }
    // Grown in full, it has done its work.
    if (radius >= kLargest)
        Remove();
}
