/*
 * Implements vector, matrix and quaternion operations and a few geometric tests on Direct3D's
 * structures. Normalising leaves a zero vector or quaternion as it is, and callers use the
 * returned length to restore a scale or detect zero. Quaternion rotation is built from the product
 * and the conjugate, and the basis functions from cross products with a coordinate axis. Several
 * functions expect unit vectors and do not check for them.
 */
#include "foundation/kxMath.h"

#include <cmath>
#include <limits>

float kxVector3::Normalize()
{
    const float length = Length();
    if (length != 0.0f) {
        x /= length;
        y /= length;
        z /= length;
    }
    return length;
}

kxVector3& kxVector3::GetNormalized(kxVector3& out) const
{
    out = *this;
    // Works on the copy, so out may also be this vector.
    out.Normalize();
    return out;
}

float kxVector3::Length() const { return std::sqrt(x * x + y * y + z * z); }

bool kxVector3::IsZero(float epsilon) const
{
    return std::fabs(x) <= epsilon && std::fabs(y) <= epsilon && std::fabs(z) <= epsilon;
}

kxMatrix::kxMatrix() { D3DXMatrixIdentity(this); }

kxMatrix::kxMatrix(float sx, float sy, float sz, float sw)
{
    _11 = sx;
    _22 = sy;
    _33 = sz;
    _44 = sw;
}

kxMatrix& kxMatrix::operator=(const D3DMATRIX& m)
{
    D3DMATRIX::operator=(m);
    return *this;
}

void kxMatrix::SetTranslation(const D3DVECTOR& v)
{
    // The fourth row holds the translation, as Direct3D's row vectors need.
    _41 = v.x;
    _42 = v.y;
    _43 = v.z;
}

kxVector3 kxMatrix::GetTranslation() const { return kxVector3(_41, _42, _43); }

kxVector3 kxMatrix::GetRow(int i) const
{
    if (i < 0 || i > 2)
        return kxVector3();
    return kxVector3(m[i][0], m[i][1], m[i][2]);
}

