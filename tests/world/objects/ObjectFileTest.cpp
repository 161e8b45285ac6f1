// Object, group and joint files: placement, joints by name under the group's
// pose, the editing steps on the selection, materials, triggers, and the
// mended faults (self-inclusion, cloth without its attribute, unnormalised
// quaternions, effectors that cannot be made, unknown keywords).
#include "world/objects/ObjectFileReader.h"

#include "GameSceneFixture.h"
#include "platform/physics/NxScene.h"
#include "world/objects/CBrick.h"
#include "world/objects/CGrObject.h"
#include "world/objects/SceneGlobals.h"

#include <cmath>

namespace {

// Allowance for single-precision rounding after rotations.
constexpr float kEps = 1e-4f;

NxMat33 TurnY(float radians)
{
    NxMat33 m;
    m.rotY(radians);
    return m;
}

void ExpectNear(const NxVec3& got, const NxVec3& want)
{
    EXPECT_NEAR(got.x, want.x, kEps);
    EXPECT_NEAR(got.y, want.y, kEps);
    EXPECT_NEAR(got.z, want.z, kEps);
}

// Takes the dot product of each pair of rows: 1 for a row with itself, 0 for two different rows.
// Scaling or shear from a quaternion that was not normalised fails this.
void ExpectOrthonormal(const NxMat33& m)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            float dot = 0;
            for (int k = 0; k < 3; ++k)
                dot += m(i, k) * m(j, k);
            EXPECT_NEAR(dot, i == j ? 1.0f : 0.0f, kEps) << i << " " << j;
        }
}

const char* kBox = R"(<Shapes><box dimensions="1 1 1"/></Shapes>)";

// A one-object element for pasting into a group. The name goes into the attribute as it is, so it
// must not hold quotes or markup. No material is given, so the reader's own density applies.
std::string Brick(const std::string& name, const std::string& shapes = kBox)
{
    return "<Object type=\"brick\" name=\"" + name + "\">" + shapes + "</Object>";
}

// Fixture that writes small XML files, loads them and inspects the scene, the name table
// g_namedActors and the log, all of which LoadObjectFile fills as it goes.
class ObjectFileTest : public GameSceneTest {
protected:
    // Starts with an empty list on each call, so the result holds just this file's actors. Success
    // is kept apart in loaded, since a file may load well and still make no objects.
    std::vector<NxActor*> Load(const char* path, const NxVec3& at = {0, 0, 0}, const NxMat33& turn = NxMat33())
    {
        std::vector<NxActor*> list;
        loaded = LoadObjectFile(path, at, turn, list);
        return list;
    }
    bool loaded = false;
};

