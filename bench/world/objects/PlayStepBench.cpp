// CPU time of one play step as the main loop runs it (physics, every object's
// update, the debris, the command queue) on a level of 300 bricks before the far wall,
// with 3, 30 or 100 balls in play. Balls at 15 units/s stay below the swept
// test's threshold; at 30 each is swept on every sub-step, so the difference
// is the cost of closing tunnelling. The bricks stand through every hit, and
// a ball lost behind the bat is replaced outside the timing, so every step
// holds the level and the balls its label says.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchLevel.h"
#include "platform/physics/NxActor.h"
#include "world/objects/CBall.h"
#include "world/objects/CBrick.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/CGrObject.h"
#include "world/objects/ObjectFileReader.h"
#include "world/objects/PhysicsConnection.h"
#include "world/objects/SceneGlobals.h"
#include "world/physics/ActorHelpers.h"
#include "world/physics/PhysicsScene.h"

namespace {

using namespace benchlevel;

void AddBall(int i, int balls, float speed)
{
    const NxVec3 at(-18.0f + 36.0f * float(i) / float(balls), 0.65f, -12.0f + float(i % 5));
    for (NxActor* a : Make(R"(<Object type="ball"><Shapes><sphere radius="0.6"/><sphere radius="0.6"/></Shapes></Object>)", at)) {
        a->setLinearVelocity(NxVec3{0.3f * speed, 0, 0.95f * speed});
        if (CGrObject* o = CGrObject::FromUserData(a->userData))
            static_cast<CBall*>(o)->speed = speed;
    }
}

void Level(int balls, float speed)
{
    SceneWithBoard();
    Make(R"(<Object type="bat"><Shapes><box dimensions="6 1 1.2"/></Shapes></Object>)", NxVec3{0, 0, -20.5f});
    for (int i = 0; i < 300; ++i) {
        for (NxActor* a : Make(kBrick, BrickPlace(i)))
            if (CGrObject* o = CGrObject::FromUserData(a->userData)) {
                o->SetFrozen(true);
                static_cast<CBrick*>(o)->energy = 1 << 30;
            }
    }
    for (int i = 0; i < balls; ++i)
        AddBall(i, balls, speed);
}

void BM_PlayStep(benchmark::State& state)
{
    const int balls = static_cast<int>(state.range(0));
    const float speed = static_cast<float>(state.range(1));
    Level(balls, speed);
    for (auto _ : state) {
        PlayStep();
        if (g_ballCount < balls) {
            state.PauseTiming();
            for (int i = g_ballCount; i < balls; ++i)
                AddBall(i, balls, speed);
            state.ResumeTiming();
        }
    }
    DestroyPhysics();
}

} // namespace

BENCHMARK(BM_PlayStep)
    ->ArgsProduct({{3, 30, 100}, {15, 30}})
    ->ArgNames({"balls", "speed"})
    ->Unit(benchmark::kMicrosecond);
