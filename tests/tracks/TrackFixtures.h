#pragma once
// Small tracks for the track tests, built point by point.
#include <initializer_list>

#include <gtest/gtest.h>

#include "foundation/kxRef.h"
#include "tracks/kxTrack.h"

namespace tracktest {

inline kxVector3 V(float x, float y, float z) { return kxVector3(x, y, z); }

// A rebuilt track through the positions (zero tangents, default frames).
inline kxRefPtr<kxTrack> MakeTrack(std::initializer_list<kxVector3> positions, bool open,
                                   std::int32_t type = kxTrack::CatmullRom, std::int32_t divideFactor = 200)
{
    kxRefPtr<kxTrack> track(new kxTrack());
    track->type = type;
    track->divide_factor = divideFactor;
    track->SetFlag(kxTrack::Open, open);
    for (const kxVector3& p : positions)
        track->AddPoint(p, V(0, 0, 0), V(0, 1, 0));
    track->Rebuild();
    return track;
}

inline void ExpectNear(const kxVector3& a, const kxVector3& b, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Where a sample's stretch ends.
inline kxVector3 EndOf(const kxTrackSample& s)
{
    return kxVector3(s.position.x + s.direction.x * s.length, s.position.y + s.direction.y * s.length,
                     s.position.z + s.direction.z * s.length);
}

inline float Dot3(const kxVector3& a, const kxVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

} // namespace tracktest