TEST_F(ObjectFileTest, GroupWithJointsByNameMovedAndTurned)
{
    Write("group.xml", "<Group>" + Brick("A", R"(<Shapes><box dimensions="1 1 1" translation="-2 0 0"/></Shapes>)") +
                           Brick("B", R"(<Shapes><box dimensions="1 1 1" translation="2 0 0"/></Shapes>)") +
                           R"(<Joint object1="A" object2="B" type="NX_JOINT_REVOLUTE" anchor="1 2 3" axis="1 0 0"
                                     breakForce="50" breakTorque="60"/>
                              <Joint object1="A" type="nx_joint_spherical"/>
                            </Group>)");
    const NxVec3 at{10, 1, 5};
    const NxMat33 turn = TurnY(1.5707964f);
    const std::vector<NxActor*> list = Load("group.xml", at, turn);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(g_namedActors.at("A"), list[0]);
    EXPECT_EQ(g_namedActors.at("B"), list[1]);
    // Both actors stand exactly at the group's place; what sets them 2 units to either side is the
    // offset of their shapes.
    for (NxActor* actor : list) {
        ExpectNear(actor->getGlobalPosition(), at);
        EXPECT_TRUE(actor->getGlobalOrientation() == turn);
    }
    // The shape offsets turn with the group.
    ExpectNear(list[0]->getShapes()[0]->getGlobalPosition(), turn * NxVec3{-2, 0, 0} + at);

    ASSERT_EQ(g_NxScene->getNbJoints(), 2u);
    // The iterator must be rewound before reading. Joints then come in the order they were made,
    // the hinge first.
    g_NxScene->resetJointIterator();
    NxJoint* hinge = g_NxScene->getNextJoint();
    NxJoint* ball = g_NxScene->getNextJoint();
    NxActor *a0 = nullptr, *a1 = nullptr;
    hinge->getActors(&a0, &a1);
    EXPECT_EQ(a0, list[0]);
    EXPECT_EQ(a1, list[1]);
    // Anchor and axis follow the group's whole pose.
    ExpectNear(hinge->getGlobalAnchor(), turn * NxVec3{1, 2, 3} + at);
    ExpectNear(hinge->getGlobalAxis(), turn * NxVec3{1, 0, 0});
    NxReal force = 0, torque = 0;
    hinge->getBreakable(force, torque);
    EXPECT_EQ(force, 50.0f);
    EXPECT_EQ(torque, 60.0f);
    // Names: the type text and a run-wide count, one more per joint.
    const std::string first = hinge->getName(), second = ball->getName();
    // An ASSERT, because the numbers are cut out after the type text, 17 and 18 characters long;
    // with another prefix, substr or stoi could throw. Only the difference between the two numbers
    // is tested, as earlier joints in the same run shift both.
    ASSERT_EQ(first.rfind("NX_JOINT_REVOLUTE", 0), 0u);
    ASSERT_EQ(second.rfind("nx_joint_spherical", 0), 0u);
    EXPECT_EQ(std::stoi(second.substr(18)), std::stoi(first.substr(17)) + 1);
    // A missing second name joins to the world.
    ball->getActors(&a0, &a1);
    EXPECT_EQ(a0, list[0]);
    EXPECT_EQ(a1, nullptr);
    ball->getBreakable(force, torque);
    // Without a breakForce attribute the limit is the largest float, so the joint in effect never
    // breaks.
    EXPECT_EQ(force, NX_MAX_F32);
}

TEST_F(ObjectFileTest, JointsAttachToTheLaterOfTwoObjectsNamedAlike)
{
    Write("twins.xml", "<Group>" + Brick("A") + Brick("A") + Brick("C") +
                           R"(<Joint object1="A" object2="C" type="NX_JOINT_FIXED"/></Group>)");
    const std::vector<NxActor*> list = Load("twins.xml");
    ASSERT_EQ(list.size(), 3u);
    g_NxScene->resetJointIterator();
    NxJoint* joint = g_NxScene->getNextJoint();
    ASSERT_NE(joint, nullptr);
    NxActor *a0 = nullptr, *a1 = nullptr;
    joint->getActors(&a0, &a1);
    // The second "A" takes over the name, so the joint goes to list[1] and the first one stays
    // unjoined.
    EXPECT_EQ(a0, list[1]);
    EXPECT_EQ(a1, list[2]);
}

TEST_F(ObjectFileTest, EditingStepsActOnTheSelection)
{
    Write("three.xml", "<Group>" + Brick("A") + Brick("B") + Brick("C") + "</Group>");
    Write("edit.xml", R"(<Group><Move x="1" z="-2"/><MoveObjects y="3"/><Rotate x="1" z="1"/>
                         <RotateObjects y="1.5707964"/><FixedJointAll/></Group>)");
    // The editing steps work on g_selectedActors, which must be filled before the second file is
    // loaded; that file holds no objects, so its own list stays empty.
    g_selectedActors = Load("three.xml", NxVec3{0, 1, 0});
    ASSERT_EQ(g_selectedActors.size(), 3u);
    const std::vector<NxActor*> none = Load("edit.xml");
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(none.empty());
    for (NxActor* actor : g_selectedActors) {
        // From (0, 1, 0), Move gives (1, 1, -2) and MoveObjects then gives (1, 4, -2): the steps
        // add up, and attributes left out count as 0.
        ExpectNear(actor->getGlobalPosition(), NxVec3{1, 4, -2});
        const NxMat33 r = actor->getGlobalOrientation();
        // The expected orientation is the quarter turn of RotateObjects alone; the earlier Rotate
        // about x and z leaves no trace in it.
        const NxMat33 want = TurnY(1.5707964f);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(r(i, j), want(i, j), kEps);
    }
    // Three actors are held together by two joints, one fewer than there are actors.
    ASSERT_EQ(g_NxScene->getNbJoints(), 2u);
    g_NxScene->resetJointIterator();
    while (NxJoint* joint = g_NxScene->getNextJoint()) {
        EXPECT_EQ(joint->getType(), NX_JOINT_FIXED);
        NxReal force = 0, torque = 0;
        joint->getBreakable(force, torque);
        EXPECT_EQ(force, 30.0f);
        EXPECT_EQ(torque, 30.0f);
    }
}

