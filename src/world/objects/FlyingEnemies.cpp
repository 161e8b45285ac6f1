// The flying enemies: the dynamite dropper, the laser ship, the robot
// dropper and the saucer. Each flies its course on the play clock of its
// update; the shots they load are made while the scene's actors are walked,
// which the walk allows: it goes over a copy and new actors wait a step.
#include "world/objects/Enemies.h"

#include "platform/audio/Bass.h"
#include "platform/physics/NxActor.h"
#include "platform/runtime/Random.h"
#include "render/models/CAnimationNode.h"
#include "render/models/CSkinMesh.h"
#include "world/levels/CMaterial.h"
#include "world/objects/CBrick.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/ObjectFileAttributes.h"
#include "world/objects/ObjectFileReader.h"
#include "world/objects/ObjectHooks.h"
#include "world/physics/ActorHelpers.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kDinamitnikDynamite = "Data/Objects/Bullets/dinamitnik-dinamit.xml";
constexpr const char* kLazernikShot = "Data/Objects/Bullets/lazernik_lazer.xml";
constexpr const char* kRobot = "Data/Objects/Interactive/robot.xml";
constexpr float kHalfPi = 1.5707964f;

// Callback for attached effects: the owner pointer must be a CGrObject, and it must outlive the
// effect, as its position is read at each call.
void FollowActor(float* position, float*, void* owner)
{
    const NxVec3 p = static_cast<CGrObject*>(owner)->GetCMassPosition();
    position[0] = p.x;
    position[1] = p.y;
    position[2] = p.z;
}

// Without the start hook nothing happens. The end point is set only when the caller gave one, an
// instance came back and the hook for it is present.
void StartEffect(const char* name, const NxVec3& at, const NxVec3* end = nullptr)
{
    if (!g_objectHooks.startParticles)
        return;
    const float p[3] = {at.x, at.y, at.z};
    kxParticleInstanceDX* instance = g_objectHooks.startParticles(name, p);
    if (instance && end && g_objectHooks.setParticleEndPoint) {
        const float e[3] = {end->x, end->y, end->z};
        g_objectHooks.setParticleEndPoint(instance, e);
    }
}

// Loads an object file unrotated at a point and returns the actors made. Callers loop over the
// list, so an empty one simply means nothing is launched.
std::vector<NxActor*> LoadAt(const char* path, const NxVec3& at)
{
    std::vector<NxActor*> made;
    NxMat33 identity;
    identity.id();
    LoadObjectFile(path, at, identity, made);
    return made;
}

void PostExplosion(CGrObject& object, float radius)
{
    g_commandQueue.PostExplosion(object.GetCMassPosition(), radius, 10.0f, 1);
}

// Ships remember bricks by id rather than by pointer, as a brick may be gone before it is needed.
// 0 stands for no brick, and BrickOfId turns it back into null.
std::int32_t IdOf(const CGrObject* brick) { return brick ? brick->id : 0; }

} // namespace

// Rotation about the y axis in radians. A quarter turn takes +z to +x and +x to -z.
NxMat33 VerticalTurn(float angle)
{
    NxMat33 m;
    const float c = std::cos(angle), s = std::sin(angle);
    m.setRow(0, NxVec3{c, 0, s});
    m.setRow(1, NxVec3{0, 1, 0});
    m.setRow(2, NxVec3{-s, 0, c});
    return m;
}

CBrick* BrickOfId(std::int32_t id)
{
    if (id == 0)
        return nullptr;
    NxActor* found = FindActorByObjectId(id);
    CGrObject* object = found ? CGrObject::FromUserData(found->userData) : nullptr;
    // The id and the type are checked again on the object found, so the cast below is made only
    // for a brick that still carries the remembered id.
    if (!object || object->id != id || object->type != static_cast<std::int32_t>(ObjectType::Brick))
        return nullptr;
    return static_cast<CBrick*>(object->AsBrick());
}

