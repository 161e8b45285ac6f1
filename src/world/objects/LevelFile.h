#pragma once
// The binary level file: a snapshot of the physics scene that LoadLevelFile
// turns back into a playable level. Little-endian throughout (int32, f32):
//
//   header        37 bytes, kLevelFileHeader and its zero (read, not checked)
//   gravity       3 f32
//   actor count   int32 N: one per record, or the size of the object's actor
//                 list when it owns two or more actors (a cloth's nodes)
//   actor records 92-byte actor image | u8 body flag | 120-byte body image
//                 when the flag is 1 | int32 shape count | shape records
//                 (int32 type, its image, the mesh name for convex and
//                 triangle meshes) | the object record (CGrObject::Save)
//   next id       int32 g_nextObjectId
//   joint count   int32 J, then J records: int32 id of each actor's object
//                 (0 for none); unless both are 0, int32 type and, for types
//                 0-8, the joint image (a D6 joint stays behind on load)
//   tracks block, then targets block (kxTrackManager, objects by id)
// The images are those of platform/physics/NxDescImages.h.
//
// Rules of this file: every read is checked against what remains and a count
// or length that does not fit fails the load before anything is allocated
// for it. An unknown shape type, an actor or joint the physics refuses, or an
// object record whose type makes no object fails the whole load; the scene is
// then emptied (no half-built level is left) and the failure is logged. The
// writer leaves out objects the reader could not make again (the explosion
// helper), writes the user data word as 0 or 1, and saves through a
// temporary file renamed over the old one, so a failed save changes nothing.
#include "foundation/kxTimer.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <string>

namespace qvx {
class BinaryReader;
class BinaryWriter;
} // namespace qvx
class kxTrackManager;

// The text at the start of every level file (36 characters; the file holds its zero too).
constexpr char kLevelFileHeader[] = "Quorvexallin serialize level ver 4.0";
constexpr std::size_t kLevelHeaderSize = sizeof(kLevelFileHeader);
// ReadString's buffer is 260 bytes: a string holds at most 259.
constexpr std::uint32_t kMaxLevelString = 259;
// Levels far larger than any the game makes are refused before they are read.
constexpr std::size_t kMaxLevelFileBytes = std::size_t(64) << 20;

// What loading a level asks of the layers above the objects; an unset hook
// does nothing, so tools and tests load levels headless.
struct LevelFileHooks {
    // The manager whose tracks the file carries (the game's g_trackManager);
    // without one a file is read and written with empty track blocks.
    kxTrackManager* tracks = nullptr;
    // kxParticleManagerDX::Clear, before the file is opened.
    void (*clearParticles)() = nullptr;
    // CLight::ResetEffects on the scene light.
    void (*resetLightEffects)() = nullptr;
    // AppFlag::LevelTransition cleared and AppFlag::Loading set, and at the end
    // (also after a failure) AppFlag::Loading cleared.
    void (*setLoading)(bool loading) = nullptr;
    // CCamera::Reset.
    void (*resetCamera)() = nullptr;
    // SetMedalDisplay(0) and the medal clock's callback (OnMedalTimer).
    void (*setMedalDisplay)(int medal) = nullptr;
    kxTimedEventCallback medalTimer = nullptr;
};
extern LevelFileHooks g_levelFileHooks;

// The frame time the current level was loaded at, and the diamonds caught in it.
extern DWORD g_levelStartTime;
extern std::int32_t g_diamondsCollected;

// Ids of the medal events on g_gameTimer and when they fire after a load.
constexpr std::int32_t kMedalEventIds[3] = {7, 8, 9};
constexpr std::uint32_t kMedalEventTimes[3] = {120000, 180000, 240000};
// Hidden diamonds handed to random plain bricks on every load.
constexpr int kDiamondBricks = 10;

// The length-prefixed string: int32 length, the bytes, no terminator.
bool WriteString(qvx::BinaryWriter& file, const std::string& text);
// Fails for a negative length, one above kMaxLevelString or one past the end
// (nothing is written past the 260-byte buffer). The text ends at its first
// zero byte, as the game's buffer reads it.
bool ReadString(qvx::BinaryReader& file, std::string& text);

// One actor's record without an object (an object's further actors, such as
// a cloth's nodes, that the object's own record brings back).
class NxActor;
bool WriteLevelActor(qvx::BinaryWriter& file, NxActor* actor);
// The actor of such a record, made in the scene; null (the reader failed)
// when it does not read, the physics refuses it, or it carries an object.
NxActor* ReadLevelActor(qvx::BinaryReader& file);

// The current scene as a level file's bytes; false when a write failed.
bool WriteLevel(qvx::BinaryWriter& file);
// S_OK, or E_FAIL for a null path, a scene that does not write, or a file
// that cannot be written whole (the old file then stays as it was).
HRESULT SaveLevelFile(const char* path);

// A fresh scene from a level file's bytes, its actors woken, with nothing of
// the load's diamonds, clocks and flags: false (the scene left empty) when
// the bytes do not read whole.
bool ReadLevel(qvx::BinaryReader& file, const char* name);
// The whole load: 0, or E_FAIL when the file is missing, oversized or does
// not read (see the rules above); a missing file changes nothing but the
// particle effects, a bad one leaves an empty scene.
HRESULT LoadLevelFile(const char* path);
