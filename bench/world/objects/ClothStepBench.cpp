// CPU time of one play step (physics, every object's update, the debris, the
// command queue) on the level of 300 bricks with no cloth, one 10 x 8 cloth,
// or four, each with wind and hung from two posts by its upper corners. The
// difference to the plain level is the cloths' cost: 80 nodes, 268 springs
// and a gust command each.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchLevel.h"
#include "platform/physics/NxActor.h"
#include "world/objects/CBrick.h"
#include "world/objects/CCloth.h"
#include "world/objects/CGrObject.h"
#include "world/physics/ActorHelpers.h"
#include "world/physics/PhysicsScene.h"

namespace {

using namespace benchlevel;

void Cloth(int index, const NxVec3& at)
{
    const std::string left = "post" + std::to_string(index) + "l";
    const std::string right = "post" + std::to_string(index) + "r";
    for (const auto& [name, dx] : {std::pair{left, -6.0f}, std::pair{right, 6.0f}})
        Make("<Object type=\"metall\" name=\"" + name +
                 "\"><Shapes><box dimensions=\"0.5 8 0.5\" translation=\"0 4 0\"/></Shapes></Object>",
             at + NxVec3{dx, 0, 0});
    const std::string cloth = "<Object type=\"cloth\"><Shapes><box dimensions=\"1 1 1\"/></Shapes>"
                              "<Cloth cloth=\"1\" width=\"10\" height=\"8\" fHeight=\"6\" translation=\"0 4 0\" "
                              "wind=\"0 0 2\" lu=\"" + left + "\" ru=\"" + right + "\"/></Object>";
    for (NxActor* a : Make(cloth, at))
        if (CGrObject* o = CGrObject::FromUserData(a->userData))
            static_cast<CCloth*>(o)->energy = 1 << 30;
}

void BM_PlayStepWithCloths(benchmark::State& state)
{
    const int cloths = static_cast<int>(state.range(0));
    SceneWithBoard();
    for (int i = 0; i < 300; ++i)
        for (NxActor* a : Make(kBrick, BrickPlace(i)))
            if (CGrObject* o = CGrObject::FromUserData(a->userData)) {
                o->SetFrozen(true);
                static_cast<CBrick*>(o)->energy = 1 << 30;
            }
    const NxVec3 places[4] = {{-9, 0, -6}, {9, 0, -6}, {-9, 0, -13}, {9, 0, -13}};
    for (int i = 0; i < cloths; ++i)
        Cloth(i, places[i]);
    // Settled first: the timing is of a hanging, waving sheet.
    for (int i = 0; i < 60; ++i)
        PlayStep();
    for (auto _ : state)
        PlayStep();
    state.counters["actors"] = static_cast<double>(g_NxScene->getNbActors());
    DestroyPhysics();
}

} // namespace

BENCHMARK(BM_PlayStepWithCloths)->Arg(0)->Arg(1)->Arg(4)->ArgName("cloths")->Unit(benchmark::kMicrosecond);
