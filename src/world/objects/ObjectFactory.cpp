/*
 * Makes game objects for physics actors from one table that ties a keyword and a type code to a
 * class, a collision group, body flags and a kind of set-up. CreateObject finds the row by
 * keyword, makes the object, attaches the actor and then applies the row's settings in a fixed
 * order. Creation by type code first turns the code into a keyword and takes the same path, so
 * both routes give the same result. The save code also asks for the keyword of a type, to leave
 * out objects that could not be made again.
 */
#include "world/objects/ObjectFactory.h"

#include "platform/physics/NxActor.h"
#include "platform/physics/NxScene.h"
#include "world/levels/CMaterialManager.h"
#include "world/objects/CBall.h"
#include "world/objects/CBat.h"
#include "world/objects/CBrick.h"
#include "world/objects/CCloth.h"
#include "world/objects/CPrize.h"
#include "world/objects/Enemies.h"
#include "world/objects/LevelDevices.h"
#include "world/objects/SceneGlobals.h"
#include "world/objects/SceneObjects.h"
#include "world/physics/PhysicsScene.h"

#include <strings.h>

#include <iterator>

namespace {

// What a class needs beyond its group and body flags, in the order the
// factory does it (see CreateObject).
enum class SetUp {
    None,
    Board,      // "BoardMaterial" bound after the group
    Ball,       // "BallMaterial" bound before the actor; first shape to the ball's core group
    Background, // gravity off before the group is set
    Shot,       // of exactly two shapes: the first rides along, the second is the trigger
    Ula,        // first shape to the ball's core group, a second shape is the trigger
    Dynamite,   // start-touch reports against the board
    FireRocket, // launched upward
};

constexpr NxU32 kKinematic = NX_BF_KINEMATIC;
constexpr NxU32 kNoGravity = NX_BF_DISABLE_GRAVITY;
constexpr NxU32 kFrozen = NX_BF_FROZEN;
constexpr NxU32 kFrozenRot = NX_BF_FROZEN_ROT;
constexpr NxU32 kFrozenY = NX_BF_FROZEN_POS_Y;
// The first code beyond which the by-type table has no entry; "robot" fills 34.
constexpr std::int32_t kRobotCode = 34;
// Marks a row that can be reached by keyword only; KeywordOfType skips it, so even a lookup of -1
// gives "none".
constexpr std::int32_t kNoCode = -1;
const NxVec3 kFireRocketLaunch{0, 15, 0};

template <class T>
CGrObject* Make()
{
    return new T;
}

// For classes that supply their own Create function; the row stores a plain function pointer, so
// Make and MakeSingle share one signature.
template <class T>
CGrObject* MakeSingle()
{
    return T::Create();
}

struct FactoryRow {
    const char* keyword;
    std::int32_t code; // kNoCode: not in the by-type table
    NxU32 group;
    NxU32 bodyFlags;
    SetUp setUp;
    CGrObject* (*make)();
};

// Level files store these codes, so changing one makes existing files load a different class. Row
// order does not matter, as both lookups search the whole table by value.
const FactoryRow kRows[] = {
    {"board", 1, PG_BOARD, kKinematic | kNoGravity | kFrozen, SetUp::Board, &MakeSingle<CBoard>},
    {"bat", 2, PG_BAT, 0, SetUp::None, &MakeSingle<CBat>},
    {"ball", 3, PG_BALL, kFrozenY, SetUp::Ball, &Make<CBall>},
    {"brick", 4, PG_BRICK, 0, SetUp::None, &Make<CBrick>},
    {"prize", 5, PG_PRIZE, kFrozenRot, SetUp::None, &Make<CPrize>},
    {"shadowcaster", 6, PG_DECOR, kNoGravity | kFrozen, SetUp::None, &MakeSingle<CShadowCaster>},
    {"background", 7, PG_DECOR, 0, SetUp::Background, &MakeSingle<CBackGround>},
    {"light", 8, PG_DECOR, kNoGravity | kFrozen, SetUp::None, &MakeSingle<CLight>},
    {"bullet", 9, PG_SHOT, 0, SetUp::Shot, &Make<CBullet>},
    {"wall", 10, PG_WALL, kNoGravity | kFrozen, SetUp::None, &Make<CWall>},
    {"cannon", 11, PG_BRICK, 0, SetUp::None, &Make<CCannon>},
    {"firework", 12, PG_BRICK, kFrozenRot, SetUp::None, &Make<CFirework>},
    {"spring", 13, PG_BRICK, 0, SetUp::None, &Make<CSpring>},
    {"volcano", 14, PG_BRICK, 0, SetUp::None, &Make<CVolcano>},
    {"teleportsrc", 15, PG_BRICK, 0, SetUp::None, &Make<CTeleportIn>},
    {"teleportdest", 16, PG_BRICK, 0, SetUp::None, &Make<CTeleportOut>},
    {"generatorgood", 17, PG_BRICK, 0, SetUp::None, &Make<CGeneratorGood>},
    {"generatorbad", 18, PG_BRICK, 0, SetUp::None, &Make<CGeneratorBad>},
    {"tree", 19, PG_BRICK, 0, SetUp::None, &Make<CTree>},
    {"cloth", 20, PG_BRICK, 0, SetUp::None, &Make<CCloth>},
    {"firerocket", 21, PG_BRICK, kNoGravity | kFrozenRot, SetUp::FireRocket, &Make<CFireRocket>},
    {"vibro", 22, PG_BRICK, 0, SetUp::None, &Make<CVibro>},
    {"flicker", 23, PG_BRICK, 0, SetUp::None, &Make<CFlicker>},
    {"metall", 24, PG_METALL, 0, SetUp::None, &Make<CMetall>},
    {"dynamite", 25, PG_BRICK, 0, SetUp::Dynamite, &Make<CDynamite>},
    {"train", 26, PG_BRICK, 0, SetUp::None, &Make<CTrain>},
    {"pregrada", 27, PG_WALL, kNoGravity | kFrozen, SetUp::None, &Make<CPregrada>},
    {"pinball", 28, PG_WALL, kNoGravity | kFrozen, SetUp::None, &Make<CPinball>},
    {"kometa", 29, PG_SHOT, 0, SetUp::Shot, &Make<CKometa>},
    {"lazernik", 30, PG_PRIZE, kKinematic | kNoGravity | kFrozen, SetUp::None, &Make<CLazernik>},
    {"dinamitnik", 31, PG_SHOT, kKinematic | kNoGravity | kFrozen, SetUp::None, &Make<CDinamitnik>},
    {"dynamite-a", 32, PG_BRICK, 0, SetUp::None, &Make<CDynamiteA>},
    {"kosmolet", 33, PG_PRIZE, kKinematic | kNoGravity | kFrozen, SetUp::None, &Make<CKosmolet>},
    {"ula", 35, PG_BALL, kNoGravity | kFrozenRot | kFrozenY, SetUp::Ula, &Make<CUla>},
    {"ufo", 36, PG_SHOT, kKinematic | kNoGravity | kFrozen, SetUp::None, &Make<CUFO>},
    {"granata", 37, PG_SHOT, 0, SetUp::None, &Make<CGranata>},
    {"smoker", 38, PG_BRICK, 0, SetUp::None, &Make<CSmoker>},
    {"explose", kNoCode, PG_EXPLOSE, 0, SetUp::None, &Make<CExplose>},
};
// Codes 1 to 38 without 34 are 37 rows, and "explose" makes 38. Only the number of rows is
// checked, not whether a code or keyword appears twice.
static_assert(std::size(kRows) == 38, "one row per class: codes 1-38 but 34, and the explosion helper");

// Ignores case, so "Ball" and "ball" find the same row; the first match wins.
const FactoryRow* FindRow(const char* keyword)
{
    for (const FactoryRow& row : kRows)
        if (strcasecmp(row.keyword, keyword) == 0)
            return &row;
    return nullptr;
}

void MakeTrigger(NxShape* shape) { shape->setFlag(NX_TRIGGER_ENABLE, true); }

} // namespace

