#include "world/objects/CGameCommand.h"

#include "platform/physics/NxActor.h"

CGameCommand::CGameCommand()
{
    // The pose starts as the identity, the vectors at zero.
    flags.Resize(10, false);
}

bool CGameCommand::Matches(const CGameCommand& other) const
{
    if (type == GameCommandType::Unposted7 && other.type == GameCommandType::Unposted7)
        return true;
    if (type == GameCommandType::None || other.type == GameCommandType::None)
        return type == other.type;
    // Two actors of one game object (the cloth's nodes) are one target.
    if (target && other.target && target->userData && target->userData == other.target->userData)
        return true;
    return target == other.target;
}
