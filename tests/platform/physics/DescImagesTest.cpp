// Descriptor images: sizes, round trips to identical bytes, refusal of bad input.
#include "SceneFixture.h"

namespace {

// Writes shape, joint, actor and body descriptors as byte images, reads them back and writes them
// again, expecting the same bytes. Comparing images covers whatever the writer stores without
// naming the fields; a few fields are also checked by value. Writers append to a vector and
// readers consume from the front, so images laid end to end must be read in the order they were
// written. The scene tests add the way from a live actor or joint to its descriptor, and for the
// actor the way back into the scene.
std::vector<std::uint8_t> ShapeImage(const NxShapeDesc& d)
{
    std::vector<std::uint8_t> bytes;
    qvx::BinaryWriter out(bytes);
    NxWriteShapeImage(out, d);
    return bytes;
}

// Drops the writer's result, so a joint type without an image comes out as an empty vector.
std::vector<std::uint8_t> JointImage(const NxJointDesc& d)
{
    std::vector<std::uint8_t> bytes;
    qvx::BinaryWriter out(bytes);
    NxWriteJointImage(out, d);
    return bytes;
}

// Gives the fields shared by the shape types distinctive values, so a reader that left one at its
// default would change the second image.
void Fill(NxShapeDesc& d)
{
    d.localPose.t = NxVec3(1, 2, 3);
    // A rotation is not symmetric, so a matrix read back transposed would show.
    d.localPose.M.rotY(0.3f);
    d.group = 9;
    d.materialIndex = 4;
    d.shapeFlags = NX_TRIGGER_ENABLE | NX_SF_VISUALIZATION;
    d.mass = 2.5f;
}

} // namespace

// The parameter is the shape's type number.
class ShapeImageTest : public ::testing::TestWithParam<NxU32> {};

TEST_P(ShapeImageTest, RoundTripsToIdenticalBytes)
{
    std::unique_ptr<NxShapeDesc> d;
    // Each case also sets a field that belongs to its own type. The parameters run from 0 to 5,
    // and default takes the one left over, the triangle mesh.
    switch (GetParam()) {
    case NX_SHAPE_PLANE: { auto p = std::make_unique<NxPlaneShapeDesc>(); p->d = 2; d = std::move(p); break; }
    case NX_SHAPE_SPHERE: { auto p = std::make_unique<NxSphereShapeDesc>(); p->radius = 0.6f; d = std::move(p); break; }
    case NX_SHAPE_BOX: { auto p = std::make_unique<NxBoxShapeDesc>(); p->dimensions = NxVec3(1, 2, 3); d = std::move(p); break; }
    case NX_SHAPE_CAPSULE: { auto p = std::make_unique<NxCapsuleShapeDesc>(); p->height = 3; d = std::move(p); break; }
    case NX_SHAPE_CONVEX: { auto p = std::make_unique<NxConvexShapeDesc>(); p->meshFlags = 1; d = std::move(p); break; }
    default: { auto p = std::make_unique<NxTriangleMeshShapeDesc>(); p->meshFlags = 2; d = std::move(p); break; }
    }
    Fill(*d);
    std::vector<std::uint8_t> first = ShapeImage(*d);
    // Ties the size function to what the writer really produces.
    ASSERT_EQ(first.size(), NxShapeImageSize(GetParam()));
    qvx::BinaryReader in(first.data(), first.size());
    std::unique_ptr<NxShapeDesc> back = NxReadShapeImage(in, GetParam());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getType(), GetParam());
    EXPECT_EQ(back->group, 9);
    EXPECT_EQ(back->materialIndex, 4);
    EXPECT_EQ(ShapeImage(*back), first);
    // The same bytes read as another type are refused.
    qvx::BinaryReader again(first.data(), first.size());
    // The modulo turns 5 into 0, so the wrong type is still a known one and the refusal is not
    // merely for an unknown number.
    EXPECT_EQ(NxReadShapeImage(again, (GetParam() + 1) % 6), nullptr);
    // So are missing bytes.
    qvx::BinaryReader cut(first.data(), first.size() - 1);
    // One missing byte at the end is enough.
    EXPECT_EQ(NxReadShapeImage(cut, GetParam()), nullptr);
}

