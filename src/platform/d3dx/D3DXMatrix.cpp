/*
 * Builds and combines 4x4 matrices for row vectors, so in a product the left matrix acts first.
 * The operators and the composite builders go through D3DXMatrixMultiply, which works in a local
 * result and so allows in-place chaining. Inverse and determinant share one set of 2x2 minors. The
 * view, reflection and shadow builders rely on the vector and plane helpers for normalised
 * directions and dot products.
 */
#include <cmath>
#include <cstring>

#include "platform/d3dx/D3DXMath.h"

// f must point to at least sixteen floats, in row order.
D3DXMATRIX::D3DXMATRIX(const float* f) : D3DMATRIX{} { std::memcpy(&_11, f, sizeof(float) * 16); }

D3DXMATRIX::D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22, float f23, float f24,
                       float f31, float f32, float f33, float f34, float f41, float f42, float f43, float f44)
    : D3DMATRIX{}
{
    _11 = f11; _12 = f12; _13 = f13; _14 = f14;
    _21 = f21; _22 = f22; _23 = f23; _24 = f24;
    _31 = f31; _32 = f32; _33 = f33; _34 = f34;
    _41 = f41; _42 = f42; _43 = f43; _44 = f44;
}

D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& other)
{
    D3DXMatrixMultiply(this, this, &other);
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator+=(const D3DXMATRIX& other)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] += other.m[i][j];
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator-=(const D3DXMATRIX& other)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] -= other.m[i][j];
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator*=(float f)
{
    for (auto& row : m)
        for (float& v : row)
            v *= f;
    return *this;
}

// Multiplies by the reciprocal, so f must not be zero: elements would become infinite or NaN
// instead of raising an error.
D3DXMATRIX& D3DXMATRIX::operator/=(float f) { return *this *= 1.0f / f; }

D3DXMATRIX D3DXMATRIX::operator-() const { return *this * -1.0f; }

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& other) const
{
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, this, &other);
    return r;
}

D3DXMATRIX D3DXMATRIX::operator+(const D3DXMATRIX& other) const
{
    D3DXMATRIX r = *this;
    return r += other;
}

D3DXMATRIX D3DXMATRIX::operator-(const D3DXMATRIX& other) const
{
    D3DXMATRIX r = *this;
    return r -= other;
}

D3DXMATRIX D3DXMATRIX::operator*(float f) const
{
    D3DXMATRIX r = *this;
    return r *= f;
}

D3DXMATRIX D3DXMATRIX::operator/(float f) const
{
    D3DXMATRIX r = *this;
    return r /= f;
}

// Exact comparison without tolerance: 0 equals -0, and a matrix holding a NaN is unequal even to
// itself.
bool D3DXMATRIX::operator==(const D3DXMATRIX& other) const
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != other.m[i][j])
                return false;
    return true;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

// Also exact, so a matrix times its computed inverse may fail this test through rounding alone.
bool D3DXMatrixIsIdentity(const D3DXMATRIX* m)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m->m[i][j] != (i == j ? 1.0f : 0.0f))
                return false;
    return true;
}

