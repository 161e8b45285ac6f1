/*
 * Keeps settings and player profiles in one XML document: a Settings element plus one Profile
 * element per player, holding LevelData children. Load copies the settings and one profile into
 * the globals, the BASS volumes and g_levels; Save reads the file again, replaces the Settings
 * element and the current profile, and keeps the other profiles. The functions that list, add,
 * delete, rename and check profiles work on the file alone and leave the globals untouched. The
 * level list must be filled before Load, because results for numbers beyond it are not taken over.
 */
#include "app/Settings.h"

#include <algorithm>
#include <map>
#include <memory>

#include "foundation/AppFlags.h"
#include "app/LogFile.h"
#include "app/SettingsDocument.h"
#include "world/levels/LevelList.h"
#include "platform/audio/Bass.h"
#include "scores/CScoreLibrary.h"
#include "ui/forms/kxFormDXElement.h"

int tempNumber = 0;
DWORD totalGT = 0;
DWORD totalFC = 0;
DWORD levelPT = 0;
int videoMode = -1;
// Furthest level of the current profile, and also the number of LevelData entries Save writes for
// it.
int maxLN = 0;
// The resume point: score, level and lives, in the order ResumeCheck takes them.
int lastGS = 0;
int lastGLe = 0;
int lastGLi = 0;

namespace {

using namespace qvx::settings;

const char kSettings[] = "Settings";
const char kProfile[] = "Profile";
const char kLevelData[] = "LevelData";

// Limits a stored volume before it is cast to DWORD, where a negative value would turn huge: -5
// gives 0, 130 gives 100.
int ClampVolume(int value)
{
    return std::clamp(value, 0, 100);
}

// A stored furthest level outside [0, MaxLevelNumber] counts as none.
int CheckedFurthestLevel(int value)
{
    return (value < 0 || value > CSettings::MaxLevelNumber) ? 0 : value;
}

// True for an empty name as well; only spaces count as blank, not tabs.
bool IsBlank(const std::string& name)
{
    return name.find_first_not_of(' ') == std::string::npos;
}

// Exact, case-sensitive match. With duplicate names the first in the file wins, and profiles
// without a name attribute are passed over.
TiXmlElement* FirstProfileNamed(TiXmlDocument& doc, const std::string& name)
{
    for (TiXmlElement* e = doc.FirstChildElement(kProfile); e; e = e->NextSiblingElement(kProfile)) {
        const char* n = e->Attribute("name");
        if (n && name == n)
            return e;
    }
    return nullptr;
}

// With a null name all top-level elements of that kind go; otherwise only those with this name,
// duplicates included.
void RemoveTopLevel(TiXmlDocument& doc, const char* value, const std::string* name)
{
    TiXmlElement* e = doc.FirstChildElement(value);
    while (e) {
        // Fetched first, because RemoveChild deletes the node and its sibling link with it.
        TiXmlElement* next = e->NextSiblingElement(value);
        const char* n = e->Attribute("name");
        if (!name || (n && *name == n))
            doc.RemoveChild(e);
        e = next;
    }
}

// Reads the document for an operation that rewrites it; an unreadable file
// is set aside so the rewrite does not destroy it.
void ReadForRewrite(const char* path, TiXmlDocument& doc)
{
    if (!ReadDocument(path, doc)) {
        KeepDamagedFile(path);
        // The caller goes on with an empty document, as if the file were new.
        doc.Clear();
    }
}

// Run by Load before it reads a profile, so levels without stored data show these start values and
// not the results of the profile loaded before.
void ResetLevelResults()
{
    for (auto& level : g_levels) {
        level.passTime = 0;
        level.livesLost = -1;
        level.scores = -1;
        level.diamonds = -1;
    }
}

void LoadLevelData(const TiXmlElement& profile)
{
    for (const TiXmlElement* e = profile.FirstChildElement(kLevelData); e; e = e->NextSiblingElement(kLevelData)) {
        int n = -1;
        // An entry without a number, or with one outside the list, is skipped. The start value -1
        // makes a missing number fail the range check too.
        if (!ReadInt(*e, "level_number", n) || n < 0 || n >= static_cast<int>(g_levels.size()))
            continue;
        auto& level = g_levels[static_cast<std::size_t>(n)];
        level.passTime = 0;
        ReadInt(*e, "level_pass_time", level.passTime);
        ReadInt(*e, "lives_lost", level.livesLost);
        ReadInt(*e, "scores", level.scores);
        ReadInt(*e, "diamonds", level.diamonds);
    }
}

// The stored results of the levels past the end of the level list (a
// shorter or missing list), by level number: a save must not lose them.
std::map<int, std::unique_ptr<TiXmlNode>> StoredResultsBeyondList(TiXmlDocument& doc, const std::string& name)
{
    std::map<int, std::unique_ptr<TiXmlNode>> stored;
    const TiXmlElement* profile = FirstProfileNamed(doc, name);
    if (!profile)
        return stored;
    for (const TiXmlElement* e = profile->FirstChildElement(kLevelData); e; e = e->NextSiblingElement(kLevelData)) {
        int n = -1;
        // Cloned because Save deletes the old profile, and its children with it, before the copies
        // are used. The first entry for a number is the one kept.
        if (ReadInt(*e, "level_number", n) && n >= static_cast<int>(g_levels.size()) && !stored.count(n))
            stored[n].reset(e->Clone());
    }
    return stored;
}

} // namespace

