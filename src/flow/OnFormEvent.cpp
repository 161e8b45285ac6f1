/*
 * Turns what the player does on the forms into game actions. OnFormEvent first handles what
 * belongs to one kind of event, such as sounds, hovering and the eyes, then the volume sliders and
 * text input; only a click goes on to ClickByName, ClickByAction and OptionBoxes, in that order.
 * These compare the element's name or the action text in its userData, and a click may match more
 * than one test. The results go to the BASS volumes, the app flags, g_pageOffset, the level flow
 * and the objects behind g_flowHooks.
 */
#include "flow/OnFormEvent.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "flow/FlowHooks.h"
#include "flow/LevelFlow.h"
#include "flow/ProfileDialogs.h"
#include "flow/ScreenElements.h"
#include "flow/Screens.h"
#include "foundation/AppFlags.h"
#include "foundation/RandomNumbers.h"
#include "foundation/kxTimer.h"
#include "platform/audio/Bass.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinWindow.h"
#include "scores/CScoreLibrary.h"
#include "scores/CScoreTable.h"
#include "scores/ScoreQuery.h"
#include "sound/CSoundManager.h"
#include "ui/forms/kxFormDX.h"
#include "ui/forms/kxFormDXManager.h"
#include "world/levels/LevelList.h"

using qvx::EqualsNoCase;
using qvx::ToNarrow;
using qvx::ToWide;

namespace {

constexpr int kVolumeStep = 10;
constexpr std::int32_t kSendAbove = 500;
// The same limit by which FinishGame decides whether a score earns a place.
constexpr std::size_t kTableSize = 120;
constexpr DWORD kMusicOutMs = 1000;

// Accepts a null element and ignores case, so callers can pass a missing parent or root.
bool Named(const kxFormDXElement* element, const char* name)
{
    return element && EqualsNoCase(element->name, name);
}

// The action may be stored as wide or narrow text; both come out narrow, so the comparisons need
// one form only. The element must not be null.
std::string Action(const kxFormDXElement* element)
{
    if (element->userData.GetType() == kxVariant::WString)
        return ToNarrow(element->userData.GetWideText());
    return element->userData.GetText();
}

// The element has one sound for each of its five visual states; a state outside 0 to 4 or an empty
// name plays nothing.
void PlayStateSound(kxFormDXElement* element)
{
    const int state = element->visualState;
    if (g_flowHooks.sound && state >= 0 && state < 5 && !element->sounds[state].empty())
        g_flowHooks.sound->PlaySound(element->sounds[state], -101, false);
}

void SlideMusicOut()
{
    if (g_flowHooks.sound)
        if (const DWORD channel = g_flowHooks.sound->GetCurrentChannel())
            BASS_ChannelSlideAttributes(channel, -1, -2, -101, kMusicOutMs);
}

// Stops the eye's animation and sets an event after a random number of whole seconds, so 2 and 4
// give bounds of 2000 and 4000 ms. OnStatisticsTimer then lets the animation run again. Each eye
// needs its own event number, since that is how the timer tells them apart.
void RestEye(kxFormDXElement* eye, int event, int fromSeconds, int toSeconds)
{
    eye->SetFlag(kxFormDXElementFlag::AniDisabled, true);
    g_uiTimer.SetEvent(event, static_cast<std::uint32_t>(RandomInt(fromSeconds, toSeconds) * 1000), false,
                       &OnStatisticsTimer, eye);
}

// Clamps to 0 to 100, so a step up from 95 ends at 100 and one down from 5 at 0. Both the stream
// and the music setting are written because BASS keeps a separate volume for each kind of channel.
void SetMusicVolume(int volume)
{
    const auto v = static_cast<DWORD>(std::clamp(volume, 0, 100));
    BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, v);
    BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, v);
}

void SetSoundVolume(int volume)
{
    BASS_SetConfig(BASS_CONFIG_GVOL_SAMPLE, static_cast<DWORD>(std::clamp(volume, 0, 100)));
}

int SliderValue(const char* path)
{
    kxFormDXElement* slider = Child(FindForm("Options"), path);
    // Adding a half rounds to the nearest whole number: 42.6 gives 43. A missing slider gives -1,
    // which callers must test for, as clamping would turn it into silence.
    return slider ? static_cast<int>(slider->GetValue().GetFloat() + 0.5f) : -1;
}

