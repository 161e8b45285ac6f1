// Element values by type, and the value texts of sliders and lists.
#include "ui/forms/ValueText.h"
#include "ui/forms/kxFormDXElement.h"

#include <algorithm>
#include <cmath>

namespace {

// Measured in steps, not in units of the value.
constexpr float kStepAllowance = 1e-4f;

bool IsText(const kxVariant& v)
{
    return v.GetType() == kxVariant::String || v.GetType() == kxVariant::WString;
}

// Whole steps are computed with a small allowance, so a value that is a
// multiple of its step in decimal (0.07 on a 0.01 step) does not creep up to
// the next step through float error; the result stays within the range.
float RoundToStep(float f, const SliderLimits& limits)
{
    // A step of zero or less means a continuous range.
    if (limits.step <= 0.0f)
        return std::clamp(f, limits.minimum, limits.maximum);
    // Rounds up to multiples counted from zero, not from the minimum: with a step of 4 in 0..10, 5
    // becomes 8, and 9 becomes 12, which the clamp cuts to 10.
    const float stepped = std::ceil(f / limits.step - kStepAllowance) * limits.step;
    return std::clamp(stepped + 0.0f, limits.minimum, limits.maximum); // + 0: no "-0"
}

} // namespace

// Missing parameters count as zero, and the two bounds may come in either order.
SliderLimits kxFormDXElement::GetSliderLimits() const
{
    const float p0 = params.size() > 0 ? params[0] : 0.0f;
    const float p1 = params.size() > 1 ? params[1] : 0.0f;
    SliderLimits limits;
    limits.minimum = std::min(p0, p1);
    limits.maximum = std::max(p0, p1);
    limits.step = params.size() > 2 ? params[2] : 0.0f;
    return limits;
}

float kxFormDXElement::SliderFraction() const
{
    // An empty range (a scroll slider of a list that fits) puts the value at
    // the start instead of dividing by zero.
    const SliderLimits limits = GetSliderLimits();
    const float range = limits.maximum - limits.minimum;
    // In a range of 10..30 the value 15 gives 0.25.
    return range > 0.0f ? std::clamp((floatValue - limits.minimum) / range, 0.0f, 1.0f) : 0.0f;
}

kxFormDXElement* kxFormDXElement::FirstChildOfType(kxFormDXElementType wanted) const
{
    for (kxFormDXElement* child : children)
        if (child->IsType(wanted))
            return child;
    return nullptr;
}

// Returns a reference to a member that the next call overwrites, so a caller who needs the value
// longer must copy it.
const kxVariant& kxFormDXElement::GetValue()
{
    switch (type) {
    case kxFormDXElementType::Label:
        // A number other than zero hides the string; zero cannot be told from an unset number and
        // reads as the string.
        if (intValue != 0)
            value.SetInt(intValue);
        else
            value.SetWString(stringValue);
        break;
    case kxFormDXElementType::Button:
    case kxFormDXElementType::Checkbox: value.SetBool(HasFlag(kxFormDXElementFlag::Pressed)); break;
    case kxFormDXElementType::Slider:
    case kxFormDXElementType::Progress: value.SetFloat(floatValue); break;
    case kxFormDXElementType::List:
        // No selection reads as no value: the text of an item that was once
        // selected (or is no longer listed) is never handed out.
        if (intValue >= 0 && intValue < static_cast<std::int32_t>(listItems.size()))
            value.SetWString(listItems[std::size_t(intValue)]);
        else
            value.Clear();
        break;
    case kxFormDXElementType::TextEdit: value.SetWString(text); break;
    case kxFormDXElementType::Counter: value.SetInt(intValue); break;
    default: value.Clear(); break;
    }
    return value;
}

// False does not mean that nothing was stored: labels and counters take the value and still return
// false. Buttons ignore it.
bool kxFormDXElement::SetValue(const kxVariant& v)
{
    if (v.GetType() == kxVariant::None)
        return false;
    switch (type) {
    case kxFormDXElementType::Label:
        if (v.GetType() == kxVariant::Int)
            intValue = v.GetInt();
        else if (v.GetType() == kxVariant::Float)
            floatValue = v.GetFloat();
        else if (IsText(v)) {
            stringValue = v.GetWideText();
            SetText(stringValue);
        }
        return false;
    case kxFormDXElementType::Checkbox:
        checkedCopy = v.GetBool();
        SetFlag(kxFormDXElementFlag::Pressed, checkedCopy);
        return true;
    case kxFormDXElementType::Slider:
    case kxFormDXElementType::Progress: {
        const SliderLimits limits = GetSliderLimits();
        const float f = v.GetFloat();
        // A value outside the range is refused, not clamped. Written in the negative, the test
        // refuses NaN as well.
        if (!(f >= limits.minimum && f <= limits.maximum))
            return false;
        floatValue = RoundToStep(f, limits);
        RefreshValueText();
        PlaceSliderThumb();
        return true;
    }
    case kxFormDXElementType::List: return SetListValue(v);
    case kxFormDXElementType::TextEdit: SetText(v.GetWideText()); return true;
    case kxFormDXElementType::Counter:
        // A float loses its fraction towards zero: 2.9 becomes 2.
        if (v.GetType() == kxVariant::Int || v.GetType() == kxVariant::Float)
            intValue = v.GetType() == kxVariant::Int ? v.GetInt() : static_cast<std::int32_t>(v.GetFloat());
        return false;
    default: return false;
    }
}

