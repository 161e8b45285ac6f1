// The handler table of the deferred commands.
#include "world/objects/CCommandQueue.h"
#include "world/objects/GameCommandHandlers.h"

// Looks the handler up by the type's number, so the entries must stand in the order of
// GameCommandType: FogIn is 35 and its handler sits at index 35. An entry too many fails to
// compile, but one too few goes unnoticed and leaves a null at the end.
GameCommandHandler FindGameCommandHandler(GameCommandType type)
{
    static const GameCommandHandler kHandlers[kGameCommandTypeCount] = {
        nullptr,
        &ExecuteAddForce,
        &ExecuteUnposted2,
        &ExecuteUnposted3,
        &ExecuteRemoveActor,
        &ExecuteSetLinearVelocity,
        &ExecuteSetAngularVelocity,
        &ExecuteUnposted7,
        &ExecuteReleaseJoint,
        &ExecuteUnposted9,
        &ExecuteUnposted10,
        &ExecuteUnposted11,
        &ExecuteUnposted12,
        &ExecuteJitter,
        &ExecuteUnposted14,
        &ExecuteSetPose,
        &ExecuteUnposted16,
        &ExecuteKeepSpeedZ,
        &ExecuteShatter,
        &ExecuteSetPosition,
        &ExecuteSpawnObjectFile,
        &ExecuteTeleport,
        &ExecuteExplosion,
        &ExecuteMultiball,
        &ExecuteVideoMode,
        &ExecuteQuake,
        &ExecuteBlast,
        &ExecuteWind,
        &ExecuteMeteors,
        &ExecuteThunderbolts,
        &ExecuteSpawnObjectFileAtPose,
        &ExecuteBallMode,
        &ExecuteUntrack,
        &ExecuteKeepSpeedX,
        &ExecuteKometa,
        &ExecuteFogIn,
        &ExecuteFogHold,
        &ExecuteFogOut,
        &ExecuteLazernik,
        &ExecuteDinamitnik,
        &ExecuteKosmolet,
        &ExecuteUnposted41,
        &ExecuteUfo,
        &ExecuteUla,
        &ExecuteGranata,
        &ExecuteFreezeActor,
        &ExecuteChips,
    };
    // The signed index lets one range test refuse None, negative numbers and those past the table.
    const auto index = static_cast<std::int32_t>(type);
    return index > 0 && index < kGameCommandTypeCount ? kHandlers[index] : nullptr;
}

bool CCommandQueue::Execute(CGameCommand& record)
{
    // The type is looked up afresh on each call, so a handler can move its record to another stage
    // by changing the type, as the fog handlers do. A record without a handler counts as finished.
    const GameCommandHandler handler = FindGameCommandHandler(record.type);
    return handler ? handler(record) : true;
}
