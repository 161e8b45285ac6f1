#pragma once
// The deferred command queue. Physics reports and object updates post scene
// changes here; the main loop runs the queue once at the end of every step,
// last posted first. Posts go to one row while the other runs, and a command
// that has not finished is carried into the next step.
#include "world/objects/CGameCommand.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class CCommandQueue {
public:
    CCommandQueue() = default;
    ~CCommandQueue() = default;
    CCommandQueue(const CCommandQueue&) = delete;
    CCommandQueue& operator=(const CCommandQueue&) = delete;

    // Runs the row posted during the previous step; see the class comment.
    void Process();
    // Every pending command is dropped and the exclusive set emptied.
    void Reset();
    // Runs one record; true when it has finished.
    bool Execute(CGameCommand& record);

    // The release listener's half: commands on an actor or joint that is being
    // released are dropped (actor) or lose their joint, so none acts on freed memory.
    void OnActorReleased(NxActor* actor);
    void OnJointReleased(NxJoint* joint);

    // Post operations: each fills the next record and hands it to Post. They
    // return the committed record, or null when the command was dropped.
    CGameCommand* PostForce(NxActor* actor, const NxVec3& force, std::int32_t forceMode, std::uint32_t merge = 0);
    CGameCommand* PostForceAtPosition(NxActor* actor, const NxVec3& force, const NxVec3& position,
                                      std::int32_t forceMode, std::uint32_t merge = 0);
    CGameCommand* PostRemoveActor(NxActor* actor, std::uint32_t merge = 0);
    CGameCommand* PostLinearVelocity(NxActor* actor, const NxVec3& velocity, std::uint32_t merge = 0);
    CGameCommand* PostAngularVelocity(NxActor* actor, const NxVec3& velocity, std::uint32_t merge = 0);
    CGameCommand* PostReleaseJoint(NxJoint* joint, std::uint32_t merge = 0);
    CGameCommand* PostJitter(NxActor* actor, std::uint32_t countdownMs, std::uint32_t merge = 0);
    CGameCommand* PostSetPose(NxActor* actor, const NxMat34& pose, std::uint32_t merge = 0);
    CGameCommand* PostKeepSpeedZ(NxActor* actor, const NxVec3& speed, std::uint32_t merge = 0);
    CGameCommand* PostShatter(NxActor* actor, std::int32_t timeValue, std::uint32_t merge = 0);
    CGameCommand* PostSetPosition(NxActor* actor, const NxVec3& position, std::uint32_t merge = 0);
    CGameCommand* PostSpawnObjectFile(const NxVec3& position, const std::string& path, std::uint32_t countdownMs,
                                      std::uint32_t merge = 0);
    CGameCommand* PostTeleport(NxActor* actor, std::uint32_t merge = 0);
    CGameCommand* PostExplosion(const NxVec3& position, float radius, float second, std::int32_t groupChoice,
                                std::uint32_t merge = 0);
    CGameCommand* PostMultiball(NxActor* ball, const NxVec3& unused, std::uint32_t merge = 0);
    CGameCommand* PostVideoModeChange(std::int32_t modeIndex, std::int32_t fullScreen, std::uint32_t merge = 0);
    CGameCommand* PostQuake(NxActor* boardActor, std::uint32_t countdownMs, std::uint32_t merge = 0);
    CGameCommand* PostBlast(const NxVec3& position, float radius, float strength, std::uint32_t merge = 0);
    CGameCommand* PostWind(std::uint32_t merge = 0);
    CGameCommand* PostMeteors(std::uint32_t merge = 0);
    CGameCommand* PostThunderbolts(std::uint32_t merge = 0);
    CGameCommand* PostSpawnObjectFileAtPose(const std::string& path, const NxMat34& pose, std::uint32_t merge = 0);
    CGameCommand* PostBallMode(std::int32_t mode, std::int32_t durationMs, std::uint32_t merge = 0);
    CGameCommand* PostUntrack(NxActor* actor, std::uint32_t merge = 0);
    CGameCommand* PostKeepSpeedX(NxActor* actor, const NxVec3& speed, std::uint32_t merge = 0);
    CGameCommand* PostKometa(std::uint32_t merge = 0);
    CGameCommand* PostFog(std::uint32_t merge = 0);
    CGameCommand* PostLazernik(std::uint32_t merge = 0);
    CGameCommand* PostDinamitnik(std::uint32_t merge = 0);
    CGameCommand* PostKosmolet(std::uint32_t merge = 0);
    CGameCommand* PostUfo(std::uint32_t merge = 0);
    CGameCommand* PostUla(std::uint32_t merge = 0);
    CGameCommand* PostGranata(std::uint32_t merge = 0);
    CGameCommand* PostFreezeActor(NxActor* actor, std::uint32_t merge = 0);
    CGameCommand* PostChips(NxActor* actor, std::int32_t timeValue, std::uint32_t merge = 0);

    // Inspection for tests and the console.
    std::size_t PendingCount() const { return m_count[0] + m_count[1]; }
    std::size_t RowLength() const { return m_rows[0].size(); }
    bool IsExclusive(const NxActor* actor) const { return m_exclusive.count(actor) != 0; }
    // The pending commands (cancelled ones included) in the order the next Process runs them.
    std::vector<const CGameCommand*> Pending() const;

private:
    using Row = std::vector<std::unique_ptr<CGameCommand>>;

    void Grow();
    // The record the next post fills, set to a fresh command of the type: no
    // countdown, flags cleared; the caller sets what its command reads.
    CGameCommand& Begin(GameCommandType type, NxActor* target);
    CGameCommand* Post(std::uint32_t mergeFlags);
    // A command that needs no field beyond its type and target.
    CGameCommand* PostPlain(GameCommandType type, NxActor* target, std::uint32_t merge);
    CGameCommand* Commit();
    void Finish(CGameCommand& record);
    template <class Visit>
    void ForEachPending(Visit visit);
    // Where a quake leaves the board: its place now, or the rest place of a
    // quake that is still shaking it.
    NxVec3 QuakeRestPosition(NxActor* board);

    Row m_rows[2];
    int m_writeRow = 0;
    std::size_t m_count[2] = {0, 0};
    std::unordered_set<const NxActor*> m_exclusive;
    // Each wind blows the other way from the one before.
    bool m_windSwitch = false;
};

extern CCommandQueue g_commandQueue;
