// The factory's keyword and type-code tables: class, group, shape groups and
// body flags of every keyword, and which codes make which keyword.
#include "world/objects/ObjectFactory.h"

#include "GameSceneFixture.h"
#include "support/physics/ShapeActor.h"
#include "world/objects/CBat.h"
#include "world/objects/CGrObject.h"
#include "world/objects/SceneGlobals.h"
#include "world/objects/SceneObjects.h"

#include <cstring>
#include <set>

namespace {

// Short names so that each table row fits on one line.
constexpr NxU32 K = NX_BF_KINEMATIC, G = NX_BF_DISABLE_GRAVITY, F = NX_BF_FROZEN, R = NX_BF_FROZEN_ROT,
                Y = NX_BF_FROZEN_POS_Y;
// NX_BF_FROZEN joins the position and rotation bits, so this mask also lets through the narrower R
// and Y: a ball that has only Y set compares as Y, not as 0.
constexpr NxU32 kAllMotionFlags = K | G | F;

// What one keyword must produce when it is given an actor of two shapes. The type is the code the
// finished object reports, which need not be the code that asked for it.
struct Expected {
    const char* keyword;
    int type;
    NxU32 group;
    NxU32 shape0; // group of the first shape
    NxU32 shape1; // group of the second shape
    NxU32 bodyFlags;
    bool secondIsTrigger;
};

// Looked up by keyword, not by index. The first shape's group differs from the actor's for board,
// ball, bullet, kometa and ula; bullet, kometa and ula also turn the second shape into a trigger.
// Code 34 has no row, two rows share type 25, and "explose" reports 0. A new keyword needs a row
// here to be covered.
const Expected kTable[] = {
    {"board", 1, 7, 11, 7, K | G | F, false},
    {"bat", 2, 6, 6, 6, 0, false},
    {"ball", 3, 1, 9, 1, Y, false},
    {"brick", 4, 2, 2, 2, 0, false},
    {"prize", 5, 3, 3, 3, R, false},
    {"shadowcaster", 6, 5, 5, 5, G | F, false},
    {"background", 7, 5, 5, 5, G, false},
    {"light", 8, 5, 5, 5, G | F, false},
    {"bullet", 9, 8, 5, 8, 0, true},
    {"wall", 10, 10, 10, 10, G | F, false},
    {"cannon", 11, 2, 2, 2, 0, false},
    {"firework", 12, 2, 2, 2, R, false},
    {"spring", 13, 2, 2, 2, 0, false},
    {"volcano", 14, 2, 2, 2, 0, false},
    {"teleportsrc", 15, 2, 2, 2, 0, false},
    {"teleportdest", 16, 2, 2, 2, 0, false},
    {"generatorgood", 17, 2, 2, 2, 0, false},
    {"generatorbad", 18, 2, 2, 2, 0, false},
    {"tree", 19, 2, 2, 2, 0, false},
    {"cloth", 20, 2, 2, 2, 0, false},
    {"firerocket", 21, 2, 2, 2, G | R, false},
    {"vibro", 22, 2, 2, 2, 0, false},
    {"flicker", 23, 2, 2, 2, 0, false},
    {"metall", 24, 12, 12, 12, 0, false},
    {"dynamite", 25, 2, 2, 2, 0, false},
    {"train", 26, 2, 2, 2, 0, false},
    {"pregrada", 27, 10, 10, 10, G | F, false},
    {"pinball", 28, 10, 10, 10, G | F, false},
    {"kometa", 29, 8, 5, 8, 0, true},
    {"lazernik", 30, 3, 3, 3, K | G | F, false},
    {"dinamitnik", 31, 8, 8, 8, K | G | F, false},
    {"dynamite-a", 25, 2, 2, 2, 0, false},
    {"kosmolet", 33, 3, 3, 3, K | G | F, false},
    {"ula", 35, 1, 9, 1, G | R | Y, true},
    {"ufo", 36, 8, 8, 8, K | G | F, false},
    {"granata", 37, 8, 8, 8, 0, false},
    {"smoker", 38, 2, 2, 2, 0, false},
    {"explose", 0, 4, 4, 4, 0, false},
};

// The brick, the fire rocket, firework, flicker, smoker, train, tree, vibro and cloth.
const std::set<int> kBrickFamily{4, 12, 19, 20, 21, 22, 23, 26, 38};

// The board and the ball pick up these materials by name when they are made, so they must be
// registered before CreateObject is called.
const char* kMaterials = R"(<Materials>
  <Material name="BoardMaterial" density="3"/>
  <Material name="BallMaterial" density="2"/>
</Materials>)";

