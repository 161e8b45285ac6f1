/*
 * Builds the command tree from nested constructors and finds nodes by walking one sibling list at
 * a time, comparing names without case.
 */
#include "console/kxConsoleCommand.h"

namespace {
char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c; }

} // namespace

bool SameConsoleName(WideStringView a, WideStringView b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

kxConsoleCommand::kxConsoleCommand(const char16_t* commandName, kxConsoleCommand* firstChild,
                                   kxConsoleHandler commandHandler, kxConsoleCommand* nextSibling)
    : name(commandName ? commandName : u""), handler(commandHandler)
{
    if (firstChild)
        AddChild(firstChild);
    // nextSibling may head a chain of its own; InsertAfter splices in the whole of it.
    if (nextSibling)
        InsertAfter(nextSibling);
}

kxListBase* kxConsoleCommand::AddChild(kxListBase* node)
{
    if (!node)
        node = new kxListBase;
    if (!child) {
        child = node;
        node->prev = nullptr;
        return node;
    }
    // Later children go to the tail, so lookups meet them in the order they were added.
    kxListBase* last = child;
    while (last->next)
        last = last->next;
    return last->InsertAfter(node);
}

kxConsoleCommand* FindCommand(kxConsoleCommand* first, WideStringView name)
{
    // With duplicate names the first in the list wins.
    for (kxConsoleCommand* c = first; c; c = c->Next())
        if (SameConsoleName(c->name, name))
            return c;
    return nullptr;
}

kxConsoleCommand* kxConsoleCommand::FindChild(WideStringView childName) const
{
    return FindCommand(FirstChild(), childName);
}
