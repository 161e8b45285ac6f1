// The slider: a thumb on a track, stepped values, dragging, a label child
// that jumps the thumb and "+"/"-" button children.
#include "ui/forms/kxFormDX.h"
#include "ui/forms/kxFormDXElement.h"
#include "ui/forms/kxFormDXManager.h"

#include <algorithm>
#include <cmath>

namespace {

// How near a step may come to an end of the range and still be taken (and
// snap to the end), so float sums of steps reach the ends.
constexpr float kEndSnap = 0.005f;
constexpr float kStepAllowance = 1e-4f;

bool IsHorizontal(const kxFormDXElement& e)
{
    return e.sizeX > e.sizeY;
}

} // namespace

void kxFormDXElement::PlaceSliderThumb()
{
    if (!manager || !IsType(kxFormDXElementType::Slider))
        return;
    const float W = manager->ScreenWidth(), H = manager->ScreenHeight();
    const float e = SliderFraction();
    if (IsHorizontal(*this)) {
        rect.left = (sizeX * e + posX) * W;
        rect.right = rect.left + W * thumbX;
    } else {
        rect.bottom = (1.0f - (sizeY * e + posY)) * H;
        rect.top = rect.bottom - H * thumbY;
    }
}

bool kxFormDXElement::DragSliderTo(std::int32_t x, std::int32_t y)
{
    if (!manager)
        return false;
    const float W = manager->ScreenWidth(), H = manager->ScreenHeight();
    const SliderLimits limits = GetSliderLimits();
    float b, c, d;
    if (IsHorizontal(*this)) {
        b = static_cast<float>(x) - W * thumbX * 0.5f;
        c = W * posX;
        d = W * (posX + sizeX);
    } else {
        b = H - static_cast<float>(y) - H * thumbY * 0.5f;
        c = H * posY;
        d = H * (posY + sizeY);
    }
    // A zero step or an empty range has no steps to count; the value stays.
    const float n = limits.step > 0.0f ? (limits.maximum - limits.minimum) / limits.step : 0.0f;
    const float stepLength = n > 0.0f ? (d - c) / n : 0.0f;
    if (!(b < c || b > d || d <= c || stepLength <= 0.0f)) {
        // A point on a step mark counts as on it despite float error.
        const float k = (b - c) / stepLength;
        const float whole = d - b < b - c ? std::ceil(k - kStepAllowance) : std::floor(k + kStepAllowance);
        floatValue = std::min(limits.maximum, limits.minimum + limits.step * whole);
        PlaceSliderThumb();
    }
    RefreshValueText();
    return true;
}

bool kxFormDXElement::SliderHandlesButton(std::int32_t button, bool down, std::int32_t x, std::int32_t y,
                                          kxFormDXEventCallback callback, void* user)
{
    if (IsEverywhere(x, y) || HitTest(x, y)) {
        SetFlag(kxFormDXElementFlag::Dragging, down);
        FireEvent(down ? EventPressed : EventClicked, callback, user, button);
        return true;
    }
    SetFlag(kxFormDXElementFlag::Dragging, false);
    const SliderLimits limits = GetSliderLimits();
    bool handled = false;
    for (kxFormDXElement* child : Snapshot()) {
        if (!HasChild(child))
            continue;
        if (child->IsType(kxFormDXElementType::Label)) {
            if (down && child->HitTest(x, y)) {
                DragSliderTo(x, y);
                handled = true;
                break;
            }
            continue;
        }
        if (!child->IsType(kxFormDXElementType::Button) || !child->OnMouseButton(button, down, x, y, callback, user))
            continue;
        if (child->IsNamed("+") && down && floatValue + limits.step <= limits.maximum + kEndSnap) {
            floatValue += limits.step;
            if (std::fabs(floatValue - limits.maximum) < kEndSnap)
                floatValue = limits.maximum;
        } else if (child->IsNamed("-") && down && floatValue - limits.step >= limits.minimum - kEndSnap) {
            floatValue -= limits.step;
            if (std::fabs(floatValue - limits.minimum) < kEndSnap)
                floatValue = limits.minimum;
        } else {
            // The release must come back to this slider, wherever it lands.
            if (down)
                if (kxFormDX* form = GetOwningForm())
                    form->SetCapture(this);
            continue;
        }
        RefreshValueText();
        PlaceSliderThumb();
        handled = true;
        break;
    }
    if (!handled)
        return false;
    FireEvent(EventPressed, callback, user, button);
    return true;
}
