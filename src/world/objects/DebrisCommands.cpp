// The commands that break bodies into debris and push them: a shatter (the
// target goes), chips (the target stays), a blast, a force, and a jitter.
#include "platform/physics/NxActor.h"
#include "platform/runtime/Random.h"
#include "render/models/CSkinMeshManager.h"
#include "world/levels/CMaterial.h"
#include "world/objects/CGrObject.h"
#include "world/objects/GameCommandHandlers.h"
#include "world/objects/ObjectHooks.h"
#include "world/physics/kxDebrisManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDefaultPieceCount = 10;
constexpr float kDebrisSpeed = 10.0f;
constexpr float kBlastGrowth = 30.0f;

CSkinMesh* SplinterModel(const CMaterial& material)
{
    // "None" is the materials' default: it names no model, so nothing is looked up.
    if (material.splinter.empty() || material.splinter == "None")
        return nullptr;
    return g_skinMeshManager.Get(material.splinter.c_str(), g_objectHooks.device ? g_objectHooks.device() : nullptr);
}

// The number of pieces a body breaks into: by its mass over its material's
// density, so bigger bricks give more. A density of 0 (or a massless body)
// would give no finite count: such bodies keep the default.
int PieceCount(NxActor& actor, const CMaterial* material)
{
    int count = kDefaultPieceCount;
    if (material && material->density > 0) {
        const double pieces = actor.getMass() / material->density / 3.0;
        if (std::isfinite(pieces))
            count = static_cast<int>(std::clamp(pieces, 3.0, 20.0));
    }
    const int shapes = static_cast<int>(actor.getNbShapes());
    return count > shapes ? count : shapes + 1;
}

CGrObject* BreakIntoDebris(CGameCommand& record, float size)
{
    NxActor* actor = record.target;
    CGrObject* object = CGrObject::FromUserData(actor->userData);
    const CMaterial* material = object ? object->material : nullptr;
    CSkinMesh* model = material ? SplinterModel(*material) : nullptr;
    g_debrisManager.Shatter(actor, PieceCount(*actor, material), size, record.param1, model, kDebrisSpeed, 0);
    return object;
}

} // namespace

bool ExecuteShatter(CGameCommand& record)
{
    if (!record.target)
        return true;
    if (CGrObject* object = BreakIntoDebris(record, 1.0f))
        object->Remove();
    return true;
}

bool ExecuteChips(CGameCommand& record)
{
    if (record.target)
        BreakIntoDebris(record, 0.4f);
    return true;
}

bool ExecuteBlast(CGameCommand& record)
{
    g_debrisManager.AddBlast(record.vector, record.value1, record.value2, kBlastGrowth, &OnBlastPush, 0);
    return true;
}

bool ExecuteAddForce(CGameCommand& record)
{
    if (!record.target)
        return true;
    NxActor& actor = *record.target;
    const NxVec3 force = record.vector * actor.getMass();
    const auto mode = static_cast<NxForceMode>(record.forceMode);
    if (record.flags.TestBit(kCommandForceAtPosition))
        actor.addForceAtPos(force, record.position, mode);
    else
        actor.addForce(force, mode);
    return record.timer.GetCountdownProgress(nullptr);
}

bool ExecuteJitter(CGameCommand& record)
{
    if (!record.target || record.timer.GetCountdownProgress(nullptr))
        return true;
    const int b = qvx_rand() % 3 - 1;
    const int a = qvx_rand() % 3 - 1;
    const NxVec3 p = record.target->getGlobalPosition();
    record.target->setGlobalPosition(NxVec3{p.x + 0.02f * a, p.y, p.z + 0.02f * b});
    return false;
}
