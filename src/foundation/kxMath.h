#pragma once
// The engine's small geometry library on the Direct3D layouts: kxVector3 is a
// D3DXVECTOR3 and kxMatrix a D3DXMATRIX (row-major, translation in elements
// 12-14), so both pass straight to the utility library's functions.
// kxQuaternion is stored scalar first (w, x, y, z), unlike D3DXQUATERNION.
#include "platform/d3dx/D3DXMath.h"

struct kxVector3 : public D3DXVECTOR3 {
    kxVector3() = default;
    kxVector3(float fx, float fy, float fz) : D3DXVECTOR3(fx, fy, fz) {}
    kxVector3(const D3DVECTOR& v) : D3DXVECTOR3(v) {}

    // Divides by the length and returns the former length. A zero vector
    // stays zero (returns 0).
    float Normalize();
    // The unit vector into out; returns out.
    kxVector3& GetNormalized(kxVector3& out) const;
    float Length() const;
    // |x|, |y| and |z| all at most epsilon.
    bool IsZero(float epsilon) const;
};

struct kxMatrix : public D3DXMATRIX {
    kxMatrix(); // identity
    kxMatrix(float sx, float sy, float sz, float sw); // diagonal
    kxMatrix(const D3DMATRIX& m) : D3DXMATRIX(m) {}
    kxMatrix& operator=(const D3DMATRIX& m);

    void SetTranslation(const D3DVECTOR& v);
    kxVector3 GetTranslation() const;
    // The first three elements of row i for i = 0, 1, 2; the zero vector otherwise.
    kxVector3 GetRow(int i) const;
};

struct kxQuaternion {
    float w = 1, x = 0, y = 0, z = 0;

    kxQuaternion() = default;
    kxQuaternion(float fw, float fx, float fy, float fz) : w(fw), x(fx), y(fy), z(fz) {}

    // Scales by 1 / length and returns that factor; a zero quaternion stays
    // and returns 1.
    float Normalize();
    // Rotation by angle about the axis (normalised here).
    void SetAxisAngle(float ax, float ay, float az, float angle);
    // The shortest rotation taking unit vector a to unit vector b; a half turn
    // about an axis perpendicular to a for opposite vectors.
    void SetFromTwoVectors(float ax, float ay, float az, float bx, float by, float bz);
    // The conjugate of normalize(q).
    void SetConjugateOf(const kxQuaternion& q);
    // q times the pure quaternion (0, v), normalised.
    void SetProduct(const kxQuaternion& q, const D3DVECTOR& v);
    // Rotates v by this quaternion, keeping its length. A zero vector stays.
    void RotateVector(D3DVECTOR& v) const;

    D3DXQUATERNION ToD3DX() const { return D3DXQUATERNION(x, y, z, w); }
    static kxQuaternion FromD3DX(const D3DXQUATERNION& q) { return kxQuaternion(q.w, q.x, q.y, q.z); }
};

// out = a - b.
void SubtractVector(const D3DVECTOR& a, const D3DVECTOR& b, D3DVECTOR& out);
// out = s * v.
void ScaleVector(D3DVECTOR& out, float s, const D3DVECTOR& v);
// The centre of a box given as minimum then maximum.
kxVector3 GetBoxCentre(const kxVector3 box[2]);

// A unit vector perpendicular to v (zero for the zero vector): v crossed with
// the axis after v's component of largest magnitude.
kxVector3 GetPerpendicularVector(const D3DVECTOR& v);
// Two unit vectors perpendicular to v and to each other: w = normalize(v x e),
// u = normalize(w x v), e chosen from v's largest signed component; vectors
// for which that choice degenerates (along -y) use the magnitude rule.
void BuildPerpendicularPair(const D3DVECTOR& v, kxVector3& u, kxVector3& w);
// Rows 0, 1, 2 of m get (u, v, w) in their first three elements.
void BuildBasisFromVector(const D3DVECTOR& v, kxMatrix& m);
// Rotates v in place by the angle whose cosine is given (clamped to -1..1)
// about the unit axis; the negative angle when negative is set.
void RotateVectorAboutAxis(D3DVECTOR& v, float cosine, const D3DVECTOR& axis, bool negative);

// Replaces m by its adjugate (the inverse for a matrix of determinant 1).
void MatrixAdjugate(D3DMATRIX& m);

// Slab test of the ray against the box (minimum, maximum). On a hit, *entry and
// *exit (when given) get the ray parameters, which may be negative (the test
// has no range limit along the ray).
bool IntersectRayBox(const D3DVECTOR& origin, const D3DVECTOR& direction, const kxVector3 box[2], float* entry,
                     float* exit);
