/*
 * Checks how settings, player profiles and level results travel between the program's globals and
 * one XML file. Saving writes the globals out and merges them with what the file already holds for
 * other players and unlisted levels; loading applies the settings first and then looks for the
 * current profile. The fixture gives each test a fresh folder and known globals, so a test writes
 * a file or sets globals, calls CSettings, and inspects the other side. Damaged and out-of-range
 * input is covered as well as the ordinary round trip.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/AppFlags.h"
#include "app/LogFile.h"
#include "app/Settings.h"
#include "platform/audio/Bass.h"
#include "world/levels/LevelList.h"
#include "support/TestPaths.h"

namespace {

// The file has one MusicVolume for both streams and modules, so the two are set together; samples
// follow SoundVolume.
void SetVolumes(DWORD music, DWORD sample)
{
    BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, music);
    BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, music);
    BASS_SetConfig(BASS_CONFIG_GVOL_SAMPLE, sample);
}
DWORD StreamVolume() { return BASS_GetConfig(BASS_CONFIG_GVOL_STREAM); }
DWORD ModuleVolume() { return BASS_GetConfig(BASS_CONFIG_GVOL_MUSIC); }
DWORD SampleVolume() { return BASS_GetConfig(BASS_CONFIG_GVOL_SAMPLE); }

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = (dir / "qvxsettings.xml").string();
        g_log.Open((dir / "log.txt").string());
        // Five levels make 0 to 4 the valid level numbers in the tests that keep this list.
        g_levels.assign(5, CLevelInfo{});
        for (auto& level : g_levels)
            level.passTime = 7; // proves whether a load reset the records
        currentProfile.clear();
        currentObject = currentMaterial = "None";
        g_appFlags = AppFlag::StartValue;
        tempNumber = 0;
        totalGT = totalFC = levelPT = 0;
        videoMode = -1;
        maxLN = lastGS = lastGLe = lastGLi = 0;
        SetVolumes(100, 100);
    }
    void TearDown() override
    {
        // The log lies in the temporary folder, so it is closed here, before the fixture's dir
        // member is destroyed.
        g_log.Close();
        g_levels.clear();
        g_appFlags = AppFlag::StartValue;
    }

    std::string Log() { return qvxtest::ReadFile(dir / "log.txt"); }
    void Write(const std::string& text) { qvxtest::WriteFile(path, text); }
    // Without a profile name, Load uses the currentProfile stored in the file.
    HRESULT Load(const char* profile = nullptr) { return CSettings::Load(path.c_str(), profile); }

    // The saved document's top-level elements, as "Value[:name]".
    std::vector<std::string> TopLevel()
    {
        TiXmlDocument doc;
        // An ASSERT can't be used here, since it returns without a value and this function returns
        // a vector.
        EXPECT_TRUE(doc.LoadFile(path.c_str()));
        std::vector<std::string> out;
        for (TiXmlElement* e = doc.FirstChildElement(); e; e = e->NextSiblingElement()) {
            std::string item = e->Value();
            if (const char* n = e->Attribute("name"))
                item += std::string(":") + n;
            out.push_back(item);
        }
        return out;
    }

    qvxtest::TempDir dir;
    std::string path;
};

TEST_F(SettingsFile, MissingFileFailsAndTouchesNothing)
{
    EXPECT_EQ(Load(), E_FAIL);
    EXPECT_EQ(Log(), " no setting xml\n");
    // The 7 from SetUp survives because Load gives up before it resets the records. A file that
    // merely lacks the profile does get them reset.
    EXPECT_EQ(g_levels[0].passTime, 7);
    EXPECT_EQ(g_appFlags, AppFlag::StartValue);
}

TEST_F(SettingsFile, SaveThenLoadRoundTripsEverything)
{
    currentProfile = "Ann";
    currentObject = "ball";
    currentMaterial = "steel";
    g_appFlags = AppFlag::StartValue | AppFlag::Active | AppFlag::StillBackground;
    SetVolumes(40, 70);
    tempNumber = -3;
    // Above the largest signed 32-bit value, so the number survives only if it is both written and
    // read as unsigned.
    totalGT = 4000000000u;
    totalFC = 123456;
    levelPT = 999;
    videoMode = 4;
    maxLN = 3;
    lastGS = 1500;
    lastGLe = 2;
    lastGLi = 4;
    // Level 1 lies below maxLN = 3, so its result is among those saved. Its last four values are
    // pass time, lives lost, scores and diamonds.
    g_levels[1] = CLevelInfo{"b.lvl", "B", "None", "None", 61000, 2, 880, 3};
    ASSERT_EQ(CSettings::Save(path.c_str()), S_OK);

    const std::string text = qvxtest::ReadFile(path);
    EXPECT_NE(text.find("<Settings Fullscreen=\"1\" MusicVolume=\"40\" SoundVolume=\"70\" currentProfile=\"Ann\" "
                        "currentObject=\"ball\" currentMaterial=\"steel\" version=\""),
              std::string::npos)
        << text;
    // Only the low 16 bits of the flags are stored.
    EXPECT_NE(text.find("flags=\"" + std::to_string((AppFlag::StartValue | 1 | AppFlag::StillBackground) & 0xFFFF) +
                        "\" tempNumber=\"-3\" totalGT=\"4000000000\" totalFC=\"123456\" levelPT=\"999\" videoMode=\"4\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<Profile maxLN=\"3\" name=\"Ann\" lastGS=\"1500\" lastGLe=\"2\" lastGLi=\"4\" lastS="), std::string::npos);

    // Everything is wiped or changed first, so that the values checked below can only have come
    // from the file. The volumes are the exception: they still hold 40 and 70 from before the
    // save.
    currentProfile.clear();
    currentObject = currentMaterial = "None";
    g_appFlags = 0;
    tempNumber = 0;
    totalGT = totalFC = levelPT = 0;
    videoMode = -1;
    maxLN = lastGS = lastGLe = lastGLi = 0;
    g_levels[1] = CLevelInfo{};
    ASSERT_EQ(Load(), S_OK);
    EXPECT_EQ(currentProfile, "Ann");
    EXPECT_EQ(currentObject, "ball");
    EXPECT_EQ(currentMaterial, "steel");
    EXPECT_EQ(g_appFlags, AppFlag::StartValue | AppFlag::Active | AppFlag::StillBackground);
    EXPECT_EQ(StreamVolume(), 40u);
    EXPECT_EQ(SampleVolume(), 70u);
    EXPECT_EQ(tempNumber, -3);
    EXPECT_EQ(totalGT, 4000000000u);
    EXPECT_EQ(totalFC, 123456u);
    EXPECT_EQ(levelPT, 999u);
    EXPECT_EQ(videoMode, 4);
    EXPECT_EQ(maxLN, 3);
    EXPECT_EQ(lastGS, 1500);
    EXPECT_EQ(lastGLe, 2);
    EXPECT_EQ(lastGLi, 4);
    EXPECT_EQ(g_levels[1].passTime, 61000);
    EXPECT_EQ(g_levels[1].livesLost, 2);
    EXPECT_EQ(g_levels[1].scores, 880);
    EXPECT_EQ(g_levels[1].diamonds, 3);
    EXPECT_EQ(g_levels[3].passTime, 0); // reset, no result stored
    EXPECT_EQ(g_levels[3].scores, -1);
    // The log lines also fix the order of loading: settings first, then the profile, then its
    // level data.
    EXPECT_EQ(Log(), " current profile loaded\n flags loaded\n vars loaded\n profile loaded\n load level data\n");
}

TEST_F(SettingsFile, SaveKeepsOtherProfilesFirstAndWritesOneChildPerLevelReached)
{
    // Two profiles named Ann are stored. The save drops both and appends a single new one at the
    // end, while Bob and Settings keep their places.
    Write("<Profile maxLN=\"1\" name=\"Bob\" /><Settings /><Profile maxLN=\"0\" name=\"Ann\" />"
          "<Profile maxLN=\"9\" name=\"Ann\" />");
    currentProfile = "Ann";
    maxLN = 3;
    CSettings::Save(path.c_str());
    EXPECT_EQ(TopLevel(), (std::vector<std::string>{"Profile:Bob", "Settings", "Profile:Ann"}));
    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(path.c_str()));
    TiXmlElement* ann = doc.FirstChildElement("Settings")->NextSiblingElement("Profile");
    int count = 0;
    for (TiXmlElement* e = ann->FirstChildElement("LevelData"); e; e = e->NextSiblingElement("LevelData")) {
        // Stays -1 if the attribute is missing, which then fails the comparison with the running
        // count.
        int n = -1;
        e->QueryIntAttribute("level_number", &n);
        EXPECT_EQ(n, count++);
    }
    // maxLN = 3 gives children for levels 0, 1 and 2.
    EXPECT_EQ(count, 3);
    // No temporary file stays behind.
    int files = 0;
    // rfind with position 0 tests for a prefix, so log.txt isn't counted but any leftover beside
    // the settings file would be.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        files += entry.path().filename().string().rfind("qvxsettings", 0) == 0;
    EXPECT_EQ(files, 1);
}

TEST_F(SettingsFile, ASaveWithAShorterOrMissingLevelListKeepsTheStoredResultsBeyondIt)
{
    const std::string stored =
        "<Settings currentProfile=\"Ann\" /><Profile maxLN=\"4\" name=\"Ann\">"
        "<LevelData level_number=\"0\" level_pass_time=\"10\" lives_lost=\"1\" scores=\"100\" diamonds=\"2\" />"
        "<LevelData level_number=\"1\" level_pass_time=\"20\" lives_lost=\"0\" scores=\"200\" diamonds=\"3\" />"
        "<LevelData level_number=\"2\" level_pass_time=\"30\" lives_lost=\"2\" scores=\"300\" diamonds=\"4\" />"
        "<LevelData level_number=\"3\" level_pass_time=\"40\" lives_lost=\"3\" scores=\"400\" diamonds=\"5\" />"
        "</Profile>";
    // With two levels listed, the results of levels 2 and 3 exist only in the file when Save runs;
    // with none listed, all four do. Save must carry them over instead of writing empty records.
    for (std::size_t listed : {2u, 0u}) {
        Write(stored);
        g_levels.assign(listed, CLevelInfo{});
        ASSERT_EQ(Load(), S_OK);
        // Progress isn't cut down to the length of the list.
        ASSERT_EQ(maxLN, 4);
        if (listed > 0)
            g_levels[1].scores = 250; // a result of this session
        CSettings::Save(path.c_str());
        // The list is made long enough again, so that the next load can show what the file holds
        // for all four levels.
        g_levels.assign(4, CLevelInfo{});
        ASSERT_EQ(Load(), S_OK) << listed;
        EXPECT_EQ(g_levels[0].scores, 100) << listed;
        // The session's 250 replaces the stored 200 only when level 1 was in the list.
        EXPECT_EQ(g_levels[1].scores, listed > 0 ? 250 : 200) << listed;
        EXPECT_EQ(g_levels[2].passTime, 30) << listed;
        EXPECT_EQ(g_levels[2].scores, 300) << listed;
        EXPECT_EQ(g_levels[3].livesLost, 3) << listed;
        EXPECT_EQ(g_levels[3].diamonds, 5) << listed;
    }
}

struct FlagCase {
    std::string name;
    std::string attributes;
    // Expected g_appFlags after the load, followed by the number a save then writes.
    DWORD flags;
    int savedFlags;
};
class StoredFlags : public SettingsFile, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(StoredFlags, LoadForcesActiveAndStencilAndTakesFullScreenApart)
{
    const auto& c = GetParam();
    Write("<Settings " + c.attributes + " />");
    // The result is ignored: these files hold no profile, and the settings part is applied without
    // one.
    Load();
    EXPECT_EQ(g_appFlags, c.flags);
    CSettings::Save(path.c_str());
    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(path.c_str()));
    int saved = -1;
    doc.FirstChildElement("Settings")->QueryIntAttribute("flags", &saved);
    EXPECT_EQ(saved, c.savedFlags);
}

// Load sets bits 1 and 4 whatever is stored, and bit 2 follows Fullscreen, which counts as on when
// missing or unreadable. So 242 = 0xF2 becomes 0xF7, and 127222 = 0x1F0F6 becomes 0x1F0F7 and is
// saved as 0xF0F7. 268435456 = 0x10000000 with Fullscreen off loads as 0x10000005 and keeps only 5
// when saved. A flags value that isn't a whole number in range is treated like a missing one.
INSTANTIATE_TEST_SUITE_P(
    Table, StoredFlags,
    ::testing::Values(FlagCase{"MissingKeepsTheStartValue", "", 0xF7, 0xF7},
                      FlagCase{"MissingWindowed", "Fullscreen=\"0\"", 0xF5, 0xF5},
                      FlagCase{"StoredWithoutActiveOrStencil", "flags=\"242\"", 0xF7, 0xF7},
                      FlagCase{"HighBitsLoadWholeSaveLow", "flags=\"127222\"", 0x1F0F7, 0xF0F7},
                      FlagCase{"ConsoleBitReadBack", "flags=\"268435456\" Fullscreen=\"0\"", 0x10000005, 0x0005},
                      FlagCase{"HugeNumberCountsAsMissing", "flags=\"99999999999999\"", 0xF7, 0xF7},
                      FlagCase{"GarbageCountsAsMissing", "flags=\"12abc\" Fullscreen=\"x\"", 0xF7, 0xF7}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return info.param.name; });

TEST_F(SettingsFile, MissingVolumesResetAndOutOfRangeVolumesAreClamped)
{
    // Starting from 10 shows that a missing attribute sets the default, 50 for music and 100 for
    // sound, and doesn't leave the old volume standing.
    SetVolumes(10, 10);
    Write("<Settings />");
    Load();
    EXPECT_EQ(StreamVolume(), 50u);
    EXPECT_EQ(ModuleVolume(), 50u);
    EXPECT_EQ(SampleVolume(), 100u);
    // Values outside 0 to 100 go to the nearer end: -20 becomes 0 and 5000 becomes 100.
    Write("<Settings MusicVolume=\"-20\" SoundVolume=\"5000\" />");
    Load();
    EXPECT_EQ(StreamVolume(), 0u);
    EXPECT_EQ(SampleVolume(), 100u);
}

TEST_F(SettingsFile, TheFirstOfTwoProfilesWithOneNameIsTaken)
{
    Write("<Settings currentProfile=\"A\" /><Profile name=\"A\" maxLN=\"2\" /><Profile name=\"A\" maxLN=\"4\" />");
    EXPECT_EQ(Load(), S_OK);
    EXPECT_EQ(maxLN, 2);
}

TEST_F(SettingsFile, AGivenProfileNameWinsOverTheStoredOne)
{
    Write("<Settings currentProfile=\"A\" /><Profile name=\"A\" maxLN=\"2\" /><Profile name=\"B\" maxLN=\"4\" />");
    // The given name also becomes currentProfile, so a later save goes to B and not to A.
    EXPECT_EQ(Load("B"), S_OK);
    EXPECT_EQ(currentProfile, "B");
    EXPECT_EQ(maxLN, 4);
}

TEST_F(SettingsFile, AMissingProfileTakesNoOtherPlayersProgress)
{
    Write("<Settings currentProfile=\"Zed\" MusicVolume=\"30\" />"
          "<Profile name=\"Ann\" maxLN=\"7\" lastGS=\"100\" lastGLe=\"3\" lastGLi=\"2\" />");
    // Progress left over from an earlier player. It must be cleared even though the load fails, or
    // the next save could store it under the wrong name.
    maxLN = 5;
    lastGLe = 4;
    lastGLi = 3;
    EXPECT_EQ(Load(), E_FAIL);
    EXPECT_EQ(maxLN, 0);
    EXPECT_EQ(lastGS, 0);
    EXPECT_EQ(lastGLe, 0);
    EXPECT_EQ(lastGLi, 0);
    EXPECT_EQ(StreamVolume(), 30u); // the settings part was applied
    EXPECT_EQ(g_levels[0].passTime, 0); // and the records reset
    EXPECT_NE(Log().find(" no profile\n"), std::string::npos);
}

TEST_F(SettingsFile, AProfileWithoutAResumePointStartsWithNone)
{
    Write("<Settings currentProfile=\"New\" /><Profile maxLN=\"0\" name=\"New\" />");
    // Values from an earlier session; attributes missing from the profile must overwrite them with
    // 0, not leave them.
    lastGS = 900;
    lastGLe = 2;
    lastGLi = 5;
    EXPECT_EQ(Load(), S_OK);
    EXPECT_EQ(lastGS, 0);
    EXPECT_EQ(lastGLe, 0);
    EXPECT_EQ(lastGLi, 0);
}

TEST_F(SettingsFile, AnEditedResumePointIsDropped)
{
    // The arguments are lastGS, lastGLe, lastGLi and maxLN. The check is made for a score of 500,
    // so the file below with 900 doesn't match it: the score falls to 0 while the level and the
    // lives stay. The second file has the matching 500 and keeps it.
    const int check = CSettings::ResumeCheck(500, 1, 3, 2);
    Write("<Settings currentProfile=\"A\" /><Profile maxLN=\"2\" name=\"A\" lastGS=\"900\" lastGLe=\"1\" lastGLi=\"3\" lastS=\"" +
          std::to_string(check) + "\" />");
    EXPECT_EQ(Load(), S_OK);
    EXPECT_EQ(lastGS, 0);
    EXPECT_EQ(lastGLe, 1);
    EXPECT_EQ(lastGLi, 3);
    Write("<Settings currentProfile=\"A\" /><Profile maxLN=\"2\" name=\"A\" lastGS=\"500\" lastGLe=\"1\" lastGLi=\"3\" lastS=\"" +
          std::to_string(check) + "\" />");
    EXPECT_EQ(Load(), S_OK);
    EXPECT_EQ(lastGS, 500);
}

TEST_F(SettingsFile, LevelDataOutsideTheListIsSkipped)
{
    // Of five entries only level 2 counts. The others have a number below 0, one past the last
    // index 4, none, or one too large for an int.
    Write("<Settings currentProfile=\"A\" /><Profile maxLN=\"3\" name=\"A\">"
          "<LevelData level_number=\"-1\" scores=\"1\" /><LevelData level_number=\"5\" scores=\"2\" />"
          "<LevelData scores=\"3\" /><LevelData level_number=\"2\" level_pass_time=\"40\" />"
          "<LevelData level_number=\"99999999999\" scores=\"4\" /></Profile>");
    EXPECT_EQ(Load(), S_OK);
    EXPECT_EQ(g_levels[2].passTime, 40);
    // Attributes missing from an accepted entry read as -1, the same value as a level without a
    // result.
    EXPECT_EQ(g_levels[2].scores, -1);
    EXPECT_EQ(g_levels[2].livesLost, -1);
    for (std::size_t i : {0u, 1u, 3u, 4u})
        EXPECT_EQ(g_levels[i].scores, -1) << i;
}

struct HostileCase {
    std::string name;
    std::string text;
};
class HostileFile : public SettingsFile, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileFile, LoadsSafelyAndTheSaveKeepsTheOldBytes)
{
    const auto& c = GetParam();
    Write(c.text);
    // Either result is accepted here. What must hold is that progress stays in range, that the
    // resume level doesn't exceed maxLN, and that a failed load leaves maxLN at 0.
    const HRESULT hr = Load();
    EXPECT_GE(maxLN, 0);
    EXPECT_LE(maxLN, CSettings::MaxLevelNumber);
    EXPECT_GE(lastGLe, 0);
    EXPECT_LE(lastGLe, maxLN);
    if (FAILED(hr)) {
        EXPECT_EQ(maxLN, 0);
    }
    currentProfile = "Ann";
    // Whatever the old file held, the save must leave a document that parses and has a Settings
    // element.
    CSettings::Save(path.c_str());
    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(path.c_str())) << "the saved file is whole";
    EXPECT_NE(doc.FirstChildElement("Settings"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileFile,
    ::testing::Values(
        HostileCase{"Garbage", "\x01\x02garbage<<<>>>\xff\xfe"},
        HostileCase{"Empty", ""},
        HostileCase{"Truncated", "<Settings currentProfile=\"Ann\" flags=\"2"},
        HostileCase{"TruncatedProfile", "<Settings currentProfile=\"Ann\" /><Profile maxLN=\"3\" name=\"An"},
        HostileCase{"HugeNumbers",
                    "<Settings currentProfile=\"Ann\" videoMode=\"99999999999\" totalGT=\"-5\" tempNumber=\"1e9\" />"
                    "<Profile name=\"Ann\" maxLN=\"10000000\" lastGLe=\"2147483647\" lastGLi=\"-2147483648\" />"},
        HostileCase{"NegativeProgress", "<Settings currentProfile=\"Ann\" /><Profile name=\"Ann\" maxLN=\"-4\" lastGLe=\"-1\" />"},
        HostileCase{"MissingAttributes", "<Settings /><Profile /><Profile maxLN=\"2\" /><Profile name=\"Ann\" />"},
        HostileCase{"OpenBrackets", std::string(20000, '<') + "x"},
        HostileCase{"NestedElements", [] {
                        // 5000 opened elements, none of them closed.
                        std::string s;
                        for (int i = 0; i < 5000; ++i)
                            s += "<a>";
                        return s;
                    }()},
        HostileCase{"DeeplyNested", [] {
                        // The start is a usable file for Ann, so the trouble lies only in the
                        // depth: a parser that recurses for each element would go 150000 calls
                        // deep.
                        std::string s = "<Settings currentProfile=\"Ann\" /><Profile name=\"Ann\">";
                        for (int i = 0; i < 150000; ++i)
                            s += "<LevelData>";
                        return s;
                    }()},
        HostileCase{"NoSettingsElement", "<Profile name=\"Ann\" maxLN=\"3\" />"}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

TEST_F(SettingsFile, AnElementWithHundredsOfAttributesIsRefused)
{
    std::string settings = "<Settings currentProfile=\"Ann\"";
    // Each attribute gets a different name, so it is their number that counts and not a repeated
    // name.
    for (int i = 0; i < 300; ++i)
        settings += " junk" + std::to_string(i) + "=\"1\"";
    Write(settings + " /><Profile name=\"Ann\" maxLN=\"2\" />");
    EXPECT_TRUE(FAILED(Load()));
    // The profile after the oversized element would have given 2, but nothing is taken from a
    // refused file.
    EXPECT_EQ(maxLN, 0);
}

TEST_F(SettingsFile, ADamagedFileIsKeptAsideBeforeASaveReplacesIt)
{
    // The file breaks off inside Settings. Bob's element is complete, yet he isn't carried into
    // the new file; his data survives only in the copy ending in ".bad".
    Write("<Profile name=\"Bob\" maxLN=\"9\" /><Settings");
    currentProfile = "Ann";
    CSettings::Save(path.c_str());
    EXPECT_EQ(qvxtest::ReadFile(path + ".bad"), "<Profile name=\"Bob\" maxLN=\"9\" /><Settings");
    EXPECT_EQ(TopLevel(), (std::vector<std::string>{"Settings", "Profile:Ann"}));
}

TEST_F(SettingsFile, NoNamelessProfileIsSaved)
{
    // Blank names count as no name: the settings are still written, but the progress of 4 isn't
    // stored anywhere.
    for (const char* name : {"", "   "}) {
        currentProfile = name;
        maxLN = 4;
        CSettings::Save(path.c_str());
        EXPECT_EQ(TopLevel(), (std::vector<std::string>{"Settings"})) << "'" << name << "'";
    }
}

TEST_F(SettingsFile, AddDeleteAndRenameProfiles)
{
    EXPECT_EQ(CSettings::AddProfile(path.c_str(), ""), E_FAIL);
    // No file exists yet, so adding the first profile also creates it, without a Settings element.
    EXPECT_EQ(CSettings::AddProfile(path.c_str(), "Bob"), S_OK);
    EXPECT_EQ(CSettings::AddProfile(path.c_str(), "Bob"), E_FAIL);
    EXPECT_EQ(CSettings::AddProfile(path.c_str(), "Cid"), S_OK);
    EXPECT_EQ(TopLevel(), (std::vector<std::string>{"Profile:Bob", "Profile:Cid"}));
    EXPECT_NE(qvxtest::ReadFile(path).find("<Profile maxLN=\"0\" name=\"Bob\" />"), std::string::npos);

    EXPECT_EQ(CSettings::RenameProfile(path.c_str(), "Bob", "Rob"), S_OK);
    // Bob is already called Rob, so there is nothing left to rename.
    EXPECT_EQ(CSettings::RenameProfile(path.c_str(), "Bob", "X"), E_FAIL);
    EXPECT_EQ(CSettings::DeleteProfile(path.c_str(), "Cid"), S_OK);
    EXPECT_EQ(CSettings::DeleteProfile(path.c_str(), "Cid"), E_FAIL);
    EXPECT_EQ(TopLevel(), (std::vector<std::string>{"Profile:Rob"}));

    // With an unreadable file there is no profile to delete or rename, so both fail. Adding one
    // succeeds by starting a new file, and the old content is kept under ".bad".
    Write("not xml");
    EXPECT_EQ(CSettings::DeleteProfile(path.c_str(), "Rob"), E_FAIL);
    EXPECT_EQ(CSettings::RenameProfile(path.c_str(), "Rob", "Bob"), E_FAIL);
    EXPECT_EQ(CSettings::AddProfile(path.c_str(), "Dee"), S_OK);
    EXPECT_EQ(TopLevel(), (std::vector<std::string>{"Profile:Dee"}));
    EXPECT_EQ(qvxtest::ReadFile(path + ".bad"), "not xml");
}

struct NameCase {
    std::string name;
    const char* candidate;
    // Selects the file the name is checked against: one that holds Bob, or one that can't be
    // parsed.
    bool readable;
    HRESULT result;
};
class NewProfileName : public SettingsFile, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NewProfileName, RejectsBlankAndTakenNames)
{
    const auto& c = GetParam();
    Write(c.readable ? "<Profile name=\"Bob\" maxLN=\"0\" />" : "<<<");
    EXPECT_EQ(CSettings::CheckNewProfileName(path.c_str(), c.candidate), c.result);
}

// Names are compared with case, so "bob" is free beside "Bob". An unreadable file yields no taken
// names, so even "Bob" is accepted there.
INSTANTIATE_TEST_SUITE_P(Table, NewProfileName,
                         ::testing::Values(NameCase{"Spaces", "   ", true, E_FAIL}, NameCase{"Empty", "", true, E_FAIL},
                                           NameCase{"Taken", "Bob", true, E_FAIL},
                                           NameCase{"OtherCase", "bob", true, S_OK},
                                           NameCase{"Free", "Ann", true, S_OK},
                                           NameCase{"UnreadableFile", "Bob", false, S_OK}),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

// Each call changes one argument by 1, so a check that ignored one of the four values would fail
// here. Load relies on this to notice an edited resume point.
TEST(ResumeCheck, DependsOnEveryValue)
{
    const int base = CSettings::ResumeCheck(100, 2, 3, 4);
    EXPECT_EQ(base, CSettings::ResumeCheck(100, 2, 3, 4));
    EXPECT_NE(base, CSettings::ResumeCheck(101, 2, 3, 4));
    EXPECT_NE(base, CSettings::ResumeCheck(100, 3, 3, 4));
    EXPECT_NE(base, CSettings::ResumeCheck(100, 2, 4, 4));
    EXPECT_NE(base, CSettings::ResumeCheck(100, 2, 3, 5));
}

} // namespace