// Fixture that hands the factory bare actors made directly in the scene, so that the factory is
// tested apart from the object file reader.
class ObjectFactoryTest : public GameSceneTest {
protected:
    // A dynamic actor of a box and a sphere, or of the given number of boxes.
    NxActor* Actor(int boxes = 0)
    {
        NxBoxShapeDesc box;
        box.dimensions = NxVec3{0.5f, 0.5f, 0.5f};
        NxSphereShapeDesc sphere;
        sphere.radius = 0.5f;
        NxBodyDesc body;
        NxActorDesc desc;
        // The description holds pointers to the shapes, so the vector is made at full size first
        // and outlives createActor; growing it later would move the boxes.
        std::vector<NxBoxShapeDesc> extra(static_cast<std::size_t>(boxes), box);
        if (boxes == 0) {
            // The order matters: the box becomes shape 0 and the sphere shape 1, which the table's
            // two shape groups refer to.
            desc.shapes = {&box, &sphere};
        } else {
            for (auto& b : extra)
                desc.shapes.push_back(&b);
        }
        // A body description is what makes the actor dynamic; the body flags in the table need
        // one.
        desc.body = &body;
        desc.density = 1;
        desc.globalPose.t = NxVec3{0, 2, 0};
        NxActor* actor = g_NxScene->createActor(desc);
        EXPECT_NE(actor, nullptr);
        return actor;
    }
    // Flags can only be asked for one at a time, so this tries each bit by doubling from 1 up to
    // and including NX_BF_KINEMATIC, and collects those that are set. The mask then drops bits the
    // table does not describe.
    static NxU32 MotionFlags(const NxActor& actor)
    {
        NxU32 flags = 0;
        for (NxU32 bit = 1; bit <= NX_BF_KINEMATIC; bit <<= 1)
            if (actor.readBodyFlag(static_cast<NxBodyFlag>(bit)))
                flags |= bit;
        return flags & kAllMotionFlags;
    }
};

// Every row gets a fresh actor in the same scene, and the objects stay there, so the globals can
// be checked once the loop is over. SCOPED_TRACE names the keyword in a failure.
TEST_F(ObjectFactoryTest, EveryKeywordMakesItsClassWithItsGroupsAndBodyFlags)
{
    AddMaterials(kMaterials);
    for (const Expected& row : kTable) {
        SCOPED_TRACE(row.keyword);
        NxActor* actor = Actor();
        CGrObject* object = CreateObject(row.keyword, actor);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->type, row.type);
        EXPECT_EQ(object->actor, actor);
        // The link must hold both ways: the object knows its actor, and the actor's user data
        // leads back to the object.
        EXPECT_EQ(CGrObject::FromUserData(actor->userData), object);
        EXPECT_EQ(actor->getGroup(), row.group);
        EXPECT_EQ(actor->getShapes()[0]->getGroup(), row.shape0);
        EXPECT_EQ(actor->getShapes()[1]->getGroup(), row.shape1);
        EXPECT_EQ(MotionFlags(*actor), row.bodyFlags);
        EXPECT_EQ(actor->getShapes()[1]->getFlag(NX_TRIGGER_ON_ENTER), row.secondIsTrigger);
        EXPECT_FALSE(actor->getShapes()[0]->getFlag(NX_TRIGGER_ON_ENTER));
        // AsBrick must answer for the family's type codes and give null for the others; cannon or
        // dynamite, for example, share the bricks' group 2 but are not in the family.
        EXPECT_EQ(object->AsBrick() != nullptr, kBrickFamily.count(row.type) == 1);
    }
    EXPECT_EQ(g_board->material, g_materialManager.Find("BoardMaterial"));
    EXPECT_EQ(GameObjectOfActor(g_bat->actor), static_cast<CGrObject*>(g_bat));
    EXPECT_NE(g_background, nullptr);
    EXPECT_NE(g_light, nullptr);
    EXPECT_NE(g_shadowCaster, nullptr);
}

