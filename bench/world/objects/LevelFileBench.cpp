// Loading each demo level into the game's scene (LoadLevelFile: the scene
// rebuilt, materials read again, tracks, diamonds and clocks), and saving the
// largest one, beside a reference taken in the same run: reading the same
// file's bytes alone. Goal: every load under 50 ms.
//
// The demo levels are those the build makes into data/data/levels.
#include "platform/runtime/FileSystem.h"
#include "tracks/kxTrackManager.h"
#include "world/levels/CMaterialManager.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/LevelFile.h"
#include "world/objects/PhysicsConnection.h"
#include "world/physics/PhysicsScene.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#ifndef QVX_DATA_ROOT
#error "QVX_DATA_ROOT names the demo data folder"
#endif

namespace {

constexpr int kLevels = 12;

std::string LevelPath(int n)
{
    char name[64];
    std::snprintf(name, sizeof name, "Data/Levels/level%02d.lvl", n);
    return name;
}

struct World {
    World()
    {
        std::filesystem::current_path(QVX_DATA_ROOT);
        CreatePhysicsSDK();
        ConnectGameObjectsToPhysics();
        InitPhysicsScene();
        g_levelFileHooks.tracks = &tracks;
        g_materialManager.LoadFile("Data/Materials/materials.xml");
    }
    ~World()
    {
        ClearSceneAndCommands();
        tracks.Clear();
        DestroyPhysics();
    }
    kxTrackManager tracks;
};

World& TheWorld()
{
    static World world;
    return world;
}

void BM_LoadLevel(benchmark::State& state)
{
    TheWorld();
    const std::string path = LevelPath(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (LoadLevelFile(path.c_str()) != 0) {
            state.SkipWithError(("cannot load " + path).c_str());
            break;
        }
        g_commandQueue.Reset();
    }
    state.counters["bytes"] = static_cast<double>(qvx::FileSize(path));
    state.counters["actors"] = g_NxScene ? static_cast<double>(g_NxScene->getNbActors()) : 0;
}
BENCHMARK(BM_LoadLevel)->DenseRange(1, kLevels)->Unit(benchmark::kMillisecond);

// The reference: the level's bytes read whole, nothing built.
void BM_ReadLevelBytes(benchmark::State& state)
{
    TheWorld();
    const std::string path = LevelPath(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        bytes.clear();
        benchmark::DoNotOptimize(qvx::ReadWholeFile(path, bytes));
    }
}
BENCHMARK(BM_ReadLevelBytes)->Arg(kLevels)->Unit(benchmark::kMillisecond);

// Saving the largest demo level (the last), through the temporary file and the rename.
void BM_SaveLargestLevel(benchmark::State& state)
{
    TheWorld();
    if (LoadLevelFile(LevelPath(kLevels).c_str()) != 0) {
        state.SkipWithError("cannot load the largest level");
        return;
    }
    const std::string out = (std::filesystem::temp_directory_path() / "qvx-bench-level.lvl").string();
    for (auto _ : state)
        if (FAILED(SaveLevelFile(out.c_str()))) {
            state.SkipWithError("cannot save");
            break;
        }
    std::filesystem::remove(out);
}
BENCHMARK(BM_SaveLargestLevel)->Unit(benchmark::kMillisecond);

} // namespace