TEST_F(ObjectFileTest, ShapesTriggersAndMaterials)
{
    AddMaterials(R"(<Materials><Material name="heavy" density="4"/></Materials>)");
    Write("shapes.xml", R"(<Group>
      <Object type="brick" name="T"><Shapes><box dimensions="4 2 2"/><sphere radius="0.5" trigger="1"/></Shapes></Object>
      <Object type="brick" name="M"><Shapes><box dimensions="1 2 3"/></Shapes><material name="heavy" disable=""/></Object>
      <Object type="brick" name="U" objDir="3"><material name="nothing"/><Shapes><box dimensions="1 1 1"/></Shapes></Object>
    </Group>)");
    const std::vector<NxActor*> list = Load("shapes.xml");
    ASSERT_EQ(list.size(), 3u);

    NxActor* triggered = list[0];
    // A trigger shape makes the whole actor static, even though the box beside it is solid.
    EXPECT_FALSE(triggered->isDynamic());
    // Files give full edge lengths, while the shape stores half of each: 4 2 2 becomes 2 1 1.
    ExpectNear(triggered->getShapes()[0]->isBox()->getDimensions(), NxVec3{2, 1, 1});
    EXPECT_TRUE(triggered->getShapes()[1]->getFlag(NX_TRIGGER_ON_ENTER));
    EXPECT_FALSE(triggered->getShapes()[0]->getFlag(NX_TRIGGER_ON_ENTER));

    // A material after the shapes recomputes the mass with its density.
    CGrObject* heavy = CGrObject::FromUserData(list[1]->userData);
    ASSERT_NE(heavy, nullptr);
    // The box has a volume of 1 * 2 * 3 = 6 and the material a density of 4, so the mass is 24.
    EXPECT_NEAR(list[1]->getMass(), 4.0f * 6.0f, 1e-3f);
    EXPECT_EQ(heavy->material, g_materialManager.Find("heavy"));
    EXPECT_TRUE(heavy->HasFlag(GOF_BIG));
    // Without an objDir attribute the value is -4 and the axis flag stays off; the third object
    // gives 3 and has the flag set.
    EXPECT_EQ(heavy->objDir, -4);
    EXPECT_FALSE(heavy->HasFlag(GOF_AXIS_CODE));

    // Made with the reader's own density, not the unknown material's.
    CGrObject* plain = CGrObject::FromUserData(list[2]->userData);
    // A box of volume 1 weighs 2, so the reader's own density is 2.
    EXPECT_NEAR(list[2]->getMass(), 2.0f, 1e-3f);
    EXPECT_EQ(plain->material, nullptr);
    EXPECT_EQ(plain->objDir, 3);
    EXPECT_TRUE(plain->HasFlag(GOF_AXIS_CODE));
}

TEST_F(ObjectFileTest, QuaternionsAreNormalisedAndZeroIsTheIdentity)
{
    // (0, 0, 2, 2) has length sqrt(8) and becomes (0, 0, 0.707, 0.707), a quarter turn about z.
    const NxMat33 turned = RotationFromQuaternion(0, 0, 2, 2);
    ExpectOrthonormal(turned);
    EXPECT_NEAR(turned(0, 1), -1.0f, kEps); // 90 degrees about z
    // A zero quaternion has no length to divide by, and a NaN would spread through the whole
    // matrix; both give the identity instead.
    EXPECT_TRUE(RotationFromQuaternion(0, 0, 0, 0).isIdentity());
    EXPECT_TRUE(RotationFromQuaternion(NAN, 0, 0, 1).isIdentity());

    Write("turned.xml", Brick("Q", R"(<Shapes><box dimensions="1 1 1" rotation="0 0 3"/></Shapes>)"));
    const std::vector<NxActor*> list = Load("turned.xml");
    ASSERT_EQ(list.size(), 1u);
    // "0 0 3" with w missing reads w = 1: normalised before use.
    ExpectOrthonormal(list[0]->getShapes()[0]->getLocalPose().M);
}

