/*
 * Adds a camera command and a Form group with four subcommands to the base console's list when the
 * console is constructed.
 */
#include "console/CGameConsole.h"

CGameConsole::CGameConsole(kxFontManager* fontManager, kxFormDXManager* formManager)
    : kxConsole(fontManager), m_formManager(formManager)
{
    // The additions hang behind the last command the base constructor left; with an empty list
    // there is nothing to attach them to, and they are not created.
    kxConsoleCommand* last = LastCommand();
    if (!last)
        return;
    last->InsertAfter(new kxConsoleCommand(
        u"camera", nullptr, ConsoleCamera,
        new kxConsoleCommand(
            u"Form",
            new kxConsoleCommand(
                u"Show", nullptr, ConsoleFormShow,
                new kxConsoleCommand(u"Hide", nullptr, ConsoleFormHide,
                                     new kxConsoleCommand(u"Edit", nullptr, ConsoleFormEdit,
                                                          new kxConsoleCommand(u"Grid", nullptr, ConsoleFormGrid,
                                                                               nullptr)))),
            nullptr, nullptr)));
}
