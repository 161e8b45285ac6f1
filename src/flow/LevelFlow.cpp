/*
 * Runs a game from its first level to its end and animates the statistics screen. StartGame and
 * EndLevel mark a change of level with LevelTransition and g_levelEndTime; LoadNextLevel loads the
 * record at g_levelIndex and then adds one, which makes it the number of the level in play.
 * EndLevel writes the result into that level's record, and the timer-driven count-up reads it
 * there and adds the diamond bonus to it. FinishGame and ExitFromGame both lead back to the menus,
 * but the first clears the saved resume point and the second keeps it.
 */
#include "flow/LevelFlow.h"

#include <algorithm>
#include <string>

#include "flow/FlowHooks.h"
#include "flow/Hud.h"
#include "flow/ScreenElements.h"
#include "flow/Screens.h"
#include "foundation/AppFlags.h"
#include "foundation/RandomNumbers.h"
#include "foundation/kxTimer.h"
#include "platform/audio/Bass.h"
#include "scores/CScoreLibrary.h"
#include "scores/CScoreTable.h"
#include "sound/CSoundManager.h"
#include "ui/fonts/kxTextEffectManager.h"
#include "ui/forms/kxFormDX.h"
#include "ui/forms/kxFormDXManager.h"
#include "world/levels/LevelList.h"

DWORD g_levelEndTime = 0;
int g_levelIndex = 0;
// Taken before LoadNextLevel grants the level's extra life.
int g_livesAtLevelStart = 0;
int g_scoreAtLevelStart = 0;
// The number now shown by the count-up. It carries over from the score count to the bonus count,
// which therefore goes on from the plain score instead of starting at zero.
unsigned g_statisticsCounter = 0;

