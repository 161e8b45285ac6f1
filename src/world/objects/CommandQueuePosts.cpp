// The post operations of CCommandQueue: one per command type, each filling
// the fields its command reads.
#include "world/objects/CCommandQueue.h"

#include "platform/physics/NxActor.h"
#include "world/objects/ObjectHooks.h"

namespace {

void StartCountdown(CGameCommand& r, std::uint32_t ms) { r.timer.StartCountdown(ms); }

} // namespace

// Begin opens a record and Post hands it on, so a command's fields must be set between the two.
// Commands that need no more than a type and a target come through here.
CGameCommand* CCommandQueue::PostPlain(GameCommandType type, NxActor* target, std::uint32_t merge)
{
    Begin(type, target);
    return Post(merge);
}

// The vector counts per unit of mass: ExecuteAddForce multiplies it by the actor's mass, so (0, 0,
// 3) on a mass of 2 becomes (0, 0, 6).
CGameCommand* CCommandQueue::PostForce(NxActor* actor, const NxVec3& force, std::int32_t forceMode, std::uint32_t merge)
{
    CGameCommand& r = Begin(GameCommandType::AddForce, actor);
    r.vector = force;
    r.forceMode = forceMode;
    return Post(merge);
}

CGameCommand* CCommandQueue::PostForceAtPosition(NxActor* actor, const NxVec3& force, const NxVec3& position,
                                                 std::int32_t forceMode, std::uint32_t merge)
{
    CGameCommand& r = Begin(GameCommandType::AddForce, actor);
    r.vector = force;
    r.position = position;
    r.forceMode = forceMode;
    // PostForce uses the same command type; this bit alone makes ExecuteAddForce apply the force
    // at the position, which it otherwise ignores.
    r.flags.SetBit(kCommandForceAtPosition, true);
    return Post(merge);
}

CGameCommand* CCommandQueue::PostRemoveActor(NxActor* actor, std::uint32_t merge)
{
    return PostPlain(GameCommandType::RemoveActor, actor, merge);
}

CGameCommand* CCommandQueue::PostLinearVelocity(NxActor* actor, const NxVec3& velocity, std::uint32_t merge)
{
    Begin(GameCommandType::SetLinearVelocity, actor).vector = velocity;
    return Post(merge);
}

CGameCommand* CCommandQueue::PostAngularVelocity(NxActor* actor, const NxVec3& velocity, std::uint32_t merge)
{
    Begin(GameCommandType::SetAngularVelocity, actor).vector = velocity;
    return Post(merge);
}

// A joint is no actor, so the target stays null and the joint travels in its own field.
CGameCommand* CCommandQueue::PostReleaseJoint(NxJoint* joint, std::uint32_t merge)
{
    Begin(GameCommandType::ReleaseJoint, nullptr).joint = joint;
    return Post(merge);
}

// ExecuteJitter moves the actor by -0.02, 0 or 0.02 in x and in z on each run, and ends once this
// countdown is over or the target is null.
CGameCommand* CCommandQueue::PostJitter(NxActor* actor, std::uint32_t countdownMs, std::uint32_t merge)
{
    StartCountdown(Begin(GameCommandType::Jitter, actor), countdownMs);
    return Post(merge);
}

// Carries rotation and position together, where PostSetPosition carries a position alone.
CGameCommand* CCommandQueue::PostSetPose(NxActor* actor, const NxMat34& pose, std::uint32_t merge)
{
    Begin(GameCommandType::SetPose, actor).pose = pose;
    return Post(merge);
}

CGameCommand* CCommandQueue::PostKeepSpeedZ(NxActor* actor, const NxVec3& speed, std::uint32_t merge)
{
    Begin(GameCommandType::KeepSpeedZ, actor).vector = speed;
    return Post(merge);
}

// The time value reaches the debris manager through param1. ExecuteShatter breaks the target at
// size 1.0 and then removes its object; with a null target it ends with nothing done.
CGameCommand* CCommandQueue::PostShatter(NxActor* actor, std::int32_t timeValue, std::uint32_t merge)
{
    Begin(GameCommandType::Shatter, actor).param1 = timeValue;
    return Post(merge);
}

CGameCommand* CCommandQueue::PostSetPosition(NxActor* actor, const NxVec3& position, std::uint32_t merge)
{
    Begin(GameCommandType::SetPosition, actor).vector = position;
    return Post(merge);
}

// No actor is named, since the object is yet to be made; its place goes into vector, not into the
// position field.
CGameCommand* CCommandQueue::PostSpawnObjectFile(const NxVec3& position, const std::string& path,
                                                 std::uint32_t countdownMs, std::uint32_t merge)
{
    CGameCommand& r = Begin(GameCommandType::SpawnObjectFile, nullptr);
    r.vector = position;
    r.path = path;
    StartCountdown(r, countdownMs);
    return Post(merge);
}

CGameCommand* CCommandQueue::PostTeleport(NxActor* actor, std::uint32_t merge)
{
    return PostPlain(GameCommandType::Teleport, actor, merge);
}

// The general fields take on a meaning per command, so whatever reads this one must keep to the
// same mapping: centre in vector, radius in value1.
CGameCommand* CCommandQueue::PostExplosion(const NxVec3& position, float radius, float second,
                                           std::int32_t groupChoice, std::uint32_t merge)
{
    CGameCommand& r = Begin(GameCommandType::Explosion, nullptr);
    r.vector = position;
    r.value1 = radius;
    r.value2 = second;
    r.param1 = groupChoice;
    return Post(merge);
}

CGameCommand* CCommandQueue::PostMultiball(NxActor* ball, const NxVec3& unused, std::uint32_t merge)
{
    Begin(GameCommandType::Multiball, ball).vector = unused;
    return Post(merge);
}

