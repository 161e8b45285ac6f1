// Sampling a track into its polyline, and the per-point data computed from
// the samples: segment lengths and sample runs, frames, speed gradients.
#include <algorithm>

#include "tracks/TrackVector.h"
#include "tracks/kxTrack.h"

using namespace track;

namespace {

constexpr float kSamePoint = 1e-4f;
// Sampling reserves this many samples at most up front; collinear runs merge
// as they come, so a track rarely keeps anything near divide_factor x points.
constexpr std::size_t kMaxReservedSamples = std::size_t(1) << 16;

void ResetSegment(kxTrackPoint& point)
{
    point.length = 0;
    point.sampleCount = 0;
    point.firstSample = -1;
}

} // namespace

// divide_factor samples from start to end: the first is start itself, the
// last end itself (the curve value just before 1 is never used), the others
// the curve at s accumulated in steps of 1 / factor.
template <typename Curve>
void kxTrack::SampleSegment(const kxVector3& start, const kxVector3& end, std::int32_t factor, Curve curve)
{
    const float step = 1.0f / static_cast<float>(factor);
    float s = 0;
    for (std::int32_t k = 0; k < factor; ++k) {
        const bool last = k == factor - 1;
        if (k == 0)
            AddSample(start, last);
        else if (last)
            AddSample(end, true);
        else
            AddSample(curve(s), false);
        s += step;
    }
}

void kxTrack::SampleHermite(std::int32_t factor)
{
    const std::size_t n = points.size();
    const std::size_t segments = IsOpen() ? n - 1 : n;
    for (std::size_t i = 0; i < segments; ++i) {
        kxTrackPoint& a = points[i];
        const kxTrackPoint& b = points[(i + 1) % n];
        if (i + 1 < n)
            ResetSegment(a);
        SampleSegment(a.position, b.position, factor, [&](float s) {
            D3DXVECTOR3 out;
            D3DXVec3Hermite(&out, &a.position, &a.tangent, &b.position, &b.tangent, s);
            return kxVector3(out);
        });
    }
}

// Four indices walk the points: m before h, the segment h to l, o after l.
// An open track mirrors its ends into phantom points; an open branch bends
// into its parent's point after the join.
void kxTrack::SampleCatmullRom(std::int32_t factor)
{
    const std::int32_t n = static_cast<std::int32_t>(points.size());
    auto P = [&](std::int32_t i) -> const kxVector3& { return points[static_cast<std::size_t>(i)].position; };
    const kxVector3 phantomStart = Diff(Scaled(P(0), 2.0f), P(1));
    const kxVector3 phantomEnd = Diff(Scaled(P(n - 1), 2.0f), P(n - 2));
    const bool open = IsOpen();
    std::int32_t m = n - 1, h = 0, l = 1, o = n == 2 ? 0 : 2;
    for (;;) {
        const bool last = (open && l == n - 1) || (!open && l == 0);
        const kxVector3* fourth = nullptr;
        if (open && last && parent && joinIndex >= 0 && !parent->points.empty()) {
            std::int32_t after = joinIndex + 1;
            if (after >= static_cast<std::int32_t>(parent->points.size()))
                after = 0;
            fourth = &parent->points[static_cast<std::size_t>(after)].position;
        }
        if (h != l) {
            if (!last)
                ResetSegment(points[static_cast<std::size_t>(h)]);
            const kxVector3 v0 = open && h == 0 ? phantomStart : P(m);
            const kxVector3 v1 = P(h);
            const kxVector3 v2 = P(l);
            const kxVector3 v3 = fourth ? *fourth : (open && l == n - 1 ? phantomEnd : P(o));
            SampleSegment(v1, v2, factor, [&](float s) {
                D3DXVECTOR3 out;
                D3DXVec3CatmullRom(&out, &v0, &v1, &v2, &v3, s);
                return kxVector3(out);
            });
        }
        if (last)
            break;
        m = h;
        h = l;
        l = o;
        if (++o == n)
            o = 0;
    }
}

