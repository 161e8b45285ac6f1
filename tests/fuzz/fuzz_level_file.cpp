// The level reader on arbitrary bytes, in the game's own scene with its
// objects and a track manager: whatever the file says, no crash, no hang, no
// huge allocation, no sanitizer report; a file that reads is saved again and
// must read again.
#include "platform/runtime/BinaryIO.h"
#include "tracks/kxTrackManager.h"
#include "world/objects/LevelFile.h"
#include "world/objects/PhysicsConnection.h"
#include "world/physics/PhysicsScene.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
kxTrackManager g_tracks;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (CreatePhysicsSDK() != S_OK)
        std::abort();
    ConnectGameObjectsToPhysics();
    InitPhysicsScene();
    g_levelFileHooks.tracks = &g_tracks;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qvx::BinaryReader reader(data, size);
    if (ReadLevel(reader, "fuzz")) {
        std::vector<std::uint8_t> again;
        qvx::BinaryWriter writer(again);
        if (WriteLevel(writer)) {
            qvx::BinaryReader second(again.data(), again.size());
            if (!ReadLevel(second, "fuzz again"))
                std::abort();
        }
    }
    ClearSceneAndCommands();
    g_tracks.Clear();
    return 0;
}
