#pragma once
// A form the game fills at run time with small picture items (power-up
// icons). Docked to one of eight screen corners, it stacks its items in one
// direction, fades or pulses them in, shows a lifetime countdown on them,
// fades removed items out and slides the rest together.
//
// Items are labels owned by the bar as children. The update walks the item
// records by index and re-checks the record list after every step that can
// fire an event or remove an item, so a callback that removes items (or the
// bar's own removal of an expired one) never leaves it walking a stale record.
#include <vector>

#include "ui/forms/kxFormDX.h"

struct kxFormDXBarItem {
    kxFormDXElement* element = nullptr;
    std::int32_t state = 0;
    float targetX = 0, targetY = 0;
    float currentX = 0, currentY = 0;
    kxFormRect rest;
    float slide = 0;
    float timer = 0;
    float lifetime = 0;
    std::int32_t lifetimeState = 0; // 0 none, 1 counting, 2 expired
};

class kxFormDXBar : public kxFormDX {
public:
    enum ItemState : std::int32_t { Idle = 0, FadingIn = 1, FadingForHide = 2, FadingForRemoval = 3, PulseGrow = 4, PulseShrink = 5 };
    enum Option : std::int32_t { Hiding = 0, NoClickRemoval = 1, RemoveWithoutFade = 2, PulseIn = 3 };

    kxFormDXBar(kxFormDXManager* manager, float x, float y, float itemWidth, float itemHeight, float spacing,
                std::int32_t edge);

    kxFormDXElement* AddItem(const char* image, const char* itemName, float lifetimeMs);
    bool RemoveItem(kxFormDXElement* item);
    bool HasItem(const kxFormDXElement* item) const;
    void RemoveAllItems(bool fade);
    const std::vector<kxFormDXBarItem>& Items() const { return items; }
    void SetOption(Option option, bool on) { options.SetBit(option, on); }
    bool HasOption(Option option) const { return options.TestBit(option); }

    void Show(bool show) override;
    void Update(DWORD dt, kxFormDXEventCallback callback, void* user) override;
    bool OnMouseButton(std::int32_t button, bool down, std::int32_t x, std::int32_t y, kxFormDXEventCallback callback,
                       void* user) override;
    void Layout() override;

    std::int32_t edge = 0;
    std::int32_t stackAxis = 1;
    float barFadeTime = 500.0f;
    float slideSpeed = 100.0f;
    float firstCentreX = 0, firstCentreY = 0;

private:
    std::int32_t FindItem(const kxFormDXElement* item) const;
    void StartSlides(std::size_t removed);
    void SetItemAlpha(kxFormDXBarItem& item, std::int32_t alpha);
    void ScaleItem(kxFormDXBarItem& item, float scale);

    std::vector<kxFormDXBarItem> items;
    kxBitArray options;
};