namespace CSettings {

std::int32_t ResumeCheck(int score, int level, int lives, int furthestLevel)
{
    // FNV-1a over the four values as little-endian 32-bit words: it catches
    // a hand-edited resume point, nothing more.
    std::uint32_t hash = 2166136261u;
    for (int value : {score, level, lives, furthestLevel}) {
        const auto word = static_cast<std::uint32_t>(value);
        // Lowest byte first: a score of 300 (0x12C) feeds in 0x2C, 0x01, 0, 0. Changing the order
        // or the constants makes the stored checks fail, and Load then drops the saved scores.
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (word >> shift) & 0xFFu;
            hash *= 16777619u;
        }
    }
    // Cast to signed so that it fits an integer attribute; the bits stay the same.
    return static_cast<std::int32_t>(hash);
}

// What E_FAIL leaves behind depends on the stage. An unreadable file changes nothing, a missing
// Settings element has already reset the level results, and a missing profile leaves the settings
// in force with the progress cleared.
HRESULT Load(const char* path, const char* profileName)
{
    TiXmlDocument doc;
    if (!path || !ReadDocument(path, doc)) {
        g_log.Write(" no setting xml\n");
        return E_FAIL;
    }
    ResetLevelResults();
    const TiXmlElement* settings = doc.FirstChildElement(kSettings);
    if (!settings) {
        g_log.Write(" no settings node\n");
        return E_FAIL;
    }

    // A name given by the caller takes precedence over the one stored in the file.
    if (profileName && *profileName)
        currentProfile = profileName;
    else
        ReadText(*settings, "currentProfile", currentProfile);
    g_log.Write(" current profile loaded\n");
    ReadText(*settings, "currentObject", currentObject);
    ReadText(*settings, "currentMaterial", currentMaterial);

    // Without a stored word the start value stays, so a file written before
    // the flags existed does not switch objects, shadows and mirror off.
    int flags = static_cast<int>(AppFlag::StartValue);
    ReadInt(*settings, "flags", flags);
    // Active and Stencil are switched on whatever the stored word says.
    g_appFlags = static_cast<DWORD>(flags) | AppFlag::Active | AppFlag::Stencil;
    int fullscreen = 1;
    ReadInt(*settings, "Fullscreen", fullscreen);
    // The separate attribute overrides the fullscreen bit of the flags word; without it the game
    // starts in fullscreen.
    SetAppFlag(AppFlag::Fullscreen, fullscreen != 0);
    g_log.Write(" flags loaded\n");

    int music = 50;
    int sound = 100;
    ReadInt(*settings, "MusicVolume", music);
    ReadInt(*settings, "SoundVolume", sound);
    // The music volume serves streams and modules alike.
    BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, DWORD(ClampVolume(music)));
    BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, DWORD(ClampVolume(music)));
    BASS_SetConfig(BASS_CONFIG_GVOL_SAMPLE, DWORD(ClampVolume(sound)));

    ReadInt(*settings, "tempNumber", tempNumber);
    maxLN = CheckedFurthestLevel(maxLN);
    ReadUnsigned(*settings, "totalGT", totalGT);
    ReadUnsigned(*settings, "totalFC", totalFC);
    ReadUnsigned(*settings, "levelPT", levelPT);
    ReadInt(*settings, "videoMode", videoMode);
    g_log.Write(" vars loaded\n");

    TiXmlElement* profile = FirstProfileNamed(doc, currentProfile);
    if (!profile) {
        // Nothing of another player's progress stays behind for this one.
        maxLN = 0;
        lastGS = lastGLe = lastGLi = 0;
        g_log.Write(" no profile\n");
        return E_FAIL;
    }
    g_log.Write(" profile loaded\n");
    int furthest = 0;
    ReadInt(*profile, "maxLN", furthest);
    // Has to be settled before the resume point is tested: it is part of the checked values and
    // the upper limit for lastGLe.
    maxLN = CheckedFurthestLevel(furthest);
    lastGS = lastGLe = lastGLi = 0;
    ReadInt(*profile, "lastGS", lastGS);
    ReadInt(*profile, "lastGLe", lastGLe);
    ReadInt(*profile, "lastGLi", lastGLi);
    int check = 0;
    ReadInt(*profile, "lastS", check);
    // A mismatch clears the score only. Profiles from AddProfile carry no check value, but their
    // score is 0 already.
    if (check != ResumeCheck(lastGS, lastGLe, lastGLi, maxLN))
        lastGS = 0;
    if (lastGLe < 0 || lastGLe > maxLN)
        lastGLe = 0;

    g_log.Write(" load level data\n");
    LoadLevelData(*profile);
    return S_OK;
}

