/*
 * Builds the state the flow tests run on and clears it again afterwards. SetUp points g_flowHooks
 * at members of the test object, so flow code that goes through the hooks works on maxLN, lastGS,
 * current and the like, which a test sets and checks as plain fields. The profile hooks work on
 * g_profiles in memory and count loads and saves. Click drives the flow, while Element, Text and
 * Shown read the outcome back from the form manager. The hooks point into the test object, so
 * TearDown has to empty them before it is destroyed.
 */
#pragma once
// The game flow on the demo menus, headless: a form manager without a
// device on data/data/menu, the demo texts, a level list of three levels, a
// score table in a fresh folder and an in-memory set of profiles behind the
// settings hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "flow/FlowHooks.h"
#include "flow/Hud.h"
#include "flow/LevelFlow.h"
#include "flow/Screens.h"
#include "foundation/AppFlags.h"
#include "foundation/kxTimer.h"
#include "scores/CScoreLibrary.h"
#include "scores/CScoreTable.h"
#include "support/TestPaths.h"
#include "ui/forms/kxFormDX.h"
#include "ui/forms/kxFormDXManager.h"
#include "ui/text/CTextTable.h"
#include "ui/text/kxCharset.h"
#include "ui/text/kxLanguageManager.h"
#include "world/levels/LevelList.h"

namespace flowtest {

// The set is sorted and case-sensitive: "Ann" comes before "Bob", and "ann" would be a separate
// profile.
struct Profiles {
    std::set<std::string> names;
    int loads = 0;
    int saves = 0;
};
inline Profiles g_profiles;

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto data = qvxtest::DataDir().parent_path().parent_path() / "data";
        forms.SetFolder((data / "data" / "menu").string());
        // A fatal failure here makes gtest skip the test body; TearDown still runs.
        ASSERT_EQ(texts.Load((data / "languages_utf8.xml").string().c_str(), &charset), S_OK);
        scoresPath = (home.Path() / "scores.dat").string();
        g_levels.assign(3, CLevelInfo{});
        for (std::size_t i = 0; i < g_levels.size(); ++i)
            g_levels[i].fileName = "level0" + std::to_string(i + 1) + ".lvl";
        g_profiles = Profiles{};
        g_profiles.names = {"Ann", "Bob"};
        current = "Ann";
        FlowHooks& h = g_flowHooks;
        h = FlowHooks{};
        h.forms = &forms;
        h.texts = &texts;
        h.scores = &scores;
        h.frameTime = &now;
        h.maxLN = &maxLN;
        h.lastGS = &lastGS;
        h.lastGLe = &lastGLe;
        h.lastGLi = &lastGLi;
        h.levelPT = &levelPT;
        h.currentProfile = &current;
        h.batPicture = &bat;
        h.scoresPath = &scoresPath;
        // A fixed start makes pass times predictable: with now at 151000 a level has taken 150000
        // ms.
        h.levelStartTime = [] { return DWORD{1000}; };
        h.saveSettings = [] { ++g_profiles.saves; return S_OK; };
        h.loadSettings = [](const char*) { ++g_profiles.loads; return S_OK; };
        h.fillProfileList = [](kxFormDXElement* list) {
            for (const std::string& name : g_profiles.names)
                list->SetValue(kxVariant(qvx::ToWide(name)));
            return S_OK;
        };
        // insert().second is false for a name already in the set, so a duplicate gives E_FAIL.
        h.addProfile = [](const char* name) { return g_profiles.names.insert(name).second ? S_OK : E_FAIL; };
        h.deleteProfile = [](const char* name) { return g_profiles.names.erase(name) ? S_OK : E_FAIL; };
        // Succeeds whatever the names are, and renaming to a taken name would merge two profiles,
        // so a refusal has to come before this call.
        h.renameProfile = [](const char* from, const char* to) {
            g_profiles.names.erase(from);
            g_profiles.names.insert(to);
            return S_OK;
        };
        h.checkNewProfileName = [](const char* name) {
            const std::string n(name);
            // npos covers both the empty name and one of spaces alone.
            const bool blank = n.find_first_not_of(' ') == std::string::npos;
            return (!blank && !g_profiles.names.count(n)) ? S_OK : E_FAIL;
        };
        // These globals outlive a test, so they are set back here to keep tests independent of
        // their order.
        g_appFlags = AppFlag::StartValue;
        g_gameMode = GameMode::Menu;
        g_levelIndex = 0;
        g_uiTimer.Reset();
        g_gameTimer.Reset();
        CScoreLibrary::SetLivesAndScore(3, 0);
        ASSERT_EQ(CScoreLibrary::SetKey("0123456789abcdef"), S_OK);
    }
    void TearDown() override
    {
        // Runs while the hooks still point at the forms and texts; once they are emptied below
        // there is no form manager to reach.
        ShowScreen("None");
        ResetHud();
        g_currentForm = nullptr;
        g_flowHooks = FlowHooks{};
        g_levels.clear();
    }
    kxFormDXElement* Element(const char* form, const char* path)
    {
        kxFormDX* f = forms.GetForm(form);
        return f ? f->FindChild(path) : nullptr;
    }
    std::string Text(const char* form, const char* path)
    {
        kxFormDXElement* e = Element(form, path);
        return e ? qvx::ToNarrow(e->text) : "<missing>";
    }
    bool Shown(const char* form)
    {
        // A form fading in counts as shown, one fading out as hidden.
        kxFormDX* f = forms.GetForm(form);
        // Fading out is ruled out first because the Fading flag tested below does not tell the
        // direction.
        if (!f || f->IsFadingOut())
            return false;
        return f->IsShown() || (forms.IsDrawn(f) && f->HasFlag(kxFormDXElementFlag::Fading));
    }
    // A missing form or element is a fatal failure that leaves Click alone; the calling test
    // carries on after it.
    void Click(const char* form, const char* path);
    // Runs the interface clock for ms in steps of 20.
    void RunUiClock(DWORD ms);

    qvxtest::TempDir home;
    kxCharset charset;
    // Built from charset, as forms is built from languages, so the three must stay declared in
    // this order.
    kxLanguageManager languages{charset};
    kxFormDXManager forms{languages};
    CTextTable texts;
    CScoreTable scores;
    std::string scoresPath;
    std::string current;
    std::string bat = "Raketka-01.jpg";
    DWORD now = 5000;
    DWORD levelPT = 0;
    int maxLN = 0, lastGS = 0, lastGLe = 0, lastGLi = 0;
};

} // namespace flowtest
