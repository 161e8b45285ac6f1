#pragma once
// Scalar types and the small vector, matrix and quaternion records of the
// physics layer. Matrices are column-vector style (v' = M * v), stored row by
// row; a pose NxMat34 maps local points to world points as M * p + t.
#include <cmath>
#include <cstdint>

using NxReal = float;
using NxF32 = float;
using NxF64 = double;
using NxU8 = std::uint8_t;
using NxU16 = std::uint16_t;
using NxU32 = std::uint32_t;
using NxI32 = std::int32_t;
using NxCollisionGroup = NxU16;   // 0-31, per shape
using NxActorGroup = NxU16;       // per actor, for the notify pair flags
using NxMaterialIndex = NxU16;

constexpr NxReal NX_MAX_F32 = 3.4028235e38f;
constexpr NxReal NxPi = 3.14159265358979f;

struct NxVec3 {
    NxReal x = 0, y = 0, z = 0;

    constexpr NxVec3() = default;
    constexpr NxVec3(NxReal ax, NxReal ay, NxReal az) : x(ax), y(ay), z(az) {}
    explicit constexpr NxVec3(NxReal v) : x(v), y(v), z(v) {}

    void set(NxReal ax, NxReal ay, NxReal az) { x = ax; y = ay; z = az; }
    void zero() { x = y = z = 0; }
    bool isZero() const { return x == 0 && y == 0 && z == 0; }
    NxReal operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    NxReal& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    NxVec3 operator+(const NxVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    NxVec3 operator-(const NxVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    NxVec3 operator-() const { return {-x, -y, -z}; }
    NxVec3 operator*(NxReal s) const { return {x * s, y * s, z * s}; }
    NxVec3 operator/(NxReal s) const { return {x / s, y / s, z / s}; }
    NxVec3& operator+=(const NxVec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    NxVec3& operator-=(const NxVec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    NxVec3& operator*=(NxReal s) { x *= s; y *= s; z *= s; return *this; }
    bool operator==(const NxVec3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const NxVec3& o) const { return !(*this == o); }

    NxReal dot(const NxVec3& o) const { return x * o.x + y * o.y + z * o.z; }
    NxVec3 cross(const NxVec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    NxReal magnitudeSquared() const { return dot(*this); }
    NxReal magnitude() const { return std::sqrt(magnitudeSquared()); }
    NxReal distance(const NxVec3& o) const { return (*this - o).magnitude(); }
    // Scales to unit length and returns the old length; a zero vector stays zero.
    NxReal normalize()
    {
        NxReal m = magnitude();
        if (m > 0) {
            x /= m; y /= m; z /= m;
        }
        return m;
    }
    // Scales to the given length; a zero vector stays zero.
    void setMagnitude(NxReal length)
    {
        if (normalize() > 0)
            *this *= length;
    }
    void min(const NxVec3& o) { x = x < o.x ? x : o.x; y = y < o.y ? y : o.y; z = z < o.z ? z : o.z; }
    void max(const NxVec3& o) { x = x > o.x ? x : o.x; y = y > o.y ? y : o.y; z = z > o.z ? z : o.z; }
};

inline NxVec3 operator*(NxReal s, const NxVec3& v) { return v * s; }

struct NxQuat {
    NxReal x = 0, y = 0, z = 0, w = 1;

    constexpr NxQuat() = default;
    constexpr NxQuat(NxReal ax, NxReal ay, NxReal az, NxReal aw) : x(ax), y(ay), z(az), w(aw) {}
    // Angle in degrees, as the SDK takes it.
    void fromAngleAxis(NxReal angleDegrees, const NxVec3& axis);
    void fromAngleAxisFast(NxReal angleRadians, const NxVec3& axis);
    void id() { x = y = z = 0; w = 1; }
    void normalize();
    NxQuat operator*(const NxQuat& q) const;
    NxVec3 rot(const NxVec3& v) const;
};

struct NxMat33 {
    NxReal m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    NxMat33() = default;
    explicit NxMat33(const NxQuat& q) { fromQuat(q); }

    void id();
    void zero();
    bool isIdentity() const;
    NxReal operator()(int row, int col) const { return m[row][col]; }
    NxReal& operator()(int row, int col) { return m[row][col]; }
    NxVec3 getRow(int row) const { return {m[row][0], m[row][1], m[row][2]}; }
    NxVec3 getColumn(int col) const { return {m[0][col], m[1][col], m[2][col]}; }
    void setRow(int row, const NxVec3& v) { m[row][0] = v.x; m[row][1] = v.y; m[row][2] = v.z; }
    void setColumn(int col, const NxVec3& v) { m[0][col] = v.x; m[1][col] = v.y; m[2][col] = v.z; }
    void getRowMajor(NxReal out[9]) const;
    void setRowMajor(const NxReal in[9]);
    void getColumnMajor(NxReal out[9]) const;
    void setColumnMajor(const NxReal in[9]);
    void diagonal(const NxVec3& d);

    NxMat33 operator*(const NxMat33& o) const;
    NxVec3 operator*(const NxVec3& v) const;
    NxMat33 getTransposed() const;
    // Transpose times v (the inverse of a rotation).
    NxVec3 multiplyByTranspose(const NxVec3& v) const;
    bool getInverse(NxMat33& out) const;
    NxReal determinant() const;
    void fromQuat(const NxQuat& q);
    void toQuat(NxQuat& q) const;
    void rotX(NxReal radians);
    void rotY(NxReal radians);
    void rotZ(NxReal radians);
    bool operator==(const NxMat33& o) const;
};

struct NxMat34 {
    NxMat33 M;
    NxVec3 t;

    NxMat34() = default;
    NxMat34(const NxMat33& rot, const NxVec3& trans) : M(rot), t(trans) {}

    void id() { M.id(); t.zero(); }
    NxVec3 operator*(const NxVec3& p) const { return M * p + t; }
    NxMat34 operator*(const NxMat34& o) const { return {M * o.M, M * o.t + t}; }
    // The inverse of a rigid pose (the rotation is taken as orthonormal).
    NxMat34 getInverseRT() const;
    bool getInverse(NxMat34& out) const;
    // Local point of a world point under a rigid pose.
    NxVec3 multiplyByInverseRT(const NxVec3& p) const { return M.multiplyByTranspose(p - t); }
    bool operator==(const NxMat34& o) const { return M == o.M && t == o.t; }
};

// An axis-aligned box; an empty box has min above max.
struct NxBounds3 {
    NxVec3 min{NX_MAX_F32, NX_MAX_F32, NX_MAX_F32};
    NxVec3 max{-NX_MAX_F32, -NX_MAX_F32, -NX_MAX_F32};

    void setEmpty() { *this = NxBounds3(); }
    bool isEmpty() const { return min.x > max.x; }
    void include(const NxVec3& p) { min.min(p); max.max(p); }
    void combine(const NxBounds3& b) { min.min(b.min); max.max(b.max); }
    NxVec3 getCenter() const { return (min + max) * 0.5f; }
    NxVec3 getExtents() const { return (max - min) * 0.5f; }
};

struct NxRay {
    NxVec3 orig;
    NxVec3 dir; // unit length
    NxRay() = default;
    NxRay(const NxVec3& o, const NxVec3& d) : orig(o), dir(d) {}
};

struct NxSphere {
    NxVec3 center;
    NxReal radius = 0;
    NxSphere() = default;
    NxSphere(const NxVec3& c, NxReal r) : center(c), radius(r) {}
};

// Per-shape 128-bit filter words of the SDK; the game never sets them, so the
// layer accepts them and ignores them.
struct NxGroupsMask {
    NxU32 bits0 = 0, bits1 = 0, bits2 = 0, bits3 = 0;
};