namespace {

constexpr int kEyeEvents[] = {1, 2, 3};
constexpr int kLightOut = 4, kLightIn = 5;
constexpr int kDiamondStep = 10, kScoreCount = 11, kBonusCount = 12;
constexpr DWORD kCountStepMs = 20, kDiamondStepMs = 100, kLightHoldMs = 2000;
constexpr int kAllDiamonds = 10;
// Must match the size to which the score form's handler trims the table, or a score could be
// offered a place that trimming takes away.
constexpr std::size_t kTableSize = 120;
constexpr int kMusicFadeOut = -2; // slide to this volume: fade, then stop

DWORD Now()
{
    return g_flowHooks.frameTime ? *g_flowHooks.frameTime : 0;
}

// Signed, so that it compares with g_levelIndex without a negative index turning into a huge
// unsigned one.
int LevelCount()
{
    return static_cast<int>(g_levels.size());
}

void Call(void (*hook)())
{
    if (hook)
        hook();
}

void SaveSettings()
{
    if (g_flowHooks.saveSettings)
        g_flowHooks.saveSettings();
}

void SetCursor(const char* name)
{
    if (g_flowHooks.forms)
        g_flowHooks.forms->SetCursor(name);
}

// One zero among the three is enough for QuickStart to ignore the resume point.
void ClearResumePoint()
{
    for (int* field : {g_flowHooks.lastGLe, g_flowHooks.lastGLi, g_flowHooks.lastGS})
        if (field)
            *field = 0;
}

void PlayMenuMusic()
{
    if (g_flowHooks.sound)
        g_flowHooks.sound->PlayMusic("Menu");
}

void SlideMusicOut(DWORD ms)
{
    if (g_flowHooks.sound) {
        // The -1 and -101 leave the frequency and the panning as they are, so only the volume
        // slides.
        if (const DWORD channel = g_flowHooks.sound->GetCurrentChannel())
            BASS_ChannelSlideAttributes(channel, -1, kMusicFadeOut, -101, ms);
    }
}

void ToMenuMode()
{
    g_gameMode = GameMode::Menu;
    Call(g_flowHooks.resetCommands);
    if (g_flowHooks.runTracks)
        g_flowHooks.runTracks(false);
}

// The statistics count-up works on the record of the level just ended, and
// only while its form is shown.
CLevelInfo* StatisticsRecord(kxFormDXElement* form)
{
    // The timer hands over a plain element. The cast gives null for null or for something other
    // than a form, so callers may use the element once they have a record.
    auto* shown = dynamic_cast<kxFormDX*>(form);
    if (!shown || !shown->IsShown() || g_levelIndex <= 0 || g_levelIndex > LevelCount())
        return nullptr;
    // In play g_levelIndex is the level's number, so level 1 has its record at index 0.
    return &g_levels[static_cast<std::size_t>(g_levelIndex - 1)];
}

// One step of a count-up toward the record's score: true once it has
// reached it. A score too small for a tenth still counts up by one, so the
// count always ends.
bool CountUp(kxFormDXElement* form, const CLevelInfo& r)
{
    kxFormDXElement* scores = form->FindChild("scores");
    if (!scores)
        return true;
    // A negative score counts as 0, which ends the count on its first step and keeps the unsigned
    // comparison below meaningful.
    const std::int32_t target = std::max<std::int32_t>(r.scores, 0);
    // The step is random up to a tenth of the target: a target of 1200 gives the bounds 1 and 120,
    // a target of 5 gives 1 and 1.
    const std::int32_t step = RandomInt(1, std::max<std::int32_t>(1, target / 10));
    g_statisticsCounter += static_cast<unsigned>(step);
    const bool done = g_statisticsCounter >= static_cast<unsigned>(target);
    // The last step may overshoot, so the shown number is pulled back to the exact score.
    if (done)
        g_statisticsCounter = static_cast<unsigned>(target);
    scores->SetText(TextWithNumber("StatScores", g_statisticsCounter));
    return done;
}

// Adds the bonus both to the running total and to the level's record, which gives the second
// count-up its new target. With a level score of 700, 6 diamonds add 600 and make the record 1300;
// all 10 add 700 and make it 1400. It must run once per level end, since each call adds again.
void ShowDiamondBonus(kxFormDXElement* form, CLevelInfo& r, int diamonds)
{
    ShowElement(form->FindChild("almazbounty"), diamonds == kAllDiamonds);
    kxFormDXElement* line = form->FindChild("diamonds");
    kxFormDXElement* bonus = form->FindChild("bonus");
    ShowElement(line);
    ShowElement(bonus);
    if (diamonds == kAllDiamonds) {
        SetElementText(line, LocalizedText("AllDiamondsCollected"));
        SetElementText(bonus, LocalizedText("DoubleScore"));
        // Comes before the doubling: afterwards r.scores would already hold twice the amount to
        // add.
        CScoreLibrary::AddScore(r.scores);
        r.scores *= 2;
    } else {
        SetElementText(line, FormatLocalized("CollectedN", diamonds));
        SetElementText(bonus, FormatLocalized("BonusN", diamonds * 100));
        CScoreLibrary::AddScore(diamonds * 100);
        r.scores += diamonds * 100;
    }
}

// Fades the light one way and sets the opposite event for 2000 ms later, so events 4 and 5 keep
// calling each other and the light goes on blinking.
void BlinkLight(std::int32_t id, kxFormDXElement* light)
{
    light->SetFlag(kxFormDXElementFlag::AniDisabled, false);
    const bool out = id == kLightOut;
    if (out)
        light->fadeTime = 1000.0f;
    else
        light->showTime = 1000.0f;
    light->SetFlag(kxFormDXElementFlag::NoFading, false);
    light->SetInvisible(false);
    light->QueueEffect(kxFormDXEffectType::Fade, out ? -1.0f : 1.0f, out ? 1.0f : 0.0f, out ? 0.0f : 1.0f);
    g_uiTimer.SetEvent(out ? kLightIn : kLightOut, kLightHoldMs, false, &OnStatisticsTimer, light);
}

// What a game leaves behind when it ends: debris, the scene, captions,
// particles and every screen.
void ClearPlay()
{
    Call(g_flowHooks.releaseDebris);
    Call(g_flowHooks.clearScene);
    if (g_flowHooks.captions)
        g_flowHooks.captions->FadeOutAll();
    Call(g_flowHooks.clearParticles);
    ShowScreen("None");
}

} // namespace

