/*
 * Runs the dialogs that choose, add, rename and delete player profiles. ProfileClick matches a
 * click by the element's name, does the work through the callbacks in g_flowHooks and moves
 * between dialogs with Show and ShowProfileSelection. Enter and the double click join that path,
 * because Press raises a click through OnFormEvent. The steps share the string behind
 * g_flowHooks.currentProfile and the values held by the form elements. That string must be written
 * before LoadCurrentProfile runs, since the name to load is read from it.
 */
#include "flow/ProfileDialogs.h"

#include <string>

#include "flow/FlowHooks.h"
#include "flow/OnFormEvent.h"
#include "flow/ScreenElements.h"
#include "flow/Screens.h"
#include "platform/runtime/WideText.h"
#include "ui/forms/kxFormDX.h"
#include "ui/forms/kxFormDXManager.h"

using qvx::EqualsNoCase;
using qvx::ToNarrow;
using qvx::ToWide;

namespace {

constexpr DWORD kHoverColour = 0xFFFF0000, kLabelColour = 0xFF900000, kDisabledColour = 0x50505050;

// A null element matches no name, so a lookup result can be passed straight in. Case is ignored,
// which is why "namelist" finds the element called "NameList" elsewhere.
bool Named(const kxFormDXElement* element, const char* name)
{
    return element && EqualsNoCase(element->name, name);
}

bool InDialog(const kxFormDXElement* root)
{
    for (const char* form : {"selectprofile\\selectprofile", "addprofile\\profile", "renameprofile\\profile",
                             "deleteprofile\\profile"})
        if (Named(root, form))
            return true;
    return false;
}

void Show(const char* form, bool shown)
{
    if (g_flowHooks.forms)
        g_flowHooks.forms->ShowForm(form, shown);
}

void SetEnabled(kxFormDXElement* button, bool enabled)
{
    if (!button)
        return;
    button->SetDisabled(!enabled);
    button->SetFontColour(enabled ? kLabelColour : kDisabledColour);
}

// Raises the click through the general handler, so a key press is handled like a mouse click. A
// disabled button is left alone; without that test Enter could accept a name that ProfileTextInput
// has just refused.
void Press(kxFormDXElement* form, const char* name)
{
    kxFormDXElement* button = Child(form, name);
    if (button && !button->IsDisabled())
        OnFormEvent(form, button, EventClicked, nullptr);
}

// A failed check of a new name is read as "already taken". This is not the exact opposite of
// NameAcceptable: without the check hook both return false.
bool ProfileExists(const std::string& name)
{
    return g_flowHooks.checkNewProfileName && FAILED(g_flowHooks.checkNewProfileName(name.c_str()));
}

bool NameAcceptable(const std::string& name)
{
    return !name.empty() && g_flowHooks.checkNewProfileName && SUCCEEDED(g_flowHooks.checkNewProfileName(name.c_str()));
}

void SetMainMenuEnabled(bool enabled)
{
    if (kxFormDX* menu = FindForm("mainmenu"))
        menu->SetDisabled(!enabled);
}

void LoadCurrentProfile()
{
    if (g_flowHooks.loadSettings && g_flowHooks.currentProfile)
        g_flowHooks.loadSettings(g_flowHooks.currentProfile->c_str());
}

std::string SelectedName()
{
    return ValueText(Child(FindForm("selectprofile"), "NameList")).value_or("");
}

void RefillNameList()
{
    kxFormDXElement* list = Child(FindForm("selectprofile"), "NameList");
    if (!list)
        return;
    list->ResetValue();
    if (g_flowHooks.fillProfileList)
        g_flowHooks.fillProfileList(list);
}

// The field takes the focus so that typing goes there at once. dialog cannot be null inside the
// condition, because Child returns null for a null form.
void OpenNameDialog(const char* form, const std::string& name)
{
    Show("selectprofile", false);
    Show(form, true);
    kxFormDX* dialog = FindForm(form);
    if (kxFormDXElement* field = Child(dialog, "profile_name")) {
        field->SetValue(kxVariant(ToWide(name)));
        dialog->SetFocus(field);
    }
}

} // namespace

// Cancel is disabled too, so the way on is to accept a name. Accept becomes usable once
// ProfileTextInput sees an acceptable one, and its click enables the main menu again.
void AskForProfileName()
{
    OpenNameDialog("addprofile", "");
    kxFormDX* dialog = FindForm("addprofile");
    SetEnabled(Child(dialog, "add_profile_cancel"), false);
    SetEnabled(Child(dialog, "add_profile_accept"), false);
    SetMainMenuEnabled(false);
}

// Needs a non-null element. Disabled labels are passed over, so they keep the colour SetEnabled
// gave them; "changeprofile" is accepted under any root.
void ProfileHover(kxFormDXElement* root, kxFormDXElement* element, int event)
{
    const bool label = element->IsType(kxFormDXElementType::Label) && !element->IsDisabled() && InDialog(root);
    if (!label && !Named(element, "changeprofile"))
        return;
    if (event == EventMouseIn)
        element->SetFontColour(kHoverColour);
    else if (event == EventClicked || event == EventMouseOut)
        element->SetFontColour(kLabelColour);
}

void ProfileDoubleClick(kxFormDXElement* root, kxFormDXElement* element)
{
    if (Named(element, "namelist") && Named(root, "selectprofile\\selectprofile"))
        Press(root, "accept_profile");
}