namespace {

// The 2x2 minors of the lower and upper halves, shared by the determinant and
// the inverse.
struct Minors {
    // The s values come from rows 1 and 2, the c values from rows 3 and 4. Each s pairs with the c
    // whose index makes the sum 5, which covers the two other columns: s0 uses columns 1 and 2, c5
    // columns 3 and 4.
    float s0, s1, s2, s3, s4, s5, c5, c4, c3, c2, c1, c0;
    explicit Minors(const D3DXMATRIX& a)
    {
        s0 = a._11 * a._22 - a._21 * a._12;
        s1 = a._11 * a._23 - a._21 * a._13;
        s2 = a._11 * a._24 - a._21 * a._14;
        s3 = a._12 * a._23 - a._22 * a._13;
        s4 = a._12 * a._24 - a._22 * a._14;
        s5 = a._13 * a._24 - a._23 * a._14;
        c5 = a._33 * a._44 - a._43 * a._34;
        c4 = a._32 * a._44 - a._42 * a._34;
        c3 = a._32 * a._43 - a._42 * a._33;
        c2 = a._31 * a._44 - a._41 * a._34;
        c1 = a._31 * a._43 - a._41 * a._33;
        c0 = a._31 * a._42 - a._41 * a._32;
    }
    // Laplace expansion over the first two rows; the signs follow the column pairs. For a scaling
    // by 2, 3, 4 only s0 = 6 and c5 = 4 are nonzero, giving 24.
    float Determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

} // namespace

float D3DXMatrixDeterminant(const D3DXMATRIX* m) { return Minors(*m).Determinant(); }

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m)
{
    // The local result lets out be m; writing straight into m would overwrite elements still to be
    // read.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m->m[j][i];
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
{
    // Each element needs a full row of a and column of b, so nothing may reach out before the
    // loops end.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] + a->m[i][3] * b->m[3][j];
    *out = r;
    return out;
}

// Transposes the whole product a * b, not just one factor.
D3DXMATRIX* D3DXMatrixMultiplyTranspose(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
{
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, a, b);
    return D3DXMatrixTranspose(out, &r);
}

float qvxMatrixAdjugate(D3DXMATRIX* out, const D3DXMATRIX* m)
{
    // Copied because the writes through r below would otherwise change the source when out is m.
    const D3DXMATRIX a = *m;
    const Minors k(a);
    D3DXMATRIX& r = *out;
    // Columns 1 and 2 of the result use the c minors, columns 3 and 4 the s minors. With no
    // division, this works for singular input too. For the scaling by 2, 3, 4, _11 is 3 * 4 = 12,
    // which is the determinant 24 times the inverse's 1/2.
    r._11 = a._22 * k.c5 - a._23 * k.c4 + a._24 * k.c3;
    r._12 = -a._12 * k.c5 + a._13 * k.c4 - a._14 * k.c3;
    r._13 = a._42 * k.s5 - a._43 * k.s4 + a._44 * k.s3;
    r._14 = -a._32 * k.s5 + a._33 * k.s4 - a._34 * k.s3;
    r._21 = -a._21 * k.c5 + a._23 * k.c2 - a._24 * k.c1;
    r._22 = a._11 * k.c5 - a._13 * k.c2 + a._14 * k.c1;
    r._23 = -a._41 * k.s5 + a._43 * k.s2 - a._44 * k.s1;
    r._24 = a._31 * k.s5 - a._33 * k.s2 + a._34 * k.s1;
    r._31 = a._21 * k.c4 - a._22 * k.c2 + a._24 * k.c0;
    r._32 = -a._11 * k.c4 + a._12 * k.c2 - a._14 * k.c0;
    r._33 = a._41 * k.s4 - a._42 * k.s2 + a._44 * k.s0;
    r._34 = -a._31 * k.s4 + a._32 * k.s2 - a._34 * k.s0;
    r._41 = -a._21 * k.c3 + a._22 * k.c1 - a._23 * k.c0;
    r._42 = a._11 * k.c3 - a._12 * k.c1 + a._13 * k.c0;
    r._43 = -a._41 * k.s3 + a._42 * k.s1 - a._43 * k.s0;
    r._44 = a._31 * k.s3 - a._32 * k.s1 + a._33 * k.s0;
    return k.Determinant();
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m)
{
    D3DXMATRIX adjugate;
    const float det = qvxMatrixAdjugate(&adjugate, m);
    // Stored before the singularity test, so the caller receives the value even when the function
    // returns null.
    if (determinant)
        *determinant = det;
    // Only an exact zero or a non-finite determinant is rejected; a tiny nonzero one still goes
    // through, with large elements in the result.
    if (det == 0.0f || !std::isfinite(det))
        return nullptr;
    *out = adjugate * (1.0f / det);
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz)
{
    *out = D3DXMATRIX(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
{
    // A positive angle turns +y towards +z: at 90 degrees (0, 1, 0) becomes (0, 0, 1).
    const float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
{
    // A positive angle turns +z towards +x, hence the minus sign in the first row rather than the
    // third.
    const float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    // A positive angle turns +x towards +y.
    const float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle)
{
    // The axis may have any length but zero. A zero axis stays zero and leaves cos(angle) on the
    // first three diagonal elements, which is no rotation.
    D3DXVECTOR3 v;
    D3DXVec3Normalize(&v, axis);
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    *out = D3DXMATRIX(t * v.x * v.x + c, t * v.x * v.y + s * v.z, t * v.x * v.z - s * v.y, 0,
                      t * v.x * v.y - s * v.z, t * v.y * v.y + c, t * v.y * v.z + s * v.x, 0,
                      t * v.x * v.z + s * v.y, t * v.y * v.z - s * v.x, t * v.z * v.z + c, 0,
                      0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q)
{
    // q must already have unit length, as nothing here normalises it. With z = w = 0.7071, _11 is
    // 0 and _12 is 1, the same quarter turn as D3DXMatrixRotationZ.
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    *out = D3DXMATRIX(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,
                      2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,
                      2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,
                      0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll)
{
    D3DXMATRIX r, p, y;
    D3DXMatrixRotationZ(&r, roll);
    D3DXMatrixRotationX(&p, pitch);
    D3DXMatrixRotationY(&y, yaw);
    // The order of these two products matters, since rotations don't commute: roll must stand
    // leftmost and yaw rightmost.
    D3DXMatrixMultiply(&r, &r, &p);
    return D3DXMatrixMultiply(out, &r, &y);
}

D3DXMATRIX* D3DXMatrixAffineTransformation(D3DXMATRIX* out, float scaling, const D3DXVECTOR3* rotationCentre,
                                           const D3DXQUATERNION* rotation, const D3DXVECTOR3* translation)
{
    D3DXMATRIX result;
    D3DXMatrixScaling(&result, scaling, scaling, scaling);
    if (rotation) {
        D3DXMATRIX r;
        D3DXMatrixRotationQuaternion(&r, rotation);
        // Moves the centre to the origin, rotates, then moves it back. With centre (1, 0, 0) and a
        // quarter turn about z, (2, 0, 0) goes to (1, 0, 0), (0, 1, 0) and finally (1, 1, 0). The
        // scaling before it is still about the origin, and a centre without a rotation has no
        // effect.
        if (rotationCentre) {
            D3DXMATRIX t;
            D3DXMatrixTranslation(&t, -rotationCentre->x, -rotationCentre->y, -rotationCentre->z);
            D3DXMatrixMultiply(&result, &result, &t);
            D3DXMatrixMultiply(&result, &result, &r);
            D3DXMatrixTranslation(&t, rotationCentre->x, rotationCentre->y, rotationCentre->z);
            D3DXMatrixMultiply(&result, &result, &t);
        } else {
            D3DXMatrixMultiply(&result, &result, &r);
        }
    }
    if (translation) {
        // Adding to the fourth row equals multiplying by a translation on the right, because the
        // fourth column is still 0, 0, 0, 1.
        result._41 += translation->x;
        result._42 += translation->y;
        result._43 += translation->z;
    }
    *out = result;
    return out;
}

namespace {

// With the axes as columns, a row vector times this matrix yields its dot product with each axis.
// The last row subtracts the eye's own coordinates along them, so the eye lands on the origin. The
// axes must be orthonormal for this to be a rigid transform.
D3DXMATRIX* ViewFromAxes(D3DXMATRIX* out, const D3DXVECTOR3& xa, const D3DXVECTOR3& ya, const D3DXVECTOR3& za, const D3DXVECTOR3& eye)
{
    *out = D3DXMATRIX(xa.x, ya.x, za.x, 0,
                      xa.y, ya.y, za.y, 0,
                      xa.z, ya.z, za.z, 0,
                      -D3DXVec3Dot(&xa, &eye), -D3DXVec3Dot(&ya, &eye), -D3DXVec3Dot(&za, &eye), 1);
    return out;
}

} // namespace

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up)
{
    // za looks from eye to target. eye and at must differ and up must not be parallel to za, or
    // the cross product vanishes and leaves no usable xa or ya. ya needs no normalising, being the
    // product of two perpendicular unit vectors.
    D3DXVECTOR3 za = *at - *eye, xa, ya;
    D3DXVec3Normalize(&za, &za);
    D3DXVec3Cross(&xa, up, &za);
    D3DXVec3Normalize(&xa, &xa);
    D3DXVec3Cross(&ya, &za, &xa);
    return ViewFromAxes(out, xa, ya, za, *eye);
}

D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up)
{
    // Here za points from the target back to the eye, so what the camera looks at has negative
    // view z.
    D3DXVECTOR3 za = *eye - *at, xa, ya;
    D3DXVec3Normalize(&za, &za);
    D3DXVec3Cross(&xa, up, &za);
    D3DXVec3Normalize(&xa, &xa);
    D3DXVec3Cross(&ya, &za, &xa);
    return ViewFromAxes(out, xa, ya, za, *eye);
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf)
{
    // The cotangent of half the vertical angle: 90 degrees gives 1, and an aspect of 2 then makes
    // xs 0.5. The 1 in the third row copies view z into w for the later divide. Depth runs from 0
    // at zn to 1 at zf: with 1 and 5, z = 5 gives (6.25 - 1.25) / 5 = 1.
    const float ys = 1.0f / std::tan(fovy / 2.0f);
    const float xs = ys / aspect;
    *out = D3DXMATRIX(xs, 0, 0, 0, 0, ys, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, -zn * zf / (zf - zn), 0);
    return out;
}

// width and height are measured on the near plane, so zn scales x and y here as well as shaping
// depth.
D3DXMATRIX* D3DXMatrixPerspectiveLH(D3DXMATRIX* out, float width, float height, float zn, float zf)
{
    *out = D3DXMATRIX(2 * zn / width, 0, 0, 0, 0, 2 * zn / height, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, zn * zf / (zn - zf), 0);
    return out;
}

// The offsets sit in the third row because they are multiplied by z and then divided by w = z,
// which leaves a constant shift. They vanish when l = -r and b = -t.
D3DXMATRIX* D3DXMatrixPerspectiveOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn, float zf)
{
    *out = D3DXMATRIX(2 * zn / (r - l), 0, 0, 0,
                      0, 2 * zn / (t - b), 0, 0,
                      (l + r) / (l - r), (t + b) / (b - t), zf / (zf - zn), 1,
                      0, 0, zn * zf / (zn - zf), 0);
    return out;
}

// w stays 1, so depth is linear: (z - zn) / (zf - zn).
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float width, float height, float zn, float zf)
{
    *out = D3DXMATRIX(2 / width, 0, 0, 0, 0, 2 / height, 0, 0, 0, 0, 1 / (zf - zn), 0, 0, 0, zn / (zn - zf), 1);
    return out;
}

// Without a perspective divide the offsets belong in the fourth row. With l = 0 and r = 800, x = 0
// maps to -1 and x = 800 to 1; b = 600 and t = 0 make y run downwards.
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn, float zf)
{
    *out = D3DXMATRIX(2 / (r - l), 0, 0, 0,
                      0, 2 / (t - b), 0, 0,
                      0, 0, 1 / (zf - zn), 0,
                      (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1);
    return out;
}

D3DXMATRIX* D3DXMatrixReflect(D3DXMATRIX* out, const D3DXPLANE* plane)
{
    D3DXPLANE p;
    // The factor 2 below takes a unit normal for granted: each point moves by twice its signed
    // distance from the plane. For y = 3, d is -3 and _42 is 6, so y = 5 becomes -5 + 6 = 1.
    D3DXPlaneNormalize(&p, plane);
    *out = D3DXMATRIX(1 - 2 * p.a * p.a, -2 * p.b * p.a, -2 * p.c * p.a, 0,
                      -2 * p.a * p.b, 1 - 2 * p.b * p.b, -2 * p.c * p.b, 0,
                      -2 * p.a * p.c, -2 * p.b * p.c, 1 - 2 * p.c * p.c, 0,
                      -2 * p.a * p.d, -2 * p.b * p.d, -2 * p.c * p.d, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixShadow(D3DXMATRIX* out, const D3DXVECTOR4* light, const D3DXPLANE* plane)
{
    D3DXPLANE p;
    D3DXPlaneNormalize(&p, plane);
    // Must not be zero, which happens when a point light lies in the plane or a directional light
    // runs parallel to it.
    const float d = D3DXPlaneDot(&p, light);
    const float pv[4] = {p.a, p.b, p.c, p.d};
    const float lv[4] = {light->x, light->y, light->z, light->w};
    D3DXMATRIX r;
    // Maps v to d * v - (p . v) * light, whose dot product with the plane is zero. For plane y = 0
    // and light (1, 1, 0, 0), d is 1 and (0, 2, 0) lands on (-2, 0, 0). Divide by the resulting w,
    // which is d for a directional light and varies by point for a point light.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = (i == j ? d : 0.0f) - pv[i] * lv[j];
    *out = r;
    return out;
}
