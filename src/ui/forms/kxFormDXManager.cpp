/*
 * Loads forms and cursors from XML files, keeps them by name and runs the list of forms being
 * drawn. A first request goes from GetForm through LoadForm, which finds, checks and parses the
 * file, and the result is then owned, entered in the name table, laid out and announced to the
 * callback. The tables, the draw list and the hiding set hold plain pointers, while m_owned holds
 * the objects. Hiding takes two steps: the form is told to hide and noted, and SweepHidingSet
 * takes it off the draw list once it is neither shown nor fading.
 */
#include "ui/forms/kxFormDXManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tinyxml.h>

#include "foundation/StringUtils.h"
#include "foundation/TextEncoding.h"
#include "foundation/XmlGuard.h"
#include "platform/runtime/FileSystem.h"
#include "platform/win32/WinCursor.h"
#include "ui/forms/SmallElements.h"
#include "ui/forms/kxFormDX.h"
#include "ui/forms/kxFormDXBar.h"

namespace {

// A form file larger than this is not a form file.
constexpr std::size_t kMaxFormFileBytes = std::size_t(4) << 20;
// Deeper nesting than the reader accepts is refused before the XML parser
// (which recurses per level) ever sees it.
constexpr int kMaxRawNesting = 64;
constexpr int kMaxAttributes = 128;

// Both counters are shared by all managers of the process and never go back, so a number is not
// handed out twice.
std::int32_t g_barNameCounter = 0;
std::int32_t g_barRenameCounter = 0;

// Only the element's name is lower-cased, so the tag passed in has to be lower case already. A
// null element is simply no match.
bool IsForm(const TiXmlElement* e, const char* tag)
{
    return e && ToLowerCase(e->Value()) == tag;
}

} // namespace

kxFormDXManager::kxFormDXManager(kxLanguageManager& languages) : m_languages(&languages)
{
    m_flags.Resize(FormManagerFlag::Count, false);
}

kxFormDXManager::~kxFormDXManager()
{
    // The tables, the draw list and the cursor only point at objects in m_owned, so they are
    // emptied before those objects are destroyed.
    m_slides.clear();
    m_drawList.clear();
    m_hiding.clear();
    m_cursor = nullptr;
    m_forms.clear();
    m_cursors.clear();
    // Forms release their textures through the texture manager, which may
    // already be gone at exit: forget it first.
    m_textures = nullptr;
    m_owned.clear();
    m_batch.ReleaseBuffer(true);
}

void kxFormDXManager::Log(const std::string& line) const
{
    if (m_log)
        m_log((line + "\n").c_str());
}

void kxFormDXManager::SetFolder(const std::string& folder)
{
    m_folder.SetBase(folder.c_str());
}

void kxFormDXManager::SetTextureFilters(DWORD minFilter, DWORD magFilter, DWORD mipFilter)
{
    m_minFilter = minFilter;
    m_magFilter = magFilter;
    m_mipFilter = mipFilter;
}

void kxFormDXManager::SetEventCallback(kxFormDXEventCallback callback, void* user)
{
    m_callback = callback;
    m_user = user;
}

void kxFormDXManager::SetGrid(std::int32_t columns, std::int32_t rows)
{
    // At least one column and one row are kept, whatever is passed.
    m_gridColumns = std::max(1, columns);
    m_gridRows = std::max(1, rows);
}

// Hands the form to m_owned, which deletes it, so a form may be passed here only once.
void kxFormDXManager::OwnForm(kxFormDX* form)
{
    m_owned.emplace_back(form);
}

// --- Loading ---

bool kxFormDXManager::FindFormFile(const std::string& file, std::string& path)
{
    const char* found = nullptr;
    // Each search starts from the base folder again, so an earlier one cannot shift where this one
    // looks. The path is written only on success.
    m_folder.GoToBase();
    if (!m_folder.FindOne(&found, file.c_str(), true) || !found)
        return false;
    path = found;
    return true;
}

