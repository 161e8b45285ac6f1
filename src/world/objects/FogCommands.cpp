// The fog a prize brings: it thickens over a second, holds for five seconds
// while a ball is in play, and thins out over a second. One record passes
// through the three stages; each stage's start reading is kept in param1.
#include "platform/d3d8/D3D8.h"
#include "world/objects/GameCommandHandlers.h"
#include "world/objects/GameEffects.h"
#include "world/objects/ObjectHooks.h"
#include "world/objects/SceneGlobals.h"

#include <cstring>

namespace {

constexpr float kFogClear = 110.0f; // start distance of no visible fog
constexpr float kFogThick = 30.0f;
constexpr float kFogEnd = 110.0f;
constexpr float kFogSpeed = 80.0f; // distance units per second of thickening and thinning
constexpr std::uint32_t kFadeMs = 1000;
constexpr std::uint32_t kHoldMs = 5000;
constexpr DWORD kFogColour = 0x00FFFFFF;

IDirect3DDevice8* Device() { return g_objectHooks.device ? g_objectHooks.device() : nullptr; }

DWORD FloatBits(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Seconds since the stage began.
float StageSeconds(CGameCommand& record)
{
    const std::uint32_t now = record.timer.Control(kxTimer::Now);
    return static_cast<float>(now - static_cast<std::uint32_t>(record.param1)) * 0.001f;
}

void NextStage(CGameCommand& record, GameCommandType type, std::uint32_t ms)
{
    record.timer.StartCountdown(ms);
    record.param1 = static_cast<std::int32_t>(record.timer.Control(kxTimer::Now));
    record.type = type;
}

} // namespace

void SetFog(float start, float end)
{
    IDirect3DDevice8* device = Device();
    if (!device)
        return;
    DWORD enabled = 0;
    device->GetRenderState(D3DRS_FOGENABLE, &enabled);
    if (enabled == 0)
        device->SetRenderState(D3DRS_FOGENABLE, 1);
    device->SetRenderState(D3DRS_FOGCOLOR, kFogColour);
    device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRS_FOGSTART, FloatBits(start));
    device->SetRenderState(D3DRS_FOGEND, FloatBits(end));
}

void EndFog()
{
    if (IDirect3DDevice8* device = Device())
        device->SetRenderState(D3DRS_FOGENABLE, 0);
}

bool ExecuteFogIn(CGameCommand& record)
{
    if (!record.timer.GetCountdownProgress(nullptr)) {
        SetFog(kFogClear - kFogSpeed * StageSeconds(record), kFogEnd);
        return false;
    }
    NextStage(record, GameCommandType::FogHold, kHoldMs);
    SetFog(kFogThick, kFogEnd);
    return false;
}

bool ExecuteFogHold(CGameCommand& record)
{
    // The hold ends early once no ball is left in play.
    if (g_ballCount > 0 && !record.timer.GetCountdownProgress(nullptr)) {
        SetFog(kFogThick, kFogEnd);
        return false;
    }
    NextStage(record, GameCommandType::FogOut, kFadeMs);
    SetFog(kFogThick, kFogEnd);
    return false;
}

bool ExecuteFogOut(CGameCommand& record)
{
    if (!record.timer.GetCountdownProgress(nullptr)) {
        SetFog(kFogThick + kFogSpeed * StageSeconds(record), kFogEnd);
        return false;
    }
    EndFog();
    return true;
}
