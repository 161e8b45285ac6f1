/*
 * Runs the built game as a child process and judges it from outside, by its log, its settings file
 * and its exit status. Each scenario makes a fresh per-user folder, starts the game on it, waits
 * until the log reports the main loop, and only then sends a signal to end it. The files are read
 * after the exit when the test is about what the game saves. The scenarios run one after the other
 * inside a single test.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/TestPaths.h"

namespace {

using namespace std::chrono_literals;

// The game of the same build: <build>/tests/app/e2e/test_app_e2e beside
// <build>/src/app/quorvexallin.
std::string GamePath()
{
    // The link names the running test program. The four parents lead from the program to e2e, app,
    // tests and the build folder.
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    return (self.parent_path().parent_path().parent_path().parent_path() / "src" / "app" / "quorvexallin").string();
}

// The demo data folder of the source tree (tests/data's grandparent holds it).
std::string DataRoot()
{
    return (qvxtest::DataDir().parent_path().parent_path() / "data").string();
}

// The game started from the data folder with its own per-user folder.
class GameProcess {
public:
    explicit GameProcess(const std::filesystem::path& dataHome)
    {
        // Both paths are worked out before the fork, so a failure to find them shows in the test
        // and not in the child.
        const std::string game = GamePath();
        const std::string data = DataRoot();
        m_pid = fork();
        if (m_pid == 0) {
            // The child leaves with _exit, which skips the exit handlers and buffered output it
            // shares with the test program. The statuses 120 and 121 tell a missing data folder
            // from a game that could not be started.
            if (chdir(data.c_str()) != 0)
                _exit(120);
            // This moves the game's per-user folder into the test's own, so the settings of
            // whoever runs the tests are not touched.
            setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
            // The dummy driver lets the game run on a machine without a sound device.
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            // A real window on the test display when there is one.
            if (std::getenv("DISPLAY"))
                setenv("SDL_VIDEODRIVER", "x11", 1);
            // On success this does not return; the line after it is reached only when the start
            // failed.
            execl(game.c_str(), game.c_str(), static_cast<char*>(nullptr));
            _exit(121);
        }
    }
    // A test that stops early must not leave a game behind. After the kill the child is waited
    // for, so that no zombie remains.
    ~GameProcess()
    {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    void Signal(int sig) { kill(m_pid, sig); }

    // The exit status, or -1 when the game is still running after the wait.
    int WaitForExit(std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            // With WNOHANG the call returns 0 at once while the game runs, which keeps the time
            // limit in force.
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                // The process is now reaped and its number may be given to another one, so the
                // destructor must not send it a signal.
                m_exited = true;
                // Death by a signal is reported as shells do it: SIGKILL, number 9, gives 137. It
                // can thus not be taken for a normal exit with 0.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

private:
    pid_t m_pid = -1;
    bool m_exited = false;
};

// The whole file is read again on each try, every 20 ms. False means that the limit ran out.
bool WaitForText(const std::filesystem::path& file, const std::string& text, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (qvxtest::ReadFile(file).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// True when each line appears in the text after the one before it.
bool InOrder(const std::string& text, const std::vector<std::string>& lines, std::string& missing)
{
    std::size_t at = 0;
    for (const auto& line : lines) {
        const std::size_t found = text.find(line, at);
        if (found == std::string::npos) {
            missing = line;
            return false;
        }
        // The search goes on behind the match, so a line listed twice must be in the text twice,
        // as with the two font manager lines of the start-up log.
        at = found + line.size();
    }
    return true;
}

// Each scenario has a per-user folder of its own.
class Scenario {
public:
    std::filesystem::path UserFolder() const { return home.Path() / "Quorvexallin"; }
    std::filesystem::path LogPath() const { return UserFolder() / "qvxlog.txt"; }
    std::filesystem::path SettingsPath() const { return UserFolder() / "qvxsettings.xml"; }

    // The scenario functions declare their Scenario before any GameProcess, so the folder outlives
    // the game that uses it.
    qvxtest::TempDir home;
};

// A failed ASSERT returns from this function only; the test that calls it goes on with the next
// scenario.
void FreshStartLogsInOrderRunsAndSavesAtSigterm()
{
    Scenario s;
    const auto LogPath = [&] { return s.LogPath(); };
    const auto SettingsPath = [&] { return s.SettingsPath(); };
    const auto& home = s.home;
    GameProcess game(home.Path());
    // The newline belongs to the text, so the match waits until the whole line is in the file.
    ASSERT_TRUE(WaitForText(LogPath(), "main loop\n", 20s)) << qvxtest::ReadFile(LogPath());
    std::this_thread::sleep_for(200ms); // a few steps of the loop
    game.Signal(SIGTERM);
    // The signal has to lead to an orderly end; a game simply killed by SIGTERM would give 128 +
    // 15 = 143.
    EXPECT_EQ(game.WaitForExit(10s), 0);

    const std::string log = qvxtest::ReadFile(LogPath());
    std::string missing;
    EXPECT_TRUE(InOrder(log,
                        {"--- *** LOG CREATED *** ---\n", LogPath().string(), "\nlanguages loaded\n", "ver 4.12",
                         "\nscore table loaded\n", "pass set 1\n", "pass set 2\n", "pass set 3\n", "pass set 4\n",
                         "init instance\n", " no setting xml\n", " display created\n", " create graphics\n",
                         " All created OK.\n", "create\n", "set localized strings\n", "srand\n", " set up aspect\n",
                         " texture man init\n", " texture manager init\n", " font manager init\n", " console init\n",
                         " set font manager\n", " form manager init\n", " set event handler\n", " track editor init\n",
                         " set path for particle manager\n", " particle manager init\n", " set font manager\n",
                         " effect manager init\n", " set track manager callback\n", "init graphics\n",
                         "start loading\n", "set ratio\n", "start intro\n", "end intro\n", "load forms\n",
                         "init physics\n", "load sounds\n", "init mouse\n", "materials loaded\n",
                         "update profile name\n", " no setting xml\n", "first start - enter player name\n",
                         "main loop\n"},
                        missing))
        << "missing " << missing << " in\n"
        << log;
    // InOrder accepts text in front of its first line. This search can match only at position 0,
    // so nothing may come before the header.
    EXPECT_EQ(log.rfind("--- *** LOG CREATED *** ---\n", 0), 0u);

    const std::string settings = qvxtest::ReadFile(SettingsPath());
    EXPECT_NE(settings.find("<Settings Fullscreen=\"1\""), std::string::npos) << settings;
    EXPECT_NE(settings.find("version=\"ver 4.12\""), std::string::npos) << settings;
}

void SecondStartHandsOverAndLeavesTheLogAlone()
{
    Scenario s;
    const auto LogPath = [&] { return s.LogPath(); };
    const auto& home = s.home;
    GameProcess first(home.Path());
    ASSERT_TRUE(WaitForText(LogPath(), "main loop\n", 20s));
    const std::string before = qvxtest::ReadFile(LogPath());
    {
        // The inner scope ends the second game before the log is compared.
        GameProcess second(home.Path());
        EXPECT_EQ(second.WaitForExit(10s), 0);
    }
    EXPECT_EQ(qvxtest::ReadFile(LogPath()), before);
    // Here the -1 is the wanted result: the first game must outlast the 300 ms.
    EXPECT_EQ(first.WaitForExit(300ms), -1) << "the first game keeps running";
    first.Signal(SIGINT);
    EXPECT_EQ(first.WaitForExit(10s), 0);
}

void KeepsAndSavesTheStoredSettings()
{
    Scenario s;
    const auto LogPath = [&] { return s.LogPath(); };
    const auto SettingsPath = [&] { return s.SettingsPath(); };
    const auto UserFolder = [&] { return s.UserFolder(); };
    const auto& home = s.home;
    std::filesystem::create_directories(UserFolder());
    // The file is there before the game starts and differs from a fresh start in its full screen
    // setting. It names a profile too, so the game has no player name to ask for.
    qvxtest::WriteFile(SettingsPath(), "<Settings Fullscreen=\"0\" MusicVolume=\"30\" SoundVolume=\"60\" "
                                       "currentProfile=\"Ann\" videoMode=\"2\" totalGT=\"500\" />"
                                       "<Profile maxLN=\"0\" name=\"Ann\" />");
    GameProcess game(home.Path());
    ASSERT_TRUE(WaitForText(LogPath(), "main loop\n", 20s));
    const std::string log = qvxtest::ReadFile(LogPath());
    EXPECT_EQ(log.find("first start"), std::string::npos) << log;
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(10s), 0);
    const std::string settings = qvxtest::ReadFile(SettingsPath());
    EXPECT_NE(settings.find("Fullscreen=\"0\" MusicVolume=\"30\" SoundVolume=\"60\" currentProfile=\"Ann\""),
              std::string::npos)
        << settings;
    // This is searched for on its own, because other attributes may stand between it and the ones
    // above.
    EXPECT_NE(settings.find("videoMode=\"2\""), std::string::npos) << settings;
    EXPECT_NE(settings.find("<Profile maxLN=\"0\" name=\"Ann\""), std::string::npos) << settings;
}

// One game at a time: a game that goes full screen takes the keyboard focus,
// and a game without the focus waits, as it should, until it gets it back.
TEST(Game, StartsRunsHandsOverAndSaves)
{
    {
        // The trace adds the scenario's name to a failure reported from inside the function.
        SCOPED_TRACE("fresh start");
        FreshStartLogsInOrderRunsAndSavesAtSigterm();
    }
    {
        SCOPED_TRACE("second start");
        SecondStartHandsOverAndLeavesTheLogAlone();
    }
    {
        SCOPED_TRACE("stored settings");
        KeepsAndSavesTheStoredSettings();
    }
}

TEST(Game, FailsWithAStatusWhenThereIsNoPerUserFolder)
{
    // Both variables are removed, so the game has neither a data folder nor a home folder to work
    // from.
    const std::string command = "env -u XDG_DATA_HOME -u HOME " + GamePath() + " 2>/dev/null";
    const int status = std::system(command.c_str());
    // The result is a wait status, which has to be unpacked before the exit status can be read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
}

} // namespace
