// The tracks block and the targets block: every track of the manager, then
// every target riding them, as level files embed them (and "tracks.bin").
//
// Tracks block:                         Targets block:
//   int32 track count                     int32 track count (all tracks)
//   per track:                            per track:
//     int32 name length, name bytes         int32 name length, name bytes
//     int32 type (0 hermite, 1 rom)         int32 target count
//     bit array (int32 count, bytes)        per target:
//     int32 point count                       int32 item count, int32 mode
//     per point: position, tangent,           float speed, bit array
//       direction, up (12 floats)             per item: position, direction,
//                                               up (9 floats), int32 object id
// Neither divide_factor nor speed_ratio is stored. A reader takes each record
// whole before it touches the manager, so a record cut short or lying about
// its counts changes nothing; records before it stay read.
#include <cmath>
#include <string>
#include <vector>

#include "tracks/TrackLog.h"
#include "platform/runtime/BinaryIO.h"
#include "tracks/kxTrackManager.h"

namespace {

constexpr std::uint64_t kPointBytes = 12 * 4;
constexpr std::uint64_t kItemBytes = 10 * 4;
// A target record holds at least its item count, mode, speed and bit count.
constexpr std::uint64_t kTargetHeaderBytes = 4 * 4;
// Anything a block stores beyond this is damage, not a board.
constexpr float kMaxCoordinate = 1.0e6f;
constexpr float kMaxSpeed = 1.0e3f;

bool Fail(const char* what)
{
    LogTrackProblem("tracks block", what);
    return false;
}

bool FailTargets(const char* what)
{
    LogTrackProblem("targets block", what);
    return false;
}

void WriteVector(qvx::BinaryWriter& out, const kxVector3& v)
{
    out.WriteF32(v.x);
    out.WriteF32(v.y);
    out.WriteF32(v.z);
}

bool ReadVector(qvx::BinaryReader& in, kxVector3& v)
{
    return in.ReadF32(v.x) && in.ReadF32(v.y) && in.ReadF32(v.z);
}

bool InRange(const kxVector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::fabs(v.x) <= kMaxCoordinate &&
           std::fabs(v.y) <= kMaxCoordinate && std::fabs(v.z) <= kMaxCoordinate;
}

// A count of records of at least minBytes each that the data can hold.
bool ReadCount(qvx::BinaryReader& in, std::uint64_t minBytes, std::int32_t& count)
{
    return in.ReadI32(count) && count >= 0 && count <= kxTrackManager::kMaxRecords &&
           in.Fits(static_cast<std::uint64_t>(count), minBytes);
}

bool ReadName(qvx::BinaryReader& in, std::string& name)
{
    return in.ReadString32(name, kxTrackManager::kMaxNameLength);
}

// The name a record stores: the track's own, else the key it is kept under.
const std::string& RecordName(const std::string& key, const kxTrack& track)
{
    return track.name.empty() ? key : track.name;
}

struct StoredTarget {
    std::int32_t mode = 0;
    float speed = 0;
    kxBitArray flags;
    struct Item {
        kxVector3 position, direction, up;
        std::int32_t id = 0;
    };
    std::vector<Item> items;
};

bool ReadStoredTarget(qvx::BinaryReader& in, StoredTarget& target)
{
    std::int32_t itemCount = 0;
    if (!ReadCount(in, 0, itemCount) || !in.ReadI32(target.mode) || !in.ReadF32(target.speed) ||
        !target.flags.Read(in))
        return false;
    if (!in.Fits(static_cast<std::uint64_t>(itemCount), kItemBytes))
        return false;
    if (!std::isfinite(target.speed) || std::fabs(target.speed) > kMaxSpeed)
        return false;
    target.items.resize(static_cast<std::size_t>(itemCount));
    for (StoredTarget::Item& item : target.items) {
        if (!ReadVector(in, item.position) || !ReadVector(in, item.direction) || !ReadVector(in, item.up) ||
            !in.ReadI32(item.id))
            return false;
        if (!InRange(item.position) || !InRange(item.direction) || !InRange(item.up))
            return false;
    }
    return true;
}

} // namespace

bool kxTrackManager::WriteTracks(qvx::BinaryWriter& out) const
{
    out.WriteI32(static_cast<std::int32_t>(m_tracks.size()));
    for (const auto& entry : m_tracks) {
        const kxTrack& track = *entry.second;
        out.WriteString32(RecordName(entry.first, track));
        out.WriteI32(track.type);
        track.flags.Write(out);
        out.WriteI32(static_cast<std::int32_t>(track.points.size()));
        for (const kxTrackPoint& p : track.points) {
            WriteVector(out, p.position);
            WriteVector(out, p.tangent);
            WriteVector(out, p.direction);
            WriteVector(out, p.up);
        }
    }
    return out.Ok();
}

