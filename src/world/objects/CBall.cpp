/*
 * Carries a ball through each frame. Update ends modes whose time is up, steps the scale, then
 * pins a held ball to the bat or sets the velocity of a free one; Render turns the model along its
 * path and advances the clock that times the modes. Powerful, big, small and explosive exclude one
 * another, and their setters all go through SetPowerful to undo the rest. Velocity changes that
 * come from contacts are posted to the command queue instead of being made inside the contact
 * report. Lose marks a ball as dying, after which its fall is left to the physics.
 */
#include "world/objects/CBall.h"

#include "platform/physics/NxActor.h"
#include "platform/physics/NxShape.h"
#include "platform/runtime/Random.h"
#include "render/models/CSkinMeshManager.h"
#include "world/levels/CMaterial.h"
#include "world/objects/CBat.h"
#include "world/objects/CBrick.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/ObjectHooks.h"
#include "world/objects/SceneGlobals.h"

#include <algorithm>
#include <cmath>

namespace {

// A ball further out than this to either side has left the board.
constexpr float kBoardEdgeX = 22.0f;
// The drunken wobble: its phase speed per update tick and its push.
constexpr float kDrunkenPhaseSpeed = 0.075f;
constexpr float kDrunkenPush = 1.5f;
// How strongly a rubber ball is drawn toward the bat.
constexpr float kRubberPull = 0.01f;
// Scale change per millisecond while growing or shrinking.
constexpr float kScaleRate = 0.001f;
constexpr float kBigScale = 1.5f;
constexpr float kSmallScale = 0.65f;
// The blast of an explosive ball.
constexpr float kBlastRadius = 10.0f;
constexpr float kBlastStrength = 5.0f;

// v rescaled to length; a zero vector stays zero.
NxVec3 Rescaled(NxVec3 v, float length)
{
    v.setMagnitude(length);
    return v;
}

bool MainPass()
{
    return !g_objectHooks.isMainPass || g_objectHooks.isMainPass();
}

IDirect3DDevice8* Device()
{
    return g_objectHooks.device ? g_objectHooks.device() : nullptr;
}

} // namespace

// The random phase, 0 to 9.9 radians, keeps balls made together from wobbling in step.
CBall::CBall() : CGrObject(ObjectType::Ball), drunkenAngle(static_cast<float>(qvx_rand() % 100) * 0.1f)
{
    flags |= GOF_SHRINKING;
    // The count follows the object's lifetime, so a dying ball still counts until it is destroyed.
    ++g_ballCount;
}

CBall::~CBall() { --g_ballCount; }

// At most one of the two flags ends up set, and neither when the scale is already right. Update
// does the stepping: at kScaleRate, going from 1 to 1.5 takes 500 ms.
void CBall::AimScale(float target)
{
    targetScale = target;
    SetFlag(GOF_GROWING, scale < targetScale);
    SetFlag(GOF_SHRINKING_TO_TARGET, scale > targetScale);
}

void CBall::SetModel(const char* file)
{
    SetMesh(g_skinMeshManager.Get(file, Device()));
}

// With on false this is also the common reset for the other modes: it clears their bits, aims at
// normal size, makes the second shape solid and brings back the plain model. Durations here and
// below are in units of the ball's clock.
void CBall::SetPowerful(bool on, std::uint32_t duration)
{
    powerfulUntil = clock + duration;
    flags &= ~(GOF_EXPLOSIVE | GOF_SMALL | GOF_BIG);
    AimScale(1.0f);
    SetFlag(GOF_POWERFUL, on);
    // The second shape turns trigger while powerful (and solid again after),
    // so the ball passes through bricks and breaks them through the trigger
    // report; a single-shape ball keeps colliding.
    if (actor && actor->getNbShapes() > 1)
        actor->getShapes()[1]->setFlag(NX_TRIGGER_ENABLE, on);
    SetModel(on ? "ball-powerfull.x" : "ball.x");
}

void CBall::SetBig(bool on, std::uint32_t duration)
{
    bigUntil = clock + duration;
    // SetPowerful clears GOF_BIG and aims at 1, so the bit and the new target must be set after
    // it.
    SetPowerful(false, 0);
    flags &= ~(GOF_SMALL | GOF_EXPLOSIVE);
    SetFlag(GOF_BIG, on);
    AimScale(on ? kBigScale : 1.0f);
}

void CBall::SetSmall(bool on, std::uint32_t duration)
{
    smallUntil = clock + duration;
    SetPowerful(false, 0);
    flags &= ~(GOF_BIG | GOF_EXPLOSIVE);
    SetFlag(GOF_SMALL, on);
    AimScale(on ? kSmallScale : 1.0f);
}

