// Element values by type. Sliders and lists keep only their stored value
// here; their own stepping, rows and thumbs come with their rules.
#include "platform/runtime/WideText.h"
#include "ui/forms/kxFormDXElement.h"

const kxVariant& kxFormDXElement::GetValue()
{
    switch (type) {
    case kxFormDXElementType::Label:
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
        if (intValue >= 0 && intValue < static_cast<std::int32_t>(listItems.size()))
            value.SetWString(listItems[std::size_t(intValue)]);
        else
            value.Clear();
        break;
    case kxFormDXElementType::TextEdit: value.SetWString(text); break;
    case kxFormDXElementType::Counter: value.SetInt(intValue); break;
    default: break;
    }
    return value;
}

bool kxFormDXElement::SetValue(const kxVariant& newValue)
{
    switch (type) {
    case kxFormDXElementType::Label:
        intValue = newValue.GetInt();
        stringValue = newValue.GetWideText();
        return true;
    case kxFormDXElementType::Button:
    case kxFormDXElementType::Checkbox:
        checkedCopy = newValue.GetBool();
        SetFlag(kxFormDXElementFlag::Pressed, checkedCopy);
        return true;
    case kxFormDXElementType::Slider:
    case kxFormDXElementType::Progress: floatValue = newValue.GetFloat(); return true;
    case kxFormDXElementType::List: {
        const WideString& item = newValue.GetWideText();
        for (std::size_t i = 0; i < listItems.size(); ++i) {
            if (listItems[i] == item) {
                intValue = static_cast<std::int32_t>(i);
                return true;
            }
        }
        listItems.push_back(item);
        intValue = static_cast<std::int32_t>(listItems.size()) - 1;
        return true;
    }
    case kxFormDXElementType::TextEdit: SetText(newValue.GetWideText()); return true;
    case kxFormDXElementType::Counter: intValue = newValue.GetInt(); return true;
    default: return false;
    }
}

void kxFormDXElement::ResetValue()
{
    switch (type) {
    case kxFormDXElementType::List:
        listItems.clear();
        intValue = -1;
        break;
    case kxFormDXElementType::TextEdit: SetText(WideString()); break;
    case kxFormDXElementType::Slider:
    case kxFormDXElementType::Progress: floatValue = params.empty() ? 0.0f : params[0]; break;
    default: value.Clear(); break;
    }
}
