/*
 * Checks the matrix, vector, plane, quaternion and colour functions against results worked out by
 * hand or reached by a second route. Points are row vectors, so in a product the left matrix acts
 * first, and many expected values rest on that. The maths functions write through their first
 * argument and often return it as well, which is why calls are dereferenced inside comparisons. A
 * null return marks an operation with no answer, such as inverting a singular matrix. The helpers
 * compare with a tolerance, since results carry float rounding.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/d3dx/D3DXMath.h"

namespace {

constexpr float kEps = 1e-5f;

void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float eps = kEps)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

void ExpectNear(const D3DXMATRIX& a, const D3DXMATRIX& b, float eps = kEps)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], eps) << "element " << i << "," << j;
}

D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// Transforms v as a point and divides by the resulting w, so it serves projections as well as
// rotations and translations.
D3DXVECTOR3 Transform(const D3DXVECTOR3& v, const D3DXMATRIX& m)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}

// A matrix with every element distinct and non-zero determinant.
D3DXMATRIX Sample()
{
    // The last column is not 0, 0, 0, 1, so an inverse that assumed an affine matrix would fail on
    // it.
    return D3DXMATRIX(2, 1, 0, 0.5f, -1, 3, 1, 0, 0.25f, 0, 1, 2, 4, -2, 1, 1);
}

TEST(D3DXMatrix, MultiplyAppliesTheLeftMatrixFirstAndMayAlias)
{
    D3DXMATRIX t, s, ts, st;
    D3DXMatrixTranslation(&t, 1, 2, 3);
    D3DXMatrixScaling(&s, 2, 2, 2);
    D3DXMatrixMultiply(&ts, &t, &s);
    D3DXMatrixMultiply(&st, &s, &t);
    // Translating first gives (2, 3, 4), then doubling gives (4, 6, 8). Scaling first gives (2, 2,
    // 2), then moving gives (3, 4, 5).
    ExpectNear(Transform(D3DXVECTOR3(1, 1, 1), ts), D3DXVECTOR3(4, 6, 8));
    ExpectNear(Transform(D3DXVECTOR3(1, 1, 1), st), D3DXVECTOR3(3, 4, 5));
    D3DXMATRIX alias = t;
    // The output is also the left input, so the product must not overwrite elements it still has
    // to read.
    D3DXMatrixMultiply(&alias, &alias, &s);
    ExpectNear(alias, ts);
    ExpectNear(t * s, ts);
}

TEST(D3DXMatrix, InverseUndoesTheMatrixAndRefusesASingularOne)
{
    const D3DXMATRIX m = Sample();
    D3DXMATRIX inverse, product;
    float det = 0;
    ASSERT_NE(D3DXMatrixInverse(&inverse, &det, &m), nullptr);
    EXPECT_NEAR(det, D3DXMatrixDeterminant(&m), 1e-4f);
    D3DXMatrixMultiply(&product, &m, &inverse);
    ExpectNear(product, Identity(), 1e-4f);
    D3DXMATRIX adjugate;
    // The adjugate is the inverse before the division by the determinant, and the function returns
    // that determinant. Dividing by it must therefore give the inverse.
    EXPECT_NEAR(qvxMatrixAdjugate(&adjugate, &m), det, 1e-4f);
    ExpectNear(adjugate / det, inverse, 1e-4f);

    D3DXMATRIX singular = m;
    // Makes the second row twice the first. Dependent rows give a determinant of zero.
    singular._21 = singular._11 * 2, singular._22 = singular._12 * 2, singular._23 = singular._13 * 2, singular._24 = singular._14 * 2;
    // Starts as the identity so that any write to it would show. On failure the determinant is
    // still reported, but the output matrix is left alone.
    D3DXMATRIX untouched = Identity();
    EXPECT_EQ(D3DXMatrixInverse(&untouched, &det, &singular), nullptr);
    EXPECT_EQ(det, 0.0f);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&untouched));
}

TEST(D3DXMatrix, RotationsAreLeftHandedForRowVectors)
{
    const float half = D3DX_PI / 2;
    D3DXMATRIX r;
    // A quarter turn about x takes +y to +z, about y takes +x to -z, and about z takes +x to +y. A
    // transposed matrix would flip the sign of each result.
    ExpectNear(Transform(D3DXVECTOR3(0, 1, 0), *D3DXMatrixRotationX(&r, half)), D3DXVECTOR3(0, 0, 1));
    ExpectNear(Transform(D3DXVECTOR3(1, 0, 0), *D3DXMatrixRotationY(&r, half)), D3DXVECTOR3(0, 0, -1));
    ExpectNear(Transform(D3DXVECTOR3(1, 0, 0), *D3DXMatrixRotationZ(&r, half)), D3DXVECTOR3(0, 1, 0));
    // Length 2 on purpose: the axis has to be normalised inside the function.
    const D3DXVECTOR3 axis(0, 2, 0);
    D3DXMATRIX byAxis, byY;
    D3DXMatrixRotationAxis(&byAxis, &axis, 0.7f);
    ExpectNear(byAxis, *D3DXMatrixRotationY(&byY, 0.7f));
}

TEST(D3DXMatrix, YawPitchRollIsRollThenPitchThenYaw)
{
    D3DXMATRIX ypr, r, p, y, expected;
    // The arguments are yaw about y, pitch about x and roll about z, which is the reverse of the
    // order in which they act.
    D3DXMatrixRotationYawPitchRoll(&ypr, 0.3f, -0.4f, 1.1f);
    D3DXMatrixRotationZ(&r, 1.1f);
    D3DXMatrixRotationX(&p, -0.4f);
    D3DXMatrixRotationY(&y, 0.3f);
    // Roll stands leftmost because it is applied first.
    expected = r * p * y;
    ExpectNear(ypr, expected);
    D3DXQUATERNION q;
    D3DXQuaternionRotationYawPitchRoll(&q, 0.3f, -0.4f, 1.1f);
    D3DXMATRIX fromQ;
    // The quaternion route takes the same three angles and must arrive at the same matrix.
    ExpectNear(*D3DXMatrixRotationQuaternion(&fromQ, &q), expected);
}

TEST(D3DXMatrix, LookAtPutsTheEyeAtTheOriginLookingDownPlusZ)
{
    const D3DXVECTOR3 eye(0, 40, -50), at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    ExpectNear(Transform(eye, view), D3DXVECTOR3(0, 0, 0), 1e-4f);
    const D3DXVECTOR3 ahead = Transform(at, view);
    EXPECT_NEAR(ahead.x, 0, 1e-4f);
    EXPECT_NEAR(ahead.y, 0, 1e-4f);
    // The target lies on the view axis at its distance from the eye, the square root of 4100,
    // about 64.03.
    EXPECT_NEAR(ahead.z, std::sqrt(40.0f * 40 + 50 * 50), 1e-3f);
    D3DXMATRIX rh;
    D3DXMatrixLookAtRH(&rh, &eye, &at, &up);
    EXPECT_LT(Transform(at, rh).z, 0) << "right-handed views look down -z";
}

TEST(D3DXMatrix, ProjectionsMapNearToZeroAndFarToOne)
{
    D3DXMATRIX p;
    D3DXMatrixPerspectiveFovLH(&p, 0.58177644f, 4.0f / 3.0f, 1.0f, 1000.0f);
    EXPECT_NEAR(Transform(D3DXVECTOR3(0, 0, 1), p).z, 0.0f, kEps);
    EXPECT_NEAR(Transform(D3DXVECTOR3(0, 0, 1000), p).z, 1.0f, kEps);
    // The vertical scale is the cotangent of half the field of view. The horizontal one is divided
    // by the aspect ratio, hence the 3/4 below.
    EXPECT_NEAR(p._22, 1.0f / std::tan(0.58177644f / 2), kEps);
    EXPECT_NEAR(p._11, p._22 * 3.0f / 4.0f, kEps);
    // This element copies view depth into w, which makes the later division shrink distant things.
    EXPECT_EQ(p._34, 1.0f);
    const float tanHalf = std::tan(0.58177644f / 2);
    // At depth 10 the upper edge of the view is 10 times the tangent of the half angle, and it has
    // to land on 1.
    EXPECT_NEAR(Transform(D3DXVECTOR3(0, 10 * tanHalf, 10), p).y, 1.0f, kEps) << "top of the view at y = 1";

    D3DXMATRIX o;
    // Near and far are given in reverse, so depth runs downwards: 1000 maps to 0 and -1000 to 1.
    // The corner (400, -300) is half of each extent.
    D3DXMatrixOrthoLH(&o, 800, 600, 1000, -1000);
    ExpectNear(Transform(D3DXVECTOR3(400, -300, 1000), o), D3DXVECTOR3(1, -1, 0));
    ExpectNear(Transform(D3DXVECTOR3(0, 0, -1000), o), D3DXVECTOR3(0, 0, 1));
    D3DXMATRIX oc;
    // Bottom is 600 and top is 0, so y grows downwards as on a screen.
    D3DXMatrixOrthoOffCenterLH(&oc, 0, 800, 600, 0, 0, 1);
    ExpectNear(Transform(D3DXVECTOR3(0, 0, 0), oc), D3DXVECTOR3(-1, 1, 0)); // top maps to +1
    ExpectNear(Transform(D3DXVECTOR3(800, 600, 1), oc), D3DXVECTOR3(1, -1, 1));
}

TEST(D3DXVector, ProjectAndUnprojectAreInverse)
{
    D3DVIEWPORT8 vp;
    vp.X = 10;
    vp.Y = 20;
    vp.Width = 800;
    vp.Height = 600;
    D3DXMATRIX proj, view, world;
    D3DXMatrixPerspectiveFovLH(&proj, 0.8f, 800.0f / 600, 1, 1000);
    const D3DXVECTOR3 eye(0, 40, -50), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixTranslation(&world, 1, 2, 3);
    const D3DXVECTOR3 point(3, -2, 7);
    D3DXVECTOR3 screen, back;
    D3DXVec3Project(&screen, &point, &vp, &proj, &view, &world);
    // Going to the screen and back crosses all three matrices and the viewport, so the point only
    // returns if each step is undone in reverse order.
    ASSERT_NE(D3DXVec3Unproject(&back, &screen, &vp, &proj, &view, &world), nullptr);
    ExpectNear(back, point, 1e-3f);

    // The middle of the viewport is 10 + 800 / 2 across and 20 + 600 / 2 down. A depth of 0 picks
    // the point on the near plane.
    D3DXVECTOR3 centre(410, 320, 0), origin;
    // A null world matrix leaves the result in world space, so the ray from the eye through it
    // must point at the target.
    D3DXVec3Unproject(&origin, &centre, &vp, &proj, &view, nullptr);
    D3DXVECTOR3 toOrigin = at - eye, dir = origin - eye;
    D3DXVec3Normalize(&toOrigin, &toOrigin);
    D3DXVec3Normalize(&dir, &dir);
    ExpectNear(dir, toOrigin, 1e-4f);
    D3DXMATRIX zero;
    EXPECT_EQ(D3DXVec3Unproject(&back, &screen, &vp, &zero, &view, nullptr), nullptr);
}

TEST(D3DXVector, BasicOperations)
{
    const D3DXVECTOR3 a(1, 2, 3), b(-2, 0.5f, 4);
    D3DXVECTOR3 c;
    // The components come to (6.5, -10, 4.5).
    ExpectNear(*D3DXVec3Cross(&c, &a, &b), D3DXVECTOR3(2 * 4 - 3 * 0.5f, 3 * -2 - 1 * 4, 1 * 0.5f - 2 * -2));
    EXPECT_FLOAT_EQ(D3DXVec3Dot(&a, &b), -2 + 1 + 12);
    EXPECT_FLOAT_EQ(D3DXVec3Length(&a), std::sqrt(14.0f));
    D3DXVECTOR3 zero(0, 0, 0), n;
    // A zero vector has no direction. It has to stay zero and not turn into NaN through a division
    // by its length.
    ExpectNear(*D3DXVec3Normalize(&n, &zero), zero);
    ExpectNear(*D3DXVec3Lerp(&n, &a, &b, 0.5f), (a + b) / 2);
    // Minimum and maximum are taken per component, so the result can mix both inputs.
    ExpectNear(*D3DXVec3Minimize(&n, &a, &b), D3DXVECTOR3(-2, 0.5f, 3));
    ExpectNear(*D3DXVec3Maximize(&n, &a, &b), D3DXVECTOR3(1, 2, 4));
    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, 5, 5, 5);
    ExpectNear(*D3DXVec3TransformNormal(&n, &a, &t), a); // normals ignore translation
    D3DXVECTOR4 h;
    D3DXVec3Transform(&h, &a, &t);
    EXPECT_FLOAT_EQ(h.w, 1.0f);
    D3DXVECTOR2 p(3, 4), q;
    EXPECT_FLOAT_EQ(D3DXVec2Length(&p), 5.0f);
    D3DXVec2Normalize(&q, &p);
    EXPECT_FLOAT_EQ(q.x, 0.6f);
}

TEST(D3DXVector, TransformCoordDividesByW)
{
    D3DXMATRIX m = Identity();
    // Every point now comes out with w = 2, so (2, 4, 6) is halved by the division.
    m._44 = 2;
    ExpectNear(Transform(D3DXVECTOR3(2, 4, 6), m), D3DXVECTOR3(1, 2, 3));
}

TEST(D3DXVector, SplinesPassThroughTheirEndPoints)
{
    const D3DXVECTOR3 v0(-1, 0, 0), v1(0, 0, 0), v2(1, 1, 0), v3(2, 1, 1), t1(1, 0, 0), t2(0, 3, 0);
    D3DXVECTOR3 out;
    ExpectNear(*D3DXVec3Hermite(&out, &v1, &t1, &v2, &t2, 0), v1);
    ExpectNear(*D3DXVec3Hermite(&out, &v1, &t1, &v2, &t2, 1), v2);
    // Midpoint: (v1 + v2) / 2 + (t1 - t2) / 8.
    ExpectNear(*D3DXVec3Hermite(&out, &v1, &t1, &v2, &t2, 0.5f), D3DXVECTOR3(0.5f + 0.125f, 0.5f - 0.375f, 0));
    // The curve runs only from v1 to v2. The outer points v0 and v3 just shape its tangents.
    ExpectNear(*D3DXVec3CatmullRom(&out, &v0, &v1, &v2, &v3, 0), v1);
    ExpectNear(*D3DXVec3CatmullRom(&out, &v0, &v1, &v2, &v3, 1), v2);
    // The Catmull-Rom tangent at v1 is (v2 - v0) / 2: a Hermite with those tangents agrees.
    const D3DXVECTOR3 m1 = (v2 - v0) * 0.5f, m2 = (v3 - v1) * 0.5f;
    D3DXVECTOR3 h;
    // 0.3 is off the midpoint, so weights swapped between the two ends would not cancel out.
    D3DXVec3Hermite(&h, &v1, &m1, &v2, &m2, 0.3f);
    ExpectNear(*D3DXVec3CatmullRom(&out, &v0, &v1, &v2, &v3, 0.3f), h);
}

TEST(D3DXPlane, FromPointsNormalizeAndIntersectLine)
{
    const D3DXVECTOR3 a(0, 2, 0), b(0, 2, 1), c(1, 2, 0);
    D3DXPLANE p;
    // The edges are (0, 0, 1) and (1, 0, 0), and their cross product is (0, 1, 0). With y = 2 on
    // the plane, d is -2. Swapping b and c would turn the normal over.
    D3DXPlaneFromPoints(&p, &a, &b, &c);
    EXPECT_NEAR(p.a, 0, kEps);
    EXPECT_NEAR(p.b, 1, kEps) << "normal (b - a) x (c - a)";
    EXPECT_NEAR(p.d, -2, kEps);
    const D3DXVECTOR3 above(3, 5, 1), below(3, -1, 1);
    D3DXVECTOR3 hit;
    // The line falls from y = 5 to y = -1 and meets y = 2 exactly halfway.
    ASSERT_NE(D3DXPlaneIntersectLine(&hit, &p, &above, &below), nullptr);
    ExpectNear(hit, D3DXVECTOR3(3, 2, 1));
    const D3DXVECTOR3 side(5, 5, 1);
    // Both ends are at y = 5, so the line is parallel to the plane and there is no point to
    // return.
    EXPECT_EQ(D3DXPlaneIntersectLine(&hit, &p, &above, &side), nullptr);
    // Normalising divides all four numbers by the normal's length, 2, and d with them. The
    // distance of a point at y = 5 is then 5 + 2 = 7.
    D3DXPLANE q(0, 2, 0, 4), nq;
    D3DXPlaneNormalize(&nq, &q);
    EXPECT_FLOAT_EQ(nq.b, 1);
    EXPECT_FLOAT_EQ(nq.d, 2);
    EXPECT_FLOAT_EQ(D3DXPlaneDotCoord(&nq, &above), 7);
    D3DXPLANE moved;
    D3DXMATRIX t, inverseTranspose;
    D3DXMatrixTranslation(&t, 0, 3, 0);
    // A plane moves by the inverse transpose of the matrix that moves points. The determinant is
    // not wanted here and null is accepted for it.
    D3DXMatrixInverse(&inverseTranspose, nullptr, &t);
    D3DXMatrixTranspose(&inverseTranspose, &inverseTranspose);
    D3DXPlaneTransform(&moved, &p, &inverseTranspose);
    EXPECT_NEAR(moved.d, -5, kEps) << "the plane y = 2 moved up by 3";
}

TEST(D3DXMatrix, ReflectAndShadowFlattenOntoThePlane)
{
    const D3DXPLANE floor(0, 1, 0, 0);
    D3DXMATRIX mirror;
    D3DXMatrixReflect(&mirror, &floor);
    ExpectNear(Transform(D3DXVECTOR3(1, 2, 3), mirror), D3DXVECTOR3(1, -2, 3));
    // The plane has to be normalised inside the function. A point at y = 3 is 2 above it and lands
    // 2 below, at -1.
    const D3DXPLANE raised(0, 2, 0, -2); // y = 1, not normalised
    D3DXMatrixReflect(&mirror, &raised);
    ExpectNear(Transform(D3DXVECTOR3(1, 3, 3), mirror), D3DXVECTOR3(1, -1, 3));

    D3DXMATRIX shadow;
    // A w of 0 makes this a direction. A w of 1, used below, makes it a position.
    const D3DXVECTOR4 directional(0, 1, 0, 0); // light from straight above
    D3DXMatrixShadow(&shadow, &directional, &floor);
    ExpectNear(Transform(D3DXVECTOR3(2, 5, -1), shadow), D3DXVECTOR3(2, 0, -1));
    const D3DXVECTOR4 point(0, 10, 0, 1);
    D3DXMatrixShadow(&shadow, &point, &floor);
    // The ray from (0, 10, 0) through (1, 5, 0) has dropped half its height there, so it reaches
    // the floor at twice the sideways distance.
    ExpectNear(Transform(D3DXVECTOR3(1, 5, 0), shadow), D3DXVECTOR3(2, 0, 0));
}

TEST(D3DXQuaternion, MultiplyComposesInApplicationOrder)
{
    const D3DXVECTOR3 x(1, 0, 0), z(0, 0, 1);
    D3DXQUATERNION a, b, ab;
    D3DXQuaternionRotationAxis(&a, &x, 0.5f);
    D3DXQuaternionRotationAxis(&b, &z, 1.2f);
    D3DXQuaternionMultiply(&ab, &a, &b);
    D3DXMATRIX ma, mb, mab;
    D3DXMatrixRotationQuaternion(&ma, &a);
    D3DXMatrixRotationQuaternion(&mb, &b);
    D3DXMatrixRotationQuaternion(&mab, &ab);
    // The product ab turns by a first and then by b, the same order as the matrix product.
    ExpectNear(mab, ma * mb);
    ExpectNear(mab, *D3DXMatrixRotationQuaternion(&mab, &(D3DXQUATERNION(a) *= b)));
    D3DXQUATERNION back;
    D3DXQuaternionRotationMatrix(&back, &mab);
    // A quaternion and its negative are the same rotation, and the matrix cannot tell which it
    // came from. The signs are aligned before comparing.
    if (back.w * ab.w < 0)
        back = -back;
    EXPECT_NEAR(back.x, ab.x, kEps);
    EXPECT_NEAR(back.w, ab.w, kEps);
}

TEST(D3DXQuaternion, RotationMatrixHandlesEveryLargestDiagonal)
{
    // The small angle keeps the matrix trace positive. At 3.0 the trace is 1 + 2 cos 3, about
    // -0.98, so the conversion has to work from the largest diagonal element. The axes make each
    // of the three the largest in turn, and (1, 1, 1) makes them equal.
    for (float angle : {0.3f, 3.0f}) {
        for (const D3DXVECTOR3& axis : {D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(1, 1, 1)}) {
            D3DXQUATERNION q, back;
            D3DXMATRIX m, again;
            D3DXQuaternionRotationAxis(&q, &axis, angle);
            D3DXMatrixRotationQuaternion(&m, &q);
            D3DXQuaternionRotationMatrix(&back, &m);
            // Compares matrices, not quaternions, so the sign of the result does not matter.
            ExpectNear(*D3DXMatrixRotationQuaternion(&again, &back), m, 1e-4f);
        }
    }
}

TEST(D3DXQuaternion, SlerpFollowsTheShorterArc)
{
    const D3DXVECTOR3 y(0, 1, 0);
    D3DXQUATERNION a, b, mid, expected;
    D3DXQuaternionIdentity(&a);
    D3DXQuaternionRotationAxis(&b, &y, 1.0f);
    D3DXQuaternionSlerp(&mid, &a, &b, 0.5f);
    D3DXQuaternionRotationAxis(&expected, &y, 0.5f);
    EXPECT_NEAR(mid.y, expected.y, kEps);
    EXPECT_NEAR(mid.w, expected.w, kEps);
    const D3DXQUATERNION negated = -b;
    // The negated end has a negative dot product with the start. Following it literally would take
    // the long way round, so one end has to be flipped.
    D3DXQuaternionSlerp(&mid, &a, &negated, 0.5f);
    EXPECT_NEAR(std::fabs(mid.y), expected.y, kEps) << "the same rotation through the short way";
    D3DXQuaternionSlerp(&mid, &a, &b, 1.0f);
    EXPECT_NEAR(mid.y, b.y, kEps);
    // Equal ends have no angle between them, so a plain division by its sine would be zero over
    // zero.
    D3DXQuaternionSlerp(&mid, &a, &a, 0.3f);
    EXPECT_TRUE(D3DXQuaternionIsIdentity(&mid));
}

TEST(D3DXQuaternion, InverseConjugateAndAxisAngle)
{
    // Length 3, so the axis has to be normalised for the quaternion to be a unit one.
    const D3DXVECTOR3 axis(0, 0, 3);
    D3DXQUATERNION q, inverse, product;
    D3DXQuaternionRotationAxis(&q, &axis, 0.8f);
    D3DXQuaternionInverse(&inverse, &q);
    D3DXQuaternionMultiply(&product, &q, &inverse);
    EXPECT_NEAR(product.w, 1, kEps);
    EXPECT_NEAR(product.z, 0, kEps);
    D3DXVECTOR3 outAxis;
    float angle;
    D3DXQuaternionToAxisAngle(&q, &outAxis, &angle);
    EXPECT_NEAR(angle, 0.8f, kEps);
    D3DXQUATERNION zero(0, 0, 0, 0), n;
    D3DXQuaternionNormalize(&n, &zero);
    // There is no rotation to recover, so zero stays zero without a division by its length.
    EXPECT_EQ(n, zero);
}

TEST(D3DXColor, PacksWithClampingAndRounding)
{
    const D3DXCOLOR c(0x80FF4000u);
    EXPECT_FLOAT_EQ(c.a, 128 / 255.0f);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_EQ(static_cast<DWORD>(c), 0x80FF4000u);
    // 2.0 clamps to 255 and -1.0 to 0, while 0.5 gives 127.5 and rounds up to 0x80.
    EXPECT_EQ(static_cast<DWORD>(D3DXCOLOR(2.0f, -1.0f, 0.5f, 1.0f)), 0xFFFF0080u);
    D3DXCOLOR a(0, 0, 0, 0), b(1, 1, 1, 1), out;
    D3DXColorLerp(&out, &a, &b, 0.25f);
    EXPECT_FLOAT_EQ(out.g, 0.25f);
    D3DXColorModulate(&out, &b, &c);
    // White is the neutral factor, so c comes back exactly.
    EXPECT_EQ(out, c);
    D3DXColorNegative(&out, &c);
    EXPECT_FLOAT_EQ(out.r, 0.0f);
    // The negative applies to the colour channels only, and alpha is carried over.
    EXPECT_FLOAT_EQ(out.a, c.a);
}

} // namespace