// There is no end time: the mode lasts until the ball first touches a brick or another mode
// replaces it.
void CBall::SetExplosive(bool on)
{
    SetPowerful(false, 0);
    flags &= ~(GOF_SMALL | GOF_BIG);
    SetFlag(GOF_EXPLOSIVE, on);
    AimScale(1.0f);
    SetModel(on ? "ball-explosive.x" : "ball.x");
}

// No other mode is touched, so a ball can be drunken and, say, big together.
void CBall::SetDrunken(bool on, std::uint32_t duration)
{
    drunkenUntil = clock + duration;
    SetFlag(GOF_DRUNKEN, on);
}

// Rubber and a hold by the bat are not modes in this sense and survive the reset.
void CBall::ResetModes()
{
    SetPowerful(false, 0);
    bigUntil = smallUntil = drunkenUntil = clock;
    flags &= ~(GOF_BIG | GOF_SMALL | GOF_EXPLOSIVE | GOF_DRUNKEN);
    AimScale(1.0f);
}

void CBall::SetRubber(bool on)
{
    if (on) {
        flags |= GOF_RUBBER;
        // While an effect is running, a second call neither restarts it nor repeats the sound.
        if (!particles && g_objectHooks.startAttachedParticles) {
            particles = g_objectHooks.startAttachedParticles("rubber", &ReportCMassPosition, this);
            // Its far end is set to the bat by each update.
            PlaySoundPanned("ballrubbered");
        }
        return;
    }
    flags &= ~GOF_RUBBER;
    // Stops the effect and lets go of it (the manager may free it any time after).
    if (g_objectHooks.detachParticles)
        g_objectHooks.detachParticles(this);
    particles = nullptr;
}

void CBall::Hold(bool on)
{
    if (!on) {
        // BounceOffBat returns at once for a held ball, so the flag must be down before the call.
        // If the bat is magnetic, the bounce takes hold again; the second clearing makes the
        // release final.
        flags &= ~GOF_MAGNET;
        BounceOffBat();
        flags &= ~GOF_MAGNET;
        return;
    }
    if (!g_bat) {
        flags &= ~GOF_MAGNET;
        return;
    }
    const float length = CBat::kHalfWidth * g_bat->scale;
    NxVec3 offset = GetPosition() - g_bat->GetPosition();
    offset.y = 0; // the held ball follows the bat on the board's plane
    // A ball standing on the bat's centre is held straight in front of it.
    heldOffset = offset.magnitude() > 0.0f ? Rescaled(offset, length) : NxVec3{0, 0, length};
    flags |= GOF_MAGNET;
    PlaySoundPanned("ballmagnited");
}

void CBall::Lose()
{
    if (flags & GOF_DYING)
        return;
    flags |= GOF_DYING | GOF_SHRINKING;
    SetGroup(kDyingGroup);
    if (actor) {
        // Lifting the body's locks and giving gravity back lets the lost ball drop off the board.
        actor->clearBodyFlag(NX_BF_DISABLE_GRAVITY);
        actor->clearBodyFlag(NX_BF_FROZEN);
    }
}

void CBall::AddSpeed(float delta)
{
    speed = std::clamp(speed + delta, kNormalSpeed, kTopSpeed);
}

// The end times are points on the other ball's clock, so they mean nothing unless clock is copied
// with them. The particle effect is left out, as it was started for the other ball.
void CBall::CopyState(const CBall& other)
{
    powerfulUntil = other.powerfulUntil;
    bigUntil = other.bigUntil;
    smallUntil = other.smallUntil;
    drunkenUntil = other.drunkenUntil;
    speed = other.speed;
    targetScale = other.targetScale;
    heldOffset = other.heldOffset;
    lastVelocity = other.lastVelocity;
    drunkenAngle = other.drunkenAngle;
    mesh = other.mesh;
    frame = other.frame;
    meshName = other.meshName;
    frameName = other.frameName;
    material = other.material;
    scale = other.scale;
    clock = other.clock;
    flags = other.flags;
    // The trigger of powerful mode belongs to the shape, not the flag word.
    if (actor && actor->getNbShapes() > 1)
        actor->getShapes()[1]->setFlag(NX_TRIGGER_ENABLE, (flags & GOF_POWERFUL) != 0);
    // At scale 1 the shape is taken to have the right radius already.
    if (scale != 1.0f)
        SetSphereRadius(kRadius * scale);
}

