// The engine geometry the particle kinds are written against: the
// perpendicular vector, the rotation by a cosine, the slab test of a ray
// against a box, the adjugate of the view, and the engine's random numbers.
#include <cmath>

#include "foundation/RandomNumbers.h"
#include "foundation/kxMath.h"
#include "render/particles/ParticleMath.h"

namespace pmath {

float Random(float a, float b) { return RandomFloat(a, b); }

// The geometry itself is the foundation's; these take the utility library's types.
D3DXVECTOR3 GetPerpendicularVector(const D3DXVECTOR3& v) { return ::GetPerpendicularVector(v); }

void RotateVectorAboutAxis(D3DXVECTOR3& v, float cosine, const D3DXVECTOR3& axis, bool negative)
{
    ::RotateVectorAboutAxis(v, cosine, axis, negative);
}

bool IntersectRayBox(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, const D3DXVECTOR3 box[2], float* entry,
                     float* exit)
{
    const kxVector3 corners[2] = {box[0], box[1]};
    return ::IntersectRayBox(origin, direction, corners, entry, exit);
}

void MatrixAdjugate(D3DXMATRIX& m) { ::MatrixAdjugate(m); }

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
