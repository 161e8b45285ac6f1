#pragma once
// One deferred command. Records are made by the queue and reused, so each post
// operation sets every field its command reads.
#include "foundation/kxBitArray.h"
#include "foundation/kxTimer.h"
#include "platform/physics/NxFoundation.h"
#include "world/objects/GameCommandType.h"

#include <cstdint>
#include <string>

class NxActor;
class NxJoint;

// Bit of CGameCommand::flags: the force acts at CGameCommand::position.
constexpr int kCommandForceAtPosition = 7;

class CGameCommand {
public:
    CGameCommand();

    // This is the pending record. Commands on actors of the same game object
    // count as equal whatever their types.
    bool Matches(const CGameCommand& other) const;

    GameCommandType Type() const { return type; }

    NxActor* target = nullptr;
    NxVec3 vector{0, 0, 0};
    std::int32_t forceMode = 0;
    GameCommandType type = GameCommandType::None;
    kxTimer timer;
    kxBitArray flags;
    NxJoint* joint = nullptr;
    float value1 = 0.0f;
    float value2 = 0.0f;
    NxVec3 position{0, 0, 0};
    std::int32_t param1 = 0;
    std::int32_t param2 = 0;
    NxMat34 pose;
    std::string path;

    // Whether this record put its target into the queue's exclusive set; only
    // that record takes it out again.
    bool holdsExclusive = false;
};
