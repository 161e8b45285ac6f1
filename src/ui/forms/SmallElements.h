#pragma once
// The element classes that add a little of their own to the base element:
// the mouse-cursor picture, and the text block, clock, counter, merge,
// digit-code field and logo, whose own behaviour comes later. Each exists now
// so that files naming them load, clone and save as their class.
#include "ui/forms/kxFormDXElement.h"

class kxFormDXCursor : public kxFormDXElement {
public:
    explicit kxFormDXCursor(kxFormDXManager* manager);
    bool OnMouseMove(std::int32_t x, std::int32_t y, kxFormDXEventCallback callback, void* user,
                     kxFormDXElement*& hovered) override;
    void Layout() override;
    void RenderImages() override;

    float hotSpotX = 0.0f, hotSpotY = 0.0f; // fractions of the size from the top-left
    float offsetX = 1.0f, offsetY = 1.0f;   // pixels from the mouse point to the centre
};

// The classes below keep the base behaviour until their own is built.
class kxFormDXTextBlock : public kxFormDXElement {
public:
    explicit kxFormDXTextBlock(kxFormDXManager* manager) : kxFormDXElement(kxFormDXElementType::TextBlock, manager) {}
};
class kxTimer;

// A time as image digits, from a linked timer (not owned) or one of its
// timed events; without a timer every digit is 0.
class kxFormDXClock : public kxFormDXElement {
public:
    explicit kxFormDXClock(kxFormDXManager* manager) : kxFormDXElement(kxFormDXElementType::Clock, manager) {}
    void RenderImages() override;
    void CopyFrom(const kxFormDXElement& source) override;

    kxTimer* timer = nullptr;
    std::int32_t digits[6] = {0, 0, 0, 0, 0, 0};
    std::uint8_t options = 0;
    std::uint32_t eventId = 0;
};

// The int value as image digits.
class kxFormDXCounter : public kxFormDXElement {
public:
    explicit kxFormDXCounter(kxFormDXManager* manager) : kxFormDXElement(kxFormDXElementType::Counter, manager) {}
    void RenderImages() override;
};
class kxFormDXMerge : public kxFormDXElement {
public:
    explicit kxFormDXMerge(kxFormDXManager* manager);
};
class kxFormDXPDAPassword : public kxFormDXElement {
public:
    explicit kxFormDXPDAPassword(kxFormDXManager* manager)
        : kxFormDXElement(kxFormDXElementType::PDAPassword, manager)
    {
    }
};
class kxFormDXLogo : public kxFormDXElement {
public:
    explicit kxFormDXLogo(kxFormDXManager* manager) : kxFormDXElement(kxFormDXElementType::Logo, manager) {}
};

// A new element of the class the type number names. The reader makes
// cursors as cursors; a clone makes them plain elements, as it does forms.
kxFormDXElement* CreateElementOfType(kxFormDXElementType type, kxFormDXManager* manager, bool forClone);