void CBall::BounceOffBat()
{
    if (!g_bat || !actor || (flags & GOF_MAGNET))
        return;
    const NxVec3 ball = GetPosition();
    const NxVec3 bat = g_bat->GetPosition();
    // Only a ball in front of the bat is sent back; one level with it or behind is left alone.
    if (!(ball.z > bat.z))
        return;
    // The direction depends on where the ball meets the bat, not on how it came in. A ball 3 to
    // the side and 4 in front, at speed 10, leaves with (6, 0, 8).
    const NxVec3 away{ball.x - bat.x, 0, ball.z - bat.z};
    float s = speed;
    // A rubber ball has no fixed speed, so it leaves with the one Update last saw, held within the
    // rubber limits.
    if (flags & GOF_RUBBER)
        s = std::clamp(lastVelocity.magnitude(), kRubberMinSpeed, kRubberMaxSpeed);
    g_commandQueue.PostLinearVelocity(actor, Rescaled(away, s));
    if (g_bat->HasFlag(GOF_MAGNET))
        Hold(true);
    else if (!(flags & GOF_MAGNET))
        g_bat->OnBallHit();
}

void CBall::OnContact(NxActor* other, std::uint32_t events)
{
    CGrObject* object = CGrObject::FromUserData(other ? other->userData : nullptr);
    if ((flags & GOF_DYING) || !object || !actor)
        return;
    const bool starts = (events & NX_NOTIFY_ON_START_TOUCH) != 0;
    switch (static_cast<ObjectType>(object->type)) {
    case ObjectType::Board:
        // Corrected as the touch ends. The x of the vector carries the speed to keep, not a
        // direction: (12, 0, 2) has z raised to 5 and, with a speed of 13, goes on as (12, 0, 5).
        if (events & NX_NOTIFY_ON_END_TOUCH) {
            if (!(flags & GOF_RUBBER))
                g_commandQueue.PostKeepSpeedZ(actor, NxVec3{speed, 0, 0});
            if (material)
                PlaySoundPanned(material->hitSound.c_str());
        }
        break;
    case ObjectType::Metall:
        if (starts && !(flags & GOF_RUBBER))
            g_commandQueue.PostKeepSpeedX(actor, NxVec3{speed, 0, 0});
        break;
    case ObjectType::Brick:
        // SetExplosive(false) below makes this once per ball, however many
        // bricks report a touch in the same step.
        if (starts && (flags & GOF_EXPLOSIVE)) {
            if (auto* brick = dynamic_cast<CBrick*>(object))
                brick->KillNow();
            const NxVec3 centre = GetCMassPosition();
            // Only the touched brick is killed directly; the blast around it waits in the queue.
            g_commandQueue.PostBlast(centre, kBlastRadius, kBlastStrength);
            if (g_objectHooks.startParticles) {
                const float at[3] = {centre.x, centre.y, centre.z};
                g_objectHooks.startParticles("exploseball", at);
            }
            PlaySoundPanned("explosion_ball");
            SetExplosive(false);
        }
        break;
    case ObjectType::Bat:
        BounceOffBat();
        break;
    default:
        break;
    }
}

// The height lock is raised for either value of on, so a thawed ball stays in its plane too.
void CBall::SetFrozen(bool on)
{
    CGrObject::SetFrozen(on);
    if (actor)
        actor->raiseBodyFlag(NX_BF_FROZEN_POS_Y);
}

