// The shots of the bat's weapons and the comet.
#include "world/objects/CBat.h"

#include "platform/d3d8/D3D8.h"
#include "platform/physics/NxActor.h"
#include "world/levels/CMaterial.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/ObjectFileAttributes.h"
#include "world/objects/ObjectHooks.h"
#include "world/objects/SceneGlobals.h"
#include "tracks/kxTrackManager.h"
#include "world/physics/ActorHelpers.h"
#include "world/physics/TrackRiders.h"

#include <cstdio>
#include <limits>
#include <tinyxml.h>

namespace {

// Below these heights a shot, or a comet, has fallen off the board.
constexpr float kShotFloor = -5.0f;
constexpr float kCometFloor = -0.5f;
// A homing rocket's pull toward its target, and its speed.
constexpr float kHomingPull = 50.0f;
constexpr float kHomingSpeed = 10.0f;
// A shot's period sound plays once; this pushes the next one out of reach.
constexpr std::uint32_t kPeriodSoundGap = 500000;
// Lightning reaches this far up from the shot.
constexpr float kBoltHeight = 30.0f;
// A homing rocket's flight: up by this much, out to this depth, samples per segment.
constexpr float kFlightRise = 7.0f;
constexpr float kFlightFarZ = 30.0f;
constexpr std::int32_t kFlightDivideFactor = 500;
// Track speed (track length per ms) per unit of the rocket's velocity.
constexpr float kFlightSpeedPerVelocity = 0.0005f;
// Numbers the flight tracks "t-%i" of the whole run.
int g_flightTrackCounter = 0;

kxTrackManager* Tracks()
{
    return g_objectHooks.trackManager ? g_objectHooks.trackManager() : nullptr;
}

kxVector3 Kx(const NxVec3& v)
{
    return kxVector3{v.x, v.y, v.z};
}

// v rescaled to length; a zero vector stays zero.
NxVec3 Rescaled(NxVec3 v, float length)
{
    v.setMagnitude(length);
    return v;
}

void StartEffect(const char* name, const NxVec3& at, const NxVec3* end = nullptr)
{
    if (!g_objectHooks.startParticles)
        return;
    const float from[3] = {at.x, at.y, at.z};
    kxParticleInstanceDX* effect = g_objectHooks.startParticles(name, from);
    if (effect && end && g_objectHooks.setParticleEndPoint) {
        const float to[3] = {end->x, end->y, end->z};
        g_objectHooks.setParticleEndPoint(effect, to);
    }
}

} // namespace

CBullet::CBullet() : CBullet(ObjectType::Bullet) {}

CBullet::CBullet(ObjectType kind) : CGrObject(kind) { clock = 1; }

CBullet::~CBullet()
{
    // The queue destroys the rocket after any track pass, and the actor has
    // left every target by then, so the track may go now.
    if (!flightTrack.empty())
        if (kxTrackManager* tracks = Tracks())
            tracks->ReleaseTrack(flightTrack.c_str());
}

kxTrackTarget* CBullet::StartFlight()
{
    kxTrackManager* tracks = Tracks();
    if (!tracks || !actor)
        return nullptr;
    char name[32];
    std::snprintf(name, sizeof name, "t-%i", ++g_flightTrackCounter);
    kxTrack* track = tracks->GetTrack(name, true);
    if (!track)
        return nullptr;
    flightTrack = name;
    flags |= GOF_ON_TRACK;
    track->SetFlag(kxTrack::Open, true);
    const NxVec3 p0 = GetPosition();
    const NxVec3 p1{p0.x, p0.y + kFlightRise, kFlightFarZ};
    const NxVec3 p2 = (p1 + targetPosition) * 0.5f + NxVec3{0, kFlightRise, 0};
    const kxVector3 flat{0, 0, 0}, up{0, 1, 0};
    const struct {
        NxVec3 at;
        float speedRatio;
    } points[] = {{p0, 1.0f}, {p1, 3.0f}, {p2, 1.5f}, {targetPosition, 1.0f}};
    for (const auto& point : points) {
        const std::int32_t i = track->AddPoint(Kx(point.at), flat, up);
        track->points[static_cast<std::size_t>(i)].speed_ratio = point.speedRatio;
    }
    track->divide_factor = kFlightDivideFactor;
    track->Rebuild();
    kxTrackTarget* ride = track->AddTarget(kxTrackTarget::OneSide);
    AttachActorToTrackTarget(ride, actor);
    // Still until the file gives the rocket its speed.
    ride->speed = 0;
    track->SetFlag(kxTrack::Simulating, true);
    return ride;
}

void CBullet::Blast(float radius, float strength, const char* effect)
{
    const NxVec3 centre = GetCMassPosition();
    g_commandQueue.PostBlast(centre, radius, strength);
    StartEffect(effect, centre);
}

void CBullet::Update(DWORD, float)
{
    if (!actor)
        return;
    if (nextSoundTime < clock) {
        if (material && !material->periodSound.empty()) {
            PlaySoundPanned(material->periodSound.c_str());
            nextSoundTime = clock + kPeriodSoundGap;
        } else {
            nextSoundTime = std::numeric_limits<std::uint32_t>::max();
        }
    }
    if (bulletType == kHoming && !(flags & GOF_ON_TRACK) && target && IsObjectAlive(target)) {
        // A rocket at rest has no heading of its own: it turns straight to the target.
        const NxVec3 heading = Rescaled(actor->getLinearVelocity(), 1.0f);
        const NxVec3 pull = Rescaled(target->GetCMassPosition() - GetPosition(), kHomingPull);
        actor->setLinearVelocity(Rescaled(heading + pull, kHomingSpeed));
    }
    if (GetPosition().y < kShotFloor)
        Remove();
}