void ProfileTextInput(kxFormDXElement* root, kxFormDXElement* element)
{
    if (!Named(element, "profile_name"))
        return;
    const bool acceptable = NameAcceptable(ValueText(element).value_or(""));
    // Both buttons are looked up under this root; one that the open dialog lacks comes back null
    // and SetEnabled skips it.
    for (const char* button : {"rename_profile_accept", "add_profile_accept"})
        SetEnabled(Child(root, button), acceptable);
    // 13 is the carriage return of the Enter key. The buttons are updated first, so Press goes by
    // the name as it now stands.
    if (element->lastKey != 13)
        return;
    if (Named(root, "addprofile\\profile"))
        Press(root, "add_profile_accept");
    else if (Named(root, "renameprofile\\profile"))
        Press(root, "rename_profile_accept");
}

void ProfileClick(kxFormDXElement* element)
{
    const FlowHooks& h = g_flowHooks;
    std::string* current = h.currentProfile;
    if (Named(element, "changeprofile")) {
        if (h.saveSettings)
            h.saveSettings(); // the current profile's progress first
        ShowProfileSelection();
        SetMainMenuEnabled(false);
    }
    if (Named(element, "add_profile")) {
        OpenNameDialog("addprofile", "");
        kxFormDX* dialog = FindForm("addprofile");
        // This dialog was opened from the list, so unlike in AskForProfileName the player may
        // cancel back to it.
        SetEnabled(Child(dialog, "add_profile_cancel"), true);
        SetEnabled(Child(dialog, "add_profile_accept"), false);
    }
    // SelectedName is evaluated as an argument, so the selection is read before OpenNameDialog
    // hides the list.
    if (Named(element, "rename_profile"))
        OpenNameDialog("renameprofile", SelectedName());
    if (Named(element, "rename_profile_accept")) {
        const std::string next = ValueText(Child(FindForm("renameprofile"), "profile_name")).value_or("");
        const std::string old = SelectedName();
        bool refill = true;
        if (next != old) {
            if (!NameAcceptable(next)) {
                refill = false; // refused: the dialog stays as it is
            } else {
                if (h.renameProfile)
                    h.renameProfile(old.c_str(), next.c_str());
                // The current profile keeps being current under its new name.
                if (current && *current == old) {
                    *current = next;
                    UpdateMainMenuPlayerName();
                }
                Show("selectprofile", true);
                Show("renameprofile", false);
            }
        }
        if (refill) {
            // The refill resets the list's value, so the selection has to be set again afterwards,
            // under the name just entered.
            RefillNameList();
            if (kxFormDXElement* list = Child(FindForm("selectprofile"), "NameList"))
                list->SetValue(kxVariant(ToWide(next)));
        }
    }
    if (Named(element, "delete_profile")) {
        Show("selectprofile", false);
        Show("deleteprofile", true);
        SetElementText(Child(FindForm("deleteprofile"), "profile_name"), ToWide(SelectedName()));
        // The value is needed besides the text: delete_profile_accept reads the name to delete
        // back from this element through ValueText, which looks only at the value.
        if (kxFormDXElement* label = Child(FindForm("deleteprofile"), "profile_name"))
            label->SetValue(kxVariant(ToWide(SelectedName())));
    }
    if (Named(element, "delete_profile_accept")) {
        const auto name = ValueText(Child(FindForm("deleteprofile"), "profile_name"));
        Show("deleteprofile", false);
        if (name) {
            if (h.deleteProfile)
                h.deleteProfile(name->c_str());
            // The names are counted after the deletion, so removing the only profile gives 0 and a
            // new name is asked for. The current name is not changed here even if it was the one
            // deleted; cancel_profile checks for that.
            if (ShowProfileSelection() == 0) {
                Show("selectprofile", false);
                AskForProfileName();
            }
        }
    }
    if (Named(element, "accept_profile")) {
        if (const auto name = ValueText(Child(FindForm("selectprofile"), "NameList")); name && current) {
            *current = *name;
            UpdateMainMenuPlayerName();
        }
        LoadCurrentProfile();
        Show("selectprofile", false);
        SetMainMenuEnabled(true);
    }
    if (Named(element, "cancel_profile")) {
        Show("selectprofile", false);
        SetMainMenuEnabled(true);
        if (current && !ProfileExists(*current)) {
            // The current profile was deleted. The one selected becomes
            // current with its own stored progress: keeping the deleted
            // profile's progress in memory would overwrite the selected
            // profile's at the next save.
            if (const auto name = ValueText(Child(FindForm("selectprofile"), "NameList"))) {
                *current = *name;
                LoadCurrentProfile();
            }
            UpdateMainMenuPlayerName();
        }
    }
    if (Named(element, "add_profile_accept")) {
        const std::string name = ValueText(Child(FindForm("addprofile"), "profile_name")).value_or("");
        // While any of these is zero, ResumePointSet in Screens.cpp reports no resume point. They
        // are cleared before addProfile and the load below.
        for (int* field : {h.lastGS, h.lastGLe, h.lastGLi})
            if (field)
                *field = 0;
        if (h.addProfile && SUCCEEDED(h.addProfile(name.c_str())) && current) {
            *current = name;
            UpdateMainMenuPlayerName();
            if (kxFormDXElement* list = Child(FindForm("selectprofile"), "NameList"))
                list->SetValue(kxVariant(ToWide(name)));
        }
        LoadCurrentProfile();
        Show("addprofile", false);
        SetMainMenuEnabled(true);
    }
    const struct {
        const char* button;
        const char* dialog;
    } cancels[] = {{"add_profile_cancel", "addprofile"},
                   {"rename_profile_cancel", "renameprofile"},
                   {"delete_profile_cancel", "deleteprofile"}};
    // Each cancel goes back to the list, which ShowProfileSelection fills afresh. The main menu's
    // state is not touched.
    for (const auto& cancel : cancels) {
        if (Named(element, cancel.button)) {
            Show(cancel.dialog, false);
            ShowProfileSelection();
        }
    }
}
