// The costs of the application core: loading and saving a settings file with
// many profiles, and one pass of the message pump with nothing waiting.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/LogFile.h"
#include "app/Settings.h"
#include "platform/win32/WinMessageQueue.h"
#include "world/levels/LevelList.h"

namespace {

// Times a settings load, a settings save and an empty message pump. The fixture hands
// CSettings::Save its input through globals, so currentProfile and maxLN are set before each of
// the 50 saves into one file, and g_levels before the first. Its destructor closes the log before
// removing the folder that holds it. Both settings benchmarks build the fixture outside their
// timed loops.
struct SettingsFixture {
    SettingsFixture()
    {
        folder = std::filesystem::temp_directory_path() / ("qvxbench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        path = (folder / "qvxsettings.xml").string();
        g_log.Open((folder / "log.txt").string());
        g_levels.assign(100, CLevelInfo{});
        // 50 profiles with 100 levels of results each.
        for (int p = 0; p < 50; ++p) {
            currentProfile = "Player" + std::to_string(p);
            maxLN = 100;
            CSettings::Save(path.c_str());
        }
    }
    ~SettingsFixture()
    {
        g_log.Close();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    std::string path;
};

void BM_SettingsLoad(benchmark::State& state)
{
    SettingsFixture fixture;
    for (auto _ : state)
        benchmark::DoNotOptimize(CSettings::Load(fixture.path.c_str(), "Player25"));
    state.SetLabel("50 profiles x 100 levels");
}
BENCHMARK(BM_SettingsLoad)->Unit(benchmark::kMicrosecond);

void BM_SettingsSave(benchmark::State& state)
{
    SettingsFixture fixture;
    // The fixture's last save was for Player49, so the profile is set again to time one from the
    // middle of the fifty.
    currentProfile = "Player25";
    for (auto _ : state)
        CSettings::Save(fixture.path.c_str());
    state.SetLabel("50 profiles x 100 levels, written through a temporary file");
}
BENCHMARK(BM_SettingsSave)->Unit(benchmark::kMicrosecond);

void BM_EmptyMessagePump(benchmark::State& state)
{
    MSG msg;
    // PM_REMOVE takes out a message left from earlier, one per pass, so the passes after it find
    // the queue empty.
    for (auto _ : state)
        benchmark::DoNotOptimize(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}
BENCHMARK(BM_EmptyMessagePump);

} // namespace