// The second file names the first as "A.XML", so the check for files already being read must
// ignore case. Only the inner inclusion is skipped: each brick is made once, one line is logged,
// and the load still counts as a success.
TEST_F(ObjectFileTest, AFileThatIncludesItselfLoadsOnce)
{
    Write("a.xml", "<Group>" + Brick("A") + R"(<File name="b.xml"/></Group>)");
    Write("b.xml", "<Group>" + Brick("B") + R"(<File name="A.XML"/></Group>)");
    const std::vector<NxActor*> list = Load("a.xml");
    EXPECT_TRUE(loaded);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(ActorCount(), 2u);
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("includes itself"), std::string::npos) << logLines()[0];
}

TEST_F(ObjectFileTest, IncludedFilesJoinTheList)
{
    Write("inner.xml", "<Group>" + Brick("I") + "</Group>");
    Write("outer.xml", "<Group>" + Brick("O") + R"(<File name="inner.xml"/><Nested>)" + Brick("N") +
                           R"(</Nested></Group>)");
    const std::vector<NxActor*> list = Load("outer.xml", NxVec3{0, 3, 0});
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1], g_namedActors.at("I"));
    EXPECT_EQ(list[2], g_namedActors.at("N"));
    ExpectNear(list[1]->getGlobalPosition(), NxVec3{0, 3, 0});
}

TEST_F(ObjectFileTest, ClothWithoutItsAttributeStaysAWholeBrick)
{
    Write("cloth.xml", R"(<Object type="cloth" name="sheet"><Shapes><box dimensions="1 1 1"/></Shapes>
                          <Cloth width="3" height="2"/></Object>)");
    const std::vector<NxActor*> list = Load("cloth.xml");
    ASSERT_EQ(list.size(), 1u);
    CGrObject* cloth = CGrObject::FromUserData(list[0]->userData);
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->actor, list[0]);
    // The brick counter goes up once and comes back to 0 when the scene is cleared, so the object
    // is neither lost nor counted twice.
    EXPECT_EQ(g_brickCount, 1);
    ClearScene();
    EXPECT_EQ(g_brickCount, 0);
}

// The cloth attribute asks for a cloth, but no width or height is given, so there is nothing to
// build. The brick made for it must go too, with its actor, its name and its place in the count.
TEST_F(ObjectFileTest, AClothThatBuildsNoNodesLeavesNothing)
{
    Write("cloth.xml", R"(<Object type="brick" name="sheet"><Shapes><box dimensions="1 1 1"/></Shapes>
                          <Cloth cloth="1"/></Object>)");
    const std::vector<NxActor*> list = Load("cloth.xml");
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(ActorCount(), 0u);
    EXPECT_EQ(g_brickCount, 0);
    EXPECT_EQ(g_namedActors.count("sheet"), 0u);
}

// All three actors stand at the origin, and only their shapes' offsets set them apart: A and B are
// 4 units from each other, B and C none. Of the four effectors only the first can be made; the
// others have an unknown name, no first name, and no distance to span, and each logs a line.
TEST_F(ObjectFileTest, SpringDamperEffectorsNeedTwoActorsApart)
{
    Write("springs.xml", "<Group>" + Brick("A", R"(<Shapes><sphere radius="0.5" translation="0 0 0"/></Shapes>)") +
                             Brick("B", R"(<Shapes><sphere radius="0.5" translation="4 0 0"/></Shapes>)") +
                             Brick("C", R"(<Shapes><sphere radius="0.5" translation="4 0 0"/></Shapes>)") + R"(
      <SpringDamperEffector object1="A" object2="B" springDistCompressSaturate="0.5" springDistStretchSaturate="2"
                            springMaxCompressForce="7"/>
      <SpringDamperEffector object1="A" object2="missing"/>
      <SpringDamperEffector object2="B"/>
      <SpringDamperEffector object1="B" object2="C"/>
    </Group>)");
    Load("springs.xml");
    ASSERT_EQ(g_NxScene->getNbEffectors(), 1u);
    EXPECT_EQ(logLines().size(), 3u);
}

