/*
 * Supplies the drawing and mouse behaviour that sets the small element classes apart from their
 * base, and the factory that picks a class from a type number. A cursor moves its own rectangle
 * with the mouse, using offsets its Layout works out beforehand. Clock and counter turn a value
 * into cells through ClockCells and CounterCells, then draw each cell over the full height of the
 * mapped rectangle.
 */
#include "ui/forms/SmallElements.h"

#include <algorithm>
#include <iterator>

#include "foundation/kxTimer.h"
#include "ui/forms/DigitCells.h"
#include "ui/forms/kxFormDXManager.h"

namespace {
constexpr float kCursorDepth = 0.02f;
} // namespace

kxFormDXCursor::kxFormDXCursor(kxFormDXManager* owner) : kxFormDXElement(kxFormDXElementType::Cursor, owner)
{
    frameTimer = 1.0f;
}

bool kxFormDXCursor::OnMouseMove(std::int32_t x, std::int32_t y, kxFormDXEventCallback, void*, kxFormDXElement*&)
{
    const float w = rect.Width();
    const float h = rect.Height();
    const float cx = static_cast<float>(x) + offsetX;
    const float cy = static_cast<float>(y) + offsetY;
    // The centre goes to the mouse point plus the offsets, and right and bottom are rebuilt from
    // the saved size so that a move does not stretch the picture. With a hot spot of 0 and a width
    // of 32, offsetX is 16, so left lands on x.
    rect.left = cx - w * 0.5f;
    rect.right = rect.left + w;
    rect.top = cy - h * 0.5f;
    rect.bottom = rect.top + h;
    return false;
}

void kxFormDXCursor::Layout()
{
    kxFormDXElement::Layout();
    // The offsets come from the size at this moment, so a change of size or hot spot needs another
    // Layout before the next mouse move.
    offsetX = (0.5f - hotSpotX) * rect.Width();
    offsetY = (0.5f - hotSpotY) * rect.Height();
    animation[4] = 0;
    SetDepth(kCursorDepth);
}

void kxFormDXCursor::RenderImages()
{
    if (!manager || HasFlag(kxFormDXElementFlag::NoImage))
        return;
    if (HasFlag(kxFormDXElementFlag::HasShadow)) {
        kxFormRect moved = rect;
        moved.left += shadowX;
        moved.right += shadowX;
        moved.top += shadowY;
        moved.bottom += shadowY;
        DrawImageQuads(moved, depth + 0.01f, 0, shadowColour, true);
    }
    DrawImageQuads(rect, depth, 0, colour, false);
}

namespace {

// An invisible clock or counter still draws in the editor; without a manager neither draws.
bool DrawsDigits(const kxFormDXElement& e)
{
    const kxFormDXManager* m = e.Manager();
    return m && (!e.HasFlag(kxFormDXElementFlag::Invisible) || m->IsEditor());
}

} // namespace

void kxFormDXClock::RenderImages()
{
    if (!DrawsDigits(*this))
        return;
    std::uint16_t mask = 0;
    if (timer) {
        if (options & kClockTimedEvent)
            timer->GetEventElapsedDigits(digits, static_cast<std::int32_t>(eventId), &mask);
        else
            timer->GetElapsedDigits(digits, &mask);
    } else {
        std::fill(std::begin(digits), std::end(digits), 0);
    }
    const kxFormRect mapped = MappedRect();
    for (const kxDigitCell& cell : ClockCells(digits, mask, options, mapped.left, mapped.Width()))
        DrawDigitCell(kxFormRect{cell.left, cell.right, mapped.top, mapped.bottom}, cell.frame);
}

void kxFormDXClock::CopyFrom(const kxFormDXElement& source)
{
    kxFormDXElement::CopyFrom(source);
    // A source of another class gives only the base fields. The timer pointer itself is copied, so
    // both clocks then read the same timer.
    if (const auto* clock = dynamic_cast<const kxFormDXClock*>(&source)) {
        std::copy(std::begin(clock->digits), std::end(clock->digits), std::begin(digits));
        timer = clock->timer;
        options = clock->options;
        eventId = clock->eventId;
    }
}

void kxFormDXCounter::RenderImages()
{
    if (!DrawsDigits(*this))
        return;
    const kxFormRect mapped = MappedRect();
    for (const kxDigitCell& cell : CounterCells(intValue, mapped.left, mapped.Width()))
        DrawDigitCell(kxFormRect{cell.left, cell.right, mapped.top, mapped.bottom}, cell.frame);
    WalkGuard guard(*this);
    // Drawing a child may change the child list, so the walk uses a snapshot and HasChild skips
    // those no longer attached.
    for (kxFormDXElement* child : Snapshot())
        if (HasChild(child))
            child->RenderImages();
}

kxFormDXMerge::kxFormDXMerge(kxFormDXManager* owner) : kxFormDXElement(kxFormDXElementType::Merge, owner)
{
    SetDisabled(true);
}

kxFormDXElement* CreateElementOfType(kxFormDXElementType type, kxFormDXManager* manager, bool forClone)
{
    switch (type) {
    case kxFormDXElementType::Cursor:
        // A cloned cursor leaves the switch and becomes a plain element that still carries the
        // Cursor type.
        if (!forClone)
            return new kxFormDXCursor(manager);
        break;
    case kxFormDXElementType::TextBlock: return new kxFormDXTextBlock(manager);
    case kxFormDXElementType::Clock: return new kxFormDXClock(manager);
    case kxFormDXElementType::Counter: return new kxFormDXCounter(manager);
    case kxFormDXElementType::Merge: return new kxFormDXMerge(manager);
    case kxFormDXElementType::PDAPassword: return new kxFormDXPDAPassword(manager);
    case kxFormDXElementType::Logo: return new kxFormDXLogo(manager);
    default: break;
    }
    return new kxFormDXElement(type, manager);
}