void Volumes(kxFormDXElement* element, int event)
{
    if (event != EventClicked && event != EventSliderDragged)
        return;
    kxFormDXElement* parent = element->GetParent();
    // The event may come from a part inside the slider, so the parent's name counts as well.
    const auto names = [&](const char* name) { return Named(element, name) || Named(parent, name); };
    if (names("MusicVolume")) {
        const int v = SliderValue("Opt/CenterSmallPanel/MusicVolume");
        if (v >= 0)
            SetMusicVolume(v);
    }
    if (names("SoundVolume")) {
        const int v = SliderValue("Opt/CenterSmallPanel/SoundVolume");
        if (v >= 0)
            SetSoundVolume(v);
        // The sample sounds on a click only; a drag sends its own events and would play it over
        // and over.
        if (event == EventClicked && g_flowHooks.sound)
            g_flowHooks.sound->PlaySound("test", -101, false);
    }
}

// Collects the figures that go with both score queries. A number whose hook is unset is sent as 0,
// and without a back buffer size the width and height keep their defaults.
ScoreQueryStats QueryStats()
{
    const FlowHooks& h = g_flowHooks;
    ScoreQueryStats stats;
    stats.totalGT = h.totalGT ? *h.totalGT : 0;
    stats.totalFC = h.totalFC ? *h.totalFC : 0;
    stats.levelPT = h.levelPT ? *h.levelPT : 0;
    stats.maxLN = h.maxLN ? static_cast<std::uint32_t>(*h.maxLN) : 0;
    UINT w = 0, hgt = 0;
    if (h.backBufferSize && h.backBufferSize(w, hgt)) {
        stats.width = static_cast<int>(w);
        stats.height = static_cast<int>(hgt);
    }
    stats.appFlags = g_appFlags;
    stats.build = CScoreLibrary::GetBuild();
    stats.version = CScoreLibrary::GetVersion();
    CScoreLibrary::GetMachineId(stats.machineId);
    return stats;
}

int BatNumber()
{
    const std::string picture = g_flowHooks.batPicture ? *g_flowHooks.batPicture : "";
    const auto dash = picture.rfind('-');
    // The number follows the last dash, and atoi stops at the first character that isn't a digit:
    // "x-12.jpg" gives 12, a name without a dash gives 0.
    return dash == std::string::npos ? 0 : std::atoi(picture.c_str() + dash + 1);
}

void ApplyRecord()
{
    const FlowHooks& h = g_flowHooks;
    if (h.newEmptyScene)
        h.newEmptyScene();
    kxFormDX* form = FindForm("entername");
    const std::int32_t score = CScoreLibrary::GetScore();
    // A score of 0 is never stored: the table's walk takes 0 as its end, and a stored one would
    // hide the rows after it.
    if (form && score != 0 && h.scores && h.scoresPath) {
        std::string name = ValueText(form->FindChild("Name")).value_or("");
        // The table in memory may hold the online list, so the local file is loaded before the
        // score is added; otherwise online rows would be saved as local ones.
        h.scores->LoadFile(h.scoresPath->c_str());
        h.scores->Add(score);
        // Names no row, so it has to follow Add directly. An empty name becomes "Unnamed" in the
        // local table, while the query below gets it as typed.
        h.scores->SetAttribute("name", name.empty() ? "Unnamed" : name.c_str());
        h.scores->Trim(kTableSize);
        h.scores->SaveFile(h.scoresPath->c_str());
        if (score > kSendAbove && CScoreLibrary::UseOnlineScore())
            CScoreLibrary::SendScoreAsync(
                BuildSendQuery(name, score, h.maxLN ? *h.maxLN : 0, BatNumber(), QueryStats()).c_str());
    }
    ShowScreen("highscores");
}

void ApplyVideo()
{
    const auto mode = ValueText(Child(FindForm("Options"), "VideoMode"));
    unsigned w = 0, hgt = 0, bits = 0;
    // The value must hold three numbers, such as "1024:768:32". With fewer, the mode stays as it
    // is and the menu opens all the same.
    if (mode && std::sscanf(mode->c_str(), "%u:%u:%u", &w, &hgt, &bits) == 3 && g_flowHooks.findMode &&
        g_flowHooks.setVideoMode)
        g_flowHooks.setVideoMode(g_flowHooks.findMode(w, hgt, bits));
    ShowScreen("MainMenu");
}

// Starts the request and returns at once; PollOnlineScores picks up the reply later. The number in
// the element's name selects the period, 0 if there is none, and paging goes back to the first
// page because the rows will change.
void FetchOnlineScores(kxFormDXElement* element)
{
    if (!CScoreLibrary::UseOnlineScore())
        return;
    g_pageOffset = 0;
    const int timeago = NumberInName(element->name, "").value_or(0);
    CScoreLibrary::GetScoresAsync(BuildFetchQuery(timeago, QueryStats()).c_str());
    SetAppFlag(AppFlag::OnlineScoresPending, true);
    kxFormDX* form = FindForm("highscores");
    ShowElement(Child(form, "PleaseWait"));
    HideElement(Child(form, "FetchFailed"));
}

