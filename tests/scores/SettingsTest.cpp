// The library's settings file, its folder, the shipped settings and the
// machine id.
#include "ScoreTestSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/win32/VolumeInformation.h"

namespace qvxtest {
namespace {

namespace fs = std::filesystem;

// Checks how the library reads info.xml, where it makes its folder and how it forms the machine
// id. Settings are process-wide, so a Snapshot from before a failing read is compared with one
// taken after it. Tests that call Init do so inside an InFolder, since Init works from the current
// directory and the per-user folder.
struct Snapshot {
    std::string build, agent, homeSite;
    int online, cheats;
    // Copies the texts into strings, because the getters return pointers to buffers that a later
    // read may overwrite.
    static Snapshot Take()
    {
        return {CScoreLibrary::GetBuild(), CScoreLibrary::GetAgent(), CScoreLibrary::GetHomeSite(),
                CScoreLibrary::UseOnlineScore(), CScoreLibrary::UseCheats()};
    }
    bool operator==(const Snapshot& o) const
    {
        return build == o.build && agent == o.agent && homeSite == o.homeSite && online == o.online &&
               cheats == o.cheats;
    }
};

// Runs the test in a folder of its own and restores the working directory
// and the per-user folder afterwards.
class InFolder {
public:
    // Members are built before this body runs, so the temporary home already exists when the
    // variable is pointed at it.
    explicit InFolder(const fs::path& folder) : m_old(fs::current_path())
    {
        if (const char* home = std::getenv("XDG_DATA_HOME"))
            m_oldHome = home;
        setenv("XDG_DATA_HOME", (m_home.Path()).c_str(), 1);
        fs::current_path(folder);
    }
    ~InFolder()
    {
        // Both are restored before the members are destroyed, so the process no longer refers to
        // the temporary home when it goes.
        fs::current_path(m_old);
        // An empty saved text stands for a variable that was not set, so it is removed again.
        if (m_oldHome.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", m_oldHome.c_str(), 1);
    }
    const fs::path& Home() const { return m_home.Path(); }

private:
    fs::path m_old;
    std::string m_oldHome;
    TempDir m_home;
};

TEST(ScoreSettings, ReadsEveryAttribute)
{
    TempDir dir;
    ASSERT_EQ(UseSettings(dir, "Build=\"b7\" Agent=\"agent x\" HomeSite=\"127.0.0.1:18080\" SendScoreUrl=\"/s\" "
                               "GetScoreUrl=\"/g\" UseOnlineScore=\"0\" UseCheats=\"0\""),
              S_OK);
    EXPECT_STREQ(CScoreLibrary::GetBuild(), "b7");
    EXPECT_STREQ(CScoreLibrary::GetAgent(), "agent x");
    EXPECT_STREQ(CScoreLibrary::GetHomeSite(), "127.0.0.1:18080");
    EXPECT_EQ(CScoreLibrary::UseOnlineScore(), 0);
    EXPECT_EQ(CScoreLibrary::UseCheats(), 0);
}

TEST(ScoreSettings, AMissingDocumentOrElementChangesNothing)
{
    TempDir dir;
    // These values come from a good read first, so that a failing read that reset or replaced them
    // would show.
    ASSERT_EQ(UseSettings(dir, "Build=\"kept\" UseCheats=\"1\""), S_OK);
    const Snapshot before = Snapshot::Take();
    // In turn: a root without the settings element, the element under the wrong root, and XML that
    // breaks off.
    for (const char* text : {"<root />", "<other><ScoreSettings Build=\"x\" /></other>", "<root><ScoreSettings"}) {
        WriteFile(dir / "bad.xml", text);
        EXPECT_EQ(CScoreLibrary::ReadSettings((dir / "bad.xml").c_str()), E_FAIL) << text;
        EXPECT_TRUE(Snapshot::Take() == before) << text;
    }
    EXPECT_EQ(CScoreLibrary::ReadSettings((dir / "missing.xml").c_str()), E_FAIL);
    EXPECT_TRUE(Snapshot::Take() == before);
}

TEST(ScoreSettings, LongTextsAreCutToTheirBuffers)
{
    TempDir dir;
    ASSERT_EQ(UseSettings(dir, "Build=\"" + std::string(2000, 'b') + "\""), S_OK);
    // 511 characters are kept, and the terminator takes one more byte.
    EXPECT_EQ(std::string(CScoreLibrary::GetBuild()), std::string(511, 'b'));
}

TEST(ScoreSettings, TheShippedSettingsHaveCheatsOffAndOnlineScoresOnTheLoopback)
{
    InFolder here(QVX_DEMO_DATA_ROOT);
    ASSERT_TRUE(CScoreLibrary::Init(0));
    EXPECT_EQ(CScoreLibrary::UseCheats(), 0);
    EXPECT_EQ(CScoreLibrary::UseOnlineScore(), 1);
    const std::string site = CScoreLibrary::GetHomeSite();
    // The search is anchored at position 0 and needs the colon, so a longer name that merely
    // begins with the address does not pass.
    EXPECT_TRUE(site == "127.0.0.1" || site.rfind("127.0.0.1:", 0) == 0) << site;
    // The library's (empty) folder is made in the per-user folder.
    EXPECT_TRUE(fs::is_directory(here.Home() / CScoreLibrary::GetAgent()));
    CScoreLibrary::Init(1);
}

TEST(ScoreSettings, AnAgentThatClimbsOutMakesNoFolder)
{
    TempDir work;
    WriteFile(work / "info.xml", "<root><ScoreSettings Agent=\"../escaped\" /></root>");
    InFolder here(work.Path());
    ASSERT_TRUE(CScoreLibrary::Init(0));
    // From the per-user folder, "../escaped" would land in its parent, so that is where to look.
    // Init itself still succeeds.
    EXPECT_FALSE(fs::exists(here.Home().parent_path() / "escaped"));
    CScoreLibrary::Init(1);
}

TEST(MachineId, IsTheVolumeSumAndSerialOrOnlyTheErrorCode)
{
    TempDir dir;
    // The newline is not part of the id: the expected hash is that of "abc" alone.
    WriteFile(dir / "machine-id", "abc\n");
    qvx::SetMachineIdFileForTesting((dir / "machine-id").string());
    std::string id;
    CScoreLibrary::GetMachineId(id);
    // An empty volume name sums to 0; FNV-1a of "abc" is 0x1A47E90B.
    EXPECT_EQ(id, "0s1A47E90B");

    qvx::SetMachineIdFileForTesting((dir / "missing").string());
    CScoreLibrary::GetMachineId(id);
    // With no file to read, the id is "e" and the error code 2, with no volume part.
    EXPECT_EQ(id, "e2");
    EXPECT_EQ(id.find('/'), std::string::npos);

    qvx::SetMachineIdFileForTesting("");
    CScoreLibrary::GetMachineId(id);
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(id.find('/'), std::string::npos) << id;
}

} // namespace
} // namespace qvxtest
