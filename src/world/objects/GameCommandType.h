#pragma once
// The kinds of deferred command. 0 marks an empty or cancelled record; the
// numbers are those every poster and the level tools use. The numbers that no
// code posts keep a record type of their own so that every number from 1 to 46
// names something.
#include <cstdint>

enum class GameCommandType : std::int32_t {
    None = 0,
    AddForce = 1,
    Unposted2 = 2,
    Unposted3 = 3,
    RemoveActor = 4,
    SetLinearVelocity = 5,
    SetAngularVelocity = 6,
    Unposted7 = 7,
    ReleaseJoint = 8,
    Unposted9 = 9,
    Unposted10 = 10,
    Unposted11 = 11,
    Unposted12 = 12,
    Jitter = 13,
    Unposted14 = 14,
    SetPose = 15,
    Unposted16 = 16,
    KeepSpeedZ = 17,
    Shatter = 18,
    SetPosition = 19,
    SpawnObjectFile = 20,
    Teleport = 21,
    Explosion = 22,
    Multiball = 23,
    VideoMode = 24,
    Quake = 25,
    Blast = 26,
    Wind = 27,
    Meteors = 28,
    Thunderbolts = 29,
    SpawnObjectFileAtPose = 30,
    BallMode = 31,
    Untrack = 32,
    KeepSpeedX = 33,
    Kometa = 34,
    FogIn = 35,
    FogHold = 36,
    FogOut = 37,
    Lazernik = 38,
    Dinamitnik = 39,
    Kosmolet = 40,
    Unposted41 = 41,
    Ufo = 42,
    Ula = 43,
    Granata = 44,
    FreezeActor = 45,
    Chips = 46,
};

constexpr int kGameCommandTypeCount = 47; // 0 to 46

// Merge flags of the post operations.
enum CommandMergeFlag : std::uint32_t {
    kMergeEqual = 1,     // drop the new command when an equal one is pending
    kMergeReplace = 2,   // with kMergeEqual: the new command takes the old one's place
    kMergeExclusive = 4, // one pending command per target
};