// Prepares a game but loads no level: it sets the counters and the index, then marks a transition
// that is due at once. levelIndex is the 0-based index of the record to load.
void StartGame(int levelIndex, int lives, int score)
{
    ShowScreen("None");
    Call(g_flowHooks.clearScene);
    Call(g_flowHooks.clearSelection);
    CScoreLibrary::SetLivesAndScore(lives, score);
    UpdateLivesDisplay();
    g_levelIndex = levelIndex;
    g_gameMode = GameMode::Playing;
    if (g_flowHooks.runTracks)
        g_flowHooks.runTracks(true);
    Call(g_flowHooks.setPointFiltering);
    if (g_flowHooks.forms)
        g_flowHooks.forms->ClearCursor();
    // With a transition already pending, its end time and the clock are left alone; the new index
    // is used when that transition is served.
    if (!HasAppFlag(AppFlag::LevelTransition)) {
        SetAppFlag(AppFlag::LevelTransition, true);
        g_levelEndTime = Now();
        g_gameTimer.Control(kxTimer::RestartPaused);
    }
}

// Loads the record at g_levelIndex, or shows "EndGame" and returns to menu mode when the index is
// past the list. The order matters: progress and the resume point are stored with the index before
// it is raised, and with the lives before the extra one is added.
void LoadNextLevel()
{
    const FlowHooks& h = g_flowHooks;
    if (g_levelIndex >= 0 && g_levelIndex < LevelCount()) {
        const CLevelInfo& record = g_levels[static_cast<std::size_t>(g_levelIndex)];
        if (h.sound)
            h.sound->StopMusic();
        // Only a level further than the furthest so far counts as progress and adds to levelPT.
        // The start time is read here, ahead of the loadLevel call.
        if (h.maxLN && g_levelIndex > *h.maxLN) {
            *h.maxLN = g_levelIndex;
            if (h.levelPT && h.levelStartTime)
                *h.levelPT += Now() - h.levelStartTime();
        }
        g_livesAtLevelStart = CScoreLibrary::GetLives();
        g_scoreAtLevelStart = CScoreLibrary::GetScore();
        if (h.loadLevel)
            h.loadLevel(("Data/Levels/" + record.fileName).c_str());
        if (h.sound)
            h.sound->PlayMusic(record.musicName);
        if (record.weatherName != "None" && h.startWeather)
            h.startWeather(record.weatherName.c_str());
        // A score of 0 leaves the old resume point standing, since QuickStart treats a zero as
        // "nothing to resume".
        if (CScoreLibrary::GetScore() != 0 && h.lastGLe && h.lastGLi && h.lastGS) {
            *h.lastGLe = g_levelIndex;
            *h.lastGLi = CScoreLibrary::GetLives();
            *h.lastGS = CScoreLibrary::GetScore();
        }
        SaveSettings();
        // Granted after saving. A resumed game passes through here again and gets this life then,
        // so saving the raised count would grant it twice.
        CScoreLibrary::AddLives(1);
        // From here on the index is the number of the level in play: record 4 is loaded, and
        // g_levelIndex becomes 5.
        g_levelIndex += 1;
        if (h.forms)
            h.forms->ClearCursor();
        ClearBarItems();
        Call(h.resetCommands);
        UpdateLivesDisplay();
        UpdateDiamondDisplay();
        SetMedalDisplay(0);
        return;
    }
    ToMenuMode();
    Call(h.newEmptyScene);
    PlayMenuMusic();
    ShowScreen("None");
    ShowScreen("EndGame");
    SetCursor("Cursors\\Default");
    Call(h.resetCommands);
    ClearBarItems();
}

