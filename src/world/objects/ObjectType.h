#pragma once
// The type codes of the game objects, as level files and the object factory
// store them.
#include <cstdint>

enum class ObjectType : std::int32_t {
    Explose = 0,
    Board = 1,
    Bat = 2,
    Ball = 3,
    Brick = 4,
    Prize = 5,
    ShadowCaster = 6,
    Background = 7,
    Light = 8,
    Bullet = 9,
    Wall = 10,
    Cannon = 11,
    Firework = 12,
    Spring = 13,
    Volcano = 14,
    TeleportSrc = 15,
    TeleportDest = 16,
    GeneratorGood = 17,
    GeneratorBad = 18,
    Tree = 19,
    Cloth = 20,
    FireRocket = 21,
    Vibro = 22,
    Flicker = 23,
    Metall = 24,
    Dynamite = 25,
    Train = 26,
    Pregrada = 27,
    Pinball = 28,
    Kometa = 29,
    Lazernik = 30,
    Dinamitnik = 31,
    DynamiteA = 32,
    Kosmolet = 33,
    Robot = 34,
    Ula = 35,
    Ufo = 36,
    Granata = 37,
    Smoker = 38,
};

constexpr int kObjectTypeCount = 39;

// CGrObject::objDir of an object whose file gave no axis code.
constexpr std::int32_t kNoAxisCode = -4;

// Flag bits of CGrObject::flags.
enum GameObjectFlag : std::uint32_t {
    GOF_ON_TRACK = 0x1,
    GOF_HAS_MATERIAL = 0x2,
    GOF_HAS_MESH = 0x4,
    GOF_HAS_FRAME = 0x8,
    GOF_AXIS_CODE = 0x10,
    GOF_DRUNKEN = 0x20,
    GOF_STAND_UP = 0x40,
    GOF_SAVED_FROZEN_ROT = 0x80,
    GOF_NO_GRAVITY = 0x100,
    GOF_HAS_LIGHT = 0x200,
    GOF_CLASS_400 = 0x400, // background, brick swing
    GOF_RUBBER = 0x800,
    GOF_TEXTURE_ANIM = 0x1000,
    GOF_MAGNET = 0x2000,
    GOF_EXPLOSIVE = 0x4000,
    GOF_POWERFUL = 0x8000,
    GOF_DYING = 0x10000,
    GOF_SHRINKING = 0x20000,
    GOF_BIG = 0x40000,
    GOF_REMOVAL_QUEUED = 0x80000,
    GOF_JOINTS_BROKEN = 0x100000,
    GOF_SCORED = 0x400000,
    GOF_PRIZE_DROPPED = 0x800000,
    GOF_CLASS_1000000 = 0x1000000, // prize on the board
    GOF_SMALL = 0x2000000,
    GOF_GROWING = 0x4000000,
    GOF_SHRINKING_TO_TARGET = 0x8000000,
    GOF_CLASS_10000000 = 0x10000000, // vibrating brick's base height
    GOF_KNOCKED_AWAY = 0x40000000,
    GOF_FROZEN = 0x80000000,
};

// The collision group of dying objects: it collides with nothing.
constexpr std::uint16_t kDyingGroup = 5;
