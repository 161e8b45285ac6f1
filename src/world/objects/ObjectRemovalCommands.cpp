// The command that ends an object: the removal of its actor, which takes the
// object with it.
#include "world/objects/GameCommandHandlers.h"
#include "world/objects/ObjectHooks.h"

bool ExecuteRemoveActor(CGameCommand& record)
{
    if (!record.timer.GetCountdownProgress(nullptr))
        return false;
    if (record.target && g_objectHooks.destroyActor)
        g_objectHooks.destroyActor(record.target);
    return true;
}
