// A whole frame of the game (RenderFrame) over a level of 300 bricks, three
// balls, the board, backdrop, light and shadow caster and 1000 live
// particles: without mirror and shadows, with shadows and with the mirror,
// at 800 x 600 and 1024 x 768. The game starts as it does for the player
// (windowed, on the demo data); the frame is timed up to the end of its
// drawing. A second run names each pass's share of the frame, each pass
// waited for before the next starts (which adds a little to the whole).
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/AppFlags.h"
#include "app/Globals.h"
#include "app/GraphicsDevice.h"
#include "app/MouseInput.h"
#include "app/RenderFrame.h"
#include "app/Startup.h"
#include "platform/d3d8/D3D8Testing.h"
#include "platform/runtime/Random.h"
#include "platform/win32/WinMessageQueue.h"
#include "platform/win32/WinWindow.h"
#include "render/particles/kxParticleManagerDX.h"
#include "ui/forms/kxFormDXManager.h"
#include "world/objects/ObjectFileReader.h"
#include "world/objects/SceneGlobals.h"
#include "world/objects/SceneObjects.h"
#include "world/physics/ActorHelpers.h"

namespace {

const bool kHeadless = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 0);
    return true;
}();

enum Look { kPlain = 0, kShadows = 1, kMirror = 2 };
const char* const kLookNames[] = {"plain", "shadows", "mirror"};

// Weather that fills the view of the game's camera with a steady number of
// particles for the whole run (the live count is reported).
const char* const kKinds[] = {
    R"(type="rain" size="2" speed="30" dimension="60 30 40" fade_time_msec="100")",
    R"(type="snowfall" size="0.8" speed="5" dimension="60 30 40")",
    R"(type="leafblow" size="1" dimension="60 20 40" radius="3" radius_offset="4" fade_time_msec="200")",
    R"(type="leaffall" size="1" dimension="40 10 40" height="1000" speed="0.5")",
};
constexpr int kParticlesPerKind = 250;
constexpr int kKindCount = int(sizeof kKinds / sizeof kKinds[0]);

void Place(const char* file, const NxVec3& at)
{
    NxMat33 unturned;
    unturned.id();
    std::vector<NxActor*> made;
    LoadObjectFile(file, at, unturned, made);
}