namespace {

kxVector3 Cross(const D3DVECTOR& a, const D3DVECTOR& b)
{
    return kxVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float Dot(const D3DVECTOR& a, const D3DVECTOR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The coordinate axis that follows axis k (x then y, y then z, z then x).
kxVector3 AxisAfter(int k)
{
    switch (k) {
    case 0: return kxVector3(0, 1, 0);
    case 1: return kxVector3(0, 0, 1);
    default: return kxVector3(1, 0, 0);
    }
}

} // namespace

void kxQuaternion::SetAxisAngle(float ax, float ay, float az, float angle)
{
    const float length = std::sqrt(ax * ax + ay * ay + az * az);
    if (length == 0.0f) {
        *this = kxQuaternion();
        return;
    }
    // Dividing the sine by the length normalises the axis in the same step. Axis (0, 0, 2) with a
    // half turn gives s = 0.5, so z = 1 and w is about 0.
    const float s = std::sin(angle / 2.0f) / length;
    w = std::cos(angle / 2.0f);
    x = s * ax;
    y = s * ay;
    z = s * az;
    Normalize();
}

float kxQuaternion::Normalize()
{
    const float lengthSq = w * w + x * x + y * y + z * z;
    // Written as a negation so that NaN also takes this exit.
    if (!(lengthSq > 0.0f))
        return 1.0f;
    const float factor = 1.0f / std::sqrt(lengthSq);
    w *= factor;
    x *= factor;
    y *= factor;
    z *= factor;
    return factor;
}

void kxQuaternion::SetFromTwoVectors(float ax, float ay, float az, float bx, float by, float bz)
{
    const kxVector3 a(ax, ay, az), b(bx, by, bz);
    const float d = Dot(a, b);
    // For unit vectors d is the cosine of the angle between them. Near 1 or -1 their cross product
    // is almost zero and gives no usable axis, so both ends are handled apart.
    if (d > 0.9999999f) {
        *this = kxQuaternion();
        return;
    }
    // A half turn has w = cos 90 degrees = 0. The axis (-ay, ax, 0) vanishes when a runs along z,
    // so a = (0, 0, 1) takes (-1, 0, 0) instead.
    if (d < -0.9999999f) {
        // A half turn about an axis perpendicular to a.
        kxVector3 axis = std::sqrt(ax * ax + ay * ay) < 1e-7f ? kxVector3(-az, 0, ax) : kxVector3(-ay, ax, 0);
        axis.Normalize();
        *this = kxQuaternion(0, axis.x, axis.y, axis.z);
        return;
    }
    kxVector3 axis = Cross(a, b);
    axis.Normalize();
    // Half-angle formulas: the sine of half the angle is sqrt((1 - d) / 2) and its cosine sqrt((1
    // + d) / 2). At 90 degrees d = 0 and both are 0.7071.
    const float s = std::sqrt((1.0f - d) / 2.0f);
    *this = kxQuaternion(std::sqrt((1.0f + d) / 2.0f), s * axis.x, s * axis.y, s * axis.z);
}

void kxQuaternion::SetConjugateOf(const kxQuaternion& q)
{
    // For a unit quaternion the conjugate is the inverse, which RotateVector relies on.
    kxQuaternion n = q;
    n.Normalize();
    *this = kxQuaternion(n.w, -n.x, -n.y, -n.z);
}

void kxQuaternion::SetProduct(const kxQuaternion& q, const D3DVECTOR& v)
{
    const kxVector3 qv(q.x, q.y, q.z);
    // With a zero scalar in the second factor, the product has scalar -(q . v) and vector part w v
    // + q x v.
    const kxVector3 c = Cross(qv, v);
    *this = kxQuaternion(-Dot(qv, v), q.w * v.x + c.x, q.w * v.y + c.y, q.w * v.z + c.z);
    Normalize();
}

void kxQuaternion::RotateVector(D3DVECTOR& v) const
{
    // Computes q v q* on the unit vector, because SetProduct normalises and would lose the length;
    // it is multiplied back at the end. For a quarter turn about z and v = (2, 0, 0), p is (0,
    // 0.7071, 0.7071, 0), r is (0, 1, 0) and v becomes (0, 2, 0).
    kxVector3 unit(v);
    const float length = unit.Normalize();
    if (length == 0.0f)
        return;
    kxQuaternion p, c;
    p.SetProduct(*this, unit);
    c.SetConjugateOf(*this);
    // Vector part of the Hamilton product p c.
    const kxVector3 pv(p.x, p.y, p.z), cv(c.x, c.y, c.z);
    const kxVector3 pc = Cross(pv, cv);
    kxVector3 r(p.w * cv.x + c.w * pv.x + pc.x, p.w * cv.y + c.w * pv.y + pc.y, p.w * cv.z + c.w * pv.z + pc.z);
    r.Normalize();
    v.x = r.x * length;
    v.y = r.y * length;
    v.z = r.z * length;
}

void SubtractVector(const D3DVECTOR& a, const D3DVECTOR& b, D3DVECTOR& out)
{
    out.x = a.x - b.x;
    out.y = a.y - b.y;
    out.z = a.z - b.z;
}

void ScaleVector(D3DVECTOR& out, float s, const D3DVECTOR& v)
{
    out.x = s * v.x;
    out.y = s * v.y;
    out.z = s * v.z;
}

kxVector3 GetBoxCentre(const kxVector3 box[2])
{
    return kxVector3((box[0].x + box[1].x) / 2.0f, (box[0].y + box[1].y) / 2.0f, (box[0].z + box[1].z) / 2.0f);
}

kxVector3 GetPerpendicularVector(const D3DVECTOR& v)
{
    if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f)
        return kxVector3();
    const float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    // v has a nonzero component along axis k, so it cannot be parallel to the next axis and the
    // cross product is not zero. Ties keep the earlier axis. For (0, 0, -3), k is 2, the axis is x
    // and the result is (0, -1, 0).
    int k = 0;
    if (ay > ax)
        k = 1;
    if (az > (k == 0 ? ax : ay))
        k = 2;
    kxVector3 p = Cross(v, AxisAfter(k));
    p.Normalize();
    return p;
}

void BuildPerpendicularPair(const D3DVECTOR& v, kxVector3& u, kxVector3& w)
{
    // Compares signed values, unlike GetPerpendicularVector, so the two can pick different axes:
    // (-3, 0, 1) gives k = 2 here and k = 0 there.
    int k = 0;
    if (v.x < v.y)
        k = 1;
    if (v.z > (k == 0 ? v.x : v.y))
        k = 2;
    kxVector3 cross = Cross(v, AxisAfter(k));
    // Along -y the signed rule picks y itself; the magnitude rule still works.
    if (cross.IsZero(0.0f)) {
        w = GetPerpendicularVector(v);
    } else {
        w = cross;
        w.Normalize();
    }
    // The order w x v fixes the handedness: for unit v, u x v = -w. With v = (0, 0, 1), w is (0,
    // 1, 0) and u is (1, 0, 0).
    u = Cross(w, v);
    u.Normalize();
}

void BuildBasisFromVector(const D3DVECTOR& v, kxMatrix& m)
{
    kxVector3 u, w;
    BuildPerpendicularPair(v, u, w);
    // The middle row is v as given, so its length carries into the matrix.
    const D3DVECTOR* rows[3] = {&u, &v, &w};
    for (int i = 0; i < 3; ++i) {
        m.m[i][0] = rows[i]->x;
        m.m[i][1] = rows[i]->y;
        m.m[i][2] = rows[i]->z;
    }
}

void RotateVectorAboutAxis(D3DVECTOR& v, float cosine, const D3DVECTOR& a, bool negative)
{
    // Rounding can push a cosine just past 1, and the square root below would then be NaN.
    const float c = cosine > 1.0f ? 1.0f : (cosine < -1.0f ? -1.0f : cosine);
    float s = std::sqrt(1.0f - c * c);
    // The root is never negative, so a cosine alone covers only 0 to 180 degrees; the sign picks
    // the direction.
    if (negative)
        s = -s;
    const float t = 1.0f - c;
    // The old components are needed after v.x is overwritten. About z with cosine 0, (1, 0, 0)
    // becomes (0, 1, 0).
    const D3DVECTOR in = v;
    v.x = (t * a.x * a.x + c) * in.x + (t * a.x * a.y - s * a.z) * in.y + (t * a.x * a.z + s * a.y) * in.z;
    v.y = (t * a.x * a.y + s * a.z) * in.x + (t * a.y * a.y + c) * in.y + (t * a.y * a.z - s * a.x) * in.z;
    v.z = (t * a.x * a.z - s * a.y) * in.x + (t * a.y * a.z + s * a.x) * in.y + (t * a.z * a.z + c) * in.z;
}

void MatrixAdjugate(D3DMATRIX& m)
{
    D3DXMATRIX source(m), adjugate;
    qvxMatrixAdjugate(&adjugate, &source);
    m = adjugate;
}

namespace {

// The ray's parameter range inside one slab; false when the ray misses it.
bool Slab(float origin, float direction, float low, float high, float& near, float& far)
{
    // Handled apart because an infinite inverse times a zero distance would be NaN for an origin
    // on a face.
    if (direction == 0.0f) {
        // Parallel to the slab: inside it for every t, or never.
        if (origin < low || origin > high)
            return false;
        near = -std::numeric_limits<float>::infinity();
        far = std::numeric_limits<float>::infinity();
        return true;
    }
    const float inverse = 1.0f / direction;
    // A ray running down the axis meets the high face first. Origin 5, direction -1 and slab 0 to
    // 2 give near 3 and far 5.
    const bool negative = inverse < 0.0f;
    near = ((negative ? high : low) - origin) * inverse;
    far = ((negative ? low : high) - origin) * inverse;
    return true;
}

} // namespace

bool IntersectRayBox(const D3DVECTOR& origin, const D3DVECTOR& direction, const kxVector3 box[2], float* entry,
                     float* exit)
{
    float tmin, tmax;
    if (!Slab(origin.x, direction.x, box[0].x, box[1].x, tmin, tmax))
        return false;
    // Each further slab rejects a disjoint range and otherwise narrows it.
    const float origins[2] = {origin.y, origin.z}, directions[2] = {direction.y, direction.z};
    const float lows[2] = {box[0].y, box[0].z}, highs[2] = {box[1].y, box[1].z};
    for (int axis = 0; axis < 2; ++axis) {
        float near, far;
        if (!Slab(origins[axis], directions[axis], lows[axis], highs[axis], near, far))
            return false;
        // Strict comparisons, so ranges that meet in a single value still count as a hit.
        if (tmin > far || near > tmax)
            return false;
        if (near > tmin)
            tmin = near;
        if (far < tmax)
            tmax = far;
    }
    // Written only on a hit. A negative entry with a positive exit means that the origin is inside
    // the box; a zero direction inside it gives minus and plus infinity.
    if (entry)
        *entry = tmin;
    if (exit)
        *exit = tmax;
    return true;
}
