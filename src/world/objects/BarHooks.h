#pragma once
// The power-up bar of the interface, as the bat and the ball modes use it.
// The bar lives above the world, so the world reaches it only through these
// hooks, which start-up points at the bar. Items are named by ids that the
// bar hands out; an id of an item the bar has dropped meanwhile (a new bat,
// a new level) is simply not found, so no caller can reach a freed item.
// Unset hooks do nothing and answer 0 or false, so the world runs headless.
#include <cstdint>

using BarItemId = std::uint32_t; // 0 = no item

struct BarHooks {
    // A new item with its icon and text, in a group of items of which the bar
    // shows one ("" for none), living durationMs (0 = until removed).
    BarItemId (*add)(const char* icon, const char* text, std::uint32_t durationMs, const char* group) = nullptr;
    // Starts the item's removal.
    void (*remove)(BarItemId item) = nullptr;
    bool (*has)(BarItemId item) = nullptr;
    void (*setText)(BarItemId item, const char* text) = nullptr;
    // Starts the removal of every item of that text.
    void (*removeByName)(const char* text) = nullptr;
    // Every item of the bar removed (kxFormDXBar::RemoveAllItems): a new bat comes.
    void (*removeAll)() = nullptr;
};

extern BarHooks g_barHooks;

// The hooks' calls, each doing nothing while its hook is unset.
BarItemId AddBarItem(const char* icon, const char* text, std::uint32_t durationMs, const char* group = "");
void RemoveBarItem(BarItemId item);
bool HasBarItem(BarItemId item);
void SetBarItemText(BarItemId item, const char* text);
void RemoveBarItemByName(const char* text);
void RemoveAllBarItems();