// One object has a type the factory does not know, the other has no type at all. Neither may leave
// an actor without a game object in the scene.
TEST_F(ObjectFileTest, AnUnknownKeywordLeavesNoBareActor)
{
    Write("ghost.xml", R"(<Group><Object type="ghost" name="G"><Shapes><box/></Shapes></Object>
                          <Object name="H"><Shapes><box/></Shapes></Object></Group>)");
    EXPECT_TRUE(Load("ghost.xml").empty());
    EXPECT_EQ(ActorCount(), 0u);
    EXPECT_EQ(g_namedActors.count("G"), 0u);
    EXPECT_EQ(logLines().size(), 2u);
}

TEST_F(ObjectFileTest, AMissingFileCreatesNothing)
{
    EXPECT_TRUE(Load("none.xml").empty());
    EXPECT_FALSE(loaded);
    EXPECT_EQ(logLines().size(), 1u);
}

// Each file is bad in one way: that object fails with one log line, the good
// object beside it loads.
TEST_F(ObjectFileTest, BadInputFailsOnlyWhatItTouches)
{
    const char* bad[] = {
        R"(<Object type="brick" name="X"><Shapes><sphere radius="abc"/></Shapes></Object>)",
        R"(<Object type="brick" name="X"><Shapes><sphere radius="-1"/></Shapes></Object>)",
        R"(<Object type="brick" name="X"><Shapes><sphere radius="nan"/></Shapes></Object>)",
        R"(<Object type="brick" name="X"><Shapes><box dimensions="1e9 1 1"/></Shapes></Object>)",
        R"(<Object type="brick" name="X"><Shapes><box dimensions="1 0 1"/></Shapes></Object>)",
        R"(<Object type="brick" name="X"><Shapes><box translation="inf 0 0"/></Shapes></Object>)",
        R"(<Object type="brick" name="X"><Shapes><box rotation="a b c d"/></Shapes></Object>)",
        R"(<Object type="brick" name="X"><Shapes><capsule height="-2"/></Shapes></Object>)",
        R"(<Object type="brick" name="X"><Shapes rotfrozen="yes"><box/></Shapes></Object>)",
        R"(<Object type="brick" name="X" objDir="99999999999"><Shapes><box/></Shapes></Object>)",
        R"(<Object type="brick" name="X"><Shapes><convex data="../../secret"/></Shapes></Object>)",
        R"(<Object type="brick" name="X"><Shapes><convex data="missing.nxm"/></Shapes></Object>)",
        R"(<Object type="brick" name="X"><Shapes><plane/></Shapes></Object>)",
        R"(<Object type="brick" name="X"><Shapes/></Object>)",
        R"(<File name="../outside.xml"/>)",
        R"(<File/>)",
        R"(<Joint object1="Good" type="NX_JOINT_FIXED" anchor="1 x 2"/>)",
        R"(<Joint object1="Good" type="NX_JOINT_WOBBLY"/>)",
        R"(<Move x="1e30"/>)",
        R"(<SpringDamperEffector object1="Good" object2="Good" damperMaxStretchForce="-inf"/>)",
    };
    int index = 0;
    for (const char* element : bad) {
        SCOPED_TRACE(element);
        // The log and scene are emptied for each case; otherwise the last case's "Good" brick and
        // its messages would still be counted.
        logLines().clear();
        ClearScene();
        const std::string name = "bad" + std::to_string(index++) + ".xml";
        // The good brick comes first, so the joint and effector cases can find it by name and fail
        // for their own fault.
        Write(name, "<Group>" + Brick("Good") + element + "</Group>");
        const std::vector<NxActor*> list = Load(name.c_str());
        EXPECT_TRUE(loaded);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(g_namedActors.at("Good"), list[0]);
        EXPECT_EQ(ActorCount(), 1u);
        EXPECT_EQ(g_NxScene->getNbJoints(), 0u);
        // At least one line rather than exactly one, so a case may report more than a single
        // problem.
        EXPECT_GE(logLines().size(), 1u);
        // The brick must still be at the origin, which also covers the Move with an absurd
        // distance.
        ExpectNear(list[0]->getGlobalPosition(), NxVec3{0, 0, 0});
    }
}