// Closes the level in play. Only a win writes its record; only a nonzero delay fades the light and
// the music, and a win with a delay also opens the statistics. With delay 0 the transition is due
// at once.
void EndLevel(DWORD delay, bool won)
{
    // Calls made while a transition is pending are ignored, so the result and the end time of the
    // first one stand.
    if (HasAppFlag(AppFlag::LevelTransition))
        return;
    if (won && g_levelIndex > 0 && g_levelIndex <= LevelCount()) {
        CLevelInfo& r = g_levels[static_cast<std::size_t>(g_levelIndex - 1)];
        r.diamonds = g_flowHooks.diamondsCollected ? g_flowHooks.diamondsCollected() : 0;
        const DWORD start = g_flowHooks.levelStartTime ? g_flowHooks.levelStartTime() : Now();
        r.passTime = static_cast<std::int32_t>(Now() - start);
        // The lives at the start lack the level's extra one: begun at 3 and ended at 4 gives -1,
        // which is raised to 0.
        r.livesLost = std::max(0, g_livesAtLevelStart - CScoreLibrary::GetLives());
        // The level's own share: a total of 1900 after starting the level at 1200 records 700.
        r.scores = CScoreLibrary::GetScore() - g_scoreAtLevelStart;
    }
    if (won && delay != 0) {
        ShowScreen("None");
        ShowScreen("statistics");
        SetCursor("Cursors\\Default");
    }
    if (delay != 0) {
        if (g_flowHooks.fadeLightToDark)
            g_flowHooks.fadeLightToDark(delay);
        SlideMusicOut(delay);
    }
    SetAppFlag(AppFlag::LevelTransition, true);
    g_levelEndTime = Now() + delay;
    g_gameTimer.Control(kxTimer::RestartPaused);
}

void PauseGame(bool pause)
{
    if (HasAppFlag(AppFlag::StatisticsShown))
        return;
    kxTextEffectManager* captions = g_flowHooks.captions;
    if (pause) {
        // The captions are added only on the way into the pause, so a repeated call doesn't stack
        // a second set.
        if (!HasAppFlag(AppFlag::Paused) && captions) {
            UINT width = 0, height = 0;
            if (g_flowHooks.backBufferSize)
                g_flowHooks.backBufferSize(width, height);
            const std::string font = g_flowHooks.fontName ? *g_flowHooks.fontName : "";
            const struct {
                const char* key;
                float y;
            } lines[] = {{"Pause", 0.4f}, {"PressAnyKey", 0.5f}, {"PressEscape", 0.58f}};
            // Places are shares of the back buffer: at 800 by 600 the lines go to x 400 and y 240,
            // 300 and 348. The duration of -1 becomes the largest unsigned value.
            for (const auto& line : lines)
                captions->AddCaption(font.c_str(), 24, LocalizedText(line.key), static_cast<std::uint32_t>(-1), 50.0f,
                                     2, 0.5f * static_cast<float>(width), line.y * static_cast<float>(height), 0.0f,
                                     1.0f, 0xFFFFFFFF, 0x80000000, 2.0f, 2.0f);
        }
        SetAppFlag(AppFlag::Paused, true);
        g_gameTimer.Control(kxTimer::Pause);
        return;
    }
    if (captions)
        captions->FadeOutAll();
    SetAppFlag(AppFlag::Paused, false);
    g_gameTimer.Resume();
}

// Ends a game for good and picks the next screen: "entername" if the score earns a place in the
// table, otherwise the given screen, or "MainMenu" for null.
void FinishGame(const char* screen)
{
    ToMenuMode();
    PlayMenuMusic();
    SetCursor("Cursors\\Default");
    // Must precede SaveSettings, or the saved profile would still offer the finished game to
    // QuickStart.
    ClearResumePoint();
    SaveSettings();
    ClearPlay();
    // The decision is made against the table on disk: the table shown last
    // may be the online one, which says nothing of a local record.
    bool record = true;
    if (CScoreTable* table = g_flowHooks.scores; table && g_flowHooks.scoresPath) {
        table->LoadFile(g_flowHooks.scoresPath->c_str());
        // A full table needs a higher score than its lowest; a tie doesn't get in. Without a table
        // or a path the answer stays true.
        record = table->Count() < kTableSize || CScoreLibrary::GetScore() > table->LowestScore();
    }
    ShowScreen(record ? "entername" : (screen ? screen : "MainMenu"));
}

