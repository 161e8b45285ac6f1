// The cloth: its layout, springs and rest lengths, corners, gusts, hits,
// removal, the sizes the shared buffers take, its surface's normals and
// texture coordinates, and a round trip through a level file with its nodes
// and corner joints.
#include "world/objects/CCloth.h"

#include "DeviceTestKit.h"
#include "platform/physics/NxPhysics.h"
#include "platform/runtime/BinaryIO.h"
#include "world/objects/LevelFile.h"
#include "world/objects/SceneGlobals.h"
#include "world/physics/ActorHelpers.h"
#include "world/physics/PhysicsScene.h"

#include <cmath>

namespace {

// Cloths are built from XML, so each check covers the reading of the attributes as well as the
// layout. The helpers count and search the whole scene, so a test that builds several cloths in a
// loop clears the scene before each one.
class ClothTest : public DeviceSceneTest {
protected:
    // The attributes are pasted unchanged into the Cloth element, and extra goes in as a sibling
    // just before it. The cast relies on the type "cloth" making a CCloth. The result is null when
    // no object was made.
    CCloth* Cloth(const std::string& attributes, const NxVec3& at = {0, 6, 10}, const char* extra = "")
    {
        const std::string xml = "<Object type=\"cloth\" name=\"cloth\"><material name=\"brick_glass\"/><Shapes>"
                                "<box dimensions=\"4 0.2 2\"/></Shapes>" +
                                std::string(extra) + "<Cloth " + attributes + "/></Object>";
        std::vector<CGrObject*> made = Make(xml, at);
        return made.empty() ? nullptr : static_cast<CCloth*>(made.front());
    }
    // Enters the box in g_namedActors, so it has to run before the cloth whose lu, ru, ld or rd
    // uses that name is built.
    static NxActor* Post(const char* name, const NxVec3& at)
    {
        NxActor* post = BoxActor(at, 2, false);
        g_namedActors[name] = post;
        return post;
    }
    static int Joints() { return static_cast<int>(g_NxScene->getNbJoints()); }
    // The scene keeps a single joint iterator, so it is reset first or the search would start
    // wherever the last one stopped. The pair matches in either order, since a joint may hold the
    // two actors either way round.
    static bool Joined(NxActor* a, NxActor* b)
    {
        g_NxScene->resetJointIterator();
        while (NxJoint* joint = g_NxScene->getNextJoint()) {
            NxActor *a0 = nullptr, *a1 = nullptr;
            joint->getActors(&a0, &a1);
            if ((a0 == a && a1 == b) || (a0 == b && a1 == a))
                return true;
        }
        return false;
    }
};

TEST_F(ClothTest, TheGridIsLaidOutRowByRowNarrowingToTheTopWithIdsPerNode)
{
    const std::int32_t idBefore = g_nextObjectId;
    CCloth* cloth = Cloth(R"(cloth="1" width="10" height="8" fWidth="10" fWidth2="12" fHeight="10")", {0, 6, 10});
    ASSERT_NE(cloth, nullptr);
    ASSERT_EQ(cloth->actors.size(), 80u);
    EXPECT_EQ(cloth->actor, cloth->actors.front());
    // Row 0 is 12 wide, the top row 10 + 1/8 x 2; rows 10 / 8 apart; centred on the place.
    const float rowSpacing = 1.25f;
    // Checking the four outermost nodes pins down spacing and centring. Row 0 has a spacing of
    // 1.2, so its first node is at x = -5.4; row 7 is 10.25 wide, which puts its first node at
    // -4.6125. Heights run from 6 - 4.375 = 1.625 to 10.375.
    for (int r : {0, 7}) {
        const float width = 10.0f + static_cast<float>(8 - r) / 8.0f * 2.0f;
        const float spacing = width / 10.0f;
        for (int c : {0, 9}) {
            const NxVec3 p = cloth->actors[static_cast<std::size_t>(r * 10 + c)]->getCMassGlobalPosition();
            EXPECT_NEAR(p.x, c * spacing - 4.5f * spacing, 1e-4f) << r << "," << c;
            EXPECT_NEAR(p.y, 6.0f + r * rowSpacing - 3.5f * rowSpacing, 1e-4f) << r << "," << c;
            EXPECT_NEAR(p.z, 10.0f, 1e-4f);
        }
    }
    // Node 0 shares the cloth's own id and the other 79 nodes take the ids straight after it, so
    // node i answers to the cloth's id plus i. The ids of one cloth therefore have to be
    // consecutive.
    EXPECT_EQ(g_nextObjectId - idBefore, 1 + 79);
    for (int i : {0, 1, 79})
        EXPECT_EQ(GetObjectIdOfActor(cloth->actors[static_cast<std::size_t>(i)]), cloth->id + i);
    EXPECT_EQ(FindActorByObjectId(cloth->id + 42), cloth->actors[42]);
}

// The expected count is written out by hand so that SpringCount and the scene are both held to it.
// For 10 by 8 it is 9 x 8 = 72 along the rows, 10 x 7 = 70 between rows and 2 x 9 x 7 = 126
// diagonals, 268 in all. A single row or column has no cells and so no diagonals.
struct SpringCase {
    int columns, rows, springs;
};

TEST_F(ClothTest, SpringsJoinNeighboursAndCrossEachCellAtTheirLaidOutLengths)
{
    for (const SpringCase& c : {SpringCase{10, 8, 268}, SpringCase{1, 5, 4}, SpringCase{5, 1, 4}, SpringCase{1, 1, 0}}) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
        // The effector count covers the whole scene, so springs of the previous case would be
        // added to this one.
        ClearSceneAndCommands();
        CCloth* cloth = Cloth("cloth=\"1\" width=\"" + std::to_string(c.columns) + "\" height=\"" +
                              std::to_string(c.rows) + "\"");
        ASSERT_NE(cloth, nullptr);
        EXPECT_EQ(CCloth::SpringCount(c.columns, c.rows), c.springs);
        ASSERT_EQ(static_cast<int>(g_NxScene->getNbEffectors()), c.springs);
        for (NxU32 i = 0; i < g_NxScene->getNbEffectors(); ++i) {
            const NxSpringAndDamperEffector* spring = g_NxScene->getEffector(i);
            NxReal compress, relaxed, stretch, maxCompress, maxStretch;
            spring->getLinearSpring(compress, relaxed, stretch, maxCompress, maxStretch);
            // No simulation step has run, so the nodes are still where the layout put them and
            // their distance is the rest length. A spring 1.2 long should read 0.12 for compress
            // and 2.4 for stretch, while the two maximum forces do not depend on length.
            const float distance =
                (spring->getBody(0)->getCMassGlobalPosition() - spring->getBody(1)->getCMassGlobalPosition())
                    .magnitude();
            EXPECT_NEAR(relaxed, distance, 1e-4f);
            EXPECT_NEAR(compress, 0.1f * distance, 1e-4f);
            EXPECT_NEAR(stretch, 2.0f * distance, 1e-4f);
            EXPECT_EQ(maxCompress, 1.0f);
            EXPECT_EQ(maxStretch, 4.0f);
        }
    }
}

