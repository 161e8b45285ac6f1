/*
 * Checks that the joint factory turns a type name or number into the right joint, and turns its
 * loose arguments into the right descriptor. The tests place one or two small spheres with the
 * fixture, make a joint between them or to the world, then read it back through getType, getDesc
 * or saveToDesc. Refused requests must return null and also leave the scene's joint count at zero.
 */
#include "world/physics/JointFactory.h"

#include "WorldFixture.h"

namespace {

// One row of the name table. The name becomes the test's suffix, so it must be letters and digits;
// typeName is what the factory gets.
struct NameCase {
    const char* name;
    const char* typeName;
    std::int32_t expectedType; // -1: no joint
};

class JointNameTest : public WorldTest, public ::testing::WithParamInterface<NameCase> {};

} // namespace

TEST_P(JointNameTest, NameGivesTheType)
{
    CGrObject& a = Object("a", 4, NxVec3(0, 0, 0), true, 2, 0.3f);
    // Two spheres of radius 0.3, one unit apart, leave a gap of 0.4, and the anchor at x 0.5 lies
    // midway in it.
    CGrObject& b = Object("b", 4, NxVec3(1, 0, 0), true, 2, 0.3f);
    NxJoint* joint = CreateJointByName(GetParam().typeName, a.primary, b.primary, NxVec3(0.5f, 0, 0), NxVec3(0, 1, 0),
                                       0, 0, 0, 0, 0, nullptr);
    if (GetParam().expectedType < 0) {
        EXPECT_EQ(joint, nullptr);
        EXPECT_EQ(g_NxScene->getNbJoints(), 0u);
    } else {
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(std::int32_t(joint->getType()), GetParam().expectedType);
        // The collision argument is 0 here, so the visualization flag must stand alone.
        EXPECT_EQ(joint->getDesc().jointFlags, NxU32(NX_JF_VISUALIZATION));
    }
}

// The fixed joint is asked for in lower case and the others in upper case, so the lookup must work
// for both spellings. An unknown name and an empty one are refused alike.
INSTANTIATE_TEST_SUITE_P(Names, JointNameTest,
                         ::testing::Values(NameCase{"FixedLowerCase", "nx_joint_fixed", 8},
                                           NameCase{"Revolute", "NX_JOINT_REVOLUTE", 1},
                                           NameCase{"Spherical", "NX_JOINT_SPHERICAL", 3},
                                           NameCase{"D6", "NX_JOINT_D6", 9},
                                           NameCase{"Unknown", "bogus", -1}, NameCase{"Empty", "", -1}),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// Tries one number on each side of the range: 9 is still a joint in the name cases, 10 is not. The
// missing second actor is not the reason for the refusal, since the revolute test below passes
// null there and gets a joint.
TEST_F(WorldTest, JointTypeOutsideTheRangeMakesNothing)
{
    CGrObject& a = Object("a", 4, NxVec3(0, 0, 0), true, 2, 0.3f);
    EXPECT_EQ(CreateJoint(10, a.primary, nullptr, NxVec3(), NxVec3(0, 1, 0), 0, 0, 0, 0, 0, nullptr), nullptr);
    EXPECT_EQ(CreateJoint(-1, a.primary, nullptr, NxVec3(), NxVec3(0, 1, 0), 0, 0, 0, 0, 0, nullptr), nullptr);
    EXPECT_EQ(CreateJointByName(nullptr, a.primary, nullptr, NxVec3(), NxVec3(0, 1, 0), 0, 0, 0, 0, 0, nullptr),
              nullptr);
    EXPECT_EQ(g_NxScene->getNbJoints(), 0u);
}

TEST_F(WorldTest, RevoluteTakesMotorAndSpringOnlyWhenAsked)
{
    CGrObject& a = Object("a", 4, NxVec3(0, 0, 0), true, 2, 0.3f);
    // Force 50 and velocity 3 are passed, but the sixth argument is 0 and the spring is null, so
    // neither may reach the descriptor. The 1 before the null lets the joined bodies collide.
    NxJoint* plain = CreateJoint(1, a.primary, nullptr, NxVec3(0, 1, 0), NxVec3(0, 0, 1), 0, 1, 50.0, 3.0, 1, nullptr);
    ASSERT_NE(plain, nullptr);
    NxRevoluteJointDesc d;
    ASSERT_TRUE(plain->saveToDesc(d));
    EXPECT_EQ(d.flags, 0u);
    EXPECT_EQ(d.motor.maxForce, NxRevoluteJointDesc().motor.maxForce);
    EXPECT_EQ(d.jointFlags, NxU32(NX_JF_VISUALIZATION | NX_JF_COLLISION_ENABLED));
    // The largest float as breaking force means the joint does not break.
    EXPECT_EQ(d.maxForce, NX_MAX_F32);

    JointSpring spring{4, 0.5f, 0.25f};
    // Now the sixth argument is 1 and a spring is given, so both flags appear and the numbers
    // arrive. The descriptor d is reused because saveToDesc overwrites it.
    NxJoint* driven = CreateJoint(1, a.primary, nullptr, NxVec3(0, 1, 0), NxVec3(0, 0, 1), 1, 1, 50.0, 3.0, 0, &spring);
    ASSERT_NE(driven, nullptr);
    ASSERT_TRUE(driven->saveToDesc(d));
    EXPECT_EQ(d.flags, NxU32(NX_RJF_MOTOR_ENABLED | NX_RJF_SPRING_ENABLED));
    EXPECT_FLOAT_EQ(d.motor.maxForce, 50);
    EXPECT_FLOAT_EQ(d.motor.velTarget, 3);
    EXPECT_TRUE(d.motor.freeSpin);
    EXPECT_FLOAT_EQ(d.spring.damper, 0.5f);
    EXPECT_FLOAT_EQ(d.spring.targetValue, 0.25f);
    // The anchor landed where it was asked, in the actor's frame.
    EXPECT_NEAR(d.localAnchor[0].y, 1, 1e-5);
}
