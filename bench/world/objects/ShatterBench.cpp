// CPU time of the play step as the main loop runs it (physics, every object's
// update, the debris manager, the command queue) when 300 bricks of a
// shattering material die at once: the step in which they break into debris,
// and the mean step over the pieces' life until the last one is gone. The
// same level with nothing breaking runs beside it as the baseline.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

#include "BenchLevel.h"
#include "platform/physics/NxActor.h"
#include "platform/runtime/Random.h"
#include "world/levels/CMaterial.h"
#include "world/objects/CBrick.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/ObjectFileReader.h"
#include "world/objects/PhysicsConnection.h"
#include "world/physics/PhysicsScene.h"
#include "world/physics/kxDebrisManager.h"

namespace {

using namespace benchlevel;

CMaterial& ShatterMaterial()
{
    static CMaterial material = [] {
        CMaterial m;
        m.name = "shatter";
        m.density = 3;
        m.brickEnergy = 1;
        m.exploseType = 6;
        return m;
    }();
    return material;
}

std::vector<CBrick*> Level()
{
    qvx_srand(5);
    SceneWithBoard();
    std::vector<CBrick*> bricks;
    for (int i = 0; i < 300; ++i) {
        for (NxActor* a : Make(kBrick, BrickPlace(i)))
            if (CGrObject* o = CGrObject::FromUserData(a->userData)) {
                o->SetMaterial(&ShatterMaterial());
                o->SetFrozen(true);
                bricks.push_back(static_cast<CBrick*>(o));
            }
    }
    return bricks;
}

void BM_PlayStepNothingBreaks(benchmark::State& state)
{
    Level();
    for (auto _ : state)
        PlayStep();
    DestroyPhysics();
}

// The step in which every brick dies and the queue breaks it into pieces.
void BM_ShatterStep(benchmark::State& state)
{
    std::size_t pieces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (CBrick* brick : Level())
            brick->KillNow();
        state.ResumeTiming();
        PlayStep();
        state.PauseTiming();
        pieces = g_debrisManager.Pieces().size();
        DestroyPhysics();
        state.ResumeTiming();
    }
    state.counters["pieces"] = static_cast<double>(pieces);
}

// Every step after it, until the last piece has shrunk away; the counter is
// the mean step in CPU time of the process.
void BM_ShatterAftermathStep(benchmark::State& state)
{
    int steps = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (CBrick* brick : Level())
            brick->KillNow();
        PlayStep();
        state.ResumeTiming();
        const std::clock_t start = std::clock();
        while (!g_debrisManager.Pieces().empty()) {
            PlayStep();
            ++steps;
        }
        seconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        state.PauseTiming();
        DestroyPhysics();
        state.ResumeTiming();
    }
    state.counters["steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
    state.counters["step_us"] = steps > 0 ? seconds / steps * 1e6 : 0.0;
}

} // namespace

BENCHMARK(BM_PlayStepNothingBreaks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShatterStep)->Unit(benchmark::kMicrosecond)->Iterations(10);
BENCHMARK(BM_ShatterAftermathStep)->Unit(benchmark::kMillisecond)->Iterations(3);
