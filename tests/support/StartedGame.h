#pragma once
// The game's own start-up run in the test's process up to the main menu, on
// the demo data, with a fresh per-user folder that holds a windowed settings
// file (so the test display keeps its mode). Tests of the running game derive
// from it; the program links qvx_app.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/MouseInput.h"
#include "app/Startup.h"
#include "platform/win32/WinMessageQueue.h"
#include "platform/win32/WinWindow.h"
#include "support/TestPaths.h"

namespace qvxtest {

class StartedGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldDirectory = std::filesystem::current_path();
        std::filesystem::current_path(DataDir().parent_path().parent_path() / "data");
        setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
        const std::filesystem::path user = home.Path() / "Quorvexallin";
        std::filesystem::create_directories(user);
        WriteFile(user / "qvxsettings.xml", "<Settings Fullscreen=\"0\" currentProfile=\"Ann\" />"
                                            "<Profile maxLN=\"0\" name=\"Ann\" />");
        qvx::ClearMessageQueue();
        int exitCode = -1;
        ASSERT_EQ(StartUp(GetModuleHandleA(nullptr), SW_SHOW, exitCode), StartUpEnd::Ready);
        m_started = true;
    }
    void TearDown() override
    {
        if (m_started)
            ShutDown();
        g_mouse.Release();
        qvx::DestroyAllWindows();
        std::filesystem::current_path(m_oldDirectory);
    }

    TempDir home;

private:
    std::filesystem::path m_oldDirectory;
    bool m_started = false;
};

} // namespace qvxtest