void kxTrack::Rebuild()
{
    samples.clear();
    totalLength = 0;
    const std::size_t n = points.size();
    if (n < 2)
        return;
    // A factor a file could not have meant (0 would divide by zero, a
    // negative one reserve without end) samples as a new track does.
    const std::int32_t factor =
        divide_factor >= 1 && divide_factor <= kMaxDivideFactor ? divide_factor : kDefaultDivideFactor;
    samples.reserve(std::min(static_cast<std::size_t>(factor) * n, kMaxReservedSamples));
    if (type == Hermite)
        SampleHermite(factor);
    else if (type == CatmullRom)
        SampleCatmullRom(factor);
    if (IsOpen())
        ResetSegment(points.back());
    ComputeSegmentData();
    ComputeFrames();
    ComputeGradients();
    SetFlag(Rebuilt, true);
}

void kxTrack::ComputeSegmentData()
{
    totalLength = 0;
    const std::size_t count = samples.size();
    const std::int32_t n = static_cast<std::int32_t>(points.size());
    if (count < 2 || n < 2)
        return;
    std::int32_t e = -1;
    for (std::size_t j = 0; j + 1 < count; ++j) {
        const std::int32_t g = e + 1 == n ? 0 : e + 1;
        kxTrackPoint& next = points[static_cast<std::size_t>(g)];
        if (Near(samples[j].position, next.position, kSamePoint)) {
            next.length = 0;
            next.sampleCount = 0;
            if (g > 0) {
                const kxTrackPoint& before = points[static_cast<std::size_t>(g - 1)];
                next.firstSample = before.firstSample + before.sampleCount;
            } else {
                next.firstSample = 0;
            }
            e = g;
        }
        if (e < 0)
            continue;
        kxTrackSample& sample = samples[j];
        kxVector3 d = Diff(samples[j + 1].position, sample.position);
        const float length = d.Normalize();
        kxTrackPoint& segment = points[static_cast<std::size_t>(e)];
        sample.direction = d;
        sample.length = length;
        sample.distance = segment.length;
        segment.length += length;
        segment.sampleCount += 1;
    }
    if (IsOpen()) {
        if (samples.back().length == 0)
            samples.pop_back(); // the end point itself
    } else if (Near(samples.back().position, samples.front().position, kSamePoint)) {
        samples.pop_back(); // the loop's second copy of its start
    }
    for (const kxTrackSample& sample : samples)
        totalLength += sample.length;
}

void kxTrack::ComputeFrames()
{
    if (samples.empty())
        return;
    for (kxTrackPoint& point : points) {
        const std::size_t s = point.firstSample >= 0 && static_cast<std::size_t>(point.firstSample) < samples.size()
                                  ? static_cast<std::size_t>(point.firstSample)
                                  : samples.size() - 1;
        const kxVector3 v = samples[s].direction;
        // A sample with no direction (too few samples for segment data) has
        // no frame to give.
        if (IsExactlyZero(v))
            continue;
        // A direction that already is the sample's stays, even when rounding
        // leaves its dot product with itself a hair below the threshold:
        // rotating it onto itself would shrink the up vector a little with
        // every rebuild.
        const float c = Dot(v, point.direction);
        if (c >= 0.9999999f || v == point.direction)
            continue;
        if (c < -0.9999999f) {
            point.direction = v;
            continue;
        }
        RotateShortest(point.direction, v, point.up);
        point.direction = v;
        point.up = Cross(Cross(point.direction, point.up), point.direction);
    }
}

void kxTrack::ComputeGradients()
{
    const std::size_t n = points.size();
    if (n == 0)
        return;
    for (std::size_t i = 0; i < n; ++i) {
        kxTrackPoint& b = points[i == 0 ? n - 1 : i - 1];
        if (b.length != 0)
            b.gradient = (points[i].speed_ratio - b.speed_ratio) / b.length;
    }
}