// A null path means nothing to save and counts as success.
HRESULT Save(const char* path)
{
    if (!path)
        return S_OK;
    TiXmlDocument doc;
    // Read again rather than kept from Load, so profiles added or renamed in the file meanwhile
    // survive.
    ReadForRewrite(path, doc);

    RemoveTopLevel(doc, kSettings, nullptr);
    TiXmlElement settings(kSettings);
    settings.SetAttribute("Fullscreen", HasAppFlag(AppFlag::Fullscreen) ? 1 : 0);
    // The volumes come from BASS itself; the stream volume speaks for modules too, since Load sets
    // both alike.
    settings.SetAttribute("MusicVolume", static_cast<int>(BASS_GetConfig(BASS_CONFIG_GVOL_STREAM)));
    settings.SetAttribute("SoundVolume", static_cast<int>(BASS_GetConfig(BASS_CONFIG_GVOL_SAMPLE)));
    settings.SetAttribute("currentProfile", currentProfile);
    settings.SetAttribute("currentObject", currentObject);
    settings.SetAttribute("currentMaterial", currentMaterial);
    settings.SetAttribute("version", CScoreLibrary::GetVersion());
    // Only the low 16 flag bits are stored; flags above them do not outlive the session.
    settings.SetAttribute("flags", static_cast<int>(g_appFlags & 0xFFFFu));
    settings.SetAttribute("tempNumber", tempNumber);
    WriteUnsigned(settings, "totalGT", totalGT);
    WriteUnsigned(settings, "totalFC", totalFC);
    WriteUnsigned(settings, "levelPT", levelPT);
    settings.SetAttribute("videoMode", videoMode);
    doc.InsertEndChild(settings);

    // A nameless profile would answer every later start and hide the
    // first-start name request for good.
    if (!IsBlank(currentProfile)) {
        // Must come before the removal below, which deletes the nodes it copies from.
        auto stored = StoredResultsBeyondList(doc, currentProfile);
        RemoveTopLevel(doc, kProfile, &currentProfile);
        TiXmlElement profile(kProfile);
        profile.SetAttribute("maxLN", maxLN);
        profile.SetAttribute("name", currentProfile);
        profile.SetAttribute("lastGS", lastGS);
        profile.SetAttribute("lastGLe", lastGLe);
        profile.SetAttribute("lastGLi", lastGLi);
        profile.SetAttribute("lastS", ResumeCheck(lastGS, lastGLe, lastGLi, maxLN));
        // A maxLN of 3 writes levels 0, 1 and 2.
        for (int i = 0; i < maxLN; ++i) {
            TiXmlElement data(kLevelData);
            if (i < static_cast<int>(g_levels.size())) {
                const auto& level = g_levels[static_cast<std::size_t>(i)];
                data.SetAttribute("level_number", i);
                data.SetAttribute("level_pass_time", level.passTime);
                data.SetAttribute("lives_lost", level.livesLost);
                data.SetAttribute("scores", level.scores);
                data.SetAttribute("diamonds", level.diamonds);
            } else if (auto kept = stored.find(i); kept != stored.end()) {
                // LinkEndChild takes over the node itself, hence release; InsertEndChild below
                // adds a copy of the local element.
                profile.LinkEndChild(kept->second.release());
                continue;
            }
            // A level with neither a list entry nor a stored result gets an element without a
            // number, which LoadLevelData skips.
            profile.InsertEndChild(data);
        }
        doc.InsertEndChild(profile);
    }
    WriteDocument(path, doc); // a failed write is tried again at the next save
    return S_OK;
}

