/*
 * Produces point lists that trace a circle, capsule, arrow or box when joined in order. The round
 * shapes share one path: a segment count from radius and segment length, a rotation by one segment
 * about the normal, then points made by repeating that rotation. Where a capsule or arrow has too
 * few segments or no direction in the plane, its two end points are stored instead; a circle with
 * too few stays empty.
 */
#include "foundation/kxOutline.h"

#include <cmath>

namespace {

constexpr float kTwoPi = 6.283185307f;

kxVector3 Add(const D3DVECTOR& a, const D3DVECTOR& b, float s) { return kxVector3(a.x + s * b.x, a.y + s * b.y, a.z + s * b.z); }

// v with its component along the (normalised) normal removed, as a unit vector.
kxVector3 InPlane(const D3DVECTOR& v, const D3DVECTOR& normal)
{
    kxVector3 n(normal);
    n.Normalize();
    const float along = v.x * n.x + v.y * n.y + v.z * n.z;
    kxVector3 r(v.x - along * n.x, v.y - along * n.y, v.z - along * n.z);
    // The zero vector tells callers that v has no usable direction in the plane.
    if (r.IsZero(1e-7f))
        return kxVector3();
    r.Normalize();
    return r;
}

// n + 1 points centre + r R^k start for k = 0 .. n.
void AppendCircle(std::vector<kxVector3>& out, const D3DVECTOR& centre, float radius, kxVector3 start,
                  const kxQuaternion& step, int n)
{
    // start is a private copy turned once per point. After n steps it is back where it began
    // except for rounding, so callers add the exact first point afterwards to close the ring.
    for (int k = 0; k <= n; ++k) {
        out.push_back(Add(centre, start, radius));
        step.RotateVector(start);
    }
}

kxQuaternion StepRotation(const D3DVECTOR& normal, int n)
{
    kxQuaternion q;
    q.SetAxisAngle(normal.x, normal.y, normal.z, kTwoPi / static_cast<float>(n));
    return q;
}

void TwoPoints(std::vector<kxVector3>& out, const D3DVECTOR& a, const D3DVECTOR& b)
{
    out.push_back(kxVector3(a));
    out.push_back(kxVector3(b));
}

} // namespace

int GetCircleSegmentCount(float radius, float segmentLength)
{
    // The negated test also turns NaN away.
    if (!(segmentLength > 0.0f))
        return 0;
    // Adding 0.5 before rounding mostly rounds up, so segments do not exceed the requested length:
    // radius 1 and length 1 give 6.78, hence 7.
    const float n = std::nearbyint(kTwoPi * radius / segmentLength + 0.5f);
    if (!(n > 0.0f))
        return 0;
    // Compared while still a float, because a huge value would not fit an int.
    return n > static_cast<float>(kMaxOutlineSegments) ? kMaxOutlineSegments : static_cast<int>(n);
}

void BuildCircleOutline(float radius, const D3DVECTOR& centre, std::vector<kxVector3>& out, float segmentLength,
                        const D3DVECTOR& normal)
{
    out.clear();
    const int n = GetCircleSegmentCount(radius, segmentLength);
    if (n < 3)
        return;
    kxVector3 u, w;
    BuildPerpendicularPair(normal, u, w);
    AppendCircle(out, centre, radius, u, StepRotation(normal, n), n);
    out.push_back(Add(centre, u, radius));
}

void BuildCapsuleOutline(float radius, const D3DVECTOR& a, const D3DVECTOR& b, std::vector<kxVector3>& out,
                         float segmentLength, const D3DVECTOR& normal)
{
    out.clear();
    const kxVector3 d(b.x - a.x, b.y - a.y, b.z - a.z);
    const int n = GetCircleSegmentCount(radius, segmentLength);
    const kxVector3 s = InPlane(d, normal);
    // Also when b - a runs along the normal: no side direction exists.
    if (d.IsZero(0.0f) || n < 4 || s.IsZero(0.0f)) {
        TwoPoints(out, a, b);
        return;
    }
    const kxQuaternion step = StepRotation(normal, n);
    // Each full circle starts and ends on the side facing the other, so the joining line runs
    // along s. With radius 1, a at the origin, b = (10, 0, 0) and the normal along z, the first
    // closes at (1, 0, 0) and the second opens at (9, 0, 0).
    AppendCircle(out, a, radius, s, step, n);
    out.push_back(Add(a, s, radius));
    const kxVector3 back(-s.x, -s.y, -s.z);
    AppendCircle(out, b, radius, back, step, n);
    out.push_back(Add(b, back, radius));
}

void BuildArrowOutline(float radius, const D3DVECTOR& start, const D3DVECTOR& vector, std::vector<kxVector3>& out,
                       float segmentLength, const D3DVECTOR& normal)
{
    out.clear();
    const kxVector3 v(vector);
    const int n = GetCircleSegmentCount(radius, segmentLength);
    const kxVector3 f = InPlane(v, normal);
    const kxVector3 end = Add(start, v, 1.0f);
    if (v.IsZero(0.0f) || n < 4 || f.IsZero(0.0f)) {
        TwoPoints(out, start, end);
        return;
    }
    kxVector3 s = v;
    s.Normalize();
    // The head reaches 1.5 radii to each side of the end point. For radius 2 and vector (10, 0, 0)
    // from the origin, with the normal along z, the base is at x = 7, the tip at x = 13 and the
    // corners at (7, 1, 0) and (7, -1, 0).
    const kxVector3 base = Add(end, s, -1.5f * radius);
    const kxVector3 tip = Add(end, f, 1.5f * radius);
    kxVector3 p(normal.y * v.z - normal.z * v.y, normal.z * v.x - normal.x * v.z, normal.x * v.y - normal.y * v.x);
    if (p.IsZero(1e-7f))
        p = f;
    else
        p.Normalize();
    AppendCircle(out, start, radius, f, StepRotation(normal, n), n);
    out.push_back(Add(start, f, radius));
    // Base, corner, tip, corner, base: the head closes without lifting the line.
    out.push_back(base);
    out.push_back(Add(base, p, radius / 2.0f));
    out.push_back(tip);
    out.push_back(Add(base, p, -radius / 2.0f));
    out.push_back(base);
}

void BuildBoxOutline(const D3DVECTOR& size, std::vector<kxVector3>& out)
{
    // This exit comes before the clear, so out keeps its earlier points.
    if (!(size.x > 0.0f))
        return;
    const float hx = size.x / 2.0f, hy = size.y / 2.0f, hz = size.z / 2.0f;
    // One unbroken path over all 12 edges. Each step flips a single sign, and 3 of the 15 steps
    // retrace an edge, since a box cannot be drawn in one stroke without repeats.
    static const signed char kSigns[16][3] = {
        {-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1},
        {1, -1, 1},   {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, 1, 1},  {1, 1, 1},   {1, -1, 1}, {-1, -1, 1},
    };
    out.clear();
    for (const auto& sign : kSigns)
        out.push_back(kxVector3(sign[0] * hx, sign[1] * hy, sign[2] * hz));
}