// Rows count upwards, so in a 4 by 3 cloth ld and rd are nodes 0 and 3, and lu and ru are nodes 8
// and 11. One post may hold several corners, as rightpost does here.
TEST_F(ClothTest, CornersHangFromNamedActorsAndAnUnknownNameLeavesTheCornerFree)
{
    NxActor* left = Post("leftpost", {-8, 12, 10});
    NxActor* right = Post("rightpost", {8, 12, 10});
    CCloth* cloth = Cloth(R"(cloth="1" width="4" height="3" lu="leftpost" ru="rightpost" ld="nobody" rd="rightpost")");
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(Joints(), 3);
    EXPECT_TRUE(Joined(left, cloth->actors[8]));
    EXPECT_TRUE(Joined(right, cloth->actors[11]));
    EXPECT_TRUE(Joined(right, cloth->actors[3]));
    EXPECT_FALSE(Joined(left, cloth->actors[0]));
    // "rd" moved its node before joining it; "ld" named nobody and left node 0 alone.
    const float spacing = (10.0f + 2.0f) / 4.0f;
    // With the default widths the bottom row is 12 wide and its nodes 3 apart. Node 0 stays at x =
    // -4.5, while node 3 is moved from 4.5 to 4.65.
    EXPECT_NEAR(cloth->actors[0]->getGlobalPosition().x, 0.0f - 1.5f * spacing, 1e-4f);
    EXPECT_NEAR(cloth->actors[3]->getGlobalPosition().x, 1.5f * spacing + 0.15f, 1e-4f);
}