// Hands each profile name, in file order, to the element's NameList child. Entries already there
// are not cleared here.
HRESULT FillProfileList(const char* path, kxFormDXElement* element)
{
    if (!element || !path)
        return E_FAIL;
    TiXmlDocument doc;
    if (!ReadDocument(path, doc))
        return E_FAIL;
    kxFormDXElement* list = element->FindChild("NameList");
    if (!list)
        return E_FAIL;
    for (TiXmlElement* e = doc.FirstChildElement(kProfile); e; e = e->NextSiblingElement(kProfile))
        if (const char* name = e->Attribute("name"))
            list->SetValue(kxVariant(name));
    return S_OK;
}

// An existing name is refused. A name of spaces alone passes here; CheckNewProfileName is what
// rejects it.
HRESULT AddProfile(const char* path, const char* name)
{
    if (!path || !name || !*name)
        return E_FAIL;
    TiXmlDocument doc;
    ReadForRewrite(path, doc);
    if (FirstProfileNamed(doc, name))
        return E_FAIL;
    TiXmlElement profile(kProfile);
    profile.SetAttribute("maxLN", 0);
    profile.SetAttribute("name", name);
    doc.InsertEndChild(profile);
    WriteDocument(path, doc);
    return S_OK;
}

// An unreadable file makes this fail and is left as it is, unlike in AddProfile, which sets it
// aside and starts a new one.
HRESULT DeleteProfile(const char* path, const char* name)
{
    if (!path || !name)
        return E_FAIL;
    TiXmlDocument doc;
    if (!ReadDocument(path, doc))
        return E_FAIL;
    TiXmlElement* profile = FirstProfileNamed(doc, name);
    if (!profile)
        return E_FAIL;
    doc.RemoveChild(profile);
    WriteDocument(path, doc);
    return S_OK;
}

// Only the name attribute changes, so level results and resume point stay with the profile.
// Neither the new name nor currentProfile is dealt with here: after renaming the current profile,
// a Save under the old name would add that profile again.
HRESULT RenameProfile(const char* path, const char* oldName, const char* newName)
{
    if (!path || !oldName || !newName)
        return E_FAIL;
    TiXmlDocument doc;
    if (!ReadDocument(path, doc))
        return E_FAIL;
    TiXmlElement* profile = FirstProfileNamed(doc, oldName);
    if (!profile)
        return E_FAIL;
    profile->SetAttribute("name", newName);
    WriteDocument(path, doc);
    return S_OK;
}

// A null path or an unreadable file holds no names to clash with, so a name that is not blank is
// then accepted.
HRESULT CheckNewProfileName(const char* path, const char* name)
{
    if (!name || IsBlank(name))
        return E_FAIL;
    TiXmlDocument doc;
    if (path && ReadDocument(path, doc) && FirstProfileNamed(doc, name))
        return E_FAIL;
    return S_OK;
}

} // namespace CSettings
