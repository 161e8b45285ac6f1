// CPU time of the play step as the main loop runs it (physics, every object's
// update, the debris manager, the command queue) when 300 bricks of a
// shattering material die at once: the step in which they break into debris,
// and the mean step over the pieces' life until the last one is gone. The
// same level with nothing breaking runs beside it as the baseline.
#include <benchmark/benchmark.h>

#include <tinyxml.h>

#include <chrono>
#include <string>
#include <vector>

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

constexpr DWORD kStepMs = 17;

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

std::vector<NxActor*> Make(const std::string& xml, const NxVec3& at)
{
    TiXmlDocument document;
    document.Parse(xml.c_str());
    std::vector<NxActor*> list;
    NxMat33 identity;
    ReadGroup(document.RootElement(), at, identity, list);
    return list;
}

std::vector<CBrick*> Level()
{
    qvx_srand(5);
    CreatePhysicsSDK();
    ConnectGameObjectsToPhysics();
    InitPhysicsScene();
    g_commandQueue.Reset();
    Make(R"(<Object type="board"><Shapes>
              <box dimensions="44 1 40" translation="0 -0.5 0"/>
              <box dimensions="1 4 40" translation="-20.5 2 0"/>
              <box dimensions="1 4 40" translation="20.5 2 0"/>
              <box dimensions="44 4 1" translation="0 2 16"/></Shapes></Object>)",
         NxVec3{0, 0, 0});
    std::vector<CBrick*> bricks;
    for (int i = 0; i < 300; ++i) {
        const NxVec3 at(-14.25f + 1.5f * float(i % 20), 0.5f, -1.0f + 1.0f * float(i / 20));
        for (NxActor* a : Make(R"(<Object type="brick"><Shapes><box dimensions="1.4 1 0.9"/></Shapes></Object>)", at))
            if (CGrObject* o = CGrObject::FromUserData(a->userData)) {
                o->SetMaterial(&ShatterMaterial());
                o->SetFrozen(true);
                bricks.push_back(static_cast<CBrick*>(o));
            }
    }
    return bricks;
}

void PlayStep()
{
    StepPhysics(kStepMs * 0.001f);
    std::vector<NxActor*> actors(g_NxScene->getActors(), g_NxScene->getActors() + g_NxScene->getNbActors());
    for (NxActor* a : actors)
        if (g_NxScene->hasActor(a))
            if (CGrObject* o = CGrObject::FromUserData(a->userData))
                o->Update(kStepMs, kStepMs * 0.1f);
    g_debrisManager.Update(kStepMs);
    g_commandQueue.Process();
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
// the mean step.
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
        const auto start = std::chrono::steady_clock::now();
        while (!g_debrisManager.Pieces().empty()) {
            PlayStep();
            ++steps;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