// Shared by the dynamite dropper, the laser ship and the robot dropper; the last passes null for
// bulletType as it keeps none. Without an actor nothing is read, since gravity and velocity are
// set on it.
void ReadShipExtra(CGrObject& ship, const TiXmlElement* extra, std::int32_t* bulletType)
{
    if (!extra || !ship.actor)
        return;
    ObjectAttributes a(*extra);
    const char* trail = a.Text("particles1", "");
    if (*trail && g_objectHooks.startAttachedParticles) {
        ship.particles = g_objectHooks.startAttachedParticles(trail, &FollowActor, &ship);
        if (ship.particles && g_objectHooks.setParticleEndPoint) {
            // The trail's end point starts 30 units above the ship.
            const NxVec3 top = ship.GetPosition() + NxVec3{0, 30, 0};
            const float to[3] = {top.x, top.y, top.z};
            g_objectHooks.setParticleEndPoint(ship.particles, to);
        }
    }
    if (bulletType)
        *bulletType = a.Int("bulletType", *bulletType);
    // Only the presence of the attribute counts here; the sound played is the material's
    // periodSound.
    if (a.Has("shootSound") && ship.material)
        ship.PlaySoundPanned(ship.material->periodSound.c_str());
    if (a.Int("disableGravity", 0) != 0) {
        ship.flags |= GOF_NO_GRAVITY;
        ship.actor->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    }
    // The velocity is given in the ship's own frame and turned by its orientation, so the same
    // file suits ships facing different ways.
    if (a.Has("velocity"))
        ship.actor->setLinearVelocity(ship.actor->getGlobalOrientation() * a.Vector("velocity", NxVec3{0, 0, 0}));
}

// --- dynamite dropper ----------------------------------------------------------

CDinamitnik::CDinamitnik()
{
    // The first point lies between 8 and 17 and the others follow 12 apart to the left: a
    // remainder of 0 gives 8, -4 and -16, and 9 gives 17, 5 and -7.
    const float a = 8.0f + static_cast<float>(qvx_rand() % 10);
    for (int i = 0; i < 3; ++i)
        dropPoints[i] = NxVec3{a - 12.0f * static_cast<float>(i), 0, 0};
}

void CDinamitnik::LoadExtra(const TiXmlElement* extra) { ReadShipExtra(*this, extra, &bulletType); }

void CDinamitnik::Update(DWORD ms, float)
{
    if (!actor)
        return;
    const NxVec3 at = actor->getGlobalPosition();
    // The ship moves right by 0.01 per ms, and a point is due in the step whose span contains it.
    // From x = 7.9 a step of 16 ms ends at 8.06, so a point at 8 is dropped.
    const float next = at.x + 0.01f * static_cast<float>(ms);
    for (NxVec3& point : dropPoints) {
        if (point.x > at.x && point.x < next) {
            point.y = at.y;
            point.z = at.z;
            Shoot(point);
        }
    }
    actor->setGlobalPosition(NxVec3{next, at.y, at.z});
    if (loopChannel)
        BASS_ChannelSetAttributes(loopChannel, -1, -1, std::clamp(static_cast<int>(next * 2.0f), -100, 100));
    if (next > 50.0f)
        Remove();
}

void CDinamitnik::Shoot(const NxVec3&)
{
    ++drops;
    // The dynamite starts below and slightly behind the ship, which flies toward +x.
    LoadAt(kDinamitnikDynamite, GetCMassPosition() + NxVec3{-2.2f, -3.0f, 0});
}

void CDinamitnik::OnContact(NxActor* other, std::uint32_t)
{
    if (other && CGrObject::FromUserData(other->userData))
        Die();
}

void CDinamitnik::Die()
{
    // Each contact with a game object calls Die, so the flags keep a dying or already leaving ship
    // from posting another explosion.
    if (flags & (GOF_DYING | GOF_REMOVAL_QUEUED))
        return;
    flags |= GOF_DYING;
    PostExplosion(*this, 5.0f);
    StartEffect("explosebig", GetCMassPosition());
    CGrObject::Die();
}

// --- laser ship --------------------------------------------------------------------

CLazernik::CLazernik()
{
    // Station s belongs to brick side s - 1, so 0, 1 and 2 stand for sides -1, 0 and 1. A target
    // of 0 means the station has nothing to shoot at.
    for (int s = 0; s < 3; ++s) {
        const CGrObject* brick = FindBrickBySide(s - 1);
        stationTarget[s] = IdOf(brick);
        stationPosition[s] = brick ? brick->GetCMassPosition() : NxVec3{0, 0, 0};
    }
}

void CLazernik::LoadExtra(const TiXmlElement* extra) { ReadShipExtra(*this, extra, &bulletType); }

