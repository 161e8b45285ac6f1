/*
 * Starts and stops the score library, loads its settings and gives the game access to its lives
 * and score. The setters and getters work directly on the one LibraryState that State() returns.
 * Init with a mode other than 1 allocates the reply buffer, loads the texts, reads the settings
 * and only then makes the agent folder, because the folder's name comes from those settings. Mode
 * 1 does nothing but shut the requests down.
 */
#include "scores/CScoreLibrary.h"

#include <tinyxml.h>

#include <cstring>
#include <algorithm>

#include "foundation/XmlGuard.h"
#include "platform/runtime/FileSystem.h"
#include "platform/win32/ShellFolders.h"
#include "scores/ScoreLibraryState.h"
#include "ui/text/CTextTable.h"

namespace CScoreLibrary {

namespace detail {

// Built on the first call, so other global objects can use it in their constructors whatever the
// order of initialization.
LibraryState& State()
{
    static LibraryState state;
    return state;
}

} // namespace detail

using detail::State;

namespace {

constexpr char kSettingsFile[] = "info.xml";
constexpr char kLanguageFile[] = "languages_utf8.xml";
constexpr std::size_t kKeyLength = 16;
// The settings file is a single element; anything near this is not ours.
constexpr std::size_t kSettingsMaxBytes = 1 << 20;

// A missing attribute leaves out as it was; a longer value is cut to kSettingMaxLength bytes.
void ReadText(const TiXmlElement& element, const char* name, std::string& out)
{
    if (const char* value = element.Attribute(name))
        out.assign(value, std::min(std::strlen(value), kSettingMaxLength));
}

// Read through a local, so a missing attribute or one that is not a number leaves the old setting
// in place.
void ReadInt(const TiXmlElement& element, const char* name, int& out)
{
    int value = 0;
    if (element.QueryIntAttribute(name, &value) == TIXML_SUCCESS)
        out = value;
}

// The library's folder in the per-user folder (the working directory when
// there is none). Agent comes from a settings file, so it may only name a
// folder below that root.
void MakeAgentFolder()
{
    std::string root;
    if (!qvx::GetAppDataFolder(root, true))
        root = qvx::WorkingDirectory();
    std::string folder;
    // When the agent name does not give a folder below the root, the join fails and no folder is
    // made.
    if (qvx::JoinUnderRoot(root, State().agent, folder))
        qvx::CreateFolders(folder);
}

} // namespace

bool Init(int mode, CTextTable* texts, kxCharset* charset, const char*)
{
    if (mode == 1) {
        detail::ShutdownRequests();
        return true;
    }
    detail::AllocateReplyBuffer();
    if (texts)
        texts->Load(kLanguageFile, charset);
    // The result is ignored: without a usable file the settings keep the values they have, and
    // Init still succeeds.
    ReadSettings(kSettingsFile);
    MakeAgentFolder();
    return true;
}

HRESULT ReadSettings(const char* path)
{
    TiXmlDocument document;
    if (!path || !qvx::LoadXmlFile(document, path, kSettingsMaxBytes))
        return E_FAIL;
    const TiXmlElement* root = document.FirstChildElement("root");
    const TiXmlElement* settings = root ? root->FirstChildElement("ScoreSettings") : nullptr;
    // No setting has been touched up to here, so a failed read leaves the earlier ones whole.
    if (!settings)
        return E_FAIL;
    auto& state = State();
    ReadText(*settings, "Build", state.build);
    ReadText(*settings, "Agent", state.agent);
    ReadText(*settings, "HomeSite", state.homeSite);
    ReadText(*settings, "SendScoreUrl", state.sendScoreUrl);
    ReadText(*settings, "GetScoreUrl", state.getScoreUrl);
    ReadInt(*settings, "UseOnlineScore", state.useOnlineScore);
    ReadInt(*settings, "UseCheats", state.useCheats);
    return S_OK;
}

void SetVersion(const char* text)
{
    const char* value = text ? text : "";
    State().version.assign(value, std::min(std::strlen(value), kSettingMaxLength));
}

// The pointer leads into the stored string and holds only until the next SetVersion.
const char* GetVersion()
{
    return State().version.c_str();
}

// Like the agent and home site below, this points into a string that ReadSettings may replace;
// copy it to keep it longer.
const char* GetBuild()
{
    return State().build.c_str();
}

const char* GetAgent()
{
    return State().agent.c_str();
}

const char* GetHomeSite()
{
    return State().homeSite.c_str();
}

HRESULT SetKey(const char* key)
{
    if (!key || std::strlen(key) != kKeyLength)
        return E_FAIL;
    State().key = key;
    return S_OK;
}

int UseOnlineScore()
{
    return State().useOnlineScore;
}

int UseCheats()
{
    return State().useCheats;
}

void SetLivesAndScore(std::int32_t lives, std::int32_t score)
{
    State().lives.Set(lives);
    State().score.Set(score);
}

std::int32_t GetLives()
{
    return State().lives.Get();
}

std::int32_t GetScore()
{
    return State().score.Get();
}

void AddLives(std::int32_t n)
{
    State().lives.Add(n);
}

void AddScore(std::int32_t n)
{
    State().score.Add(n);
}

} // namespace CScoreLibrary