// The part after the last separator names the form and the part before it the file: "menu\main"
// reads "main" from "menu.xml". A bare "menu" takes the first named form in "menu.xml" and hands
// its full name back, so the caller can enter both names. The caller owns the result, which is
// null on failure.
kxFormDXElement* kxFormDXManager::LoadForm(const std::string& name, Kind kind, std::string& handedBack)
{
    handedBack.clear();
    const std::size_t cut = name.find_last_of("/\\");
    const bool separated = cut != std::string::npos;
    const std::string file = (separated ? name.substr(0, cut) : name) + ".xml";
    const std::string formName = separated ? name.substr(cut + 1) : std::string();
    // The name is checked before the disk is searched, so a path that leads out of the folder is
    // never looked up.
    if (!qvx::IsSafeRelativePath(file)) {
        Log("form " + name + " refused: its file lies outside the menu folder");
        return nullptr;
    }
    std::string path;
    if (!FindFormFile(file, path))
        return nullptr;
    std::string text;
    if (!qvx::ReadWholeFile(path, text, kMaxFormFileBytes)) {
        Log("form file " + file + " cannot be read (missing or too large)");
        return nullptr;
    }
    const qvx::XmlLimits limits{kMaxRawNesting, kMaxAttributes};
    if (!qvx::XmlWithinLimits(text, qvx::ResolveXmlEncoding(text, TIXML_DEFAULT_ENCODING), limits)) {
        Log("form file " + file + " refused: elements nest too deeply or carry too many attributes");
        return nullptr;
    }
    TiXmlDocument document;
    if (!qvx::ParseXml(document, text, TIXML_DEFAULT_ENCODING, limits)) {
        Log("form file " + file + " is not valid XML: " + document.ErrorDesc());
        return nullptr;
    }
    const int encoding = DetectTextEncoding(path);
    const TiXmlElement* root = document.RootElement();
    if (!IsForm(root, "forms"))
        return nullptr;
    const char* wanted = kind == Kind::Cursor ? "cursor" : "form";
    const TiXmlElement* chosen = nullptr;
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* own = e->Attribute("name");
        // Elements without a name are passed over, even for a bare file name, because the full
        // name built below needs one.
        if (!own)
            continue;
        if (separated && ToLowerCase(own) != ToLowerCase(formName))
            continue;
        // The tag has to match as well, so a cursor that shares the wanted form's name does not
        // end the search.
        if (IsForm(e, wanted)) {
            chosen = e;
            break;
        }
    }
    if (!chosen)
        return nullptr;
    kxFormDXElement* made = nullptr;
    if (kind == Kind::Cursor)
        made = new kxFormDXCursor(this);
    else
        made = new kxFormDX(this);
    if (!ReadElement(chosen, encoding, 1.0f, made)) {
        Log(std::string(wanted) + " " + name + " refused: " + (m_readError.empty() ? "unreadable" : m_readError));
        delete made;
        return nullptr;
    }
    if (separated) {
        made->name = name;
    } else {
        made->name = ToLowerCase(name + "\\" + chosen->Attribute("name"));
        handedBack = made->name;
    }
    return made;
}

// Names are looked up in lower case, and a form is loaded only on the first request; later calls
// return the same object.
kxFormDX* kxFormDXManager::GetForm(const char* name)
{
    if (!name || !*name)
        return nullptr;
    const std::string key = ToLowerCase(name);
    auto found = m_forms.find(key);
    if (found != m_forms.end())
        return found->second;
    std::string handedBack;
    // The plain cast holds because LoadForm creates a kxFormDX whenever the kind is Form.
    auto* form = static_cast<kxFormDX*>(LoadForm(key, Kind::Form, handedBack));
    if (!form)
        return nullptr;
    if (!handedBack.empty()) {
        // A form already loaded under the full name stays the one form of
        // that name; the new copy would be orphaned by the table.
        auto existing = m_forms.find(handedBack);
        if (existing != m_forms.end()) {
            // The short name becomes a second key for the form already there. That form was
            // announced when it was loaded, so no event is sent again.
            delete form;
            m_forms[key] = existing->second;
            return existing->second;
        }
    }
    OwnForm(form);
    // After loading "menu" whose first form is "main", both "menu" and "menu\main" lead to this
    // object.
    m_forms[key] = form;
    if (!handedBack.empty())
        m_forms[handedBack] = form;
    form->Layout();
    // Runs after the layout and before the callback, so the handler gets a form whose fonts
    // already cover a grown character set. The checks allow for calls or fonts that are not set.
    const kxFormFontCalls& fonts = FormFonts();
    if (fonts.charsetGrew && fonts.charsetGrew() && fonts.rebuildAtlases && m_fonts)
        fonts.rebuildAtlases(m_fonts);
    // The form is already in the table, so a handler that asks for it by name gets this object and
    // does not start a second load.
    if (m_callback)
        m_callback(form, form, EventFormLoaded, m_user);
    return form;
}