std::string ShapeName(const ::testing::TestParamInfo<NxU32>& info)
{
    // Indexed by the type number, so the order must follow the type constants. Widening the range
    // below needs a name here too, or the index runs past the array.
    static const char* names[] = {"Plane", "Sphere", "Box", "Capsule", "Convex", "Mesh"};
    return names[info.param];
}

// The upper bound is excluded: types 0 to 5.
INSTANTIATE_TEST_SUITE_P(Shapes, ShapeImageTest, ::testing::Range(0u, 6u), ShapeName);

TEST(ShapeImage, UnknownTypeIsAnError)
{
    // There are bytes to read, so the refusal does not stem from empty input; 6 is one past the
    // last shape type.
    std::vector<std::uint8_t> bytes(200, 0);
    qvx::BinaryReader in(bytes.data(), bytes.size());
    EXPECT_EQ(NxReadShapeImage(in, 6), nullptr);
    EXPECT_EQ(NxShapeImageSize(7), 0u);
}

class JointImageTest : public ::testing::TestWithParam<NxU32> {};

TEST_P(JointImageTest, RoundTripsToIdenticalBytes)
{
    // The raw pointer that NxCreateJointDesc returns is the caller's to delete, hence the
    // unique_ptr.
    std::unique_ptr<NxJointDesc> d(NxCreateJointDesc(GetParam()));
    ASSERT_NE(d, nullptr);
    // The anchor is set for one actor and the axis for the other, so mixing up the two sides in
    // the reader would change the image.
    d->localAnchor[0] = NxVec3(1, 2, 3);
    d->localAxis[1] = NxVec3(0, 1, 0);
    d->maxForce = 100;
    d->jointFlags = NX_JF_COLLISION_ENABLED | NX_JF_VISUALIZATION;
    // Only the revolute joint has its own fields changed here, with motor and spring both on; the
    // other types go through with their own defaults. The cast rests on the descriptor having the
    // type that was asked for.
    if (GetParam() == NX_JOINT_REVOLUTE) {
        auto& r = static_cast<NxRevoluteJointDesc&>(*d);
        r.flags = NX_RJF_MOTOR_ENABLED | NX_RJF_SPRING_ENABLED;
        r.motor.velTarget = 3;
        r.motor.freeSpin = true;
        r.spring.damper = 0.5f;
    }
    std::vector<std::uint8_t> first = JointImage(*d);
    ASSERT_EQ(first.size(), NxJointImageSize(GetParam()));
    qvx::BinaryReader in(first.data(), first.size());
    std::unique_ptr<NxJointDesc> back = NxReadJointImage(in, GetParam());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getType(), GetParam());
    EXPECT_EQ(JointImage(*back), first);
}