void CBullet::OnContact(NxActor* other, std::uint32_t)
{
    if (!CGrObject::FromUserData(other ? other->userData : nullptr))
        return;
    // A shot without a material makes no sound and is no meteor.
    if (material)
        PlaySoundPanned(material->deadSound.c_str());
    switch (bulletType) {
    case kLightning: {
        const NxVec3 centre = GetCMassPosition();
        g_commandQueue.PostBlast(centre, 12.0f, 5.0f);
        const NxVec3 at = GetPosition();
        const NxVec3 top = at + NxVec3{0, kBoltHeight, 0};
        StartEffect("lightning", at, &top);
        Remove();
        break;
    }
    case kPlain:
    case kHoming:
        Remove();
        break;
    case kKernel:
        Blast(10.0f, 5.0f, "exploseyadro");
        Remove();
        break;
    default:
        break;
    }
    if (material && material->name == "meteor") {
        Blast(15.0f, 5.0f, "explosemeteor");
        if (g_objectHooks.shakeCamera)
            g_objectHooks.shakeCamera();
    }
}

void CBullet::Remove()
{
    // Several contacts, a trigger and the fall test may all remove a shot in
    // one step: its blast goes off once.
    if (flags & GOF_REMOVAL_QUEUED)
        return;
    flags |= GOF_REMOVAL_QUEUED;
    flags &= ~GOF_ON_TRACK;
    if (bulletType == kHoming) {
        Blast(10.0f, 5.0f, "exploseyadro");
        if (g_physicsWorldHooks.detachFromTracks)
            g_physicsWorldHooks.detachFromTracks(actor);
    }
    CGrObject::Remove();
}

void CBullet::ReadExtra(const TiXmlElement* extra, std::int32_t& typeOut)
{
    if (!extra || !actor)
        return;
    ObjectAttributes a(*extra);
    const char* trail = a.Text("particles1", "");
    if (*trail && g_objectHooks.startAttachedParticles) {
        particles = g_objectHooks.startAttachedParticles(trail, &ReportCMassPosition, this);
        if (particles && g_objectHooks.setParticleEndPoint) {
            const NxVec3 top = GetPosition() + NxVec3{0, kBoltHeight, 0};
            const float to[3] = {top.x, top.y, top.z};
            g_objectHooks.setParticleEndPoint(particles, to);
        }
    }
    typeOut = a.Int("bulletType", typeOut);
    kxTrackTarget* ride = nullptr;
    if (&typeOut == &bulletType && bulletType == kHoming) {
        const float x = g_bat ? g_bat->GetPosition().x : 0.0f;
        target = FindBrickNearestX(x);
        targetPosition = target ? target->GetCMassPosition() : NxVec3{-100, 0, 0};
        ride = StartFlight();
    }
    if (a.Has("shootSound") && material)
        PlaySoundPanned(material->periodSound.c_str());
    if (a.Has("disableGravity")) {
        const bool off = a.Int("disableGravity", 0) != 0;
        SetFlag(GOF_NO_GRAVITY, off);
        if (off)
            actor->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    }
    if (a.Has("velocity")) {
        const NxVec3 local = a.Vector("velocity", NxVec3{0, 0, 0});
        const NxVec3 velocity = actor->getGlobalOrientation() * local;
        // A homing rocket rides its flight track at the speed; any other shot flies.
        if (ride) {
            ride->speed = velocity.magnitude() * kFlightSpeedPerVelocity;
            ride->SetFlag(kxTrackTarget::Paused, false);
        } else {
            actor->setLinearVelocity(velocity);
        }
    }
}

void CBullet::LoadExtra(const TiXmlElement* extra)
{
    ReadExtra(extra, bulletType);
}

CKometa::CKometa() : CBullet(ObjectType::Kometa)
{
    const int slot = AcquireObjectLightSlot();
    if (slot < 0)
        return; // every slot is lit: the comet flies dark
    flags |= GOF_HAS_LIGHT;
    light = std::make_unique<D3DLIGHT8>();
    *light = D3DLIGHT8{};
    light->Type = D3DLIGHT_POINT;
    light->Diffuse = {1, 0, 0, 0};
    light->Specular = {1, 0.5f, 0, 0};
    light->Range = 50;
    light->Attenuation0 = 0.3f;
    light->Attenuation1 = 0.03f;
    light->Attenuation2 = 0.01f;
    lightIndex = slot;
}

void CKometa::LoadExtra(const TiXmlElement* extra)
{
    ReadExtra(extra, secondBulletType);
}

void CKometa::Explode()
{
    if (flags & GOF_REMOVAL_QUEUED)
        return;
    const NxVec3 centre = GetCMassPosition();
    g_commandQueue.PostBlast(centre, 25.0f, 7.0f);
    StartEffect("explosekomet", centre);
    if (g_objectHooks.shakeCameraStrong)
        g_objectHooks.shakeCameraStrong();
    if (material)
        PlaySoundPanned(material->deadSound.c_str());
    Remove();
}

void CKometa::Update(DWORD, float)
{
    if (!actor)
        return;
    if (GetPosition().y < kCometFloor)
        Explode();
    if (light) {
        const NxVec3 c = GetCMassPosition();
        light->Position = {c.x, c.y, c.z};
        if (IDirect3DDevice8* device = g_objectHooks.device ? g_objectHooks.device() : nullptr) {
            device->SetLight(static_cast<DWORD>(lightIndex), light.get());
            device->LightEnable(static_cast<DWORD>(lightIndex), TRUE);
        }
    }
}

void CKometa::OnContact(NxActor* other, std::uint32_t)
{
    CGrObject* object = CGrObject::FromUserData(other ? other->userData : nullptr);
    if (object && object->type == static_cast<std::int32_t>(ObjectType::Board))
        Explode();
}