TEST_F(ClothTest, AGustPushesOneNodePerInterval)
{
    CCloth* cloth = Cloth(R"(cloth="1" width="4" height="3" wind="0 0 3")");
    ASSERT_TRUE(cloth->HasFlag(CCloth::kHasWind));
    cloth->gustInterval = 100;
    // 100 updates of 10 make 1000 against an interval of 100, hence about ten gusts, with one
    // either way allowed for where the interval starts. The queue is not processed in between, so
    // the posted forces stay pending and can be counted.
    for (int i = 0; i < 100; ++i)
        cloth->Update(10, 1.0f);
    int forces = 0;
    for (const CGameCommand* c : g_commandQueue.Pending()) {
        if (c->type != GameCommandType::AddForce)
            continue;
        ++forces;
        EXPECT_NE(std::find(cloth->actors.begin(), cloth->actors.end(), c->target), cloth->actors.end());
        EXPECT_EQ(c->vector.z, 3.0f);
    }
    EXPECT_NEAR(forces, 10, 1);
    // The board stops the wind.
    Board();
    NxActor* board = nullptr;
    ForEachObject([&](CGrObject& o) {
        if (o.type == static_cast<std::int32_t>(ObjectType::Board))
            board = o.actor;
    });
    // A start of touch by the board clears both the flag and the wind vector, so neither can be
    // tested alone and give a different answer.
    cloth->OnContact(board, NX_NOTIFY_ON_START_TOUCH);
    EXPECT_FALSE(cloth->HasFlag(CCloth::kHasWind));
    EXPECT_EQ(cloth->wind.magnitude(), 0.0f);
}

// Energy goes 3, 2, 2, 1, 0: the first ball's second touch is free, the other ball is charged
// separately, and Update begins a new step in which the first ball costs a point again. Without
// this rule a ball would do more damage where the nodes lie closer together.
TEST_F(ClothTest, ABallTouchingTwoNodesInOneStepCostsOnePoint)
{
    CCloth* cloth = Cloth(R"(cloth="1" width="4" height="3")");
    cloth->energy = 3;
    CGrObject* ball = Toucher(ObjectType::Ball);
    CGrObject* other = Toucher(ObjectType::Ball, 1, {-10, 1, 0});
    // The contact report calls the cloth once per node touched.
    cloth->OnContact(ball->actor, NX_NOTIFY_ON_START_TOUCH);
    cloth->OnContact(ball->actor, NX_NOTIFY_ON_START_TOUCH);
    EXPECT_EQ(cloth->energy, 2);
    cloth->OnContact(other->actor, NX_NOTIFY_ON_START_TOUCH);
    EXPECT_EQ(cloth->energy, 1);
    cloth->Update(17, 1.7f);
    cloth->OnContact(ball->actor, NX_NOTIFY_ON_START_TOUCH);
    EXPECT_EQ(cloth->energy, 0);
}

