/*
 * Forwards each bar request through g_barHooks, testing the hook at the moment of the call, so
 * hooks may be set or cleared while the game runs. Id 0 and a null name stop here and never reach
 * the bar.
 */
#include "world/objects/BarHooks.h"

BarHooks g_barHooks;

BarItemId AddBarItem(const char* icon, const char* text, std::uint32_t durationMs, const char* group)
{
    return g_barHooks.add ? g_barHooks.add(icon, text, durationMs, group) : 0;
}

void RemoveBarItem(BarItemId item)
{
    if (item && g_barHooks.remove)
        g_barHooks.remove(item);
}

bool HasBarItem(BarItemId item)
{
    return item && g_barHooks.has && g_barHooks.has(item);
}

void SetBarItemText(BarItemId item, const char* text)
{
    if (item && g_barHooks.setText)
        g_barHooks.setText(item, text);
}

void RemoveBarItemByName(const char* text)
{
    if (text && g_barHooks.removeByName)
        g_barHooks.removeByName(text);
}

void RemoveAllBarItems()
{
    if (g_barHooks.removeAll)
        g_barHooks.removeAll();
}
