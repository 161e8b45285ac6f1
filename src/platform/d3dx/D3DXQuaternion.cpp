/*
 * Quaternion arithmetic with x, y, z as the vector part and w as the scalar part, plus conversions
 * from axis and angle, rotation matrix and Euler angles. The operators forward to the multiply
 * function, so the product order is defined in one place. The conversions and the interpolation
 * expect unit quaternions or pure rotation matrices and do not check for them. Normalising or
 * inverting a zero quaternion gives zero instead of dividing by zero.
 */
#include <cmath>

#include "platform/d3dx/D3DXMath.h"

D3DXQUATERNION& D3DXQUATERNION::operator*=(const D3DXQUATERNION& q)
{
    D3DXQuaternionMultiply(this, this, &q);
    return *this;
}

D3DXQUATERNION D3DXQUATERNION::operator*(const D3DXQUATERNION& q) const
{
    D3DXQUATERNION r;
    D3DXQuaternionMultiply(&r, this, &q);
    return r;
}

float D3DXQuaternionLength(const D3DXQUATERNION* q) { return std::sqrt(D3DXQuaternionLengthSq(q)); }
float D3DXQuaternionLengthSq(const D3DXQUATERNION* q) { return q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w; }
float D3DXQuaternionDot(const D3DXQUATERNION* a, const D3DXQUATERNION* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out)
{
    *out = D3DXQUATERNION(0, 0, 0, 1);
    return out;
}

// The comparison is exact, so a product that is off by rounding fails it, and so does (0, 0, 0,
// -1), although that stands for the same rotation.
bool D3DXQuaternionIsIdentity(const D3DXQUATERNION* q) { return q->x == 0 && q->y == 0 && q->z == 0 && q->w == 1; }

D3DXQUATERNION* D3DXQuaternionConjugate(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    *out = D3DXQUATERNION(-q->x, -q->y, -q->z, q->w);
    return out;
}

// In the usual Hamilton notation this is b times a, so the result rotates by a first and then by
// b, the same order as row-vector matrices. With a = (1, 0, 0, 0) and b = (0, 1, 0, 0) the result
// is (0, 0, -1, 0); swapping them flips the sign. out may be a or b, which operator*= relies on.
D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b)
{
    const D3DXQUATERNION q1 = *a, q2 = *b;
    *out = D3DXQUATERNION(q2.w * q1.x + q2.x * q1.w + q2.y * q1.z - q2.z * q1.y,
                          q2.w * q1.y - q2.x * q1.z + q2.y * q1.w + q2.z * q1.x,
                          q2.w * q1.z + q2.x * q1.y - q2.y * q1.x + q2.z * q1.w,
                          q2.w * q1.w - q2.x * q1.x - q2.y * q1.y - q2.z * q1.z);
    return out;
}

D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    const float length = D3DXQuaternionLength(q);
    *out = length != 0.0f ? *q / length : D3DXQUATERNION(0, 0, 0, 0);
    return out;
}

D3DXQUATERNION* D3DXQuaternionInverse(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    // The conjugate is divided by the squared length, not the length, so non-unit input inverts
    // correctly: (0, 0, 0, 2) gives 2 / 4, that is (0, 0, 0, 0.5).
    const float norm = D3DXQuaternionLengthSq(q);
    D3DXQUATERNION c;
    D3DXQuaternionConjugate(&c, q);
    *out = norm != 0.0f ? c / norm : D3DXQUATERNION(0, 0, 0, 0);
    return out;
}

