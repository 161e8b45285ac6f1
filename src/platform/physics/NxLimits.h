#pragma once
// The largest lengths and positions the layer takes from its callers. A float
// extent beyond this, squared or cubed into areas, volumes and inertia, or
// times a density into a mass, overflows or keeps no precision: a sphere of
// radius 1e30 has an infinite mass and its poses turn to NaN. So such values
// are refused wherever infinities are, and a mass or inertia computed from
// accepted values must still come out finite. The game's world spans a few
// hundred units; the limit leaves ample room above it.
#include <cmath>

#include "platform/physics/NxFoundation.h"

constexpr NxReal NX_LARGEST_EXTENT = 1e6f;

inline bool NxIsSaneExtent(NxReal v)
{
    return std::isfinite(v) && std::fabs(v) <= NX_LARGEST_EXTENT;
}

inline bool NxIsSaneExtent(const NxVec3& v)
{
    return NxIsSaneExtent(v.x) && NxIsSaneExtent(v.y) && NxIsSaneExtent(v.z);
}

// A pose whose rotation is finite and whose position is within the limit.
inline bool NxIsSanePose(const NxMat34& pose)
{
    for (int r = 0; r < 3; ++r) {
        const NxVec3 row = pose.M.getRow(r);
        if (!std::isfinite(row.x) || !std::isfinite(row.y) || !std::isfinite(row.z))
            return false;
    }
    return NxIsSaneExtent(pose.t);
}