void CLazernik::Update(DWORD ms, float)
{
    if (!actor)
        return;
    // A fireTimer of 0 means flying; any other value means the ship stands still and counts
    // through its shot. The shot falls in the step that crosses 1200 ms, as 1190 + 16 = 1206 does,
    // and so comes once per stop.
    if (fireTimer != 0) {
        if (fireTimer <= 1200 && fireTimer + ms > 1200) {
            Shoot(stationPosition[station]);
            // The station is used up. The clock returns to 0 after the shot, which reopens the
            // stopping window at the same place, and a target left here would halt the ship again
            // at once.
            stationPosition[station].x = 1000.0f;
            stationTarget[station] = 0;
        }
        fireTimer += ms;
        if (fireTimer > 2800)
            fireTimer = clock = 0;
        return;
    }
    const NxVec3 at = actor->getGlobalPosition();
    // The ship looks for a stop only in the first 50 ms of each 2000 ms of its clock, and only
    // within 2 units of x = 20, 0 or -20. At 0.01 per ms it covers 20 units in 2000 ms, the
    // distance between those places.
    if (clock % 2000 < 50) {
        int s = -1;
        if (at.x > 18 && at.x < 22 && stationTarget[2])
            s = 2;
        else if (at.x > -2 && at.x < 2 && stationTarget[1])
            s = 1;
        else if (at.x > -22 && at.x < -18 && stationTarget[0])
            s = 0;
        if (s >= 0) {
            // Chosen again: the brick first seen may be gone by now.
            const CGrObject* brick = FindBrickBySide(s - 1);
            stationTarget[s] = IdOf(brick);
            if (brick) {
                stationPosition[s] = brick->GetCMassPosition();
                // Starts at 1 because 0 means flying. With no brick left on that side the station
                // is cleared instead and the flight goes on.
                fireTimer = 1;
                station = s;
                return;
            }
        }
    }
    const float next = at.x - 0.01f * static_cast<float>(ms);
    actor->setGlobalPosition(NxVec3{next, at.y, at.z});
    if (next < -50.0f)
        Remove();
}

void CLazernik::Shoot(const NxVec3& target)
{
    const NxVec3 from = GetCMassPosition();
    StartEffect("laser", from, &target);
    NxVec3 direction = target - from;
    direction.normalize();
    for (NxActor* shot : LoadAt(kLazernikShot, from)) {
        // LoadAt places the object by its position; this puts the shot's mass centre exactly where
        // the beam starts.
        shot->setCMassGlobalPosition(from);
        shot->setLinearVelocity(direction * 50.0f);
    }
}

// Update depends on the clock kept here for its stopping window, so it advances with or without a
// mesh and stands during a pause.
void CLazernik::Render(DWORD ms, float dt)
{
    if (!mesh) {
        if (!GamePaused())
            clock += ms;
        return;
    }
    // The base draw animates every set at the clock; this ship picks its set
    // by what it does, so the clock is advanced here and the draw given 0.
    if (!GamePaused())
        clock += ms;
    // Both sets run at four times their timer: 700 ms into the stop, "Fire" is shown at 2800.
    if (CAnimationNode* sets = mesh->FirstAnimationSet())
        sets->AnimateByName(fireTimer ? fireTimer * 4 : clock * 4, fireTimer ? "Fire" : "Fly");
    // The clock must be put back after the base draw. Left at 0 it would hold Update's stopping
    // window open all the time and restart "Fly" each frame.
    const std::uint32_t kept = clock;
    clock = 0;
    CGrObject::Render(0, dt);
    clock = kept;
}

// --- robot dropper -------------------------------------------------------------------

CKosmolet::CKosmolet() { drop.x = 15.0f - static_cast<float>(qvx_rand() % 30); }

void CKosmolet::LoadExtra(const TiXmlElement* extra) { ReadShipExtra(*this, extra, nullptr); }

// The ship flies an arc of radius 33 about the y axis at height 5, its angle falling by 0.001 per
// ms. At angle 0 it stands at (0, 5, 33) for about two seconds and releases the robot halfway;
// then it flies on to -pi/2, near (-33, 5, 0), and is removed.
void CKosmolet::Update(DWORD ms, float)
{
    if (!actor)
        return;
    if (dropTimer != 0) {
        // True only in the step that crosses 1000 ms, so one stop releases one load.
        if (dropTimer <= 1000 && dropTimer + ms > 1000) {
            const NxVec3 at = actor->getGlobalPosition();
            drop.y = at.y;
            drop.z = at.z;
            Shoot(drop);
        }
        dropTimer = dropTimer + ms <= 2000 ? dropTimer + ms : 0;
        return;
    }
    actor->setGlobalOrientation(VerticalTurn(angle));
    actor->setGlobalPosition(NxVec3{33.0f * std::sin(angle), 5.0f, 33.0f * std::cos(angle)});
    const float before = angle;
    angle -= 0.001f * static_cast<float>(ms);
    // The angle only falls here, so this crossing happens once and the ship does not stop again.
    if (before > 0 && angle <= 0)
        dropTimer = 1;
    if (angle < -kHalfPi)
        Remove();
}

