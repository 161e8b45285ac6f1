/*
 * Draws the game's indicators over the scene: a bar of timed items, the lives, medal and diamonds
 * on the "game" form, the texts of play and a page of the score table. The world reaches the bar
 * through g_barHooks, which deals in ids; an id's element is checked against the bar before it is
 * used. The bar and the two fonts are obtained on first use and kept here until ResetHud.
 * PollOnlineScores ends the wait that an online fetch marks with OnlineScoresPending.
 */
#include "flow/Hud.h"

#include <cstdio>
#include <map>
#include <string>

#include "flow/FlowHooks.h"
#include "flow/LevelFlow.h"
#include "flow/ScreenElements.h"
#include "flow/Screens.h"
#include "foundation/AppFlags.h"
#include "foundation/kxTimer.h"
#include "scores/CScoreLibrary.h"
#include "scores/CScoreTable.h"
#include "sound/CSoundManager.h"
#include "ui/fonts/kxFontDX.h"
#include "ui/fonts/kxFontManager.h"
#include "ui/forms/kxFormDX.h"
#include "ui/forms/kxFormDXBar.h"
#include "ui/forms/kxFormDXManager.h"

using qvx::EqualsNoCase;
using qvx::ToNarrow;
using qvx::ToWide;

namespace {

kxFormDXBar* g_barForm = nullptr;
kxFontDX* g_hudFont = nullptr;
kxFontDX* g_tableFont = nullptr;
// Set once a lookup was made, whatever it gave, so a null font can mean either "not tried" or "not
// found".
bool g_hudFontFetched = false;
bool g_tableFontFetched = false;

// The world names bar items by id; an id whose item the bar has dropped
// meanwhile is not found, so no caller reaches a freed item.
struct BarEntry {
    // Not owned: the bar may drop the item on its own, so this pointer must pass StillOnBar before
    // it is dereferenced.
    kxFormDXElement* element;
    std::string group;
};
std::map<BarItemId, BarEntry> g_barItems;
// Starts at 1 because AddHookItem returns 0 when no item was made.
BarItemId g_nextBarItem = 1;

constexpr int kLastMedal = 3;
constexpr int kAllDiamonds = 10;
constexpr DWORD kOwnRecord = 0xFFBB0000, kOddRow = 0xFF4E0000, kEvenRow = 0xFF000000;

kxFormDX* GameForm()
{
    return FindForm("game");
}

void ShowGameForm(kxFormDX* form)
{
    if (form && g_flowHooks.forms)
        g_flowHooks.forms->Show(form, true);
}

// Leaves w and h untouched when it returns false, so callers must test the result before they use
// them.
bool BackBuffer(float& w, float& h)
{
    UINT width = 0, height = 0;
    if (!g_flowHooks.backBufferSize || !g_flowHooks.backBufferSize(width, height))
        return false;
    w = static_cast<float>(width);
    h = static_cast<float>(height);
    return true;
}

// Looks a font up once and keeps the answer, even a null one, so a missing font isn't searched for
// on every frame. A call made before the manager or the name is there doesn't use up that one
// attempt.
kxFontDX* FetchFont(bool& fetched, kxFontDX*& font, const std::string* name, int size)
{
    if (!fetched && g_flowHooks.fonts && name) {
        fetched = true;
        font = g_flowHooks.fonts->GetFont(name->c_str(), size, 0);
    }
    return font;
}

// Measures the text first and starts it that much further left: with right at 792 and a text 100
// wide, drawing begins at 692. The font must not be null.
void DrawRight(kxFontDX* font, const WideString& text, float right, float y, float z, DWORD colour)
{
    std::int32_t width = 0, height = 0;
    font->MeasureText(text, &width, &height);
    font->DrawText(text, right - static_cast<float>(width), y, z, 1.0f, colour, 0);
}

// Asks the bar about the pointer without dereferencing it here, which is what allows the question
// for an item that is already gone.
bool StillOnBar(const BarEntry& entry)
{
    return g_barForm && g_barForm->HasItem(entry.element);
}

// Erases while iterating, so the loop takes its next iterator from erase or std::next and has no
// increment of its own.
void ForgetDroppedItems()
{
    for (auto it = g_barItems.begin(); it != g_barItems.end();)
        it = StillOnBar(it->second) ? std::next(it) : g_barItems.erase(it);
}

// Adds an item for the world and returns its id, or 0 on failure. A named group holds one current
// item: earlier items of the same group are removed from the bar first, while a null or empty
// group replaces nothing.
BarItemId AddHookItem(const char* icon, const char* text, std::uint32_t durationMs, const char* group)
{
    ForgetDroppedItems();
    const std::string groupName = group ? group : "";
    if (!groupName.empty()) {
        // The purge above makes these pointers usable. The map entries themselves stay for a later
        // purge, since erasing one here would invalidate the loop's iterator.
        for (auto& [id, entry] : g_barItems)
            if (entry.group == groupName && g_barForm)
                g_barForm->RemoveItem(entry.element);
    }
    kxFormDXElement* element = AddBarElement(icon, text, static_cast<float>(durationMs));
    if (!element)
        return 0;
    const BarItemId id = g_nextBarItem++;
    g_barItems[id] = BarEntry{element, groupName};
    return id;
}

} // namespace