// Handles elements known by their name. The tests don't exclude one another and ProfileClick is
// always called, so a new name must not clash with one used there.
void ClickByName(kxFormDXElement* element)
{
    const FlowHooks& h = g_flowHooks;
    const int musicStep = Named(element, "musicup") ? kVolumeStep : Named(element, "musicdown") ? -kVolumeStep : 0;
    if (musicStep) {
        // Steps from the volume BASS has now, not from the slider of the Options form.
        SetMusicVolume(static_cast<int>(BASS_GetConfig(BASS_CONFIG_GVOL_STREAM)) + musicStep);
        ShowVolumes(nullptr);
    }
    const int soundStep = Named(element, "soundup") ? kVolumeStep : Named(element, "sounddown") ? -kVolumeStep : 0;
    if (soundStep) {
        SetSoundVolume(static_cast<int>(BASS_GetConfig(BASS_CONFIG_GVOL_SAMPLE)) + soundStep);
        ShowVolumes(nullptr);
    }
    if (Named(element, "QuickStart")) {
        // Resumes only if level, lives and score are all nonzero; otherwise a new game starts at
        // the furthest level with 3 lives and no score.
        if (h.lastGLe && h.lastGLi && h.lastGS && *h.lastGLe && *h.lastGLi && *h.lastGS)
            StartGame(*h.lastGLe, *h.lastGLi, *h.lastGS);
        else
            StartGame(h.maxLN ? *h.maxLN : 0, 3, 0);
    }
    if (Action(element) == "SelectLevel") {
        // The level index is read from the element's name; a name without a number starts nothing.
        if (const auto n = NumberInName(element->name, ""))
            StartGame(*n, 3, 0);
    }
    if (Named(element, "Editor")) {
        ShowScreen("None");
        if (h.setPointFiltering)
            h.setPointFiltering();
    }
    if (Named(element, "Exit") && h.quit)
        h.quit(0);
    ProfileClick(element);
    const int records = h.scores ? static_cast<int>(h.scores->Count()) : 0;
    if (Named(element, "PrevPage")) {
        // Steps back only from a full page or more, so the offset can't become negative.
        if (g_pageOffset > kScoresPerPage - 1)
            g_pageOffset -= kScoresPerPage;
        UpdateHighScorePaging();
    }
    if (Named(element, "NextPage")) {
        // Moves on only if the next page has a row: were kScoresPerPage 10, 20 records would allow
        // the offset 10 but not 20.
        if (g_pageOffset + kScoresPerPage < records)
            g_pageOffset += kScoresPerPage;
        UpdateHighScorePaging();
    }
    if (Named(element, "LocalScores")) {
        // Reloads the local file, since the shared table may hold online scores.
        if (h.scores && h.scoresPath)
            h.scores->LoadFile(h.scoresPath->c_str());
        g_pageOffset = 0;
        kxFormDX* form = FindForm("highscores");
        HideElement(Child(form, "PleaseWait"));
        HideElement(Child(form, "FetchFailed"));
        UpdateHighScorePaging();
    }
}

