/*
 * Rotation and pose arithmetic: quaternions, 3x3 matrices, and poses that join a matrix M with a
 * translation t. Matrices are stored as m[row][column] and multiply column vectors, so in A * B
 * the rotation B acts first, and quaternion products follow the same order. fromQuat expects a
 * unit quaternion, and toQuat returns a normalized one. Inverses come in two kinds: the transpose,
 * which holds for pure rotations only, and the full inverse, which can fail and reports it.
 */
#include "platform/physics/NxFoundation.h"

void NxQuat::fromAngleAxis(NxReal angleDegrees, const NxVec3& axis)
{
    fromAngleAxisFast(angleDegrees * NxPi / 180.0f, axis);
}

void NxQuat::fromAngleAxisFast(NxReal angleRadians, const NxVec3& axis)
{
    // The axis is normalized in a copy, so its length does not affect the angle. A quarter turn
    // about z gives s = sin(45 degrees) = 0.7071 and the quaternion (0, 0, 0.7071, 0.7071).
    NxVec3 a = axis;
    a.normalize();
    NxReal s = std::sin(angleRadians * 0.5f);
    x = a.x * s;
    y = a.y * s;
    z = a.z * s;
    w = std::cos(angleRadians * 0.5f);
}

void NxQuat::normalize()
{
    NxReal m = std::sqrt(x * x + y * y + z * z + w * w);
    // A zero length, or a NaN one, fails this test and takes the id() branch instead of dividing.
    if (m > 0) {
        x /= m; y /= m; z /= m; w /= m;
    } else {
        id();
    }
}

NxQuat NxQuat::operator*(const NxQuat& q) const
{
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
            w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
}

NxVec3 NxQuat::rot(const NxVec3& v) const
{
    return NxMat33(*this) * v;
}

void NxMat33::id()
{
    *this = NxMat33();
}

void NxMat33::zero()
{
    for (auto& row : m)
        row[0] = row[1] = row[2] = 0;
}

bool NxMat33::isIdentity() const
{
    // The comparison is exact, so a matrix that differs from the identity by rounding alone
    // returns false.
    return *this == NxMat33();
}

void NxMat33::getRowMajor(NxReal out[9]) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[r * 3 + c] = m[r][c];
}

void NxMat33::setRowMajor(const NxReal in[9])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = in[r * 3 + c];
}

void NxMat33::getColumnMajor(NxReal out[9]) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[c * 3 + r] = m[r][c];
}

void NxMat33::setColumnMajor(const NxReal in[9])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = in[c * 3 + r];
}

void NxMat33::diagonal(const NxVec3& d)
{
    zero();
    m[0][0] = d.x;
    m[1][1] = d.y;
    m[2][2] = d.z;
}

NxMat33 NxMat33::operator*(const NxMat33& o) const
{
    NxMat33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    return r;
}

