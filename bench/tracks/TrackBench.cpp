// A track of 50 control points: rebuilding its polyline (what every load and
// every edit costs) and 10 000 places sampled along it (what a step of a
// busy level costs: each rider walks and takes the up vector where it lands).
#include <benchmark/benchmark.h>

#include <cmath>

#include "foundation/kxRef.h"
#include "tracks/kxTrack.h"

namespace {

constexpr int kKeys = 50;
constexpr int kPlaces = 10000;

// A closed wavy loop round the board, rising and falling.
kxRefPtr<kxTrack> MakeLoop(std::int32_t type)
{
    kxRefPtr<kxTrack> track(new kxTrack());
    track->type = type;
    for (int i = 0; i < kKeys; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kKeys;
        const float r = 25.0f + 4.0f * std::sin(5.0f * a);
        const kxVector3 p(r * std::cos(a), 3.0f + 2.0f * std::sin(3.0f * a), r * std::sin(a));
        const kxVector3 t(-r * std::sin(a), 0.0f, r * std::cos(a));
        track->AddPoint(p, t, kxVector3(0, 1, 0));
    }
    track->Rebuild();
    return track;
}

void BM_RebuildTrack50Keys(benchmark::State& state)
{
    kxRefPtr<kxTrack> track = MakeLoop(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        track->Rebuild();
        benchmark::DoNotOptimize(track->samples.data());
    }
    state.counters["samples"] = static_cast<double>(track->samples.size());
}
BENCHMARK(BM_RebuildTrack50Keys)->Arg(kxTrack::Hermite)->Arg(kxTrack::CatmullRom)->Unit(benchmark::kMicrosecond);

void BM_Sample10000PlacesOnTrack50Keys(benchmark::State& state)
{
    kxRefPtr<kxTrack> track = MakeLoop(kxTrack::CatmullRom);
    const float stride = track->GetTotalLength() / kPlaces;
    for (auto _ : state) {
        std::int32_t sample = 0;
        float offset = 0;
        kxVector3 up;
        for (int i = 0; i < kPlaces; ++i) {
            std::int32_t index = -1;
            float distance = stride;
            track->Advance(sample, offset, index, distance, up);
            sample = index;
            offset = distance;
        }
        benchmark::DoNotOptimize(up);
    }
}
BENCHMARK(BM_Sample10000PlacesOnTrack50Keys)->Unit(benchmark::kMicrosecond);

} // namespace