kxFormDXElement* AddBarElement(const char* image, const char* itemName, float lifetimeMs)
{
    kxFormDXManager* forms = g_flowHooks.forms;
    if (!forms)
        return nullptr;
    // The bar is made once. Later calls reuse it and show it again only if it is on its way out of
    // sight.
    if (!g_barForm) {
        g_barForm = forms->CreateBar(0.99f, 0.99f, 0.11328125f, 0.099f, 0.01f, 2, "Bar");
        if (!g_barForm)
            return nullptr;
        kxFontSettings& font = g_barForm->fontSettings;
        // The bar's own face is the game's common font (we ship no other).
        font.name = g_flowHooks.fontNameCommon ? *g_flowHooks.fontNameCommon : "";
        font.size = 14;
        font.colour = 0xFF00FF00;
        font.shadowColour = 0xFF000000;
        font.shadowX = font.shadowY = 2.0f;
        for (auto bit : {kxFontSettings::NameSet, kxFontSettings::SizeSet, kxFontSettings::ColourSet,
                         kxFontSettings::ShadowColourSet, kxFontSettings::ShadowSet})
            font.Mark(bit);
        g_barForm->SetOption(kxFormDXBar::NoClickRemoval, true);
        forms->Show(g_barForm, true);
    } else if (g_barForm->HasOption(kxFormDXBar::Hiding)) {
        forms->Show(g_barForm, true);
    }
    kxFormDXElement* item = g_barForm->AddItem(image, itemName, lifetimeMs);
    if (item) {
        item->textAlign = 0;
        item->insetX = 0.034f;
        item->insetY = 0.018f;
    }
    return item;
}

// The ids are dropped together with the items, so an id still held by the world is simply not
// found afterwards.
void ClearBarItems()
{
    if (g_barForm)
        g_barForm->RemoveAllItems(false);
    g_barItems.clear();
}

void ConnectBarHooks()
{
    g_barHooks.add = &AddHookItem;
    g_barHooks.remove = [](BarItemId id) {
        auto found = g_barItems.find(id);
        if (found == g_barItems.end())
            return;
        // The entry goes either way; the bar is asked to remove the item only if it still has it.
        if (StillOnBar(found->second))
            g_barForm->RemoveItem(found->second.element);
        g_barItems.erase(found);
    };
    g_barHooks.has = [](BarItemId id) {
        auto found = g_barItems.find(id);
        return found != g_barItems.end() && StillOnBar(found->second);
    };
    g_barHooks.removeByName = [](const char* text) {
        // Must come first, because IsNamed below dereferences the element. It also means that
        // entries are left only if there is a bar.
        ForgetDroppedItems();
        for (auto& [id, entry] : g_barItems)
            if (entry.element->IsNamed(text))
                g_barForm->RemoveItem(entry.element);
    };
    g_barHooks.removeAll = &ClearBarItems;
    g_barHooks.setText = [](BarItemId id, const char* text) {
        auto found = g_barItems.find(id);
        if (found != g_barItems.end() && StillOnBar(found->second) && text)
            found->second.element->SetText(ToWide(text));
    };
}

// Clears the fetched flags along with the fonts; otherwise FetchFont would go on returning null
// without another lookup.
void ResetHud()
{
    g_barForm = nullptr;
    g_barItems.clear();
    g_hudFont = g_tableFont = nullptr;
    g_hudFontFetched = g_tableFontFetched = false;
}

void UpdateLivesDisplay()
{
    kxFormDX* form = GameForm();
    ShowGameForm(form);
    if (kxFormDXElement* life = Child(form, "Life")) {
        life->SetValue(kxVariant(static_cast<float>(CScoreLibrary::GetLives())));
        life->SetText(ToWide(std::to_string(CScoreLibrary::GetLives())));
    }
}

// Takes 0 to 3 and hides the picture for other values. The number picks the picture's frame and
// the text beside it: 0 gives "2 min", 2 gives "4 min", and 3 has no text.
void SetMedalDisplay(int medal)
{
    kxFormDX* form = GameForm();
    kxFormDXElement* picture = Child(form, "medal");
    if (medal < 0 || medal > kLastMedal) {
        HideElement(picture);
        return;
    }
    ShowElement(picture);
    SetFrameSlot(picture, 0, medal);
    static const char* const keys[] = {"2 min", "3 min", "4 min"};
    kxFormDXElement* text = Child(form, "medal_text");
    SetElementText(text, medal < kLastMedal ? LocalizedText(keys[medal]) : WideString());
}