// Hiding also goes through GetForm, so a form that was never loaded is loaded even when show is
// false.
bool kxFormDXManager::ShowForm(const char* name, bool show)
{
    kxFormDX* form = GetForm(name);
    return form ? Show(form, show) : false;
}

// --- Showing and hiding ---

bool kxFormDXManager::Show(kxFormDXElement* element, bool show)
{
    auto* form = dynamic_cast<kxFormDX*>(element);
    if (!form)
        return false;
    // A shown form joins the draw list at once, while a hidden one stays on it until the sweep, so
    // a fade-out can still be drawn. A form shown again in the meantime may remain in the hiding
    // set, where the sweep passes over it.
    form->Show(show);
    if (show)
        SetDrawn(form, true, true);
    else
        m_hiding.insert(form);
    return true;
}

bool kxFormDXManager::IsDrawn(const kxFormDXElement* form) const
{
    return std::find(m_drawList.begin(), m_drawList.end(), form) != m_drawList.end();
}

void kxFormDXManager::SetDrawn(kxFormDX* form, bool drawn, bool reassign)
{
    if (!form)
        return;
    // A form already on the list keeps its place and is not added twice; OnShown is called in
    // either case.
    auto it = std::find(m_drawList.begin(), m_drawList.end(), form);
    if (drawn && it == m_drawList.end())
        m_drawList.push_back(form);
    else if (!drawn && it != m_drawList.end())
        m_drawList.erase(it);
    form->OnShown(drawn);
    if (reassign)
        AssignDepths();
}

void kxFormDXManager::HideAllForms()
{
    // Works on a copy, from the last form drawn back to the first. The forms leave the real list
    // only in the sweep.
    const std::vector<kxFormDX*> drawn = m_drawList;
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        (*it)->Show(false);
        m_hiding.insert(*it);
    }
}

// Depth starts at the far end, 1.0, and each form begins where the one before it ended. If the
// first form reaches down to 0.9, the second starts at 0.9, so later forms lie in front.
void kxFormDXManager::AssignDepths()
{
    float running = 1.0f;
    for (kxFormDX* form : m_drawList) {
        float lowest = running;
        form->AssignDepthTree(running, lowest);
        running = lowest;
    }
}