D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b, float t)
{
    float dot = D3DXQuaternionDot(a, b);
    float wa = 1.0f - t;
    float wb = t;
    // q and -q are the same rotation. Negating b's weight when the dot product is negative takes
    // the shorter of the two arcs.
    if (dot < 0.0f) {
        wb = -wb;
        dot = -dot;
    }
    // Nearly equal inputs keep the linear weights, because sin(theta) would be close to zero as a
    // divisor. A dot product rounded to just above 1 also stays out of acos this way. At a dot of
    // 0 and t = 0.5 both weights become about 0.707.
    if (1.0f - dot > 0.001f) {
        const float theta = std::acos(dot);
        const float s = std::sin(theta);
        wa = std::sin(theta * wa) / s;
        wb = std::sin(theta * wb) / s;
    }
    *out = *a * wa + *b * wb;
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis, float angle)
{
    D3DXVECTOR3 v;
    // A zero axis stays zero, leaving only w = cos(angle / 2), which is not a unit quaternion in
    // general.
    D3DXVec3Normalize(&v, axis);
    const float s = std::sin(angle / 2.0f);
    *out = D3DXQUATERNION(s * v.x, s * v.y, s * v.z, std::cos(angle / 2.0f));
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m)
{
    const float trace = m->_11 + m->_22 + m->_33 + 1.0f;
    // This holds when the diagonal sum is positive. s is then four times w, large enough to divide
    // by: the identity matrix gives trace 4, s = 4 and w = 1.
    if (trace > 1.0f) {
        const float s = 2.0f * std::sqrt(trace);
        *out = D3DXQUATERNION((m->_23 - m->_32) / s, (m->_31 - m->_13) / s, (m->_12 - m->_21) / s, 0.25f * s);
        return out;
    }
    // With w small or zero, the largest diagonal element picks the largest of x, y and z, so s is
    // again well away from zero. A half turn about x has diagonal 1, -1, -1, which selects case 0
    // with s = 4 and x = 1. Ties keep the lower index.
    int largest = 0;
    for (int i = 1; i < 3; ++i)
        if (m->m[i][i] > m->m[largest][largest])
            largest = i;
    float s;
    switch (largest) {
    case 0:
        s = 2.0f * std::sqrt(1.0f + m->_11 - m->_22 - m->_33);
        *out = D3DXQUATERNION(0.25f * s, (m->_12 + m->_21) / s, (m->_13 + m->_31) / s, (m->_23 - m->_32) / s);
        break;
    case 1:
        s = 2.0f * std::sqrt(1.0f + m->_22 - m->_11 - m->_33);
        *out = D3DXQUATERNION((m->_12 + m->_21) / s, 0.25f * s, (m->_23 + m->_32) / s, (m->_31 - m->_13) / s);
        break;
    default:
        s = 2.0f * std::sqrt(1.0f + m->_33 - m->_11 - m->_22);
        *out = D3DXQUATERNION((m->_13 + m->_31) / s, (m->_23 + m->_32) / s, 0.25f * s, (m->_12 - m->_21) / s);
        break;
    }
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw, float pitch, float roll)
{
    // The product applies roll about z first, then pitch about x, then yaw about y. Half angles
    // are used because a quaternion acts twice on the vector it rotates.
    const float sy = std::sin(yaw / 2), cy = std::cos(yaw / 2);
    const float sp = std::sin(pitch / 2), cp = std::cos(pitch / 2);
    const float sr = std::sin(roll / 2), cr = std::cos(roll / 2);
    *out = D3DXQUATERNION(sy * cp * sr + cy * sp * cr, sy * cp * cr - cy * sp * sr, cy * cp * sr - sy * sp * cr,
                          cy * cp * cr + sy * sp * sr);
    return out;
}

void D3DXQuaternionToAxisAngle(const D3DXQUATERNION* q, D3DXVECTOR3* axis, float* angle)
{
    // Either output may be null. The axis is copied without normalising, so for a unit quaternion
    // its length is sin(angle / 2), and zero for no rotation.
    if (axis)
        *axis = D3DXVECTOR3(q->x, q->y, q->z);
    if (angle) {
        // Rounding can push w slightly past 1, where acos returns NaN, so it is clamped first. The
        // angle runs from 0 to two pi.
        const float w = q->w > 1.0f ? 1.0f : (q->w < -1.0f ? -1.0f : q->w);
        *angle = 2.0f * std::acos(w);
    }
}
