// The two waits a player sees in the menus: start-up until the main menu is
// shown (the intro slideshow included, as the player sees it: 1 s shown and
// two 250 ms fades), and a level load from the click on "Quick start" until
// the first step of play has run. Both run the game's own start-up in this
// process on the demo data, with a fresh per-user folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/AppFlags.h"
#include "app/MainLoop.h"
#include "app/MouseInput.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "flow/LevelFlow.h"
#include "flow/OnFormEvent.h"
#include "flow/Screens.h"
#include "platform/win32/WinMessageQueue.h"
#include "platform/win32/WinWindow.h"
#include "ui/forms/kxFormDX.h"

namespace {

using Clock = std::chrono::steady_clock;

// A fresh per-user folder holding a windowed settings file with one profile.
struct Home {
    Home()
    {
        static int count = 0;
        folder = std::filesystem::temp_directory_path() /
                 ("qvxbench-flow-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
        std::filesystem::current_path(std::filesystem::path(QVX_SOURCE_DIR) / "data");
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        const auto user = folder / "Quorvexallin";
        std::filesystem::create_directories(user);
        std::ofstream(user / "qvxsettings.xml")
            << "<Settings Fullscreen=\"0\" currentProfile=\"Ann\" /><Profile maxLN=\"0\" name=\"Ann\" />";
        qvx::ClearMessageQueue();
    }
    ~Home() { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

bool Start()
{
    int exitCode = 0;
    return StartUp(GetModuleHandleA(nullptr), SW_SHOW, exitCode) == StartUpEnd::Ready;
}

void Stop()
{
    ShutDown();
    g_mouse.Release();
    qvx::DestroyAllWindows();
}

void BM_StartUpToMainMenu(benchmark::State& state)
{
    for (auto _ : state) {
        Home home;
        const auto t0 = Clock::now();
        const bool started = Start();
        const auto t1 = Clock::now();
        if (!started || !g_currentForm) {
            state.SkipWithError("the game did not reach its main menu");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        Stop();
    }
    state.SetLabel("intro included (1.5 s of slides)");
}
BENCHMARK(BM_StartUpToMainMenu)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_LevelLoadFromTheMenuClick(benchmark::State& state)
{
    Home home;
    if (!Start()) {
        state.SkipWithError("start-up failed");
        return;
    }
    kxFormDX* menu = FindForm("mainmenu");
    kxFormDXElement* quickStart = menu ? menu->FindChild("QuickStart") : nullptr;
    for (auto _ : state) {
        ShowScreen("None");
        ShowScreen("MainMenu");
        lastGS = lastGLe = lastGLi = 0;
        maxLN = 0;
        const DWORD steps = totalFC;
        const auto t0 = Clock::now();
        OnFormEvent(menu, quickStart, 1, nullptr);
        while (totalFC == steps && RunLoopPass()) {
        }
        const auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        ExitFromGame();
    }
    state.SetLabel("first demo level, until one play step has run");
    Stop();
}
BENCHMARK(BM_LevelLoadFromTheMenuClick)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
