// The camera and form commands of the game's console.
#include <string>
#include <vector>

#include "console/CGameConsole.h"
#include "foundation/CodePage.h"
#include "ui/forms/kxFormDXManager.h"

namespace {
char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c; }

WideString Lowered(const WideString& text)
{
    WideString out = text;
    for (char16_t& c : out)
        c = Lower(c);
    return out;
}

// Gives null for a console that is not a CGameConsole, as well as for a game console whose manager
// is null; the form handlers then return without printing.
kxFormDXManager* Forms(kxConsole* console)
{
    auto* game = dynamic_cast<CGameConsole*>(console);
    return game ? game->GetFormManager() : nullptr;
}

// The form name of a show or hide; false, said, when there is none.
kxFormDXManager* FormsAndName(kxConsole* console, const WideString& argument, std::string& name)
{
    kxFormDXManager* forms = Forms(console);
    // Without a manager nothing is printed and name stays untouched; the message is for an empty
    // argument or one that WideToNarrow cannot convert. Callers see null either way and just
    // return.
    if (forms && (argument.empty() || !WideToNarrow(argument, name))) {
        console->Print(u"Form name should be specified or type \"all\"");
        return nullptr;
    }
    return forms;
}

void PrintGrid(kxConsole* console, const kxFormDXManager& forms)
{
    console->Print(qvx::ToWide("Current Grid - [Rows: " + std::to_string(forms.GridRows()) + "], [Cols: " +
                               std::to_string(forms.GridColumns()) + "]"));
}
} // namespace

void ConsoleCamera(kxConsole* console, const WideString& argument)
{
    auto* game = dynamic_cast<CGameConsole*>(console);
    if (!game)
        return;
    static const struct {
        const char16_t* word;
        std::int32_t mode;
    } modes[] = {{u"target", 0}, {u"move", 1}, {u"rotate", 2}, {u"slide", 4}, {u"reset", 8}};
    // The table's words are lower case and find compares exactly, so the argument is folded first.
    const WideString text = Lowered(argument);
    // The first table entry found anywhere in the text wins, whatever the typed order: "move
    // target" selects target, mode 0, and "removed" selects move, mode 1. An empty argument
    // matches nothing and ends at the error.
    for (const auto& m : modes)
        if (text.find(m.word) != WideString::npos) {
            game->SetCameraMouseMode(m.mode);
            console->Print(u"OK!");
            return;
        }
    console->Print(u"Error!");
}

void ConsoleFormShow(kxConsole* console, const WideString& argument)
{
    std::string name;
    kxFormDXManager* forms = FormsAndName(console, argument, name);
    if (!forms)
        return;
    if (forms->ShowForm(name.c_str(), true))
        console->Print(u"Form is shown");
    else
        console->Print(u"Form with given name cannot be shown");
}

void ConsoleFormHide(kxConsole* console, const WideString& argument)
{
    std::string name;
    kxFormDXManager* forms = FormsAndName(console, argument, name);
    if (!forms)
        return;
    // Tested before ShowForm, so that the word is not taken for a form name.
    if (SameConsoleName(argument, u"all")) {
        forms->HideAllForms();
        return;
    }
    if (forms->ShowForm(name.c_str(), false))
        console->Print(u"Form hided");
    else
        console->Print(u"Form with given name cannot be hided");
}

void ConsoleFormEdit(kxConsole* console, const WideString& argument)
{
    kxFormDXManager* forms = Forms(console);
    if (!forms)
        return;
    const bool on = SameConsoleName(argument, u"on");
    if (argument.empty())
        console->Print(u"Specify On/Off");
    else if (!on && !SameConsoleName(argument, u"off"))
        console->Print(u"Wrong value. Should be On/Off");
    else {
        // Here the argument is known to be "on" or "off", so a false value can only mean off.
        forms->SetFlag(FormManagerFlag::Editor, on);
        console->Print(on ? u"Forms Editor Mode is On" : u"Forms Editor Mode is Off");
    }
}

void ConsoleFormGrid(kxConsole* console, const WideString& argument)
{
    kxFormDXManager* forms = Forms(console);
    if (!forms)
        return;
    if (argument.empty()) {
        PrintGrid(console, *forms);
        return;
    }
    // A grid is at least one cell and at most one per pixel of a large screen.
    std::vector<int> counts;
    // The size test comes before the indexing, since a shorter list has no counts[1]. Input such
    // as "0 5" or three numbers is refused and the grid stays as it was.
    if (!ReadConsoleCounts(argument, counts, 4096) || counts.size() != 2 || counts[0] < 1 || counts[1] < 1) {
        console->Print(u"Wrong value. Should be 2 digits [rows, cols]");
        PrintGrid(console, *forms);
        return;
    }
    // Typed order is rows then columns, but SetGrid is given columns first: "10 20" becomes
    // SetGrid(20, 10).
    forms->SetGrid(counts[1], counts[0]);
    console->Print(u"Grid is updated");
}