void CBall::Update(DWORD ms, float dt)
{
    if (!actor)
        return;
    // Expired modes go first, so the scale and velocity steps below already work with the flags
    // that remain.
    if ((flags & GOF_BIG) && bigUntil < clock)
        SetBig(false, 0);
    if ((flags & GOF_SMALL) && smallUntil < clock)
        SetSmall(false, 0);
    if ((flags & GOF_DRUNKEN) && drunkenUntil < clock) {
        flags &= ~GOF_DRUNKEN;
        drunkenUntil = clock;
    }
    if ((flags & GOF_POWERFUL) && powerfulUntil < clock)
        SetPowerful(false, 0);
    actor->raiseBodyFlag(NX_BF_FROZEN_ROT);

    // A step of 16 ms changes the scale by 0.016. The collision sphere and the height have to
    // follow it, or the physics would keep the old size.
    if (StepScaleToward(targetScale, static_cast<float>(ms) * kScaleRate)) {
        SetSphereRadius(kRadius * scale);
        const NxVec3 p = GetPosition();
        SetPosition(p.x, Height(), p.z);
    }

    if (flags & GOF_MAGNET) {
        // Let go as in Hold(false), clearing the flag twice for the same reason. With no bat there
        // is nothing to bounce off, and the ball is lost.
        if ((flags & GOF_DYING) || !g_bat) {
            flags &= ~GOF_MAGNET;
            BounceOffBat();
            flags &= ~GOF_MAGNET;
            if (!g_bat)
                Lose();
        } else {
            // Worked out anew on each update, because bat and ball may both be changing size while
            // the ball is held.
            const float length = CBat::kHalfWidth * g_bat->scale + kRadius * scale;
            heldOffset = heldOffset.magnitude() > 0.0f ? Rescaled(heldOffset, length) : NxVec3{0, 0, length};
            const NxVec3 bat = g_bat->GetPosition();
            SetPosition(bat.x + heldOffset.x, Height(), bat.z + heldOffset.z);
        }
    } else {
        lastVelocity = actor->getLinearVelocity();
        if (flags & GOF_DYING) {
            CGrObject::Update(ms, dt);
            // Puts back the velocity read before the base update, so the fall goes on undisturbed.
            actor->setLinearVelocity(lastVelocity);
        } else {
            const NxVec3 p = GetPosition();
            if (p.x < -kBoardEdgeX || p.x > kBoardEdgeX)
                Lose();
            // The base class is given no time here; the clock of a ball in play advances in
            // Render.
            CGrObject::Update(0, 0);
            NxVec3 v = lastVelocity;
            v.y = 0;
            if (flags & GOF_DRUNKEN) {
                // The push circles round as the phase grows. For an ordinary ball the rescaling
                // below turns it into a change of direction only: at speed 20, a push square to
                // the path bends it by about 4 degrees.
                drunkenAngle += kDrunkenPhaseSpeed * dt;
                v += NxVec3{kDrunkenPush * std::cos(drunkenAngle), 0, kDrunkenPush * std::sin(drunkenAngle)};
            }
            if ((flags & GOF_RUBBER) && g_bat) {
                // Takes the wobble's gain in speed out before the pull is added; otherwise the
                // pushes could add up from update to update.
                if (flags & GOF_DRUNKEN)
                    v = Rescaled(v, speed);
                // The pull grows with distance: a bat 30 away adds 0.3 per update. Afterwards the
                // speed is only kept within limits, not reset to the ball's own.
                v += (g_bat->GetPosition() - p) * kRubberPull;
                v.y = 0;
                const float length = v.magnitude();
                if (length < kRubberMinSpeed || length > kRubberMaxSpeed)
                    v = Rescaled(v, std::clamp(length, kRubberMinSpeed, kRubberMaxSpeed));
            } else {
                v = Rescaled(v, speed);
            }
            actor->setLinearVelocity(v);
        }
    }

    // Checked last, against the position this update has settled on. Lose ignores a ball that is
    // already dying, so repeating the test changes nothing.
    if (g_bat) {
        if (GetPosition().z < g_bat->GetPosition().z)
            Lose();
    } else if (!(flags & GOF_DYING)) {
        Lose();
    }
    if ((flags & GOF_RUBBER) && particles && g_bat && g_objectHooks.setParticleEndPoint) {
        const NxVec3 bat = g_bat->GetPosition();
        const float at[3] = {bat.x, bat.y, bat.z};
        g_objectHooks.setParticleEndPoint(particles, at);
    }
}

void CBall::Render(DWORD ms, float dt)
{
    if ((flags & GOF_DYING) && !MainPass())
        return;
    DWORD advance = 2 * ms;
    if (actor) {
        const NxVec3 v = actor->getLinearVelocity();
        if (v.magnitude() > 0.0f) {
            NxMat33 turn;
            turn.id();
            // The model's y axis is laid along the path and its z axis points up. Moving along +z,
            // the columns are (-1, 0, 0), (0, 0, 1) and (0, 1, 0). An explosive ball stays
            // unturned.
            if (!(flags & GOF_EXPLOSIVE)) {
                const NxVec3 d = Rescaled(v, 1.0f);
                const NxVec3 up{0, 1, 0};
                const NxVec3 side = d.cross(up);
                // Columns (d x up, d, up).
                turn.setColumn(0, side);
                turn.setColumn(1, d);
                turn.setColumn(2, up);
            }
            actor->setGlobalOrientation(turn);
        } else {
            // Timed modes therefore do not run out while the ball stands still.
            advance = 0; // a ball at rest keeps its clock
        }
    }
    // The clock advances whether or not a model is drawn, so modes end in
    // a headless world too; the model is animated at the new time.
    clock += advance;
    const std::uint32_t saved = flags & GOF_HAS_MATERIAL;
    flags &= ~GOF_HAS_MATERIAL; // the ball's model brings its own materials
    // The clock has already moved on above, so 0 keeps the base class from advancing it a second
    // time.
    CGrObject::Render(0, dt);
    flags |= saved;
}