// The whole cloth counts as one brick, however many nodes it has. Update posts one removal per
// node, 4 x 3 = 12, and the brick count is back to its old value once the queue has run.
TEST_F(ClothTest, ADeadClothTakesEveryNodeAndLetsTheLevelEnd)
{
    const int bricksBefore = g_brickCount;
    CCloth* cloth = Cloth(R"(cloth="1" width="4" height="3")");
    ASSERT_EQ(g_brickCount, bricksBefore + 1);
    cloth->material = nullptr; // a cloth without a material still goes
    cloth->energy = 0;
    cloth->deathTimer = 0;
    cloth->Update(17, 1.7f);
    EXPECT_EQ(Count(GameCommandType::RemoveActor), 12);
    g_commandQueue.Process();
    EXPECT_EQ(g_brickCount, bricksBefore);
    EXPECT_EQ(g_NxScene->getNbActors(), 0u);
}

// Two limits hold at once: the number of nodes, and two triangles' worth per column and row gap.
// For 100 by 100 these come to 10000 and 19800, both within 20000. Zero and negative sizes are
// raised to at least 1, so even a width of 0 and a height of -2 give one node.
TEST_F(ClothTest, ClothSizesFitTheSharedBuffers)
{
    struct Size {
        std::int32_t c, r;
    };
    for (Size s : {Size{0, 0}, Size{-3, 5}, Size{1000, 1000}, Size{20000, 2}, Size{3, 20000}, Size{100, 100}}) {
        CCloth::ClampSize(s.c, s.r);
        EXPECT_GE(s.c, 1);
        EXPECT_GE(s.r, 1);
        EXPECT_LE(s.c * s.r, 20000);
        EXPECT_LE(2 * s.c * (s.r - 1), 20000);
    }
    CCloth* cloth = Cloth(R"(cloth="1" width="0" height="-2")");
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->actors.size(), 1u);
}

// A single row or column has no extent to spread the texture over: dividing by columns - 1 or rows
// - 1 would mean dividing by zero.
TEST_F(ClothTest, OneRowAndOneColumnClothsHaveFiniteTextureCoordinates)
{
    for (const char* size : {R"(width="1" height="4")", R"(width="4" height="1")"}) {
        ClearSceneAndCommands();
        CCloth* cloth = Cloth(std::string("cloth=\"1\" ") + size);
        for (int r = 0; r < cloth->rows; ++r)
            for (int c = 0; c < cloth->columns; ++c) {
                float u = -1, v = -1;
                cloth->TextureCoordinate(r, c, u, v);
                EXPECT_TRUE(std::isfinite(u) && std::isfinite(v)) << size;
                EXPECT_GE(u, 0.0f);
                EXPECT_LE(v, 1.0f);
            }
    }
}

TEST_F(ClothTest, VertexNormalsAreUnitLength)
{
    CCloth* cloth = Cloth(R"(cloth="1" width="5" height="4")");
    // Node 7 is row 1, column 2, inside the sheet. The corner cell uses nodes 0, 1, 5 and 6, so
    // node 0 keeps a flat normal along z, of either sign, while the normals around node 7 tilt.
    cloth->actors[7]->setGlobalPosition(cloth->actors[7]->getGlobalPosition() + NxVec3{0, 0, 0.8f});
    cloth->UpdateMesh();
    ASSERT_EQ(cloth->normals.size(), 20u);
    for (const NxVec3& n : cloth->normals)
        EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f);
    // The flat corner's normal is across the sheet.
    EXPECT_NEAR(std::fabs(cloth->normals[0].z), 1.0f, 1e-4f);
}

// A second layout would add 36 nodes and their springs to the 12 of the 4 by 3 grid, so actors and
// effectors are both counted.
TEST_F(ClothTest, ASecondClothAttributeLaysNothingOutAgain)
{
    CCloth* cloth = Cloth(R"(cloth="1" width="4" height="3")", {0, 6, 10}, R"(<Extra cloth="1" width="6" height="6"/>)");
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->actors.size(), 12u);
    EXPECT_EQ(g_NxScene->getNbActors(), 12u);
    EXPECT_EQ(static_cast<int>(g_NxScene->getNbEffectors()), CCloth::SpringCount(4, 3));
}

