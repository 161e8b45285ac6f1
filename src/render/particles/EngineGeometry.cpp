// The engine geometry the particle kinds are written against: the
// perpendicular vector, the rotation by a cosine, the slab test of a ray
// against a box, the adjugate of the view, and the engine's random numbers.
#include <cmath>
#include <limits>

#include "foundation/RandomNumbers.h"
#include "render/particles/ParticleMath.h"

namespace pmath {

float Random(float a, float b) { return RandomFloat(a, b); }

D3DXVECTOR3 GetPerpendicularVector(const D3DXVECTOR3& v)
{
    if (IsZeroVector(v))
        return D3DXVECTOR3();
    // The axis that follows the component of largest magnitude (x -> y,
    // y -> z, z -> x); ties go to the earlier component.
    const float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    D3DXVECTOR3 e;
    if (ax >= ay && ax >= az)
        e = D3DXVECTOR3(0, 1, 0);
    else if (ay >= az)
        e = D3DXVECTOR3(0, 0, 1);
    else
        e = D3DXVECTOR3(1, 0, 0);
    return SafeNormalize(Cross(v, e));
}

void RotateVectorAboutAxis(D3DXVECTOR3& v, float cosine, const D3DXVECTOR3& a, bool negative)
{
    const float c = cosine;
    float s = std::sqrt(std::fmax(0.0f, 1.0f - c * c));
    if (negative)
        s = -s;
    const float t = 1.0f - c;
    const D3DXVECTOR3 in = v;
    v.x = (t * a.x * a.x + c) * in.x + (t * a.x * a.y - s * a.z) * in.y + (t * a.x * a.z + s * a.y) * in.z;
    v.y = (t * a.x * a.y + s * a.z) * in.x + (t * a.y * a.y + c) * in.y + (t * a.y * a.z - s * a.x) * in.z;
    v.z = (t * a.x * a.z - s * a.y) * in.x + (t * a.y * a.z + s * a.x) * in.y + (t * a.z * a.z + c) * in.z;
}

bool IntersectRayBox(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, const D3DXVECTOR3 box[2], float* entry,
                     float* exit)
{
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float lo[3] = {box[0].x, box[0].y, box[0].z};
    const float hi[3] = {box[1].x, box[1].y, box[1].z};
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        const float inv = 1.0f / d[axis];
        const bool negative = inv < 0.0f;
        float t0 = ((negative ? hi : lo)[axis] - o[axis]) * inv;
        float t1 = ((negative ? lo : hi)[axis] - o[axis]) * inv;
        // A ray lying in a face plane of a parallel slab gives 0 x inf; it is
        // inside that slab, so the axis does not narrow the range.
        if (std::isnan(t0))
            t0 = -std::numeric_limits<float>::infinity();
        if (std::isnan(t1))
            t1 = std::numeric_limits<float>::infinity();
        if (axis == 0) {
            tmin = t0;
            tmax = t1;
            continue;
        }
        if (tmin > t1 || t0 > tmax)
            return false;
        if (t0 > tmin)
            tmin = t0;
        if (t1 < tmax)
            tmax = t1;
    }
    if (entry)
        *entry = tmin;
    if (exit)
        *exit = tmax;
    return true;
}

void MatrixAdjugate(D3DXMATRIX& m)
{
    // adj(M) = transpose of the cofactors = det(M) x inverse(M); computed by
    // cofactors so that no division takes place.
    const float* a = &m._11;
    float out[16];
    auto minor3 = [&](int skipRow, int skipCol) {
        float s[9];
        int k = 0;
        for (int r = 0; r < 4; ++r) {
            if (r == skipRow)
                continue;
            for (int c = 0; c < 4; ++c)
                if (c != skipCol)
                    s[k++] = a[r * 4 + c];
        }
        return s[0] * (s[4] * s[8] - s[5] * s[7]) - s[1] * (s[3] * s[8] - s[5] * s[6]) +
               s[2] * (s[3] * s[7] - s[4] * s[6]);
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const float cofactor = ((r + c) % 2 ? -1.0f : 1.0f) * minor3(r, c);
            out[c * 4 + r] = cofactor; // transposed
        }
    for (int i = 0; i < 16; ++i)
        (&m._11)[i] = out[i];
}

D3DXVECTOR3 RandomPointInBox(const D3DXVECTOR3 box[2])
{
    return {Random(box[0].x, box[1].x), Random(box[0].y, box[1].y), Random(box[0].z, box[1].z)};
}

float DistanceToFarSide(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, const D3DXVECTOR3 box[2])
{
    float entry = 0.0f, exit = 0.0f;
    if (!IntersectRayBox(position, direction, box, &entry, &exit))
        return 0.0f;
    const float far = exit > entry ? exit : entry;
    return std::isfinite(far) && far > 0.0f ? far : 0.0f;
}

} // namespace pmath