void ExitFromGame()
{
    ClearPlay();
    ShowScreen("MainMenu");
    PlayMenuMusic();
    SetCursor("Cursors\\Default");
    // Drops a pending change of level, so that none is carried into the menu.
    SetAppFlag(AppFlag::LevelTransition, false);
    g_gameMode = GameMode::Menu;
    if (g_flowHooks.maxLN)
        *g_flowHooks.maxLN = std::max(*g_flowHooks.maxLN, g_levelIndex);
    SaveSettings();
}

// Puts the form back to its start and sets off the chain that OnStatisticsTimer continues: score
// count, diamond steps, bonus count. The counter has to be reset here, since CountUp only adds to
// it.
void StartStatisticsAnimation(int)
{
    kxFormDX* form = FindForm("statistics");
    if (!form)
        return;
    if (kxFormDXElement* progress = form->FindChild("AlmazProgress"))
        progress->SetValue(kxVariant(0.0f));
    for (const char* name : {"almazbounty", "diamonds", "bonus"})
        HideElement(form->FindChild(name));
    SetElementText(form->FindChild("scores"), TextWithNumber("StatScores", 0));
    g_statisticsCounter = 0;
    g_uiTimer.Resume();
    g_uiTimer.SetEvent(kScoreCount, kCountStepMs, true, &OnStatisticsTimer, form);
}

bool OnStatisticsTimer(std::int32_t id, void* user)
{
    auto* element = static_cast<kxFormDXElement*>(user);
    // An eye was stilled by the form handler; its event lets the animation run again.
    if (std::find(std::begin(kEyeEvents), std::end(kEyeEvents), id) != std::end(kEyeEvents)) {
        if (element)
            element->SetFlag(kxFormDXElementFlag::AniDisabled, false);
        return false;
    }
    if (id == kLightOut || id == kLightIn) {
        if (element)
            BlinkLight(id, element);
        return false;
    }
    CLevelInfo* r = StatisticsRecord(element);
    if (id == kScoreCount || id == kBonusCount) {
        // A closed form or an index without a level gives no record, and that also ends the count,
        // so the event doesn't outlive the screen.
        if (!r || CountUp(element, *r)) {
            g_uiTimer.CancelEvent(id);
            return false;
        }
        if (id == kScoreCount)
            g_uiTimer.SetEvent(kDiamondStep, kDiamondStepMs, true, &OnStatisticsTimer, element);
        return false;
    }
    if (id == kDiamondStep) {
        kxFormDXElement* progress = r ? element->FindChild("AlmazProgress") : nullptr;
        if (!progress) {
            g_uiTimer.CancelEvent(id);
            return false;
        }
        // The progress element itself holds how many diamonds have been counted. With 3 collected
        // it goes 1, 2, 3 and the bonus comes at 3; with 0 the first step gives 1 > 0 and stops
        // without a bonus.
        const int v = static_cast<int>(progress->GetValue().GetFloat()) + 1;
        if (v > r->diamonds) {
            g_uiTimer.CancelEvent(id);
            return false;
        }
        progress->SetValue(kxVariant(static_cast<float>(v)));
        if (v == r->diamonds) {
            ShowDiamondBonus(element, *r, v);
            // ShowDiamondBonus has just raised the record's score, so the same count-up now runs
            // from the old score to the new one.
            g_uiTimer.SetEvent(kBonusCount, kCountStepMs, true, &OnStatisticsTimer, element);
            g_uiTimer.CancelEvent(id);
            return false;
        }
        return true;
    }
    return false;
}

bool OnMedalTimer(std::int32_t id, void*)
{
    // Events 7, 8 and 9 select medals 1, 2 and 3; medal 0 is set when the level loads.
    if (id >= 7 && id <= 9)
        SetMedalDisplay(id - 6);
    return false;
}