// Handles elements by the action text in their userData; for some actions the element's name is
// the argument, such as the screen for "Navigate". The text is copied before the first screen
// change, so the later tests don't read it from the element again.
void ClickByAction(kxFormDXElement* root, kxFormDXElement* element)
{
    const std::string action = Action(element);
    const int furthest = g_flowHooks.maxLN ? *g_flowHooks.maxLN : 0;
    if (action == "SelectStage") {
        // The furthest level picks the page: 0 opens the story, 1 to 24 the first page, 25 to 49
        // the second, 50 to 74 the third, and 75 or more the fourth.
        ShowScreen(furthest == 0    ? "History_strgm"
                   : furthest < 25 ? "Selectlevel"
                   : furthest < 50 ? "Selectlevel2"
                   : furthest < 75 ? "Selectlevel3"
                                    : "Selectlevel4");
    }
    if (action == "ExitFromGame")
        ExitFromGame();
    if (action == "Navigate") {
        ShowScreen(element->name.c_str());
        if (Named(element, "HighScores"))
            ShowElement(Child(FindForm("highscores"), "TextOnline"), CScoreLibrary::UseOnlineScore() != 0);
    }
    // The high bit of GetKeyState says that the key is down, so Shift has to be held during the
    // click.
    if (action == "EnableAllLevels" && CScoreLibrary::UseCheats() && (GetKeyState(VK_SHIFT) & 0x8000) &&
        g_flowHooks.maxLN)
        *g_flowHooks.maxLN = static_cast<int>(g_levels.size());
    if (action == "FinishGame")
        FinishGame(element->name.c_str());
    if (action == "CloseAll" || action == "Close")
        ShowScreen("None");
    if (action == "replay" || action == "playNext") {
        // During level 5 g_levelIndex is 5, which is also the index of the next record. Going back
        // to 4 loads level 5 again; "playNext" leaves the index alone.
        if (action == "replay")
            g_levelIndex -= 1;
        ShowScreen("None");
        if (g_flowHooks.forms)
            g_flowHooks.forms->ClearCursor();
    }
    if (action == "SelectBat") {
        const std::string picture = element->name + ".jpg";
        if (g_flowHooks.setBatTexture)
            g_flowHooks.setBatTexture(picture.c_str());
        if (g_flowHooks.batPicture)
            *g_flowHooks.batPicture = picture;
        ShowChosenBat(root);
    }
    if (action == "OnlineScore")
        FetchOnlineScores(element);
    if (action == "ApplyVideo")
        ApplyVideo();
    if (action == "ApplyRecord")
        ApplyRecord();
}

// Copies a check box into its app flag. Choosing Mirror or Shadow by hand also turns AutoQuality
// off; BG and Camera leave it as it is.
void OptionBoxes(kxFormDXElement* element)
{
    const struct {
        const char* name;
        DWORD flag;
        bool manualQuality;
    } boxes[] = {{"BG", AppFlag::StillBackground, false},
                 {"Camera", AppFlag::CameraRecentre, false},
                 {"Mirror", AppFlag::Mirror, true},
                 {"Shadow", AppFlag::Shadows, true}};
    for (const auto& box : boxes) {
        if (!Named(element, box.name))
            continue;
        SetAppFlag(box.flag, element->GetValue().GetBool());
        if (box.manualQuality)
            SetAppFlag(AppFlag::AutoQuality, false);
    }
}

} // namespace

// Entry point for form events. root may be null, and an event without an element is dropped. A
// click passes through the switch for the profile's hover handling and then on to the click
// handlers at the end.
void OnFormEvent(kxFormDXElement* root, kxFormDXElement* element, int event, void*)
{
    if (!element)
        return;
    switch (event) {
    case EventDoubleClick:
        ProfileDoubleClick(root, element);
        break;
    case EventMouseIn:
        ProfileHover(root, element, event);
        PlayStateSound(element);
        break;
    case EventClicked:
    case EventMouseOut:
        ProfileHover(root, element, event);
        break;
    case EventAnimationCycle:
        if (element->IsType(kxFormDXElementType::Label)) {
            // An eye rests after each animation cycle. The event numbers 1 to 3 must stay among
            // those that OnStatisticsTimer treats as eyes.
            if (Named(element, "Eye-Blue"))
                RestEye(element, 1, 1, 3);
            else if (Named(element, "Eye-Yellow"))
                RestEye(element, 3, 2, 4);
            else if (Named(element, "Eye-Green"))
                RestEye(element, 2, 3, 5);
        }
        break;
    case EventAnimationStep:
        if (element->IsType(kxFormDXElementType::TextBlock)) {
            // The story has been told: back to the main menu with its music,
            // so the menu never closes with no way out.
            ShowScreen("None");
            ShowScreen("MainMenu");
            if (g_flowHooks.sound)
                g_flowHooks.sound->PlayMusic("Menu");
        }
        break;
    case EventPressed:
        if (root && root->name == "personal\\bg")
            SlideMusicOut();
        PlayStateSound(element);
        break;
    default:
        break;
    }

    // Stands before the click test because dragging a slider must change the volume too.
    Volumes(element, event);
    if (event == EventTextInput) {
        ProfileTextInput(root, element);
        // Enter (13) in the name field acts as a click on "ApplyRecord", by calling this function
        // again with that element, so both ways store the score through the same code.
        if (Named(element, "name") && Named(root, "entername\\game-over") && element->lastKey == 13) {
            if (kxFormDXElement* apply = Child(root, "ApplyRecord"))
                OnFormEvent(root, apply, EventClicked, nullptr);
        }
        return;
    }
    if (event != EventClicked)
        return;
    ClickByName(element);
    ClickByAction(root, element);
    OptionBoxes(element);
}
