/*
 * Checks how the application data and temporary folders are derived from environment variables.
 * Each test overrides the variables through a scoped guard before asking for the folder, and the
 * guard restores them when it goes out of scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/win32/ShellFolders.h"
#include "support/TestPaths.h"

namespace {

// Sets or clears an environment variable for one test and restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before setenv or unsetenv can invalidate the pointer.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    // Empty when the variable was not set, which is kept apart from a variable set to empty text.
    std::optional<std::string> m_old;
};

TEST(ShellFolders, AppDataIsTheXdgDataHomeCreatedWhenMissing)
{
    qvxtest::TempDir dir;
    const std::string wanted = (dir.Path() / "data" / "home").string();
    // The added slash must not show up in the result. Passing a temporary string is fine because
    // setenv copies the value within the constructor call.
    ScopedEnv xdg("XDG_DATA_HOME", (wanted + "/").c_str());
    std::string folder;
    ASSERT_TRUE(qvx::GetAppDataFolder(folder, true));
    EXPECT_EQ(folder, wanted);
    EXPECT_TRUE(std::filesystem::is_directory(wanted));
}

TEST(ShellFolders, AppDataFallsBackToHomeWhenXdgIsUnsetOrRelative)
{
    qvxtest::TempDir dir;
    ScopedEnv home("HOME", dir.Path().c_str());
    // Unset, relative and empty values must all lead to the same fallback.
    for (const char* value : {static_cast<const char*>(nullptr), "relative/path", ""}) {
        ScopedEnv xdg("XDG_DATA_HOME", value);
        std::string folder;
        // With false the path is still returned, although nothing has created it under the new
        // temporary home.
        ASSERT_TRUE(qvx::GetAppDataFolder(folder, false));
        EXPECT_EQ(folder, (dir.Path() / ".local" / "share").string());
    }
}

TEST(ShellFolders, NoHomeAndNoXdgMeansNoFolder)
{
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    std::string folder;
    EXPECT_FALSE(qvx::GetAppDataFolder(folder, true));
}

TEST(ShellFolders, TempFolderFollowsTmpdir)
{
    {
        // The inner scope restores TMPDIR before the second guard saves it, so the two overrides
        // do not overlap.
        ScopedEnv tmp("TMPDIR", "/var/tmp/");
        EXPECT_EQ(qvx::GetTempFolder(), "/var/tmp");
    }
    ScopedEnv tmp("TMPDIR", nullptr);
    EXPECT_EQ(qvx::GetTempFolder(), "/tmp");
}

} // namespace