CGameCommand* CCommandQueue::PostVideoModeChange(std::int32_t modeIndex, std::int32_t fullScreen, std::uint32_t merge)
{
    CGameCommand& r = Begin(GameCommandType::VideoMode, nullptr);
    r.param1 = modeIndex;
    r.param2 = fullScreen;
    return Post(merge);
}

CGameCommand* CCommandQueue::PostQuake(NxActor* boardActor, std::uint32_t countdownMs, std::uint32_t merge)
{
    // The camera shakes as soon as the quake is posted, not when the command runs, and only if the
    // hook is set.
    if (g_objectHooks.shakeCameraStrong)
        g_objectHooks.shakeCameraStrong();
    // The quake lifts the board from where it rests and puts it back there; a
    // quake that starts while another shakes the board takes that one's rest.
    const NxVec3 rest = QuakeRestPosition(boardActor);
    // The rest position was read before this Begin, so the record opened here plays no part in
    // finding it.
    CGameCommand& r = Begin(GameCommandType::Quake, boardActor);
    StartCountdown(r, countdownMs);
    r.position = rest;
    return Post(merge);
}

// ExecuteBlast passes vector, value1 and value2 on to the debris manager's AddBlast as centre,
// radius and strength.
CGameCommand* CCommandQueue::PostBlast(const NxVec3& position, float radius, float strength, std::uint32_t merge)
{
    CGameCommand& r = Begin(GameCommandType::Blast, nullptr);
    r.vector = position;
    r.value1 = radius;
    r.value2 = strength;
    return Post(merge);
}

// Each call asks for the opposite of the last: with the switch off it sends 1, then 0, then 1
// again. The switch flips here, before Post is called and whatever Post returns.
CGameCommand* CCommandQueue::PostWind(std::uint32_t merge)
{
    Begin(GameCommandType::Wind, nullptr).param1 = m_windSwitch ? 0 : 1;
    m_windSwitch = !m_windSwitch;
    return Post(merge);
}

CGameCommand* CCommandQueue::PostMeteors(std::uint32_t merge)
{
    return PostPlain(GameCommandType::Meteors, nullptr, merge);
}

CGameCommand* CCommandQueue::PostThunderbolts(std::uint32_t merge)
{
    return PostPlain(GameCommandType::Thunderbolts, nullptr, merge);
}

// Unlike PostSpawnObjectFile, this starts no countdown, and it gives the object a rotation as well
// as a place.
CGameCommand* CCommandQueue::PostSpawnObjectFileAtPose(const std::string& path, const NxMat34& pose,
                                                       std::uint32_t merge)
{
    CGameCommand& r = Begin(GameCommandType::SpawnObjectFileAtPose, nullptr);
    r.path = path;
    r.pose = pose;
    return Post(merge);
}

// The duration travels as a plain number in param2; the record's timer is not started here.
CGameCommand* CCommandQueue::PostBallMode(std::int32_t mode, std::int32_t durationMs, std::uint32_t merge)
{
    CGameCommand& r = Begin(GameCommandType::BallMode, nullptr);
    r.param1 = mode;
    r.param2 = durationMs;
    return Post(merge);
}

CGameCommand* CCommandQueue::PostUntrack(NxActor* actor, std::uint32_t merge)
{
    return PostPlain(GameCommandType::Untrack, actor, merge);
}

CGameCommand* CCommandQueue::PostKeepSpeedX(NxActor* actor, const NxVec3& speed, std::uint32_t merge)
{
    Begin(GameCommandType::KeepSpeedX, actor).vector = speed;
    return Post(merge);
}

CGameCommand* CCommandQueue::PostKometa(std::uint32_t merge)
{
    return PostPlain(GameCommandType::Kometa, nullptr, merge);
}

CGameCommand* CCommandQueue::PostFog(std::uint32_t merge)
{
    CGameCommand& r = Begin(GameCommandType::FogIn, nullptr);
    // Started before the timer is asked for the value that goes into param1, so the answer comes
    // from a timer already set to 1000 ms.
    StartCountdown(r, 1000);
    r.param1 = static_cast<std::int32_t>(r.timer.Control(4));
    return Post(merge);
}

CGameCommand* CCommandQueue::PostLazernik(std::uint32_t merge)
{
    return PostPlain(GameCommandType::Lazernik, nullptr, merge);
}

CGameCommand* CCommandQueue::PostDinamitnik(std::uint32_t merge)
{
    return PostPlain(GameCommandType::Dinamitnik, nullptr, merge);
}

CGameCommand* CCommandQueue::PostKosmolet(std::uint32_t merge)
{
    return PostPlain(GameCommandType::Kosmolet, nullptr, merge);
}

CGameCommand* CCommandQueue::PostUfo(std::uint32_t merge)
{
    return PostPlain(GameCommandType::Ufo, nullptr, merge);
}

CGameCommand* CCommandQueue::PostUla(std::uint32_t merge)
{
    return PostPlain(GameCommandType::Ula, nullptr, merge);
}

CGameCommand* CCommandQueue::PostGranata(std::uint32_t merge)
{
    return PostPlain(GameCommandType::Granata, nullptr, merge);
}

CGameCommand* CCommandQueue::PostFreezeActor(NxActor* actor, std::uint32_t merge)
{
    return PostPlain(GameCommandType::FreezeActor, actor, merge);
}

// Like PostShatter, but ExecuteChips breaks off pieces at size 0.4 and leaves the object in place.
CGameCommand* CCommandQueue::PostChips(NxActor* actor, std::int32_t timeValue, std::uint32_t merge)
{
    Begin(GameCommandType::Chips, actor).param1 = timeValue;
    return Post(merge);
}
