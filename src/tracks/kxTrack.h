#pragma once
// A named spline through control points, sampled into a polyline that the
// motion code walks. Every edit rebuilds the polyline at once:
//   - Rebuild samples each segment divide_factor times (Hermite or
//     Catmull-Rom with mirrored phantom ends), merging collinear samples as
//     they come, so a straight stretch keeps only its first sample.
//   - A point that starts a segment is itself a sample; on an open track the
//     last point starts no segment (length 0, sampleCount 0, firstSample -1)
//     and the last sample ends on it; on a closed track the last sample ends
//     on the first point.
//   - Each point carries a frame (direction along the curve, up across it)
//     and a speed ratio that runs linearly to the next point's.
// While the simulating bit is set, edits that move or delete points are
// refused (false, no change); adding points, rebuilding and copying stay
// allowed. A track with fewer than two points has no samples, and every
// query then finds nothing (sample index -1).
//
// The track holds one reference on each target riding it and owns each
// target's branch track (the curve that joins items lying off the track).
// The motion of targets lives in kxTrackMotion.cpp and kxTrackBranch.cpp.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/kxBitArray.h"
#include "foundation/kxMath.h"
#include "foundation/kxRef.h"
#include "tracks/kxTrackTarget.h"

class kxTrackEditor;

struct kxTrackPoint {
    kxVector3 position{0, 0, 0};
    kxVector3 tangent{0, 0, 0}; // Hermite tracks only
    kxVector3 up{0, 1, 0};
    kxVector3 direction{1, 0, 0};
    float length = 0;             // of the segment that starts here
    std::int32_t sampleCount = -1; // samples in that segment
    std::int32_t firstSample = -1;
    float speed_ratio = 1.0f;
    float gradient = 0;           // change of speed_ratio per unit of length

    kxTrackPoint() = default;
    kxTrackPoint(const kxVector3& pos, const kxVector3& tng) : position(pos), tangent(tng) {}
};

struct kxTrackSample {
    kxVector3 position{0, 0, 0};
    kxVector3 direction{0, 0, 0}; // unit, towards the next sample
    float length = 0;             // to the next sample
    float distance = 0;           // from the start of its segment
};

class kxTrack : public kxRef {
public:
    enum Type : std::int32_t { Hermite = 0, CatmullRom = 1 };
    // Bits of flags.
    enum Flag : std::int32_t { Open = 0, Simulating = 1, Rebuilt = 2, StraightBranches = 3, FlagCount = 4 };

    static constexpr std::int32_t kDefaultDivideFactor = 200;
    // Samples per segment above this are refused by Rebuild (it falls back to
    // the default): each segment costs divide_factor evaluations.
    static constexpr std::int32_t kMaxDivideFactor = 10000;

    kxTrack();
    ~kxTrack() override;

    bool TestFlag(Flag flag) const { return flags.TestBit(flag); }
    void SetFlag(Flag flag, bool on) { flags.SetBit(flag, on); }
    bool IsOpen() const { return TestFlag(Open); }
    bool IsSimulating() const { return TestFlag(Simulating); }

    // Returns the index of a point within 0.0001 of position (searching from
    // the last) without adding; else appends a point. No rebuild.
    std::int32_t AddPoint(const kxVector3& position, const kxVector3& tangent, const kxVector3& up);
    // Appends a sample, merging it into the last one when the two continue
    // in a straight line; endOfRun keeps the next sample from merging.
    void AddSample(const kxVector3& position, bool endOfRun);
    void Rebuild();
    // Segment data, frames and gradients from the samples as they stand.
    void ComputeSegmentData();
    void ComputeFrames();
    void ComputeGradients();

    bool SetPointPosition(std::int32_t index, const kxVector3& position);
    bool SetPointUp(std::int32_t index, const kxVector3& handle);
    bool SetPointTangent(std::int32_t index, std::int32_t end, const kxVector3& handle);
    bool DeletePoint(std::int32_t index);
    void ClearPoints();
    void CopyFrom(const kxTrack& source);