NxVec3 NxMat33::operator*(const NxVec3& v) const
{
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

NxMat33 NxMat33::getTransposed() const
{
    NxMat33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[j][i];
    return r;
}

NxVec3 NxMat33::multiplyByTranspose(const NxVec3& v) const
{
    // Gives getTransposed() * v without building the transpose. For a rotation this undoes
    // operator*, taking a vector back into the local frame.
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

NxReal NxMat33::determinant() const
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

bool NxMat33::getInverse(NxMat33& out) const
{
    NxReal det = determinant();
    // Only a determinant of exactly 0 is refused, and out is then left unwritten.
    if (det == 0)
        return false;
    NxReal inv = 1 / det;
    // Transposed cofactors divided by the determinant. out must not be this matrix, because
    // entries are still read after the first ones are written. For diag(2, 4, 5) the determinant
    // is 40 and out.m[0][0] = 20 / 40 = 0.5.
    out.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * inv;
    out.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    out.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    out.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * inv;
    out.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    out.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    out.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inv;
    out.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    out.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    return true;
}

void NxMat33::fromQuat(const NxQuat& q)
{
    NxReal xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    NxReal xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    NxReal wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // These formulas give a rotation only for a unit quaternion. With z = w = 0.7071, zz and wz
    // are 0.5, so m[0][0] = 0, m[0][1] = -1 and m[1][0] = 1: x turns onto y.
    m[0][0] = 1 - 2 * (yy + zz);
    m[0][1] = 2 * (xy - wz);
    m[0][2] = 2 * (xz + wy);
    m[1][0] = 2 * (xy + wz);
    m[1][1] = 1 - 2 * (xx + zz);
    m[1][2] = 2 * (yz - wx);
    m[2][0] = 2 * (xz - wy);
    m[2][1] = 2 * (yz + wx);
    m[2][2] = 1 - 2 * (xx + yy);
}

void NxMat33::toQuat(NxQuat& q) const
{
    // For a rotation the trace is 4w² - 1, so a positive trace means w is large enough to divide
    // by. Otherwise the largest diagonal element picks the largest of x, y and z as the divisor,
    // which keeps s away from 0. A half turn about x, diag(1, -1, -1), has trace -1 and takes the
    // second branch: s = 4, x = 1 and the rest 0.
    NxReal trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0) {
        NxReal s = std::sqrt(trace + 1) * 2;
        q.w = 0.25f * s;
        q.x = (m[2][1] - m[1][2]) / s;
        q.y = (m[0][2] - m[2][0]) / s;
        q.z = (m[1][0] - m[0][1]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        NxReal s = std::sqrt(1 + m[0][0] - m[1][1] - m[2][2]) * 2;
        q.w = (m[2][1] - m[1][2]) / s;
        q.x = 0.25f * s;
        q.y = (m[0][1] + m[1][0]) / s;
        q.z = (m[0][2] + m[2][0]) / s;
    } else if (m[1][1] > m[2][2]) {
        NxReal s = std::sqrt(1 + m[1][1] - m[0][0] - m[2][2]) * 2;
        q.w = (m[0][2] - m[2][0]) / s;
        q.x = (m[0][1] + m[1][0]) / s;
        q.y = 0.25f * s;
        q.z = (m[1][2] + m[2][1]) / s;
    } else {
        NxReal s = std::sqrt(1 + m[2][2] - m[0][0] - m[1][1]) * 2;
        q.w = (m[1][0] - m[0][1]) / s;
        q.x = (m[0][2] + m[2][0]) / s;
        q.y = (m[1][2] + m[2][1]) / s;
        q.z = 0.25f * s;
    }
    // Removes the length error left by rounding or by a matrix that is not quite orthogonal.
    q.normalize();
}

void NxMat33::rotX(NxReal a)
{
    id();
    // The angle is in radians; a positive one turns y towards z.
    m[1][1] = m[2][2] = std::cos(a);
    m[2][1] = std::sin(a);
    m[1][2] = -m[2][1];
}

void NxMat33::rotY(NxReal a)
{
    id();
    // A positive angle turns z towards x, so the minus sign sits below the diagonal here, unlike
    // in rotX and rotZ.
    m[0][0] = m[2][2] = std::cos(a);
    m[0][2] = std::sin(a);
    m[2][0] = -m[0][2];
}

void NxMat33::rotZ(NxReal a)
{
    id();
    m[0][0] = m[1][1] = std::cos(a);
    m[1][0] = std::sin(a);
    m[0][1] = -m[1][0];
}

bool NxMat33::operator==(const NxMat33& o) const
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (m[i][j] != o.m[i][j])
                return false;
    return true;
}

NxMat34 NxMat34::getInverseRT() const
{
    // Solving p = M * x + t for x gives the transpose times p, minus the transpose times t. This
    // holds only while M is a pure rotation; a scaled M needs getInverse.
    NxMat33 rt = M.getTransposed();
    return {rt, -(rt * t)};
}

bool NxMat34::getInverse(NxMat34& out) const
{
    NxMat33 inv;
    if (!M.getInverse(inv))
        return false;
    // The inverse is built in locals first, so out may be this same pose; on failure it keeps its
    // old value.
    out = NxMat34(inv, -(inv * t));
    return true;
}
