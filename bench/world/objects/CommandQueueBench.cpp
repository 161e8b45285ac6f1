// Posting and running deferred commands: a step of plain posts, and posts
// that scan the pending commands to merge.
#include "world/objects/CCommandQueue.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_PostAndProcess(benchmark::State& state)
{
    CCommandQueue queue;
    const int posts = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < posts; ++i)
            queue.PostMeteors();
        queue.Process();
    }
    state.SetItemsProcessed(state.iterations() * posts);
}
BENCHMARK(BM_PostAndProcess)->Arg(10)->Arg(200)->Arg(1000)->ArgNames({"posts"});

void BM_ExclusivePosts(benchmark::State& state)
{
    // Each exclusive post scans every pending command for its target. The
    // targets are only compared, never touched (there is no scene to destroy them in).
    CCommandQueue queue;
    const int posts = static_cast<int>(state.range(0));
    std::vector<char> targets(static_cast<std::size_t>(posts));
    for (auto _ : state) {
        for (int i = 0; i < posts; ++i)
            queue.PostRemoveActor(reinterpret_cast<NxActor*>(&targets[static_cast<std::size_t>(i)]), kMergeExclusive);
        queue.Process();
    }
    state.SetItemsProcessed(state.iterations() * posts);
}
BENCHMARK(BM_ExclusivePosts)->Arg(10)->Arg(200)->ArgNames({"posts"});

} // namespace
