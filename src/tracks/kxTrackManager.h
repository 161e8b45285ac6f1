#pragma once
// The single owner of the named tracks. A name is a file part and a track
// part split at the first "/" or backslash ("Track/Track": the track "track"
// of the file "track.xml" in the track folder; a name without a separator
// names both). Names are lower-cased when tracks are found, loaded or
// created by name; the binary reader keeps names exactly as stored.
//
// Track XML files:
//   <tracks>
//     <track name="..." type="hermite|catmullrom" open="yes|no" divide_factor="200">
//       <point pos="x y z" tng="x y z" dir="x y z" up="x y z" speed_ratio="1"/> ...
// The tracks block (level files, "tracks.bin") and the targets block are
// little-endian 32-bit integers and floats (layouts in kxTrackBlocks.cpp).
//
// Bad input fails what it touches with a line in the engine log and leaves
// the rest alone: a file part that would climb out of the track folder is
// refused; a block whose counts do not fit what remains, or lie beyond sane
// limits, fails before anything is allocated for them, and a record that
// does not read whole changes nothing.
//
// Tracks move in name order (the map's order), which is also the order of
// the records in both blocks.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "foundation/kxBitArray.h"
#include "foundation/kxFolder.h"
#include "foundation/kxRef.h"
#include "platform/base/WinTypes.h"
#include "tracks/kxTrack.h"

namespace qvx {
class BinaryReader;
class BinaryWriter;
} // namespace qvx

// The game's object to the id that a targets block stores, and back.
using kxTrackObjectToId = std::int32_t (*)(void* object, void* user);
using kxTrackIdToObject = void* (*)(std::int32_t id, void* user);

class kxTrackManager {
public:
    enum Flag : std::int32_t { Running = 0, FlagCount = 1 };

    // Limits of what the blocks may claim, far above anything the game makes.
    static constexpr std::uint32_t kMaxNameLength = 4096;
    static constexpr std::int32_t kMaxRecords = 1 << 20;

    kxTrackManager();
    ~kxTrackManager();
    kxTrackManager(const kxTrackManager&) = delete;
    kxTrackManager& operator=(const kxTrackManager&) = delete;

    void SetFolderBase(const std::string& folder);
    kxFolder& GetFolder() { return m_folder; }
    void SetObjectCallback(kxTrackObjectCallback callback, std::int32_t user);

    // The running bit: Update moves tracks only while it is set.
    bool IsRunning() const { return m_flags.TestBit(Running); }
    void SetRunning(bool on) { m_flags.SetBit(Running, on); }

    // Null for an empty name. Looks the lower-cased name up, else loads it,
    // else (with create) makes an empty track of that name.
    kxTrack* GetTrack(const char* name, bool create);
    // Reads a track from its XML file; an existing track of the name takes
    // the loaded points. Null when the file, root or element is missing.
    kxTrack* LoadTrack(const char* name);
    // Writes the track into its XML file (in place when its element exists).
    bool SaveTrack(kxTrack* track);

    bool WriteTracks(qvx::BinaryWriter& out) const;
    bool ReadTracks(qvx::BinaryReader& in);
    bool WriteTargets(qvx::BinaryWriter& out, kxTrackObjectToId toId, void* user) const;
    bool ReadTargets(qvx::BinaryReader& in, kxTrackIdToObject toObject, void* user);
    // The same on an open file, from its current position ("tracks.bin").
    bool WriteTracks(std::FILE* file) const;
    bool ReadTracks(std::FILE* file);
    bool WriteTargets(std::FILE* file, kxTrackObjectToId toId, void* user) const;
    bool ReadTargets(std::FILE* file, kxTrackIdToObject toObject, void* user);

    void Update(DWORD ms);
    void DetachObject(const void* object);
    // Drops the track of that name (named as GetTrack names it); a pass that
    // is moving it keeps it until the pass ends. False when there is none.
    bool ReleaseTrack(const char* name);
    // Sets or clears the simulating bit of every track.
    void SetSimulating(bool on);
    void Clear();

    std::size_t GetTrackCount() const { return m_tracks.size(); }
    // The track stored under exactly this key, or null.
    kxTrack* FindTrack(const std::string& key) const;

private:
    kxTrack* Store(const std::string& key, kxTrack* track);

    kxFolder m_folder;
    kxBitArray m_flags;
    std::map<std::string, kxRefPtr<kxTrack>> m_tracks;
    kxTrackObjectCallback m_callback = nullptr;
    std::int32_t m_callbackUser = 0;
};
