// The commands that steer a ball: a velocity set from a contact handler, and
// the two that keep a ball from running too flat along one axis.
#include "platform/physics/NxActor.h"
#include "world/objects/GameCommandHandlers.h"

#include <cmath>

namespace {

// The component raised to at least the floor in size (0 counts as negative),
// then the velocity rescaled to the speed the record carries in vector.x.
void KeepSpeed(CGameCommand& record, NxReal NxVec3::*axis, float floor)
{
    if (!record.target)
        return;
    NxVec3 v = record.target->getLinearVelocity();
    NxReal& c = v.*axis;
    if (c > -floor && c < floor)
        c = c > 0 ? floor : -floor;
    const float length = v.magnitude();
    if (length > 0)
        v *= record.vector.x / length;
    record.target->setLinearVelocity(v);
}

} // namespace

bool ExecuteSetLinearVelocity(CGameCommand& record)
{
    if (record.target)
        record.target->setLinearVelocity(record.vector);
    return true;
}

bool ExecuteKeepSpeedZ(CGameCommand& record)
{
    KeepSpeed(record, &NxVec3::z, 5.0f);
    return true;
}

bool ExecuteKeepSpeedX(CGameCommand& record)
{
    KeepSpeed(record, &NxVec3::x, 2.0f);
    return true;
}