void CKosmolet::Shoot(const NxVec3&)
{
    PlaySoundPanned("atom_robot_drop");
    // The robot leaves from beside the mass centre, thrown upward and toward -z.
    for (NxActor* robot : LoadAt(kRobot, GetCMassPosition() + NxVec3{2, 0, 0}))
        robot->setLinearVelocity(NxVec3{0, 14, -10});
}

// --- saucer -----------------------------------------------------------------------

CUFO::CUFO() { ChooseTarget(); }

// With no brick on side 0 the target becomes a point far to the left. Its id of 0 names no brick,
// so the saucer flies that way until Update removes it below x = -50.
void CUFO::ChooseTarget()
{
    const CGrObject* brick = FindBrickBySide(0);
    targetId = IdOf(brick);
    targetPosition = brick ? brick->GetCMassPosition() : NxVec3{-100, 0, 0};
}

void CUFO::Update(DWORD ms, float)
{
    if (!actor)
        return;
    spin += 0.001f * static_cast<float>(ms);
    // A stealTimer of 0 means flying, any other value means hovering with the beam. Flight ends
    // when the next step would reach past the target.
    if (stealTimer != 0) {
        stealTimer += ms;
        // The brick goes at the start of the beam's full strength, once.
        if (!stolen && stealTimer >= 1000)
            Shoot(targetPosition);
        if (stealTimer > 5000) {
            // The saucer leaves for the far left. A speedFactor of 0.04 also turns off the arrival
            // test below, so no second theft begins on the way out.
            targetPosition = NxVec3{-100, 100, -100};
            stealTimer = 0;
            speedFactor = 0.04f;
        }
    } else {
        NxVec3 at = actor->getGlobalPosition();
        // The height difference is left out, so the saucer keeps its own height whatever the
        // target's y.
        NxVec3 d{targetPosition.x - at.x, 0, targetPosition.z - at.z};
        const float length = d.magnitude();
        const float step = static_cast<float>(ms) * speedFactor;
        if (step > length && speedFactor < 0.04f) {
            // The brick may have been destroyed during the approach; then another is chosen. The
            // direction was worked out beforehand, so the new course begins with the next update.
            if (BrickOfId(targetId)) {
                stealTimer = 1;
                stolen = false;
            } else {
                ChooseTarget();
            }
        }
        // At the target there is no direction to fly in.
        if (length > 1e-6f)
            at += d * (std::min(step, length) / length);
        // When the theft has just begun, the saucer stays where it was.
        if (stealTimer == 0)
            actor->setGlobalPosition(at);
        if (at.x < -50.0f)
            Remove();
    }
    actor->setGlobalOrientation(VerticalTurn(spin));
}

void CUFO::Shoot(const NxVec3&)
{
    // Set even when the brick has gone meanwhile; otherwise Update would call Shoot again on each
    // step of the hover.
    stolen = true;
    if (CBrick* brick = BrickOfId(targetId)) {
        brick->KnockAway();
        PlaySoundPanned("stole_brick");
    }
}

// Beam strength by time since the theft began, from 0 to 1: it rises from 1000 to 1500 ms, holds
// until 3500 and falls to 0 at 4000. At 1250 and at 3750 it is 0.5.
float CUFO::BeamAlpha(std::uint32_t t)
{
    if (t < 1000 || t >= 4000)
        return 0.0f;
    if (t < 1500)
        return static_cast<float>(t - 1000) / 500.0f;
    if (t < 3500)
        return 1.0f;
    return 1.0f - static_cast<float>(t - 3500) / 500.0f;
}

void CUFO::Render(DWORD ms, float dt)
{
    CGrObject::Render(ms, dt);
    // The beam goes into the frame queue once a frame: in the main pass only.
    if (stealTimer == 0 || !InMainPass() || !g_objectHooks.queueFrameRender)
        return;
    WorldFromPose();
    g_objectHooks.queueFrameRender(&world._11, mesh, "Cylinder02", BeamAlpha(stealTimer));
}

void CUFO::OnContact(NxActor* other, std::uint32_t events)
{
    CGrObject* object = other ? CGrObject::FromUserData(other->userData) : nullptr;
    // Only the first touch of a brick matters, and the joints released are the brick's, not the
    // saucer's.
    if (object && object->type == static_cast<std::int32_t>(ObjectType::Brick) && (events & NX_NOTIFY_ON_START_TOUCH))
        ReleaseActorJoints(other);
}
