/*
 * Checks the builders that turn circles, capsules, arrows and boxes into lists of points. The
 * curved shapes take their number of segments from the radius and a step length, and lie in the
 * plane given by a normal. Exact list sizes and a few key points fix the layout that code walking
 * the list depends on. Shapes with no direction in that plane must shrink to two points and not
 * produce NaN.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/kxOutline.h"

namespace {

void ExpectNear(const D3DVECTOR& a, const D3DVECTOR& b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

float Distance(const D3DVECTOR& a, const D3DVECTOR& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

bool AllFinite(const std::vector<kxVector3>& points)
{
    for (const kxVector3& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return false;
    return true;
}

const kxVector3 kUp(0, 1, 0);

TEST(Outline, SegmentCount)
{
    // The circumference 2 * pi * 1 is about 6.28 steps long, which becomes 7 segments.
    EXPECT_EQ(GetCircleSegmentCount(1, 1), 7);
    EXPECT_EQ(GetCircleSegmentCount(1, 0), 0);
    EXPECT_EQ(GetCircleSegmentCount(1, -1), 0);
    EXPECT_EQ(GetCircleSegmentCount(1e9f, 1e-9f), kMaxOutlineSegments);
    EXPECT_EQ(GetCircleSegmentCount(NAN, 1), 0);
}

TEST(Outline, CircleOfRadiusOne)
{
    // Starts with three old points to show that the builder replaces the contents of the list.
    std::vector<kxVector3> out(3);
    const kxVector3 centre(1, 2, 3);
    BuildCircleOutline(1, centre, out, 1, kUp);
    // Seven segments need eight points to close the circle, and the start is stored once more
    // after that.
    ASSERT_EQ(out.size(), 9u);
    ExpectNear(out[0], out[7]);
    ExpectNear(out[0], out[8]);
    for (const kxVector3& p : out) {
        EXPECT_NEAR(Distance(p, centre), 1, 1e-4f);
        EXPECT_NEAR(p.y, 2, 1e-4f) << "in the plane of the normal";
    }
    BuildCircleOutline(0.1f, centre, out, 1, kUp);
    EXPECT_TRUE(out.empty()) << "fewer than three segments";
}

TEST(Outline, CapsuleJoinsTwoCircles)
{
    std::vector<kxVector3> out;
    const kxVector3 a(0, 0, 0), b(4, 0, 0);
    BuildCapsuleOutline(1, a, b, out, 1, kUp);
    const int n = 7;
    // Each circle takes n + 2 = 9 points, 18 in all, so the second one starts at index n + 2.
    ASSERT_EQ(out.size(), static_cast<std::size_t>(2 * n + 4));
    ExpectNear(out[0], kxVector3(1, 0, 0)); // starts at a + r s
    ExpectNear(out[n + 1], kxVector3(1, 0, 0));
    ExpectNear(out[n + 2], kxVector3(3, 0, 0)); // then b - r s
    ExpectNear(out.back(), kxVector3(3, 0, 0));
    BuildCapsuleOutline(1, a, a, out, 1, kUp);
    EXPECT_EQ(out.size(), 2u);
    BuildCapsuleOutline(1, a, kxVector3(0, 5, 0), out, 1, kUp);
    EXPECT_EQ(out.size(), 2u) << "along the normal: just the two points";
    EXPECT_TRUE(AllFinite(out));
}

TEST(Outline, ArrowHasACircleAndAHead)
{
    std::vector<kxVector3> out;
    const kxVector3 start(0, 0, 0), v(0, 0, 10);
    BuildArrowOutline(1, start, v, out, 1, kUp);
    const int n = 7;
    ASSERT_EQ(out.size(), static_cast<std::size_t>(n + 1 + 6));
    ExpectNear(out[0], kxVector3(0, 0, 1));
    // The head reaches 1.5 to each side of the end of v, at z = 10: its base lies at 8.5 and its
    // point at 11.5.
    const kxVector3 base(0, 0, 8.5f);
    ExpectNear(out[n + 2], base);
    ExpectNear(out[n + 4], kxVector3(0, 0, 11.5f)); // the point
    EXPECT_NEAR(Distance(out[n + 3], base), 0.5f, 1e-4f);
    ExpectNear(out.back(), base);
    BuildArrowOutline(1, start, kxVector3(0, 0, 0), out, 1, kUp);
    EXPECT_EQ(out.size(), 2u);
    BuildArrowOutline(1, start, kxVector3(0, 3, 0), out, 1, kUp);
    EXPECT_EQ(out.size(), 2u);
    ExpectNear(out[1], kxVector3(0, 3, 0));
}

TEST(Outline, Box)
{
    std::vector<kxVector3> out;
    BuildBoxOutline(kxVector3(2, 4, 6), out);
    // Going over the 12 edges of a box in one stroke means retracing three of them: 15 segments,
    // 16 points.
    ASSERT_EQ(out.size(), 16u);
    ExpectNear(out[0], kxVector3(-1, -2, -3));
    ExpectNear(out[1], kxVector3(-1, 2, -3));
    ExpectNear(out[7], kxVector3(1, 2, 3));
    ExpectNear(out[15], kxVector3(-1, -2, 3));
    out = {kxVector3(9, 9, 9)};
    // A size of zero leaves the list alone, whereas a circle with too few segments empties it.
    BuildBoxOutline(kxVector3(0, 4, 6), out);
    ASSERT_EQ(out.size(), 1u) << "unchanged";
}

} // namespace
