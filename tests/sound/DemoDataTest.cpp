// The shipped demo data: the game's music and effect names are defined, in
// lower case where the game looks them up exactly, and all of them play
// through the real layer.
#include "SoundTestSupport.h"

#include "foundation/StringUtils.h"
#include "platform/runtime/FileSystem.h"

#include <tinyxml.h>


namespace qvxtest {
namespace {

// Loads the shipped XML lists into a real sound manager, plays their entries by name and measures
// the mixed samples, so a missing name or a silent file fails. SetUp first moves the process into
// the demo data directory, because the lists are opened by relative path, and then starts the
// sound layer before the manager. TearDown shuts the manager down before it restores the saved
// directory.
class DemoData : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(QVX_DEMO_DATA_ROOT);
        // If this fails, SetUp ends before Init and gtest skips the test body, but TearDown still
        // runs and puts the directory back.
        ASSERT_TRUE(BASS_InitPull(44100));
        m_manager.Init(nullptr);
    }
    void TearDown() override
    {
        m_manager.Shutdown();
        std::filesystem::current_path(m_previous);
    }

    std::filesystem::path m_previous;
    CSoundManager m_manager;
};

TEST_F(DemoData, IntroAndMenuMusicsPlay)
{
    ASSERT_EQ(m_manager.LoadFile("Data/xml/musics.xml"), S_OK);
    ASSERT_NE(m_manager.PlayMusic("Intro"), 0u);
    EXPECT_GT(Rms(Mix(300), 0), 0.01);
    m_manager.StopMusic();
    ASSERT_NE(m_manager.PlayMusic("Menu"), 0u);
    EXPECT_GT(Rms(Mix(600), 0), 0.01);
    ASSERT_NE(m_manager.PlayMusic("Game"), 0u);
}

TEST_F(DemoData, EverySoundIsLowerCaseAndPlays)
{
    ASSERT_EQ(m_manager.LoadFile("Data/xml/sounds.xml"), S_OK);
    std::string text;
    ASSERT_TRUE(qvx::ReadWholeFile("Data/xml/sounds.xml", text));
    TiXmlDocument document;
    document.Parse(text.c_str());
    const TiXmlElement* root = document.FirstChildElement("root");
    ASSERT_NE(root, nullptr);
    int count = 0;
    for (const TiXmlElement* sound = root->FirstChildElement("Sound"); sound; sound = sound->NextSiblingElement("Sound")) {
        const std::string name = sound->Attribute("name");
        EXPECT_EQ(name, ToLowerCase(name)) << "the game plays sounds by their lower-case name";
        // Zero means nothing was started. EXPECT lets the loop go on, so one run reports every
        // broken entry by name.
        EXPECT_NE(m_manager.PlaySound(name, 0, false), 0u) << name;
        ++count;
    }
    // A list without Sound elements would otherwise pass, because the loop would have checked
    // nothing.
    EXPECT_GT(count, 0);
    EXPECT_GT(Rms(Mix(100), 0), 0.01);
}

TEST_F(DemoData, SoundsTheGameCodeNamesAreDefined)
{
    ASSERT_EQ(m_manager.LoadFile("Data/xml/sounds.xml"), S_OK);
    for (const char* name : {"stat_show", "test", "all_almaz_collected", "teleport", "ballrubbered", "ballmagnited",
                             "explosion_ball", "ballhitbat", "bat_dead", "brick_cannon_shoot", "atom_robot_drop",
                             "rock_dead", "stole_brick"})
        EXPECT_NE(m_manager.PlaySound(name, -101, false), 0u) << name;
}

} // namespace
} // namespace qvxtest