bool kxTrackManager::ReadTracks(qvx::BinaryReader& in)
{
    std::int32_t count = 0;
    if (!in.Ok())
        return false;
    if (!ReadCount(in, 4, count))
        return Fail("bad track count");
    for (std::int32_t r = 0; r < count; ++r) {
        std::string name;
        if (!ReadName(in, name))
            return Fail("bad track name");
        if (name.empty())
            continue; // a record with nothing in it
        kxTrack* existing = FindTrack(name);
        std::int32_t type = 0;
        kxBitArray flags;
        if (existing)
            flags = existing->flags;
        else
            flags.Resize(kxTrack::FlagCount, false);
        std::int32_t pointCount = 0;
        if (!in.ReadI32(type) || !flags.Read(in) || !ReadCount(in, kPointBytes, pointCount))
            return Fail(("track " + name + " cut short or lying about its points").c_str());
        std::vector<kxTrackPoint> points(static_cast<std::size_t>(pointCount));
        for (kxTrackPoint& p : points) {
            if (!ReadVector(in, p.position) || !ReadVector(in, p.tangent) || !ReadVector(in, p.direction) ||
                !ReadVector(in, p.up))
                return Fail(("track " + name + " cut short").c_str());
            if (!InRange(p.position) || !InRange(p.tangent) || !InRange(p.direction) || !InRange(p.up))
                return Fail(("track " + name + " holds a point out of range").c_str());
        }
        kxTrack* track = existing;
        if (track) {
            track->ClearPoints();
        } else {
            track = Store(name, new kxTrack());
            track->name = name;
        }
        track->type = type;
        track->flags = flags;
        // A simulating track refuses to be emptied: its points keep their
        // speed ratios, and each is overwritten where the record has one.
        track->points.resize(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            kxTrackPoint& p = track->points[i];
            p.position = points[i].position;
            p.tangent = points[i].tangent;
            p.direction = points[i].direction;
            p.up = points[i].up;
        }
        if (!points.empty())
            track->Rebuild();
        else
            track->samples.clear();
    }
    return true;
}

bool kxTrackManager::WriteTargets(qvx::BinaryWriter& out, kxTrackObjectToId toId, void* user) const
{
    if (!toId)
        return true;
    out.WriteI32(static_cast<std::int32_t>(m_tracks.size()));
    for (const auto& entry : m_tracks) {
        const kxTrack& track = *entry.second;
        out.WriteString32(RecordName(entry.first, track));
        out.WriteI32(static_cast<std::int32_t>(track.GetTargetCount()));
        for (std::size_t t = 0; t < track.GetTargetCount(); ++t) {
            const kxTrackTarget& target = *track.GetTarget(t);
            out.WriteI32(static_cast<std::int32_t>(target.items.size()));
            out.WriteI32(target.mode);
            out.WriteF32(target.speed);
            target.flags.Write(out);
            for (const kxTrackTargetItem& item : target.items) {
                WriteVector(out, item.position);
                WriteVector(out, item.direction);
                WriteVector(out, item.up);
                out.WriteI32(toId(item.object, user));
            }
        }
    }
    return out.Ok();
}

bool kxTrackManager::ReadTargets(qvx::BinaryReader& in, kxTrackIdToObject toObject, void* user)
{
    if (!in.Ok() || !toObject)
        return false;
    std::int32_t count = 0;
    if (!ReadCount(in, 4, count))
        return FailTargets("bad track count");
    for (std::int32_t r = 0; r < count; ++r) {
        std::string name;
        if (!ReadName(in, name) || name.empty())
            return FailTargets("bad track name");
        kxTrack* track = FindTrack(name);
        if (!track)
            return FailTargets(("no track " + name).c_str());
        std::int32_t targetCount = 0;
        if (!ReadCount(in, kTargetHeaderBytes, targetCount))
            return FailTargets(("track " + name + " lies about its targets").c_str());
        for (std::int32_t t = 0; t < targetCount; ++t) {
            StoredTarget stored;
            // Bits the record may leave out keep a new target's values.
            const kxTrackTarget fresh(0);
            stored.flags = fresh.flags;
            stored.flags.SetBit(kxTrackTarget::BranchDirty, true);
            if (!ReadStoredTarget(in, stored))
                return FailTargets(("a target of track " + name + " is cut short or out of range").c_str());
            kxTrackTarget* target = track->AddTarget(stored.mode);
            target->speed = stored.speed;
            target->flags = stored.flags;
            for (const StoredTarget::Item& item : stored.items) {
                void* object = toObject(item.id, user);
                if (!object) {
                    // An item no object answers for would hand the game a
                    // null object every step; the ride goes on without it.
                    LogTrackProblem("targets block: no object for id " + std::to_string(item.id) + " on track", name);
                    continue;
                }
                if (!target->AddItem(item.position, item.direction, item.up, object))
                    return FailTargets(("a target of track " + name + " holds one object twice").c_str());
            }
        }
    }
    return true;
}

bool kxTrackManager::WriteTracks(std::FILE* file) const
{
    qvx::BinaryWriter out(file);
    return file && WriteTracks(out);
}

bool kxTrackManager::ReadTracks(std::FILE* file)
{
    qvx::BinaryReader in(file);
    return file && ReadTracks(in);
}

bool kxTrackManager::WriteTargets(std::FILE* file, kxTrackObjectToId toId, void* user) const
{
    if (!file)
        return true;
    qvx::BinaryWriter out(file);
    return WriteTargets(out, toId, user);
}

bool kxTrackManager::ReadTargets(std::FILE* file, kxTrackIdToObject toObject, void* user)
{
    qvx::BinaryReader in(file);
    return file && ReadTargets(in, toObject, user);
}