TEST_F(ObjectFactoryTest, SetUpsThatDependOnTheActor)
{
    AddMaterials(kMaterials);
    // "Ball" and "FIREROCKET" also show that keywords are matched without regard to case.
    CGrObject* ball = CreateObject("Ball", Actor());
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->material, g_materialManager.Find("BallMaterial"));
    EXPECT_EQ(g_ballCount, 1);

    CGrObject* rocket = CreateObject("FIREROCKET", Actor());
    ASSERT_NE(rocket, nullptr);
    // A rocket is launched by its set-up: it already moves straight up at 15 when CreateObject
    // returns.
    EXPECT_EQ(rocket->actor->getLinearVelocity(), (NxVec3{0, 15, 0}));

    // A shot of three shapes is left as grouped: only two shapes make the trigger pair.
    NxActor* three = Actor(3);
    ASSERT_NE(CreateObject("bullet", three), nullptr);
    for (NxU32 i = 0; i < 3; ++i) {
        EXPECT_EQ(three->getShapes()[i]->getGroup(), 8u);
        EXPECT_FALSE(three->getShapes()[i]->getFlag(NX_TRIGGER_ON_ENTER));
    }
    // An ula of one shape has no trigger to make.
    NxActor* single = Actor(1);
    ASSERT_NE(CreateObject("ula", single), nullptr);
    // The only shape still gets group 9, the first-shape group from the table.
    EXPECT_EQ(single->getShapes()[0]->getGroup(), 9u);
}

TEST_F(ObjectFactoryTest, ASecondSingletonReplacesTheFirst)
{
    NxActor* first = Actor();
    // Only the id is kept, because making the second board destroys the first object. The old
    // actor pointer is used below just to ask the scene about it and must not be followed.
    const std::int32_t firstId = CreateObject("board", first)->id;
    NxActor* second = Actor();
    CGrObject* replacement = CreateObject("board", second);
    EXPECT_NE(replacement->id, firstId);
    EXPECT_EQ(static_cast<CGrObject*>(g_board), replacement);
    EXPECT_FALSE(g_NxScene->hasActor(first));
    EXPECT_TRUE(g_NxScene->hasActor(second));
    // Destroying the actor takes its object along, and the global is cleared with it.
    DestroyActor(second);
    EXPECT_EQ(g_board, nullptr);
}

TEST_F(ObjectFactoryTest, TypeCodesAskForTheirKeywords)
{
    // Runs past both ends of the valid range, 1 to 38, so that the limits themselves are tested.
    for (std::int32_t code = -1; code <= 40; ++code) {
        SCOPED_TRACE(code);
        const char* keyword = KeywordOfType(code);
        const Expected* row = nullptr;
        for (const Expected& e : kTable)
            if (std::strcmp(e.keyword, keyword) == 0)
                row = &e;
        NxActor* actor = Actor();
        CGrObject* object = CreateObjectByType(code, actor);
        // A refused code must leave the actor untouched, with no user data. Code 34 has a keyword,
        // "robot", but the factory makes nothing of it; the codes outside the range give "none".
        if (code < 1 || code > 38 || code == 34) {
            EXPECT_EQ(object, nullptr);
            EXPECT_EQ(actor->userData, nullptr);
            EXPECT_STREQ(keyword, code == 34 ? "robot" : "none");
            continue;
        }
        ASSERT_NE(row, nullptr) << keyword;
        ASSERT_NE(object, nullptr);
        // Every code but the fused dynamite's comes back as itself.
        EXPECT_EQ(object->type, code == 32 ? 25 : code);
        EXPECT_EQ(row->type, object->type);
    }
}

TEST_F(ObjectFactoryTest, NullActorOrUnknownKeywordMakesNothing)
{
    EXPECT_EQ(CreateObject("brick", nullptr), nullptr);
    NxActor* actor = Actor();
    EXPECT_EQ(CreateObject("robot", actor), nullptr);
    EXPECT_EQ(CreateObject(nullptr, actor), nullptr);
    EXPECT_EQ(actor->userData, nullptr);
    // The failed calls must not count a brick either.
    EXPECT_EQ(g_brickCount, 0);
}

} // namespace