CGrObject* CreateObject(const char* keyword, NxActor* actor)
{
    if (!actor || !keyword)
        return nullptr;
    const FactoryRow* row = FindRow(keyword);
    if (!row)
        return nullptr;
    // Made only after the actor, the keyword and the row have been checked, so a null result
    // leaves the actor untouched and no object behind.
    CGrObject* object = row->make();
    if (row->setUp == SetUp::Ball)
        object->SetMaterial(g_materialManager.Find("BallMaterial"));
    object->AttachActor(actor);
    if (row->setUp == SetUp::Background)
        actor->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    object->SetGroup(static_cast<std::uint16_t>(row->group));

    // The shape changes come after SetGroup so that the groups set on single shapes below are not
    // replaced by the object's own.
    NxShape* const* shapes = actor->getShapes();
    const NxU32 shapeCount = actor->getNbShapes();
    switch (row->setUp) {
    case SetUp::Board:
        object->SetMaterial(g_materialManager.Find("BoardMaterial"));
        break;
    case SetUp::Ball:
        if (shapeCount > 0)
            shapes[0]->setGroup(PG_BALL_CORE);
        break;
    case SetUp::Shot:
        // A shot with any other number of shapes keeps the row's group on them and gets no
        // trigger.
        if (shapeCount == 2) {
            shapes[0]->setGroup(PG_DECOR);
            MakeTrigger(shapes[1]);
        }
        break;
    case SetUp::Ula:
        if (shapeCount > 0)
            shapes[0]->setGroup(PG_BALL_CORE);
        if (shapeCount > 1)
            MakeTrigger(shapes[1]);
        break;
    case SetUp::Dynamite:
        // The pair flags need both actors in the scene, so the board's actor is looked up there
        // before use. Without such a board the dynamite is still made, only without this contact
        // pair.
        if (g_board && g_board->actor && g_NxScene && g_NxScene->hasActor(g_board->actor))
            g_NxScene->setActorPairFlags(*actor, *g_board->actor, NX_NOTIFY_ON_START_TOUCH);
        break;
    default:
        break;
    }
    // The row's flags are one mask, raised in a single call; the cast is needed because a
    // combination such as kinematic, no gravity and frozen is not a single enum value. Flags the
    // actor already has stay set.
    if (row->bodyFlags)
        actor->raiseBodyFlag(static_cast<NxBodyFlag>(row->bodyFlags));
    if (row->setUp == SetUp::FireRocket)
        actor->setLinearVelocity(kFireRocketLaunch);
    return object;
}

// Never returns null. "none" and "robot" match no row, so CreateObject answers both with null.
const char* KeywordOfType(std::int32_t code)
{
    if (code == kRobotCode)
        return "robot";
    for (const FactoryRow& row : kRows)
        if (row.code != kNoCode && row.code == code)
            return row.keyword;
    return "none";
}

CGrObject* CreateObjectByType(std::int32_t code, NxActor* actor) { return CreateObject(KeywordOfType(code), actor); }
