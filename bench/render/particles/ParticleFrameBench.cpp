// Update and draw time of a particle frame at 800 x 600 on the software
// renderer, for 10 000 and 50 000 live particles spread over the swarm kinds,
// the share of the frame spent in the update, and the fill the particles
// cost: fragments a frame, the share of the screen they cover, the layers
// over a covered pixel, and the fragments drawn per millisecond of render.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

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

// Fragments a frame of each particle count drew, for the fill floor after it.
std::map<int, double>& MeasuredFragments()
{
    static std::map<int, double> fragments;
    return fragments;
}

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

    // One more frame with every fragment counted in the stencil buffer
    // (nothing else in the frame touches it), read back on a grid.
    IDirect3DDevice8* d = scene.device;
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
    d->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCRSAT);
    d->BeginScene();
    scene.manager.Update(16);
    scene.manager.Render();
    d->EndScene();
    d->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    constexpr unsigned kStep = 4;
    double layers = 0, covered = 0, samples = 0;
    for (unsigned y = kStep / 2; y < 600; y += kStep)
        for (unsigned x = kStep / 2; x < 800; x += kStep) {
            const unsigned n = d3d8test::ReadStencil(d, x, y);
            layers += n;
            covered += n > 0;
            ++samples;
        }
    const double fragments = layers / samples * 800.0 * 600.0;
    MeasuredFragments()[int(state.range(0))] = fragments;
    state.counters["fragments"] = fragments;
    state.counters["covered_share"] = covered / samples;
    state.counters["overdraw"] = covered > 0 ? layers / covered : 0.0;
    state.counters["fragments_per_ms"] = fragments / (renderSeconds / frames * 1e3);
    int live = 0;
    for (const kxParticleInstanceDX* i : scene.manager.Instances())
        live += i->LiveCount();
    state.counters["live"] = live;
    state.counters["update_ms"] = updateSeconds / frames * 1e3;
    state.counters["render_ms"] = renderSeconds / frames * 1e3;
    state.counters["update_share"] = updateSeconds / (updateSeconds + renderSeconds);
}

// The floor for a particle frame's fill: as many fragments as it drew, in
// screen-wide layers of two triangles each, with the particles' states
// (blended, depth-tested without writes, an untextured stage). Its time is
// what the renderer needs for the fill alone, whatever draws it.
void ParticleFillFloor(benchmark::State& state)
{
    const auto found = MeasuredFragments().find(int(state.range(0)));
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    if (found == MeasuredFragments().end() ||
        qvxdevice::CreateDevice(qvxdevice::WindowedParams(800, 600), d3d, device) != D3D_OK) {
        state.SkipWithError("no particle frame measured before, or no device");
        SafeRelease(d3d);
        return;
    }
    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR colour;
    };
    std::vector<Vertex> vertices;
    double left = found->second;
    while (left > 0) {
        // A layer of the whole screen, the last one only as high as the fragments left.
        const float height = float(std::min(600.0, left / 800.0));
        left -= 800.0 * double(height);
        const Vertex quad[6] = {{0, 0, 0.5f, 1, 0x40FFFFFF},      {800, 0, 0.5f, 1, 0x40FFFFFF},
                                {0, height, 0.5f, 1, 0x40FFFFFF}, {800, 0, 0.5f, 1, 0x40FFFFFF},
                                {800, height, 0.5f, 1, 0x40FFFFFF}, {0, height, 0.5f, 1, 0x40FFFFFF}};
        vertices.insert(vertices.end(), quad, quad + 6);
    }
    device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    const UINT triangles = UINT(vertices.size() / 3);
    for (auto _ : state) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, triangles, vertices.data(), sizeof(Vertex));
        device->EndScene();
        benchmark::DoNotOptimize(d3d8test::ReadDepth(device, 400, 300));
    }
    state.counters["fragments"] = found->second;
    SafeRelease(device);
    SafeRelease(d3d);
}

void Register()
{
    for (int particles : {10000, 50000}) {
        benchmark::RegisterBenchmark("ParticleFrame", ParticleFrame)
            ->Arg(particles)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("ParticleFillFloor", ParticleFillFloor)
            ->Arg(particles)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}
const bool kRegistered = (Register(), true);

} // namespace