TEST_F(ObjectFileTest, GroupMeshBindsEveryObjectSoFar)
{
    // The smallest useful model: one frame named F that holds a mesh of three vertices and one
    // triangle.
    Write("model.x", "xof 0303txt 0032\nFrame F { Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; } }\n");
    Write("meshed.xml", "<Group>" + Brick("A") + Brick("B") + R"(<mesh name="model.x"/>)" + Brick("C") + "</Group>");
    const std::vector<NxActor*> list = Load("meshed.xml");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_NE(CGrObject::FromUserData(list[0]->userData)->mesh, nullptr);
    EXPECT_NE(CGrObject::FromUserData(list[1]->userData)->mesh, nullptr);
    // The third brick comes after the mesh element, so it gets no model; the element reaches back,
    // not forward.
    EXPECT_EQ(CGrObject::FromUserData(list[2]->userData)->mesh, nullptr);

    // A file whose root object names its model binds it to its own object
    // only, not to what the caller's list (the selection) held before.
    Write("single.xml", R"(<Object type="brick" name="S"><Shapes><box/></Shapes><mesh name="model.x"/></Object>)");
    Write("earlier.xml", "<Group>" + Brick("P") + "</Group>");
    std::vector<NxActor*> selection = Load("earlier.xml");
    ASSERT_EQ(selection.size(), 1u);
    // Calls LoadObjectFile directly, because Load would start with an empty list and this case
    // needs one that already holds an actor.
    ASSERT_TRUE(LoadObjectFile("single.xml", NxVec3{0, 0, 0}, NxMat33(), selection));
    ASSERT_EQ(selection.size(), 2u);
    EXPECT_EQ(CGrObject::FromUserData(selection[0]->userData)->mesh, nullptr);
    EXPECT_NE(CGrObject::FromUserData(selection[1]->userData)->mesh, nullptr);
}

// A model may be named on either side of the shapes, before the actor exists or after. A model
// that is missing, or whose name climbs out of the folder, costs the object only its mesh: all
// four bricks are still made.
TEST_F(ObjectFileTest, ModelsAndFramesBindBeforeOrAfterTheShapes)
{
    Write("model.x", "xof 0303txt 0032\nFrame F { Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; } }\n");
    Write("framed.xml", R"(<Group>
      <Object type="brick" name="After"><Shapes><box/></Shapes><SkinMesh name="model.x" frameNode="F"/></Object>
      <Object type="brick" name="Before"><mesh name="model.x"/><Shapes><box/></Shapes></Object>
      <Object type="brick" name="Missing"><Shapes><box/></Shapes><SkinMesh name="nothing.x"/></Object>
      <Object type="brick" name="Climbing"><Shapes><box/></Shapes><SkinMesh name="../model.x"/></Object>
    </Group>)");
    const std::vector<NxActor*> list = Load("framed.xml");
    ASSERT_EQ(list.size(), 4u);
    CGrObject* after = CGrObject::FromUserData(list[0]->userData);
    EXPECT_NE(after->mesh, nullptr);
    // "F" is the frame's name inside the model, so the lookup succeeds and sets both the pointer
    // and its flag.
    EXPECT_NE(after->frame, nullptr);
    EXPECT_TRUE(after->HasFlag(GOF_HAS_FRAME));
    EXPECT_NE(CGrObject::FromUserData(list[1]->userData)->mesh, nullptr);
    EXPECT_EQ(CGrObject::FromUserData(list[2]->userData)->mesh, nullptr);
    EXPECT_EQ(CGrObject::FromUserData(list[3]->userData)->mesh, nullptr);
    EXPECT_EQ(logLines().size(), 2u); // the missing model and the climbing name
}

} // namespace