    // The point whose segment holds the sample, and the next point; both -1
    // when none does.
    void FindSegment(std::int32_t sample, std::int32_t& start, std::int32_t& end) const;
    std::int32_t FindJoinPoint(const kxVector3& position) const;
    void GetUpAt(std::int32_t sample, float offset, kxVector3& up) const;
    // index + 1 (or - 1), wrapping on a closed track, -1 past an open end.
    void NextSample(std::int32_t& index) const;
    void PrevSample(std::int32_t& index) const;
    // Sum of the sample lengths, kept by ComputeSegmentData.
    float GetTotalLength() const { return totalLength; }

    // --- Targets and motion ---
    // A new target of the mode; the track holds its only reference.
    kxTrackTarget* AddTarget(std::int32_t mode);
    bool HasTarget(const kxTrackTarget* target) const;
    std::size_t GetTargetCount() const { return targets.size(); }
    kxTrackTarget* GetTarget(std::size_t i) const { return targets[i].target.Get(); }
    kxTrack* GetBranch(const kxTrackTarget* target) const;
    bool UpdateTargets(DWORD ms, kxTrackObjectCallback callback, std::int32_t user);
    bool BuildBranch(kxTrackTarget* target);
    // Removes every item holding the object from every target.
    void DetachObject(const void* object);
    // Moves a track place by a signed distance: index and the distance in,
    // the new index and offset (or, off an open end, index -1 and what is
    // left of the distance) out, and the up vector at the new place.
    void Advance(std::int32_t sample, float offset, std::int32_t& index, float& distance, kxVector3& up) const;
    // Signed distance along the track from the first place to the second.
    float Distance(std::int32_t sampleA, float offsetA, std::int32_t sampleB, float offsetB) const;
    bool PlaceItems(kxTrackTarget* target);

    std::int32_t type = CatmullRom;
    std::vector<kxTrackPoint> points;
    std::vector<kxTrackSample> samples;
    kxBitArray flags;
    kxVector3 lastDirection{0, 0, 0};
    kxTrack* parent = nullptr;  // a branch's track
    std::int32_t joinIndex = -1; // the parent's point a branch runs into
    kxTrackEditor* editor = nullptr;
    std::string name;
    std::int32_t divide_factor = kDefaultDivideFactor;

private:
    struct TargetEntry {
        kxRefPtr<kxTrackTarget> target;
        kxRefPtr<kxTrack> branch; // owned; null when the items lie on the track
    };

    template <typename Curve>
    void SampleSegment(const kxVector3& start, const kxVector3& end, std::int32_t factor, Curve curve);
    void SampleHermite(std::int32_t factor);
    void SampleCatmullRom(std::int32_t factor);
    bool RefuseEdit(std::int32_t index) const;
    void RebuildEditorGeometry();
    TargetEntry* FindEntry(const kxTrackTarget* target);
    float StepDistance(const kxTrackTarget& target, DWORD ms) const;
    void MoveCycled(kxTrackTarget* target, DWORD ms, kxTrackObjectCallback callback, std::int32_t user, bool cycled);
    void MovePingPong(kxTrackTarget* target, DWORD ms, kxTrackObjectCallback callback, std::int32_t user);
    void MoveLeader(kxTrackTargetItem& item, float step, bool cycled);
    void MoveFollower(kxTrackTargetItem& item, const kxTrackTargetItem& ahead) const;
    void RemoveDetachedItems();
    void BuildBranchPoints(kxTrack& branch, const kxTrackTarget& target, std::int32_t join) const;

    std::vector<TargetEntry> targets;
    float totalLength = 0;
    // Set while UpdateTargets runs: a callback that detaches an object then
    // only marks its items, and they go once the pass is over.
    bool moving = false;
    bool detachPending = false;
};
