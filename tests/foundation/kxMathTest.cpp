/*
 * Checks the vector, matrix, quaternion and ray helpers against values worked out by hand or
 * against properties that must hold, such as unit length and right angles. Properties are used
 * where many answers would be correct, exact values where the code promises one particular choice.
 * Much of the work goes to inputs that could divide by zero or take the root of a negative number:
 * zero vectors, opposite directions, a cosine just past 1. ExpectNear and Dot are shared by the
 * tests, which otherwise keep no common state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/kxMath.h"

namespace {

constexpr float kPi = 3.14159265f;

void ExpectNear(const D3DVECTOR& a, const D3DVECTOR& b, float eps = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

float Dot(const D3DVECTOR& a, const D3DVECTOR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

TEST(kxVector3, NormalizeReturnsTheFormerLength)
{
    // A 3-4-5 triangle: the length is sqrt(9 + 16) = 5, so the parts become 3/5 and 4/5. The zero
    // vector returns 0 and stays zero instead of being divided by its length.
    kxVector3 v(3, 0, 4);
    EXPECT_FLOAT_EQ(v.Normalize(), 5.0f);
    ExpectNear(v, kxVector3(0.6f, 0, 0.8f));
    kxVector3 zero;
    EXPECT_EQ(zero.Normalize(), 0.0f);
    EXPECT_TRUE(zero.IsZero(0));
    kxVector3 out;
    kxVector3(0, 2, 0).GetNormalized(out);
    ExpectNear(out, kxVector3(0, 1, 0));
    EXPECT_TRUE(kxVector3(1e-4f, -1e-4f, 0).IsZero(1e-3f));
    EXPECT_FALSE(kxVector3(0, 0, 0.01f).IsZero(1e-3f));
    D3DXVECTOR3 sum = kxVector3(1, 2, 3) + kxVector3(1, 1, 1);
    ExpectNear(sum, kxVector3(2, 3, 4));
}

TEST(kxVector3, HelpersSubtractScaleAndBoxCentre)
{
    kxVector3 out;
    SubtractVector(kxVector3(5, 5, 5), kxVector3(1, 2, 3), out);
    ExpectNear(out, kxVector3(4, 3, 2));
    ScaleVector(out, 2, kxVector3(1, -1, 0.5f));
    ExpectNear(out, kxVector3(2, -2, 1));
    // A box is two opposite corners, the minimum first. The centre is the mean of each axis: (-1 +
    // 3) / 2 = 1, (0 + 4) / 2 = 2, (2 + 6) / 2 = 4.
    const kxVector3 box[2] = {kxVector3(-1, 0, 2), kxVector3(3, 4, 6)};
    ExpectNear(GetBoxCentre(box), kxVector3(1, 2, 4));
}

TEST(Perpendiculars, MagnitudeRule)
{
    ExpectNear(GetPerpendicularVector(kxVector3(0, -1, 0)), kxVector3(-1, 0, 0));
    ExpectNear(GetPerpendicularVector(kxVector3(0, 0, 0)), kxVector3(0, 0, 0));
    const kxVector3 v(0.3f, -0.2f, 5);
    const kxVector3 p = GetPerpendicularVector(v);
    // Any unit vector at right angles would serve here, so the properties are checked and not the
    // components.
    EXPECT_NEAR(Dot(p, v), 0, 1e-5f);
    EXPECT_NEAR(kxVector3(p).Length(), 1, 1e-5f);
}

TEST(Perpendiculars, PairFollowsTheSignedRule)
{
    kxVector3 u, w;
    // The pair has a fixed handedness: for this v, w is the cross product v x u and u is w x v.
    // Swapping u and w would keep the right angles but turn the basis round.
    BuildPerpendicularPair(kxVector3(0, 0, -1), u, w);
    ExpectNear(w, kxVector3(1, 0, 0));
    ExpectNear(u, kxVector3(0, 1, 0));
}

TEST(Perpendiculars, PairStaysValidAlongMinusY)
{
    // Straight down is the direction most likely to break the pair, so it is tried at two lengths.
    // The results must have unit length even when v does not.
    for (const kxVector3& v : {kxVector3(0, -1, 0), kxVector3(0, -3, 0), kxVector3(0.5f, -1, 0), kxVector3(1, 2, 3)}) {
        kxVector3 u, w;
        BuildPerpendicularPair(v, u, w);
        EXPECT_FALSE(std::isnan(u.x) || std::isnan(w.x));
        EXPECT_NEAR(kxVector3(u).Length(), 1, 1e-5f);
        EXPECT_NEAR(kxVector3(w).Length(), 1, 1e-5f);
        EXPECT_NEAR(Dot(u, v), 0, 1e-4f);
        EXPECT_NEAR(Dot(w, v), 0, 1e-4f);
        EXPECT_NEAR(Dot(u, w), 0, 1e-5f);
    }
}

TEST(Perpendiculars, BasisFillsThreeRowsOnly)
{
    // Marks one element of the fourth column and one of the fourth row, so that a write outside
    // the upper three by three part would show. The rows are filled as u, v, w.
    kxMatrix m;
    m._14 = 7;
    m._41 = 9;
    const kxVector3 v(0, 0, -1);
    BuildBasisFromVector(v, m);
    ExpectNear(m.GetRow(0), kxVector3(0, 1, 0));
    ExpectNear(m.GetRow(1), v);
    ExpectNear(m.GetRow(2), kxVector3(1, 0, 0));
    EXPECT_EQ(m._14, 7);
    EXPECT_EQ(m._41, 9);
}

TEST(RotateVectorAboutAxis, QuarterTurnBothWays)
{
    kxVector3 v(1, 0, 0);
    // The function takes the cosine, not the angle. A cosine of 0 fits a turn of 90 degrees either
    // way, so the last argument has to give the direction: false takes X to Y, true takes X to -Y.
    RotateVectorAboutAxis(v, std::cos(kPi / 2), kxVector3(0, 0, 1), false);
    ExpectNear(v, kxVector3(0, 1, 0));
    v = kxVector3(1, 0, 0);
    RotateVectorAboutAxis(v, 0, kxVector3(0, 0, 1), true);
    ExpectNear(v, kxVector3(0, -1, 0));
    v = kxVector3(1, 2, 3);
    RotateVectorAboutAxis(v, 1.0000001f, kxVector3(0, 1, 0), false);
    ExpectNear(v, kxVector3(1, 2, 3)); // a cosine past 1 is taken as 1, not NaN
}

TEST(kxMatrix, ConstructionRowsAndTranslation)
{
    const kxMatrix identity;
    EXPECT_TRUE(D3DXMatrixIsIdentity(&identity));
    const kxMatrix diagonal(2, 3, 4, 5);
    EXPECT_EQ(diagonal._11, 2);
    EXPECT_EQ(diagonal._44, 5);
    EXPECT_EQ(diagonal._12, 0);
    kxMatrix m;
    m.SetTranslation(kxVector3(1, 2, 3));
    EXPECT_EQ(m.m[3][0], 1);
    ExpectNear(m.GetTranslation(), kxVector3(1, 2, 3));
    // Row 3 does hold the translation (1, 2, 3), but GetRow serves rows 0 to 2 and gives zeros for
    // other indices. GetTranslation is the way to read it.
    ExpectNear(m.GetRow(3), kxVector3(0, 0, 0));
    ExpectNear(m.GetRow(-1), kxVector3(0, 0, 0));
    kxMatrix copy;
    copy = m;
    ExpectNear(copy.GetTranslation(), kxVector3(1, 2, 3));
}

TEST(kxMatrix, AdjugateOfAViewIsTheCameraWorld)
{
    const D3DXVECTOR3 eye(0, 40, -50), at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DMATRIX world = view;
    // The adjugate is the inverse times the determinant. A view matrix is a rotation and a
    // translation with determinant 1, so here the two are equal, and world times view must give
    // the identity.
    MatrixAdjugate(world);
    const D3DXMATRIX product = D3DXMATRIX(world) * view;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(product.m[i][j], i == j ? 1 : 0, 1e-4f);
    EXPECT_NEAR(world._42, 40, 1e-3f) << "the camera sits at the eye";
}

TEST(kxQuaternion, NormalizeAndAxisAngle)
{
    kxQuaternion zero(0, 0, 0, 0);
    EXPECT_EQ(zero.Normalize(), 1.0f);
    EXPECT_EQ(zero.w, 0);
    kxQuaternion q(2, 0, 0, 0);
    // Returns the factor applied, 1 / 2 = 0.5, where the vector's Normalize returns the former
    // length. A zero quaternion therefore reports 1 and stays as it was.
    EXPECT_FLOAT_EQ(q.Normalize(), 0.5f);
    EXPECT_FLOAT_EQ(q.w, 1);
    // The axis need not have unit length. Half of 90 degrees is 45, whose sine and cosine are both
    // sqrt(0.5).
    q.SetAxisAngle(0, 0, 5, kPi / 2);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(q.z, std::sqrt(0.5f), 1e-6f);
    q.SetAxisAngle(0, 0, 0, 1);
    EXPECT_EQ(q.w, 1) << "no axis: identity, not NaN";
}

TEST(kxQuaternion, RotateVectorKeepsTheLength)
{
    kxQuaternion q;
    q.SetAxisAngle(0, 0, 1, kPi / 2);
    kxVector3 v(2, 0, 0);
    q.RotateVector(v);
    ExpectNear(v, kxVector3(0, 2, 0));
    const int n = 7;
    q.SetAxisAngle(0.3f, 1, -0.2f, 2 * kPi / n);
    const kxVector3 start(1, -2, 0.5f);
    kxVector3 w = start;
    // Seven turns of a seventh of a circle lead back to the start. Rounding adds up over the
    // turns, hence the wider tolerance.
    for (int i = 0; i < n; ++i)
        q.RotateVector(w);
    ExpectNear(w, start, 1e-4f);
    kxVector3 zero;
    q.RotateVector(zero);
    ExpectNear(zero, kxVector3(0, 0, 0));
}

TEST(kxQuaternion, FromTwoVectors)
{
    kxQuaternion q;
    q.SetFromTwoVectors(0, 1, 0, 0, 1, 0);
    EXPECT_EQ(q.w, 1);
    q.SetFromTwoVectors(1, 0, 0, 0, 1, 0);
    EXPECT_NEAR(q.w, 0.70710678f, 1e-6f);
    EXPECT_NEAR(q.z, 0.70710678f, 1e-6f);
    EXPECT_NEAR(q.x, 0, 1e-6f);
    // Opposite vectors have a zero cross product, so it gives no axis and one must be picked. A
    // half turn has w = cos(90 degrees) = 0, and any unit axis at right angles to a is correct.
    for (const kxVector3& a : {kxVector3(1, 0, 0), kxVector3(0, 0, 1), kxVector3(0, 0.6f, 0.8f)}) {
        q.SetFromTwoVectors(a.x, a.y, a.z, -a.x, -a.y, -a.z);
        EXPECT_EQ(q.w, 0);
        const kxVector3 axis(q.x, q.y, q.z);
        EXPECT_NEAR(axis.Length(), 1, 1e-5f);
        EXPECT_NEAR(Dot(axis, a), 0, 1e-5f);
        kxVector3 turned = a;
        q.RotateVector(turned);
        ExpectNear(turned, kxVector3(-a.x, -a.y, -a.z), 1e-5f);
    }
}

TEST(kxQuaternion, ConjugateAndProduct)
{
    kxQuaternion c;
    // The result is normalised as well as conjugated: the length is sqrt(8), so w is 2 / sqrt(8) =
    // 0.7071 and y is the same with its sign changed.
    c.SetConjugateOf(kxQuaternion(2, 0, 2, 0));
    EXPECT_NEAR(c.w, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(c.y, -std::sqrt(0.5f), 1e-6f);
    kxQuaternion p;
    // The vector enters the product as a quaternion with w = 0. The result is scaled to unit
    // length: (0, 3, 4) / 5.
    p.SetProduct(kxQuaternion(), kxVector3(0, 3, 4));
    EXPECT_NEAR(p.w, 0, 1e-6f);
    EXPECT_NEAR(p.y, 0.6f, 1e-6f);
    EXPECT_NEAR(p.z, 0.8f, 1e-6f);
    // The constructor takes w first while D3DX stores it last, so four different values are needed
    // to reveal a mixed-up order.
    const kxQuaternion round = kxQuaternion::FromD3DX(kxQuaternion(0.5f, 0.1f, 0.2f, 0.3f).ToD3DX());
    EXPECT_EQ(round.w, 0.5f);
    EXPECT_EQ(round.z, 0.3f);
}

// Entry and exit are multiples of the direction vector, not distances, and are compared only when
// a hit is expected.
struct RayCase {
    const char* name;
    kxVector3 origin, direction;
    bool hit;
    float entry, exit;
};

class IntersectRayBoxTable : public testing::TestWithParam<RayCase> {};

TEST_P(IntersectRayBoxTable, SlabTest)
{
    const kxVector3 box[2] = {kxVector3(-1, -1, -1), kxVector3(1, 1, 1)};
    float entry = 99, exit = 99;
    EXPECT_EQ(IntersectRayBox(GetParam().origin, GetParam().direction, box, &entry, &exit), GetParam().hit);
    if (GetParam().hit) {
        EXPECT_NEAR(entry, GetParam().entry, 1e-5f);
        EXPECT_NEAR(exit, GetParam().exit, 1e-5f);
    }
}

// In NegativeDirection the planes are met at (1 - 5) / -2 = 2 and (-1 - 5) / -2 = 3. Behind counts
// as a hit with both values negative, so the whole line is tested and a caller who wants only what
// lies ahead must look at the signs. A ray running along a face also hits.
INSTANTIATE_TEST_SUITE_P(
    Table, IntersectRayBoxTable,
    testing::Values(RayCase{"Ahead", {0, 0, -5}, {0, 0, 1}, true, 4, 6},
                    RayCase{"Behind", {0, 0, 5}, {0, 0, 1}, true, -6, -4},
                    RayCase{"Miss", {3, 0, -5}, {0, 0, 1}, false, 0, 0},
                    RayCase{"NegativeDirection", {0, 0, 5}, {0, 0, -2}, true, 2, 3},
                    RayCase{"OnTheSlabPlane", {1, 0, -5}, {0, 0, 1}, true, 4, 6},
                    RayCase{"Diagonal", {-5, -5, 0}, {1, 1, 0}, true, 4, 6}),
    [](const testing::TestParamInfo<RayCase>& info) { return info.param.name; });

} // namespace