// An integer selects an item by index; a text selects the matching item or is appended as a new
// one. Other types, and an index outside the list, are refused.
bool kxFormDXElement::SetListValue(const kxVariant& v)
{
    const std::int32_t count = static_cast<std::int32_t>(listItems.size());
    kxFormDXElement* scroll = HasFlag(kxFormDXElementFlag::HasSlider) ? FirstChildOfType(kxFormDXElementType::Slider) : nullptr;
    if (v.GetType() == kxVariant::Int) {
        const std::int32_t i = v.GetInt();
        if (i < 0 || i >= count)
            return false;
        intValue = i;
        if (scroll) {
            // Scrolls just far enough for the item to be the last visible row: with 5 rows, item 7
            // gives 3, so rows 3 to 7 show. Items on the first page give 0.
            floatValue = i >= visibleRows ? static_cast<float>(i - visibleRows + 1) : 0.0f;
            // The slider runs the other way round: its maximum stands for the top of the list.
            scroll->SetValue(kxVariant(scroll->GetSliderLimits().maximum - floatValue));
            BuildListLines();
        } else {
            RefreshValueText();
        }
        return true;
    }
    if (!IsText(v))
        return false;
    SetText(v.GetWideText());
    // An empty text clears the shown text but leaves the selection and the items alone.
    if (text.empty())
        return true;
    // Searching from the end means that the last of several equal items is selected.
    for (std::int32_t i = count - 1; i >= 0; --i)
        if (listItems[std::size_t(i)] == text)
            return SetListValue(kxVariant(i));
    listItems.push_back(text);
    // The count was taken before the append, so it is the index of the new item.
    intValue = count;
    if (scroll) {
        // The new item is counted in: 10 items before and 5 rows give a range of 0 to 6.
        const float last = static_cast<float>(std::max<std::int32_t>(0, count + 1 - visibleRows));
        // The range must be widened before the value is set, because SetValue refuses a value
        // above the old maximum.
        scroll->params = {0.0f, last, 1.0f};
        scroll->SetValue(kxVariant(last));
    } else {
        RefreshValueText();
    }
    BuildListLines();
    return true;
}

bool kxFormDXElement::ResetValue()
{
    switch (type) {
    case kxFormDXElementType::Checkbox:
        checkedCopy = false;
        SetFlag(kxFormDXElementFlag::Pressed, false);
        return true;
    case kxFormDXElementType::Slider:
    case kxFormDXElementType::Progress: {
        const SliderLimits limits = GetSliderLimits();
        // The minimum is itself brought onto a step, so with a step of 1 a range from 0.5 resets
        // to 1, if the maximum allows it.
        floatValue = RoundToStep(limits.minimum, limits);
        RefreshValueText();
        PlaceSliderThumb();
        return true;
    }
    case kxFormDXElementType::List:
        // -1 means no selection, which GetValue hands out as no value.
        intValue = -1;
        floatValue = 0.0f;
        listItems.clear();
        SetText(WideString());
        // The rows of the removed items would stay drawn and pickable.
        BuildListLines();
        return true;
    case kxFormDXElementType::TextEdit: SetText(WideString()); return true;
    default: return false;
    }
}

// A slider's own text is the pattern for its value, shown by its first label child; an empty
// pattern shows nothing. A list builds its text from textMask and the selected item, and without a
// selection the text stays as it is.
void kxFormDXElement::RefreshValueText()
{
    if (IsType(kxFormDXElementType::Slider)) {
        if (text.empty())
            return;
        // Through SetText, so the label places the new text anew.
        if (kxFormDXElement* label = FirstChildOfType(kxFormDXElementType::Label))
            label->SetText(FormatSliderText(text, static_cast<double>(floatValue)));
        return;
    }
    if (IsType(kxFormDXElementType::List) && intValue >= 0 && intValue < static_cast<std::int32_t>(listItems.size())) {
        text = FormatListText(textMask, listItems[std::size_t(intValue)]);
        SetFlag(kxFormDXElementFlag::TextDirty, true);
    }
}