// The count doubles as the frame number, so a count outside 0 to 10 leaves the picture as it was.
// Each call made at 10 plays the sound.
void UpdateDiamondDisplay()
{
    kxFormDX* form = GameForm();
    ShowGameForm(form);
    const int diamonds = g_flowHooks.diamondsCollected ? g_flowHooks.diamondsCollected() : 0;
    if (diamonds < 0 || diamonds > kAllDiamonds)
        return;
    if (diamonds == kAllDiamonds && g_flowHooks.sound)
        g_flowHooks.sound->PlaySound("all_almaz_collected", -101, false);
    SetFrameSlot(Child(form, "almaz_count"), 0, diamonds);
}

HRESULT DrawHud()
{
    if (HasAppFlag(AppFlag::Loading))
        return E_FAIL;
    // Runs before the mode check, so the render states and the font lookup also happen outside
    // play.
    if (g_flowHooks.hudRenderStates)
        g_flowHooks.hudRenderStates();
    kxFontDX* font = FetchFont(g_hudFontFetched, g_hudFont, g_flowHooks.fontNameCommon, 18);
    if (g_gameMode != GameMode::Playing)
        return E_FAIL;
    float w = 0, h = 0;
    if (!HasAppFlag(AppFlag::StatisticsShown) && font && BackBuffer(w, h)) {
        font->DrawText(FormatLocalized("Scores", CScoreLibrary::GetScore()), 0.01f * w, 0.95f * h, 0.0f, 1.0f,
                       0xFFFFFFFF, 0);
        std::int32_t digits[6] = {};
        g_gameTimer.GetElapsedDigits(digits, nullptr);
        char clock[32];
        // Digits 2 and 3 are joined into one number, so no leading zero is shown: 0, 7, 4, 2
        // prints "7:42" and 1, 2, 0, 5 prints "12:05".
        std::snprintf(clock, sizeof clock, "%d:%1d%1d", digits[2] * 10 + digits[3], digits[4], digits[5]);
        font->DrawText(ToWide(clock), 0.042f * w, 0.01f * h, 0.0f, 1.0f, 0xFFFFFF00, 0);
        DrawRight(font, FormatLocalized("Level", g_levelIndex), 0.99f * w, 0.95f * h, 0.0f, 0xFFFFFFFF);
    }
    return S_OK;
}

void DrawHighScoreTable()
{
    kxFontDX* font = FetchFont(g_tableFontFetched, g_tableFont, g_flowHooks.fontName, 22);
    CScoreTable* table = g_flowHooks.scores;
    float w = 0, h = 0;
    if (!font || !table || !BackBuffer(w, h))
        return;
    // The table is walked by a cursor, and a score of 0 marks its end. Rows of earlier pages are
    // stepped over, so an offset past the end draws nothing.
    std::int32_t s = table->First();
    for (int i = 0; i < g_pageOffset && s != 0; ++i)
        s = table->Next();
    int rank = g_pageOffset + 1;
    float y = 0.2f * h;
    DWORD colour = kEvenRow;
    while (s != 0) {
        // GetAttribute takes no row, so a row's attributes must be read before Next moves on.
        const char* own = table->GetAttribute("a");
        const DWORD rowColour = own && own[0] == '1' ? kOwnRecord : colour;
        DrawRight(font, ToWide(std::to_string(s)), 0.86f * w, y, 0.2f, rowColour);
        DrawRight(font, ToWide(std::to_string(rank) + "."), 0.39f * w, y, 0.2f, rowColour);
        const char* name = table->GetAttribute("name");
        font->DrawText(ToWide(name ? name : ""), 0.41f * w, y, 0.2f, 1.0f, rowColour, 0);
        // Chooses the colour of the following row from the current rank: after rank 1, rank 2 gets
        // kOddRow, and rank 3 gets kEvenRow again.
        colour = (rank % 2 == 1) ? kOddRow : kEvenRow;
        y += 0.05f * h;
        s = table->Next();
        rank += 1;
        if (rank > g_pageOffset + kScoresPerPage)
            break;
    }
}

// Does nothing until a reply is there. Then it hides the waiting text, loads the reply into the
// shared table or shows the failure, and clears the pending flag. A failed fetch leaves the
// table's previous rows in place.
void PollOnlineScores()
{
    const char* reply = CScoreLibrary::GetScoresResult();
    if (!reply)
        return;
    kxFormDX* form = FindForm("highscores");
    HideElement(Child(form, "PleaseWait"));
    // A fetch that failed is said to have failed, not shown as an empty table.
    const bool failed = FAILED(CScoreLibrary::GetScoresStatus());
    ShowElement(Child(form, "FetchFailed"), failed);
    if (!failed && g_flowHooks.scores)
        g_flowHooks.scores->LoadXml(reply);
    SetAppFlag(AppFlag::OnlineScoresPending, false);
    UpdateHighScorePaging();
}
