// The commands that change the scene as a whole: a multiball, the wind, the
// ball modes and thunderbolts a prize brings, and a change of display mode.
#include "platform/physics/NxActor.h"
#include "platform/physics/NxScene.h"
#include "render/models/CSkinMeshManager.h"
#include "world/levels/CMaterialManager.h"
#include "world/objects/CBall.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/GameCommandHandlers.h"
#include "world/objects/GameEffectHooks.h"
#include "world/objects/GameEffects.h"
#include "world/objects/ObjectFileReader.h"
#include "world/physics/ActorHelpers.h"
#include "world/physics/PhysicsScene.h"

#include <cmath>

namespace {

constexpr const char* kBallFile = "Data/Objects/Balls/ball.xml";
constexpr float kPi = 3.1415927f;
// The new balls of a multiball leave at this angle to the old one.
constexpr float kMultiballAngle = 120.0f * kPi / 180.0f;
constexpr float kWindStrength = 6.0f;
const NxVec3 kStillGravity{0, -9.8f, 0};
constexpr int kThunderboltsOfAPrize = 3;

// v turned about the vertical axis.
NxVec3 TurnAboutY(const NxVec3& v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return NxVec3{v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

void SplitBall(const CBall& old, const NxVec3& at, const NxVec3& velocity, float angle)
{
    std::vector<NxActor*> made;
    NxMat33 identity;
    identity.id();
    LoadObjectFile(kBallFile, at, identity, made);
    if (made.empty())
        return;
    made.front()->setLinearVelocity(TurnAboutY(velocity, angle));
    CGrObject* object = CGrObject::FromUserData(made.front()->userData);
    if (object && object->type == static_cast<std::int32_t>(ObjectType::Ball))
        static_cast<CBall*>(object)->CopyState(old);
}

} // namespace

bool ExecuteMultiball(CGameCommand& record)
{
    if (!record.target)
        return true;
    const CGrObject* object = CGrObject::FromUserData(record.target->userData);
    if (!object || object->type != static_cast<std::int32_t>(ObjectType::Ball))
        return true;
    const CBall& ball = static_cast<const CBall&>(*object);
    const NxVec3 at = record.target->getGlobalPosition();
    const NxVec3 velocity = record.target->getLinearVelocity();
    // The old ball keeps its motion: three balls leave a third of a turn apart.
    SplitBall(ball, at, velocity, kMultiballAngle);
    SplitBall(ball, at, velocity, -kMultiballAngle);
    return true;
}

bool ExecuteWind(CGameCommand& record)
{
    if (!g_NxScene)
        return true;
    const DWORD stepMs = g_gameEffectHooks.frameStep ? g_gameEffectHooks.frameStep() : 0;
    record.value1 += static_cast<float>(stepMs) * 0.001f;
    if (record.value1 >= kPi) {
        g_NxScene->setGravity(kStillGravity);
        return true;
    }
    NxVec3 gravity;
    g_NxScene->getGravity(gravity);
    const float push = std::fabs(kWindStrength * std::sin(record.value1));
    gravity.x = record.param1 != 0 ? -push : push;
    g_NxScene->setGravity(gravity);
    return false;
}

bool ExecuteBallMode(CGameCommand& record)
{
    SetBallMode(record.param1, record.param2);
    return true;
}

bool ExecuteThunderbolts(CGameCommand&)
{
    StartThunderbolts(kThunderboltsOfAPrize);
    return true;
}

bool ExecuteVideoMode(CGameCommand& record)
{
    const GameEffectHooks& hooks = g_gameEffectHooks;
    if (hooks.setLoading)
        hooks.setLoading(true);
    ClearScene();
    // Nothing queued may outlive the scene it was meant for: the commands
    // still to run in this pass would reach released actors or spawn into
    // whatever scene comes next. This record finishes as the queue expects.
    g_commandQueue.Reset();
    g_skinMeshManager.Clear();
    if (hooks.resetDevice)
        hooks.resetDevice(record.param1, record.param2 != 0);
    g_materialManager.ReloadTextures();
    if (hooks.setLoading)
        hooks.setLoading(false);
    return true;
}
