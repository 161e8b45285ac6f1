// CPU time of one StepPhysics(0.017) in the game's scene set-up: a board,
// 300 bricks and a few balls bouncing between them, or 300 loose bricks falling.
#include <benchmark/benchmark.h>

#include "world/physics/ActorHelpers.h"
#include "world/physics/PhysicsScene.h"

namespace {

// Takes half extents, so the floor's 20, 0.5, 20 is a slab of 40 x 1 x 40. An actor without a body
// is static, which is how the dynamic flag works; the density only matters for one with a body.
NxActor* Box(const NxVec3& at, const NxVec3& half, bool dynamic, NxU32 group)
{
    NxBoxShapeDesc shape;
    shape.dimensions = half;
    NxBodyDesc body;
    NxActorDesc desc;
    desc.shapes.push_back(&shape);
    desc.body = dynamic ? &body : nullptr;
    desc.density = 1;
    desc.globalPose.t = at;
    NxActor* actor = g_NxScene->createActor(desc);
    SetActorCollisionGroup(actor, group);
    return actor;
}

// Balls always get a body, and their starting velocity is set in it before the actor is created.
void Ball(const NxVec3& at, const NxVec3& velocity, NxU32 group)
{
    NxSphereShapeDesc shape;
    shape.radius = 0.6f;
    NxBodyDesc body;
    body.linearVelocity = velocity;
    NxActorDesc desc;
    desc.shapes.push_back(&shape);
    desc.body = &body;
    desc.density = 1;
    desc.globalPose.t = at;
    SetActorCollisionGroup(g_NxScene->createActor(desc), group);
}

// The board and walls, and 300 bricks in a 20 x 15 grid above it.
void Level(bool looseBricks)
{
    CreatePhysicsSDK();
    InitPhysicsScene();
    Box(NxVec3(0, -0.5f, 0), NxVec3(20, 0.5f, 20), false, 7);
    for (float x : {-20.0f, 20.0f})
        Box(NxVec3(x, 2, 0), NxVec3(0.5f, 2, 20), false, 7);
    for (int i = 0; i < 300; ++i) {
        // Bricks are 1.4 x 1 x 0.9 on a pitch of 1.5 by 1, so they stand 0.1 apart. Loose ones are
        // also raised 1.2 for each hundred: brick 250 is at x = 1, y = 0.5 + 2.4 = 2.9, z = 8.
        NxVec3 at(-14.0f + 1.5f * float(i % 20), 0.5f + (looseBricks ? 1.2f * float(i / 100) : 0),
                  -4.0f + 1.0f * float((i / 20) % 15));
        Box(at, NxVec3(0.7f, 0.5f, 0.45f), looseBricks, 2);
    }
}

void Balls(int count)
{
    // Balls start in front of the first brick row at z = -4 and fly towards it, each 0.1 faster
    // sideways than the one before.
    for (int i = 0; i < count; ++i)
        Ball(NxVec3(-12.0f + 0.8f * float(i), 0.7f, -8.0f), NxVec3(3.0f + 0.1f * float(i), 0, 9), 1);
}

void StepStaticBricks(benchmark::State& state)
{
    Level(false);
    Balls(int(state.range(0)));
    for (auto _ : state)
        StepPhysics(0.017f);
    DestroyPhysics();
}

// The scene is built once and not reset between steps, so the mean covers the fall and whatever
// state the bricks reach later.
void StepLooseBricks(benchmark::State& state)
{
    Level(true);
    for (auto _ : state)
        StepPhysics(0.017f);
    DestroyPhysics();
}

} // namespace

BENCHMARK(StepStaticBricks)->Arg(3)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepLooseBricks)->Unit(benchmark::kMicrosecond);
