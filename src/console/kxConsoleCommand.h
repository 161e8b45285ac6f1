#pragma once
// A named node of the console's command tree; its handler takes the rest of
// the typed line. A group node has no handler, only children.
#include "console/kxListBase.h"
#include "platform/runtime/WideText.h"

class kxConsole;
using kxConsoleHandler = void (*)(kxConsole* console, const WideString& argument);

class kxConsoleCommand : public kxListBase {
public:
    // Trees are built bottom-up by nesting constructors.
    kxConsoleCommand(const char16_t* name, kxConsoleCommand* firstChild, kxConsoleHandler handler,
                     kxConsoleCommand* nextSibling);
    kxListBase* AddChild(kxListBase* node);

    kxConsoleCommand* Next() const { return static_cast<kxConsoleCommand*>(next); }
    kxConsoleCommand* FirstChild() const { return static_cast<kxConsoleCommand*>(child); }
    // The child of that name, compared without case; null when none.
    kxConsoleCommand* FindChild(WideStringView name) const;

    WideString name;
    kxConsoleHandler handler = nullptr;
};

// Names and words compared without case (ASCII letters).
bool SameConsoleName(WideStringView a, WideStringView b);
// The node of that name in the list starting at first, without case.
kxConsoleCommand* FindCommand(kxConsoleCommand* first, WideStringView name);
