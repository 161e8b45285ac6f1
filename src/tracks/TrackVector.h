#pragma once
// The few vector operations the track code uses everywhere, on kxVector3.
#include <cmath>

#include "foundation/kxMath.h"

namespace track {

inline float Dot(const kxVector3& a, const kxVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline kxVector3 Cross(const kxVector3& a, const kxVector3& b)
{
    return kxVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The unit vector; zero stays zero.
inline kxVector3 Unit(const kxVector3& v)
{
    kxVector3 u = v;
    u.Normalize();
    return u;
}

inline kxVector3 Sum(const kxVector3& a, const kxVector3& b) { return kxVector3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline kxVector3 Diff(const kxVector3& a, const kxVector3& b) { return kxVector3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline kxVector3 Scaled(const kxVector3& v, float s) { return kxVector3(v.x * s, v.y * s, v.z * s); }

// Every coordinate strictly within epsilon.
inline bool Near(const kxVector3& a, const kxVector3& b, float epsilon)
{
    return std::fabs(a.x - b.x) < epsilon && std::fabs(a.y - b.y) < epsilon && std::fabs(a.z - b.z) < epsilon;
}

inline bool IsExactlyZero(const kxVector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

inline bool IsFinite(const kxVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Rotates v by the shortest rotation taking unit a to unit b.
inline void RotateShortest(const kxVector3& a, const kxVector3& b, kxVector3& v)
{
    kxQuaternion q;
    q.SetFromTwoVectors(a.x, a.y, a.z, b.x, b.y, b.z);
    q.RotateVector(v);
}

// The perpendicular of v that the frames fall back on.
inline kxVector3 Perpendicular(const kxVector3& v)
{
    kxVector3 u, w;
    BuildPerpendicularPair(v, u, w);
    return u;
}

} // namespace track
