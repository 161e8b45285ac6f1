/*
 * Switches between the menu screens and fills them with the current levels, scores, volumes and
 * profiles. ShowScreen is the centre: it hides the form in g_currentForm, shows the named one and
 * then fills the parts that form has. The other public functions refresh one part each, and the
 * profile dialogs and ShowScreen call them when their data may have changed. Forms are found by
 * name through g_flowHooks.forms, and without that manager nothing is shown. InitMenuForms puts
 * the starting values into the options and name entry forms.
 */
#include "flow/Screens.h"

#include <cstdio>
#include <cstring>

#include "flow/FlowHooks.h"
#include "flow/Hud.h"
#include "flow/LevelFlow.h"
#include "flow/ScreenElements.h"
#include "foundation/AppFlags.h"
#include "foundation/kxTimer.h"
#include "platform/audio/Bass.h"
#include "platform/runtime/WideText.h"
#include "scores/CScoreLibrary.h"
#include "scores/CScoreTable.h"
#include "sound/CSoundManager.h"
#include "ui/forms/kxFormDX.h"
#include "ui/forms/kxFormDXManager.h"
#include "world/levels/LevelList.h"

// The form ShowScreen last put up. It is null after "None" and after a name for which no form was
// found.
kxFormDX* g_currentForm = nullptr;
// Counted in records, not pages: UpdateHighScorePaging adds kScoresPerPage to it and compares the
// sum with the record count.
int g_pageOffset = 0;

using qvx::EqualsNoCase;
using qvx::ToNarrow;
using qvx::ToWide;

