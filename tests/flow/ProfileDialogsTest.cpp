// The profile dialogs: enable rules of a typed name, add, rename (the
// current profile follows), delete, and cancel after deleting the current one.
#include "FlowFixture.h"
#include "flow/OnFormEvent.h"

using namespace flowtest;

namespace {

using ProfileDialogs = FlowTest;

// Imitates typing into profile_name. The text and the key are stored in the field before the event
// is sent, because the event itself carries neither. Key 13 is Enter; the default 0 stands for no
// special key. The form and its field must exist, as they are not checked here.
void Type(kxFormDXManager& forms, const char* form, const char16_t* text, int key = 0)
{
    kxFormDX* f = forms.GetForm(form);
    kxFormDXElement* field = f->FindChild("profile_name");
    field->SetValue(kxVariant(text));
    field->lastKey = key;
    OnFormEvent(f, field, EventTextInput, nullptr);
}

TEST_F(ProfileDialogs, ATypedNameEnablesAcceptOnlyWhenNew)
{
    Click("mainmenu", "changeprofile");
    Click("selectprofile", "add_profile");
    kxFormDXElement* accept = Element("addprofile", "add_profile_accept");
    EXPECT_TRUE(accept->IsDisabled());
    const struct {
        const char16_t* name;
        // "Ann" is taken and blank names are refused, but "ann" differs in case and so counts as
        // new.
        bool enabled;
    } cases[] = {{u"Ann", false}, {u"   ", false}, {u"", false}, {u"ann", true}, {u"Cy", true}};
    for (const auto& c : cases) {
        Type(forms, "addprofile", c.name);
        EXPECT_EQ(!accept->IsDisabled(), c.enabled) << qvx::ToNarrow(c.name);
    }
    // Enter must do the work of the accept button: add the profile, make it current and close the
    // dialog.
    Type(forms, "addprofile", u"Cy", 13);
    EXPECT_EQ(current, "Cy");
    EXPECT_TRUE(g_profiles.names.count("Cy"));
    EXPECT_FALSE(Shown("addprofile"));
}

TEST_F(ProfileDialogs, RenamingTheCurrentProfileKeepsItCurrent)
{
    Click("mainmenu", "changeprofile");
    // The dialog acts on the selected profile, which is the current one, Ann, when the list opens.
    Click("selectprofile", "rename_profile");
    Type(forms, "renameprofile", u"Anna");
    Click("renameprofile", "rename_profile_accept");
    EXPECT_TRUE(g_profiles.names.count("Anna"));
    EXPECT_EQ(current, "Anna");
    EXPECT_FALSE(Shown("renameprofile"));
}

// The rename hook would report success even for "Bob", so a dialog that stays open shows that the
// name was refused before the hook was reached.
TEST_F(ProfileDialogs, ARenameToAnExistingNameIsRefused)
{
    Click("mainmenu", "changeprofile");
    Click("selectprofile", "rename_profile");
    Type(forms, "renameprofile", u"Bob");
    Click("renameprofile", "rename_profile_accept");
    EXPECT_TRUE(Shown("renameprofile"));
    EXPECT_EQ(current, "Ann");
}

TEST_F(ProfileDialogs, CancelAfterDeletingTheCurrentProfileTakesTheSelectedOnesProgress)
{
    Click("mainmenu", "changeprofile");
    Click("selectprofile", "delete_profile");
    Click("deleteprofile", "delete_profile_accept");
    EXPECT_FALSE(g_profiles.names.count("Ann"));
    // Taken after the deletion, so that the difference below counts just the load made by cancel.
    const int loads = g_profiles.loads;
    Click("selectprofile", "cancel_profile");
    EXPECT_EQ(current, "Bob");
    // Bob's own progress is read, so the next save cannot overwrite it with Ann's.
    EXPECT_EQ(g_profiles.loads, loads + 1);
}

// With no profile left there is nothing to go back to, which is why cancel must be disabled in the
// dialog that opens.
TEST_F(ProfileDialogs, DeletingTheLastProfileAsksForANewOne)
{
    g_profiles.names = {"Ann"};
    Click("mainmenu", "changeprofile");
    Click("selectprofile", "delete_profile");
    Click("deleteprofile", "delete_profile_accept");
    EXPECT_TRUE(Shown("addprofile"));
    EXPECT_TRUE(Element("addprofile", "add_profile_cancel")->IsDisabled());
}

} // namespace