void kxFormDXManager::SweepHidingSet()
{
    bool removed = false;
    for (auto it = m_hiding.begin(); it != m_hiding.end();) {
        kxFormDX* form = *it;
        if (!form->IsShown() && !form->HasFlag(kxFormDXElementFlag::Fading)) {
            // Depths are not reassigned for each form; one pass after the loop covers all
            // removals.
            SetDrawn(form, false, false);
            it = m_hiding.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed)
        AssignDepths();
}

// --- Cursor forms ---

kxFormDXElement* kxFormDXManager::SetCursor(const char* name)
{
    if (!name || !*name)
        return nullptr;
    kxFormDXElement* cursor = nullptr;
    // A cursor is loaded and laid out once and stays in the table, so switching back to it reads
    // no file.
    auto found = m_cursors.find(name);
    if (found != m_cursors.end()) {
        cursor = found->second;
    } else {
        std::string handedBack;
        cursor = LoadForm(name, Kind::Cursor, handedBack);
        if (!cursor)
            return nullptr;
        m_owned.emplace_back(cursor);
        m_cursors[name] = cursor;
        if (!handedBack.empty())
            m_cursors[handedBack] = cursor;
        cursor->Layout();
    }
    if (!HasFlag(FormManagerFlag::KeepSystemCursor))
        ShowCursor(FALSE);
    m_cursor = cursor;
    kxFormDXElement* none = nullptr;
    // Places the new cursor at the last known mouse position, so it need not wait for the next
    // movement. No callback is passed, so the game hears nothing of it.
    cursor->OnMouseMove(m_mouseX, m_mouseY, nullptr, nullptr, none);
    return cursor;
}

// The result is the KeepSystemCursor flag and not a sign of success. The cursor object stays owned
// and can be set again.
bool kxFormDXManager::ClearCursor()
{
    m_cursor = nullptr;
    return HasFlag(FormManagerFlag::KeepSystemCursor);
}

// --- Update ---

void kxFormDXManager::Update(DWORD dt)
{
    if (dt == 0)
        return;
    // Handlers called from an update may show or hide forms, which changes the draw list; the copy
    // keeps this loop valid.
    const std::vector<kxFormDX*> drawn = m_drawList;
    for (kxFormDX* form : drawn)
        form->Update(dt, m_callback, m_user);
    if (m_cursor)
        m_cursor->Update(dt, m_callback, m_user);
    // Only the front slide advances, so slides play one after another. Restore has to come before
    // the pop, which destroys the slide.
    if (!m_slides.empty()) {
        IntroSlide& slide = m_slides.front();
        if (!slide.Step(*this)) {
            slide.Restore();
            m_slides.pop_front();
        }
    }
    SetFlag(FormManagerFlag::IntroPlaying, !m_slides.empty());
}

// --- Bars ---

kxFormDXBar* kxFormDXManager::CreateBar(float x, float y, float itemWidth, float itemHeight, float spacing,
                                        std::int32_t edge, const char* name)
{
    std::string barName = name ? name : "";
    // An existing bar of this name is returned as it stands, and the position, sizes, spacing and
    // edge passed in are ignored. A null name counts as empty and gets a number, starting with
    // "bar1".
    if (!barName.empty()) {
        // Only a real bar is handed back: a plain form of that name is not one.
        if (auto* bar = dynamic_cast<kxFormDXBar*>(FindBar(barName.c_str())))
            return bar;
    } else {
        barName = "bar" + std::to_string(++g_barNameCounter);
    }
    auto* bar = new kxFormDXBar(this, x, y, itemWidth, itemHeight, spacing, edge);
    // The prefix keeps bars apart from forms loaded from files and is the one FindBar tries first.
    bar->name = "formbar\\" + barName;
    if (!RegisterBar(bar)) {
        delete bar;
        return nullptr;
    }
    bar->Layout();
    return bar;
}

bool kxFormDXManager::RegisterBar(kxFormDXBar* bar)
{
    if (!bar)
        return false;
    if (bar->name.empty())
        bar->name = "Form\\Form";
    const std::string base = ToLowerCase(bar->name);
    bar->name = base;
    // A taken name gets a number from the shared counter: if "formbar\main" exists, the first
    // clash gives "formbar\main1". The number is put on the base each time, so digits do not pile
    // up.
    while (m_forms.count(bar->name))
        bar->name = base + std::to_string(++g_barRenameCounter);
    m_forms[bar->name] = bar;
    // A bar that is already owned must not be handed over again, or it would be deleted twice.
    if (std::none_of(m_owned.begin(), m_owned.end(), [bar](const auto& owned) { return owned.get() == bar; }))
        OwnForm(bar);
    return true;
}

// Tries the bar prefix first and then the plain name, so the result can be an ordinary form;
// callers that need a bar have to check the type. Only the table is searched, and nothing is
// loaded.
kxFormDXElement* kxFormDXManager::FindBar(const char* name)
{
    if (!name || !*name)
        return nullptr;
    auto found = m_forms.find(ToLowerCase(std::string("formbar\\") + name));
    if (found != m_forms.end())
        return found->second;
    found = m_forms.find(ToLowerCase(name));
    return found != m_forms.end() ? found->second : nullptr;
}