std::string JointName(const ::testing::TestParamInfo<NxU32>& info)
{
    // Nine names in the order of type numbers 0 to 8, matching the range below. Number 9 has no
    // image and is tested apart.
    static const char* names[] = {"Prismatic",    "Revolute", "Cylindrical", "Spherical", "PointOnLine",
                                  "PointInPlane", "Distance", "Pulley",      "Fixed"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Joints, JointImageTest, ::testing::Range(0u, 9u), JointName);

TEST(JointImage, SixDegreesOfFreedomHaveNoImage)
{
    NxD6JointDesc d6;
    std::vector<std::uint8_t> bytes;
    qvx::BinaryWriter out(bytes);
    EXPECT_FALSE(NxWriteJointImage(out, d6));
    // A refused write leaves the output as it was, so no partial image stays behind.
    EXPECT_TRUE(bytes.empty());
    qvx::BinaryReader in(bytes.data(), bytes.size());
    EXPECT_EQ(NxReadJointImage(in, 9), nullptr);
}

TEST_F(SceneTest, SavedActorAndBodyRecreateTheActor)
{
    // The last argument is the group, which the actor and its shape both carry in the checks
    // below.
    NxActor* box = Box(NxVec3(1, 2, 3), NxVec3(0.5f, 0.25f, 1), true, 7);
    box->setName("crate");
    box->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    box->setLinearDamping(0.5f);
    NxActorDesc actor;
    // Body and shape are saved apart from the actor descriptor, so three images are needed to
    // rebuild one actor.
    NxBodyDesc body;
    box->saveToDesc(actor);
    ASSERT_TRUE(box->saveBodyToDesc(body));
    NxBoxShapeDesc shape;
    box->getShapes()[0]->isBox()->saveToDesc(shape);

    std::vector<std::uint8_t> bytes;
    qvx::BinaryWriter out(bytes);
    // The flag is stored in the actor image and comes back as userData.
    NxWriteActorImage(out, actor, true);
    NxWriteBodyImage(out, body);
    NxWriteShapeImage(out, shape);
    // The images follow each other without gaps, so the sum of their sizes is the whole length.
    ASSERT_EQ(bytes.size(), NX_ACTOR_IMAGE_SIZE + NX_BODY_IMAGE_SIZE + NxShapeImageSize(NX_SHAPE_BOX));

    qvx::BinaryReader in(bytes.data(), bytes.size());
    NxActorDesc actor2;
    NxBodyDesc body2;
    bool userData = false;
    ASSERT_TRUE(NxReadActorImage(in, actor2, userData));
    EXPECT_TRUE(userData);
    ASSERT_TRUE(NxReadBodyImage(in, body2));
    std::unique_ptr<NxShapeDesc> shape2 = NxReadShapeImage(in, NX_SHAPE_BOX);
    ASSERT_NE(shape2, nullptr);
    // The readers hand back separate descriptors, so body and shape are linked by hand before the
    // actor is made. Both stay owned by this test.
    actor2.body = &body2;
    actor2.shapes.push_back(shape2.get());
    NxActor* copy = scene->createActor(actor2);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getGroup(), 7);
    EXPECT_EQ(copy->getShapes()[0]->getGroup(), 7);
    EXPECT_TRUE(copy->readBodyFlag(NX_BF_DISABLE_GRAVITY));
    EXPECT_FLOAT_EQ(copy->getMass(), box->getMass());
    EXPECT_FLOAT_EQ(copy->getLinearDamping(), 0.5f);
    // Compared without a tolerance: the pose must survive the images and the scene exactly.
    EXPECT_EQ(copy->getGlobalPose(), box->getGlobalPose());

    // Saving the copy gives the same bytes again.
    NxActorDesc actor3;
    NxBodyDesc body3;
    copy->saveToDesc(actor3);
    copy->saveBodyToDesc(body3);
    NxBoxShapeDesc shape3;
    copy->getShapes()[0]->isBox()->saveToDesc(shape3);
    std::vector<std::uint8_t> again;
    qvx::BinaryWriter out2(again);
    NxWriteActorImage(out2, actor3, true);
    NxWriteBodyImage(out2, body3);
    NxWriteShapeImage(out2, shape3);
    ASSERT_EQ(again.size(), bytes.size());
    // Goes byte by byte so that a failure names the offset; with the three sizes above it tells
    // whether actor, body or shape differs.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(again[i], bytes[i]) << "first difference at byte " << i;
}

TEST_F(SceneTest, JointSavesTheDescriptorItWasMadeFrom)
{
    NxActor* a = Ball(NxVec3(0, 5, 0), 0.2f);
    NxRevoluteJointDesc desc;
    // The second actor stays null, which ties the joint to the world. The actor comes before the
    // global anchor and axis, which are turned into its local frame.
    desc.actor[0] = a;
    desc.setGlobalAnchor(NxVec3(0, 6, 0));
    desc.setGlobalAxis(NxVec3(1, 0, 0));
    desc.flags = NX_RJF_SPRING_ENABLED;
    desc.spring.spring = 4;
    desc.name = "hinge";
    NxJoint* joint = scene->createJoint(desc);
    ASSERT_NE(joint, nullptr);
    EXPECT_STREQ(joint->getName(), "hinge");
    NxRevoluteJointDesc saved;
    ASSERT_TRUE(joint->saveToDesc(saved));
    // Comparing images covers the stored fields at once, including those the test never set.
    EXPECT_EQ(JointImage(saved), JointImage(desc));
    // A descriptor of another joint type is refused and not partly filled with the shared fields.
    NxFixedJointDesc wrong;
    EXPECT_FALSE(joint->saveToDesc(wrong));
}
