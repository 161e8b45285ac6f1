// Update and draw time of a particle frame at 800 x 600 on the software
// renderer, for 10 000 and 50 000 live particles spread over the swarm kinds,
// and the share of the frame spent in the update.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8Testing.h"
#include "platform/runtime/Random.h"
#include "render/particles/kxParticleManagerDX.h"
#include "support/device/TestDevice.h"

namespace {

const bool kHeadless = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

// The kinds that draw one triangle per particle, with keys that keep their
// particles in view of the game's camera and alive for the whole run.
const char* const kKinds[] = {
    R"(type="smoke" size="1.5" height="30" fade_time_msec="300")",
    R"(type="tornado" size="1.5" height="25" radius_small="2" radius_big="8")",
    R"(type="rain" size="2" speed="30" dimension="60 30 40" fade_time_msec="100")",
    R"(type="snowfall" size="0.8" speed="5" dimension="60 30 40")",
    R"(type="leafblow" size="1" dimension="60 20 40" radius="3" radius_offset="4" fade_time_msec="200")",
    R"(type="waterbubble" size="3" radius="30")",
    R"(type="trail" size="1" radius="20" fade_time_msec="800")",
    R"(type="leaffall" size="1" dimension="40 10 40" height="1000" speed="0.5")",
};
constexpr int kKindCount = int(sizeof kKinds / sizeof kKinds[0]);

struct Scene {
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    std::filesystem::path folder;
    kxParticleManagerDX manager{nullptr};

    explicit Scene(int particles)
    {
        folder = std::filesystem::temp_directory_path() / ("qvx_particle_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        {
            std::ofstream file(folder / "bench.xml");
            file << "<particles>\n";
            for (int k = 0; k < kKindCount; ++k)
                file << "<particle name=\"k" << k << "\" num=\"" << particles / kKindCount << "\" " << kKinds[k]
                     << "/>\n";
            file << "</particles>\n";
        }
        manager.folder.SetBase((folder.string() + "/").c_str());
        if (qvxdevice::CreateDevice(qvxdevice::WindowedParams(800, 600), d3d, device) != D3D_OK)
            return;
        qvxdevice::LookAt(device, D3DXVECTOR3(0, 40, -50), 0.58177644f, 800.0f / 600.0f, 1.0f, 1000.0f);
        manager.SetDevice(device);
        qvx_srand(5);
        const D3DXVECTOR3 origin(0, 0, 0);
        for (int k = 0; k < kKindCount; ++k)
            manager.Start(("bench/k" + std::to_string(k)).c_str(), &origin);
    }
    ~Scene()
    {
        manager.ReleaseDevice();
        manager.Clear();
        SafeRelease(device);
        SafeRelease(d3d);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

void ParticleFrame(benchmark::State& state)
{
    Scene scene(int(state.range(0)));
    if (!scene.device) {
        state.SkipWithError("no device");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double updateSeconds = 0, renderSeconds = 0;
    for (int warm = 0; warm < 3; ++warm) {
        scene.manager.Update(16);
        scene.manager.Render();
    }
    for (auto _ : state) {
        scene.device->BeginScene();
        scene.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        const auto t0 = Clock::now();
        scene.manager.Update(16);
        const auto t1 = Clock::now();
        scene.manager.Render();
        scene.device->EndScene();
        // Reading one depth value waits for the renderer to finish the frame.
        benchmark::DoNotOptimize(d3d8test::ReadDepth(scene.device, 400, 300));
        const auto t2 = Clock::now();
        updateSeconds += std::chrono::duration<double>(t1 - t0).count();
        renderSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double frames = double(state.iterations());
    int live = 0;
    for (const kxParticleInstanceDX* i : scene.manager.Instances())
        live += i->LiveCount();
    state.counters["live"] = live;
    state.counters["update_ms"] = updateSeconds / frames * 1e3;
    state.counters["render_ms"] = renderSeconds / frames * 1e3;
    state.counters["update_share"] = updateSeconds / (updateSeconds + renderSeconds);
}

BENCHMARK(ParticleFrame)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