namespace {

constexpr int kLightEvent = 4;
constexpr DWORD kLightFirstBlinkMs = 3000;
// Upper time limits in milliseconds, exclusive: under 2 minutes for gold, 3 for silver and 4 for
// bronze.
constexpr DWORD kMedalGold = 120000, kMedalSilver = 180000, kMedalBronze = 240000;
constexpr int kDiamondsForBadge = 8;

bool Is(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

// Takes a zero-based index into g_levels, unlike g_levelIndex, which FillStatistics reads as
// counting from 1.
bool ValidLevel(int n)
{
    return n >= 0 && n < static_cast<int>(g_levels.size());
}

// All three hooks must be present and non-zero; a single zero means there is nothing to resume.
bool ResumePointSet()
{
    const FlowHooks& h = g_flowHooks;
    return h.lastGLe && h.lastGLi && h.lastGS && *h.lastGLe != 0 && *h.lastGLi != 0 && *h.lastGS != 0;
}

// Frame of the statistics screen's medal (2 best) and of the level panel's (0 best).
int MedalRank(std::int32_t passTime)
{
    // 150000 is not below 120000 but is below 180000, so it gives 1. Times past the bronze limit
    // also give 2, so callers test HasMedal first.
    const auto t = static_cast<DWORD>(passTime);
    return t < kMedalGold ? 0 : t < kMedalSilver ? 1 : 2;
}

// A time of zero or less earns no medal, and neither does exactly 240000. Testing the sign first
// matters, because a negative time would turn into a huge number in the cast.
bool HasMedal(std::int32_t passTime)
{
    return passTime > 0 && static_cast<DWORD>(passTime) < kMedalBronze;
}

void FillStatistics(kxFormDX* form)
{
    const int count = static_cast<int>(g_levels.size());
    // Index 0 and indexes past the list leave the form as it was. Level 1 uses the record at
    // position 0.
    if (g_levelIndex <= 0 || g_levelIndex > count)
        return;
    const CLevelInfo& r = g_levels[static_cast<std::size_t>(g_levelIndex - 1)];
    SetElementText(Child(form, "statisticscaption"), TextWithNumber("StatCaption", g_levelIndex));
    SetElementText(Child(form, "lives"), TextWithNumber("StatLives", r.livesLost));
    kxFormDXElement* cup = Child(form, "kubok");
    if (r.livesLost >= 0 && r.livesLost <= 2) {
        ShowElement(cup);
        // No life lost gives frame 2 and two lost give frame 0; from three on the cup is hidden.
        SetFrameSlot(cup, 0, 2 - r.livesLost);
    } else {
        HideElement(cup);
    }
    // 125000 ms is 2 minutes and 125 % 60 = 5 seconds, shown as "2:05"; the separator supplies the
    // leading zero.
    const DWORD pass = static_cast<DWORD>(r.passTime);
    const DWORD minutes = pass / 60000, seconds = (pass / 1000) % 60;
    char clock[32];
    std::snprintf(clock, sizeof clock, "%u%s%u", static_cast<unsigned>(minutes), seconds > 9 ? ":" : ":0",
                  static_cast<unsigned>(seconds));
    SetElementText(Child(form, "time"), LocalizedText("StatTime") + ToWide(clock));
    kxFormDXElement* medal = Child(form, "medal");
    if (HasMedal(r.passTime)) {
        ShowElement(medal);
        // MedalRank counts from 0 as the best, while this image has its best frame at 2, hence the
        // subtraction.
        SetFrameSlot(medal, 0, 2 - MedalRank(r.passTime));
    } else {
        HideElement(medal);
    }
    StartStatisticsAnimation(g_levelIndex - 1);
    SetAppFlag(AppFlag::StatisticsShown, true);
    if (g_flowHooks.sound)
        g_flowHooks.sound->PlaySound("stat_show", -101, false);
}

void SetUpLevelButton(kxFormDXElement* button)
{
    const auto n = NumberInName(button->name, "");
    if (!n)
        return; // a button without a number opens nothing
    // The number in the name is compared directly with the furthest level: with 3, buttons 0 to 3
    // are open. Without the hook only button 0 is.
    const int furthest = g_flowHooks.maxLN ? *g_flowHooks.maxLN : 0;
    if (static_cast<unsigned>(*n) <= static_cast<unsigned>(furthest)) {
        button->SetDisabled(false);
        button->imageName = EnabledImageName(button->imageName);
        button->SetImage(button->imageName.c_str(), false);
        // Slots 1 and 2 repeat the frame of slot 0. Slot 3 is left alone here, while the disabled
        // branch below sets it as well.
        SetFrameSlot(button, 1, button->imageParams[2]);
        SetFrameSlot(button, 2, button->imageParams[2]);
    } else {
        const std::string disabled = DisabledImageName(button->imageName);
        // The image is set again only when the name really changes, so refreshing a button that is
        // already disabled does not repeat it.
        if (disabled != button->imageName) {
            button->imageName = disabled;
            button->SetImage(button->imageName.c_str(), false);
        }
        button->SetDisabled(true);
        for (int slot = 1; slot <= 3; ++slot)
            SetFrameSlot(button, slot, button->imageParams[2]);
    }
}

// The level comes from the element's name: "medal_4" with the action "medal" uses g_levels[4]. A
// name without a number or with an unknown level leaves the badge as it is. The frame goes to slot
// 1, not slot 0 as on the statistics screen, and the medal frame is not reversed.
void SetUpLevelBadge(kxFormDXElement* element, const std::string& action)
{
    const auto n = NumberInName(element->name, (action + "_").c_str());
    if (!n || !ValidLevel(*n))
        return;
    const CLevelInfo& r = g_levels[static_cast<std::size_t>(*n)];
    if (action == "almaz") {
        ShowElement(element, r.diamonds >= kDiamondsForBadge);
    } else if (action == "medal") {
        ShowElement(element, HasMedal(r.passTime));
        if (HasMedal(r.passTime))
            SetFrameSlot(element, 1, MedalRank(r.passTime));
    } else if (action == "kubok") {
        const bool cup = r.livesLost >= 0 && r.livesLost <= 2;
        ShowElement(element, cup);
        if (cup)
            SetFrameSlot(element, 1, 2 - r.livesLost);
    }
}

} // namespace

kxFormDX* FindForm(const char* name)
{
    return g_flowHooks.forms ? g_flowHooks.forms->GetForm(name) : nullptr;
}

// What a child is for comes from its user data, which may be wide or narrow text. Children with
// another action are left untouched.
void UpdateLevelPanel(kxFormDXElement* panel)
{
    if (!panel)
        return;
    for (kxFormDXElement* child : panel->Children()) {
        const std::string action = child->userData.GetType() == kxVariant::WString
                                       ? ToNarrow(child->userData.GetWideText())
                                       : child->userData.GetText();
        if (action == "SelectLevel")
            SetUpLevelButton(child);
        else if (action == "almaz" || action == "medal" || action == "kubok")
            SetUpLevelBadge(child, action);
    }
}

// The high score flags are settled before the early return for "None", so leaving that screen
// clears them on either path. A null name or a missing form manager changes nothing at all.
void ShowScreen(const char* name)
{
    kxFormDXManager* forms = g_flowHooks.forms;
    if (!name || !forms)
        return;
    ClearBarItems();
    if (Is(name, "highscores")) {
        UpdateHighScorePaging();
        HideElement(Child(FindForm("highscores"), "PleaseWait"));
        SetAppFlag(AppFlag::OnlineScoresPending, false);
        SetAppFlag(AppFlag::HighScoresShown, true);
    } else {
        SetAppFlag(AppFlag::OnlineScoresPending | AppFlag::HighScoresShown, false);
    }
    if (Is(name, "None")) {
        forms->HideAllForms();
        g_currentForm = nullptr;
        // With no menu on screen the interface clock stands still; the branch that shows the
        // background light resumes it.
        g_uiTimer.Control(kxTimer::Pause);
        SetAppFlag(AppFlag::StatisticsShown, false);
        return;
    }
    if (!Is(name, "GameOver") && !Is(name, "entername") && !Is(name, "statistics")) {
        kxFormDX* background = FindForm("BackGround");
        if (background)
            forms->Show(background, true);
        if (kxFormDXElement* light = Child(background, "Light")) {
            // A paused clock refuses new events, so it runs again first.
            g_uiTimer.Resume();
            g_uiTimer.SetEvent(kLightEvent, kLightFirstBlinkMs, false, &OnStatisticsTimer, light);
        }
    }
    // The old form is hidden before the new one is looked up, so an unknown name leaves neither on
    // screen. Showing the same screen again hides it and shows it anew, with its contents
    // refreshed.
    if (g_currentForm)
        forms->Show(g_currentForm, false);
    g_currentForm = FindForm(name);
    if (!g_currentForm)
        return;
    forms->Show(g_currentForm, true);
    SetElementText(Child(g_currentForm, "QuickStart"), LocalizedText(ResumePointSet() ? "ResumeGame" : "QuickStart"));
    if (Is(name, "statistics"))
        FillStatistics(g_currentForm);
    if (Is(name, "entername") || Is(name, "gameover")) {
        if (kxFormDXElement* field = Child(g_currentForm, "Name"))
            g_currentForm->SetFocus(field);
        SetElementText(Child(g_currentForm, "score"), ToWide(std::to_string(CScoreLibrary::GetScore())));
    }
    ShowChosenBat(g_currentForm);
    // A form without a level panel gives null here, which UpdateLevelPanel accepts, so no test of
    // the screen's name is needed.
    UpdateLevelPanel(Child(g_currentForm, "levpanel"));
}

void InitMenuForms()
{
    // The folder is set by start-up before the intro (the data folder's "Data/Menu").
    if (kxFormDX* options = FindForm("Options")) {
        if (g_flowHooks.displayModes) {
            // Each mode is written in two forms: 800 by 600 at 32 bits goes into the small panel
            // as "800:600" and into "videomode" as "800:600:32".
            for (const FlowDisplayMode& mode : g_flowHooks.displayModes()) {
                char item[48];
                std::snprintf(item, sizeof item, "%u:%u", mode.width, mode.height);
                if (kxFormDXElement* list = options->FindChild("Opt/LeftSmallPanel/VideoMode"))
                    list->SetValue(kxVariant(item));
                std::snprintf(item, sizeof item, "%u:%u:%u", mode.width, mode.height, mode.bits);
                if (kxFormDXElement* list = options->FindChild("videomode"))
                    list->SetValue(kxVariant(item));
            }
        }
        if (kxFormDXElement* list = options->FindChild("VideoMode"); list && g_flowHooks.currentMode)
            list->intValue = g_flowHooks.currentMode();
        const struct {
            const char* name;
            DWORD flag;
        } boxes[] = {{"Shadow", AppFlag::Shadows},
                     {"Mirror", AppFlag::Mirror},
                     {"Camera", AppFlag::CameraRecentre},
                     {"BG", AppFlag::StillBackground}};
        // The boxes take their state from the application flags, so those must be set before this
        // runs.
        for (const auto& box : boxes) {
            if (kxFormDXElement* element = options->FindChild(box.name))
                element->SetValue(kxVariant(HasAppFlag(box.flag)));
        }
        ShowVolumes(options);
    }
    if (kxFormDXElement* name = Child(FindForm("entername"), "Name"))
        name->SetValue(kxVariant(LocalizedText("Player")));
}

void UpdateMainMenuPlayerName()
{
    if (kxFormDXElement* name = Child(FindForm("mainmenu"), "playername"); name && g_flowHooks.currentProfile)
        name->SetValue(kxVariant(ToWide(*g_flowHooks.currentProfile)));
}

// A null form stands for "Options". Each volume is read once for both its text and its slider, so
// the two agree; a level of 50 is written as "50  %".
void ShowVolumes(kxFormDXElement* form)
{
    if (!form)
        form = FindForm("Options");
    const struct {
        const char* name;
        DWORD option;
        const char* slider;
    } volumes[] = {{"MusicVolume", BASS_CONFIG_GVOL_STREAM, "Opt/CenterSmallPanel/MusicVolume"},
                   {"SoundVolume", BASS_CONFIG_GVOL_SAMPLE, "Opt/CenterSmallPanel/SoundVolume"}};
    for (const auto& volume : volumes) {
        const int level = static_cast<int>(BASS_GetConfig(volume.option));
        char text[32];
        std::snprintf(text, sizeof text, "%d  %%", level);
        SetElementText(Child(form, volume.name), ToWide(text));
        // The sliders show the same volumes the texts give.
        if (kxFormDXElement* slider = Child(form, volume.slider))
            slider->SetValue(kxVariant(static_cast<float>(level)));
    }
}

// The file names double as the names of the picture elements, so a new bat picture needs an entry
// here and an element of the same name in the form.
void ShowChosenBat(kxFormDXElement* form)
{
    if (!form)
        return;
    const std::string chosen = g_flowHooks.batPicture ? *g_flowHooks.batPicture : "";
    for (const char* picture : {"Raketka-01.jpg", "Raketka-02.jpg", "Raketka-03.jpg"})
        ShowElement(form->FindChild(picture), EqualsNoCase(picture, chosen));
}

// Returns how many names the list holds after a fresh fill; a missing dialog or list also gives 0.
// ProfileClick relies on the count to decide whether a new profile must be asked for.
int ShowProfileSelection()
{
    kxFormDX* dialog = FindForm("selectprofile");
    if (!dialog)
        return 0;
    g_flowHooks.forms->Show(dialog, true);
    kxFormDXElement* list = dialog->FindChild("NameList");
    if (!list)
        return 0;
    list->ResetValue();
    if (g_flowHooks.fillProfileList)
        g_flowHooks.fillProfileList(list);
    const int names = static_cast<int>(list->listItems.size());
    ShowElement(list->FindChild("Scroll"), list->NeedsScrolling());
    ShowElement(dialog->FindChild("delete_profile"), names > 0);
    ShowElement(dialog->FindChild("rename_profile"), names > 0);
    // A failed check of a new name means the name is already in use, so the current profile is
    // selected only while it still exists. After it has been deleted, its name is not put back
    // into the list.
    if (names > 0 && g_flowHooks.currentProfile && g_flowHooks.checkNewProfileName &&
        FAILED(g_flowHooks.checkNewProfileName(g_flowHooks.currentProfile->c_str())))
        list->SetValue(kxVariant(ToWide(*g_flowHooks.currentProfile)));
    return names;
}

// Reads g_pageOffset without changing it, so the offset must be set before the call. At offset 0
// there is no previous page, and the next page is offered only while records remain beyond the
// present one.
void UpdateHighScorePaging()
{
    kxFormDX* form = FindForm("highscores");
    if (!form)
        return;
    const int records = g_flowHooks.scores ? static_cast<int>(g_flowHooks.scores->Count()) : 0;
    if (records == 0) {
        HideElement(form->FindChild("PrevPage"));
        HideElement(form->FindChild("NextPage"));
        return;
    }
    ShowElement(form->FindChild("PrevPage"), g_pageOffset != 0);
    ShowElement(form->FindChild("NextPage"), g_pageOffset + kScoresPerPage < records);
}