class GameScene {
public:
    GameScene(UINT width, UINT height, Look look)
    {
        m_oldDirectory = std::filesystem::current_path();
        char pattern[] = "/tmp/qvxframebench-XXXXXX";
        m_home = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", m_home.c_str(), 1);
        std::filesystem::create_directories(m_home / "Quorvexallin");
        std::ofstream(m_home / "Quorvexallin" / "qvxsettings.xml")
            << "<Settings Fullscreen=\"0\" currentProfile=\"Ann\" /><Profile maxLN=\"0\" name=\"Ann\" />";
        std::filesystem::create_directories(m_home / "particles" / "bench");
        {
            std::ofstream file(m_home / "particles" / "bench.xml");
            file << "<particles>\n";
            for (int k = 0; k < kKindCount; ++k)
                file << "<particle name=\"k" << k << "\" num=\"" << kParticlesPerKind << "\" " << kKinds[k]
                     << "/>\n";
            file << "</particles>\n";
        }
        std::filesystem::current_path(QVX_DATA_DIR);
        d3d8test::SetAdapterModes({D3DDISPLAYMODE{width, height, 60, D3DFMT_X8R8G8B8}});
        qvx::ClearMessageQueue();
        int exitCode = 0;
        m_started = StartUp(GetModuleHandleA(nullptr), SW_SHOW, exitCode) == StartUpEnd::Ready;
        if (!m_started)
            return;
        g_formManager.HideAllForms();
        g_formManager.ClearCursor();
        ClearScene();
        Place("Data/Objects/Level/board.xml", NxVec3{0, 0, 0});
        Place("Data/Objects/Level/light.xml", NxVec3{0, 30, -10});
        Place(look == kMirror ? "Data/Objects/Level/shadowcaster_mirror.xml" : "Data/Objects/Level/shadowcaster.xml",
              NxVec3{12, 30, -12});
        Place("Data/Objects/Level/background.xml", NxVec3{0, -20, 40});
        for (int i = 0; i < 300; ++i)
            Place("Data/Objects/Bricks/brick_red.xml",
                  NxVec3{-19.0f + 2.0f * float(i % 20), 0.6f, -2.0f + 1.6f * float(i / 20)});
        for (float x : {-6.0f, 0.0f, 6.0f})
            Place("Data/Objects/Balls/ball.xml", NxVec3{x, 0.6f, -8});
        // A fresh set of effects in every run of the process.
        g_particleManager.Clear();
        g_particleManager.folder.SetBase((m_home / "particles").string().append("/").c_str());
        qvx_srand(5);
        const D3DXVECTOR3 origin(0, 0, 0);
        for (int k = 0; k < kKindCount; ++k)
            g_particleManager.Start(("bench/k" + std::to_string(k)).c_str(), &origin);
        g_gameMode = GameMode::Playing;
        SetAppFlag(AppFlag::DrawObjects, true);
        SetAppFlag(AppFlag::Shadows | AppFlag::Mirror, look != kPlain);
        SetAppFlag(AppFlag::AutoQuality, false);
        // The particles reach their numbers.
        for (int i = 0; i < 60; ++i)
            RenderFrame(17);
    }
    ~GameScene()
    {
        if (m_started)
            ShutDown();
        g_mouse.Release();
        qvx::DestroyAllWindows();
        d3d8test::ResetAdapter();
        std::filesystem::current_path(m_oldDirectory);
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }
    bool Started() const { return m_started; }
    static int LiveParticles()
    {
        int live = 0;
        for (const kxParticleInstanceDX* i : g_particleManager.Instances())
            live += i->LiveCount();
        return live;
    }

private:
    std::filesystem::path m_oldDirectory;
    std::filesystem::path m_home;
    bool m_started = false;
};

using Clock = std::chrono::steady_clock;

// The pass observer's record of one frame: the time from the last mark.
struct PassTimes {
    Clock::time_point last;
    std::map<std::string, double> seconds;
    std::vector<std::string> order;
};
PassTimes* g_passTimes = nullptr;

void MarkPass(const char* pass)
{
    d3d8test::Finish(gfx::GetDevice());
    const Clock::time_point now = Clock::now();
    if (!g_passTimes->seconds.count(pass))
        g_passTimes->order.emplace_back(pass);
    g_passTimes->seconds[pass] += std::chrono::duration<double>(now - g_passTimes->last).count();
    g_passTimes->last = now;
}

void BM_RenderFrame(benchmark::State& state)
{
    const UINT width = UINT(state.range(0)), height = UINT(state.range(1));
    const Look look = Look(state.range(2));
    GameScene scene(width, height, look);
    if (!scene.Started()) {
        state.SkipWithError("the game did not start");
        return;
    }
    IDirect3DDevice8* device = gfx::GetDevice();
    for (auto _ : state) {
        RenderFrame(17);
        d3d8test::Finish(device);
    }
    state.counters["live_particles"] = GameScene::LiveParticles();

    PassTimes times;
    g_passTimes = &times;
    SetFramePassObserver(&MarkPass);
    constexpr int kFrames = 30;
    double whole = 0.0;
    for (int i = 0; i < kFrames; ++i) {
        d3d8test::Finish(device);
        const Clock::time_point start = Clock::now();
        times.last = start;
        RenderFrame(17);
        d3d8test::Finish(device);
        whole += std::chrono::duration<double>(Clock::now() - start).count();
    }
    SetFramePassObserver(nullptr);
    g_passTimes = nullptr;
    for (const std::string& pass : times.order)
        state.counters["share_" + pass] = times.seconds[pass] / whole;
    state.SetLabel(std::string(kLookNames[look]));
}
BENCHMARK(BM_RenderFrame)
    ->ArgsProduct({{800}, {600}, {kPlain, kShadows, kMirror}})
    ->ArgsProduct({{1024}, {768}, {kPlain, kShadows, kMirror}})
    ->ArgNames({"w", "h", "look"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

} // namespace