// The object still has the one body from its box shape, and it takes the ordinary way out: Remove,
// then a run of the queue.
TEST_F(ClothTest, AClothElementWithoutItsAttributeLeavesAPlainBrickThatCanDie)
{
    const int bricksBefore = g_brickCount;
    CCloth* cloth = Cloth(R"(width="4" height="3")");
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(g_brickCount, bricksBefore + 1);
    EXPECT_EQ(g_NxScene->getNbActors(), 1u);
    cloth->Remove();
    g_commandQueue.Process();
    EXPECT_EQ(g_brickCount, bricksBefore);
    EXPECT_EQ(g_NxScene->getNbActors(), 0u);
}

TEST_F(ClothTest, AClothRoundTripsThroughALevelFileWithItsNodesAndCorners)
{
    NxActor* left = Post("leftpost", {-8, 12, 10});
    CCloth* cloth = Cloth(R"(cloth="1" width="5" height="4" lu="leftpost" ru="leftpost" wind="1 0 2")");
    ASSERT_NE(cloth, nullptr);
    // The post as a level keeps it: an object of its own.
    CreateObject("brick", left)->SetFrozen(true);
    cloth->gustInterval = 250;
    // Moves node 6 by 0.5 off its laid-out place, so a reader that merely repeated the layout
    // would miss the saved positions.
    cloth->actors[6]->setGlobalPosition(cloth->actors[6]->getGlobalPosition() + NxVec3{0.3f, 0, 0.4f});
    std::vector<NxVec3> positions;
    for (NxActor* node : cloth->actors)
        positions.push_back(node->getGlobalPosition());
    // Id and positions are copied beforehand because reading the level replaces the objects, after
    // which the old cloth and post pointers must not be used.
    const std::int32_t clothId = cloth->id;

    ASSERT_EQ(All<CCloth>(ObjectType::Cloth).size(), 1u);
    std::vector<std::uint8_t> bytes;
    qvx::BinaryWriter writer(bytes);
    ASSERT_TRUE(WriteLevel(writer));
    qvx::BinaryReader reader(bytes.data(), bytes.size());
    ASSERT_TRUE(ReadLevel(reader, "cloth level"));

    std::vector<CCloth*> cloths = All<CCloth>(ObjectType::Cloth);
    ASSERT_EQ(cloths.size(), 1u);
    CCloth* back = cloths.front();
    EXPECT_EQ(back->id, clothId);
    ASSERT_EQ(back->actors.size(), 20u);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const NxVec3 p = back->actors[i]->getGlobalPosition();
        EXPECT_NEAR((p - positions[i]).magnitude(), 0.0f, 1e-5f) << i;
        EXPECT_EQ(CGrObject::FromUserData(back->actors[i]->userData), back);
    }
    EXPECT_EQ(static_cast<int>(g_NxScene->getNbEffectors()), CCloth::SpringCount(5, 4));
    // 20 nodes and the post: nothing of the scene before the read is left over.
    EXPECT_EQ(g_NxScene->getNbActors(), 21u);
    EXPECT_EQ(back->gustInterval, 250);
    EXPECT_EQ(back->wind.z, 2.0f);
    NxActor* post = nullptr;
    // The post is found again by type, being the only brick in the level. Its two joints go to the
    // ends of the top row, nodes 15 and 19.
    ForEachObject([&](CGrObject& o) {
        if (o.type == static_cast<std::int32_t>(ObjectType::Brick))
            post = o.actor;
    });
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(Joints(), 2);
    EXPECT_TRUE(Joined(post, back->actors[15]));
    EXPECT_TRUE(Joined(post, back->actors[19]));
}

} // namespace
