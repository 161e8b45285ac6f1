// The list: items, a selection, and either a selector that steps through
// the items on each click or, with a scroll slider child, visible rows that
// are picked by the mouse.
#include "ui/forms/FormFonts.h"
#include "ui/forms/kxFormDXElement.h"
#include "ui/forms/kxFormDXManager.h"

#include <algorithm>
#include <cmath>

namespace {

// The side margin and the gap between rows, in fractions of the screen.
constexpr float kListMarginX = 0.01f;
constexpr float kListMarginY = 0.01f;

constexpr std::int32_t kAlignCentre = 0;
constexpr std::int32_t kAlignRight = 4;
constexpr std::int32_t kAlignCentredLines = 8;

std::int32_t FirstRow(float scroll)
{
    return std::max<std::int32_t>(0, static_cast<std::int32_t>(std::lround(scroll)));
}

} // namespace

void kxFormDXElement::CountVisibleRows()
{
    kxFontDX* f = GetFont();
    if (!manager || !f || !HasFlag(kxFormDXElementFlag::HasSlider) || !FormFonts().lineHeight)
        return;
    const float pitch = FormFonts().lineHeight(f) * fontSettings.lineSpacing + manager->ScreenHeight() * kListMarginY;
    visibleRows = pitch > 0.0f ? std::max<std::int32_t>(0, static_cast<std::int32_t>(std::lround(rect.Height() / pitch))) : 0;
}

void kxFormDXElement::BuildListLines()
{
    textLines.clear();
    kxFontDX* f = GetFont();
    const kxFormFontCalls& fonts = FormFonts();
    if (!manager || !f || !IsType(kxFormDXElementType::List) || !HasFlag(kxFormDXElementFlag::HasSlider) ||
        !fonts.measure || !fonts.lineHeight || visibleRows <= 0)
        return;
    const float W = manager->ScreenWidth(), H = manager->ScreenHeight();
    const float pitch = fonts.lineHeight(f) * fontSettings.lineSpacing;
    const float gap = H * kListMarginY;
    const float rows = static_cast<float>(visibleRows);
    float y = -(pitch * rows + (rows - 1.0f) * gap) * 0.5f;
    const float half = rect.Width() * 0.5f - W * kListMarginX;
    const std::int32_t count = static_cast<std::int32_t>(listItems.size());
    const std::int32_t first = FirstRow(floatValue);
    for (std::int32_t i = first; i < count && i < first + visibleRows; ++i) {
        kxFormDXTextLine line;
        line.text = listItems[std::size_t(i)];
        std::int32_t w = 0, h = 0;
        if (!line.text.empty())
            fonts.measure(f, line.text, fontSettings.lineSpacing, w, h);
        line.width = static_cast<float>(w);
        line.height = pitch;
        if (textAlign == kAlignCentre || textAlign == kAlignCentredLines)
            line.x = -line.width * 0.5f;
        else if (textAlign == kAlignRight)
            line.x = half - line.width;
        else
            line.x = -half;
        line.y = y;
        line.selected = i == intValue;
        textLines.push_back(line);
        y += pitch + gap;
    }
}

bool kxFormDXElement::ListStepForward(std::int32_t button, kxFormDXEventCallback callback, void* user)
{
    const std::int32_t count = static_cast<std::int32_t>(listItems.size());
    if (count == 0)
        return false;
    if (++intValue >= count) {
        if (!HasFlag(kxFormDXElementFlag::Cycled)) {
            intValue = count - 1;
            return true;
        }
        intValue = 0;
    }
    RefreshValueText();
    FireEvent(EventPressed, callback, user, button);
    return true;
}

bool kxFormDXElement::ListHandlesButton(std::int32_t button, bool down, std::int32_t x, std::int32_t y,
                                        kxFormDXEventCallback callback, void* user)
{
    const std::int32_t count = static_cast<std::int32_t>(listItems.size());
    for (kxFormDXElement* child : Snapshot()) {
        if (!HasChild(child))
            continue;
        if (child->IsType(kxFormDXElementType::Slider)) {
            if (!child->OnMouseButton(button, down, x, y, callback, user))
                continue;
            const std::int32_t at = static_cast<std::int32_t>(child->floatValue);
            if (count > 0 && down && at >= 0 && at < count) {
                floatValue = child->GetSliderLimits().maximum - child->floatValue;
                BuildListLines();
            }
            return true;
        }
        if (!child->IsType(kxFormDXElementType::Button) || !child->OnMouseButton(button, down, x, y, callback, user))
            continue;
        if (intValue < 0 || !down)
            continue;
        if (child->IsNamed("+"))
            return ListStepForward(button, callback, user);
        if (child->IsNamed("-")) {
            if (count == 0)
                return false;
            if (--intValue < 0) {
                if (!HasFlag(kxFormDXElementFlag::Cycled)) {
                    intValue = 0;
                    return true;
                }
                intValue = count - 1;
            }
            RefreshValueText();
            FireEvent(EventPressed, callback, user, button);
            return true;
        }
    }
    if (!(IsEverywhere(x, y) || HitTest(x, y)) || intValue < 0 || !down)
        return false;
    if (!HasFlag(kxFormDXElementFlag::HasSlider))
        return ListStepForward(button, callback, user);
    const std::int32_t first = FirstRow(floatValue);
    if (count == 0 || first >= count) {
        RefreshValueText();
        FireEvent(EventPressed, callback, user, button);
        return true;
    }
    const float H = manager->ScreenHeight();
    const float px = static_cast<float>(x), py = static_cast<float>(y);
    bool picked = false;
    for (std::size_t k = 0; k < textLines.size(); ++k) {
        kxFormDXTextLine& line = textLines[k];
        line.selected = false;
        if (picked)
            continue;
        const float top = rect.CentreY() + line.y - H * kListMarginY * 0.5f;
        const float bottom = rect.CentreY() + line.y + line.height + H * kListMarginY * 0.5f;
        if (first + static_cast<std::int32_t>(k) < count && px >= rect.left && px <= rect.right && py >= top &&
            py <= bottom) {
            line.selected = true;
            intValue = first + static_cast<std::int32_t>(k);
            FireEvent(EventPressed, callback, user, button);
            picked = true;
        }
    }
    return picked;
}
