/*
 * Derives every form of a value from the one a setter receives. Numbers are printed to narrow
 * text, which is then widened; text is parsed for an integer, a colour and a float and converted
 * to the other width. The setters set the type after Clear, since Clear puts it back to None.
 */
#include "foundation/kxVariant.h"

#include <cmath>

#include "foundation/CodePage.h"
#include "foundation/TextParsers.h"
#include "platform/runtime/WideFormat.h"

void kxVariant::Clear()
{
    type = None;
    boolValue = 0;
    intValue = 0;
    floatValue = 0.0f;
    text.clear();
    wideText.clear();
}

void kxVariant::SetBool(bool value)
{
    Clear();
    type = Bool;
    boolValue = value ? 1 : 0;
    intValue = value ? 1 : 0;
    floatValue = value ? 1.0f : 0.0f;
    text = value ? "true" : "false";
    wideText = value ? u"true" : u"false";
}

void kxVariant::SetInt(std::int32_t value)
{
    Clear();
    type = Int;
    intValue = value;
    // A float is exact for all whole numbers only up to 2^24: 16777217 becomes 16777216 here,
    // while the int form keeps it.
    floatValue = static_cast<float>(value);
    boolValue = value != 0;
    text = qvx::Format("%i", value);
    wideText = qvx::ToWide(text);
}

void kxVariant::SetFloat(float value)
{
    Clear();
    type = Float;
    floatValue = value;
    // Rounded to nearest, ties to even; values outside the int range saturate.
    const double rounded = std::nearbyint(static_cast<double>(value));
    // NaN must be caught first: it fails both range tests and would reach the cast, which is
    // undefined for it.
    if (std::isnan(rounded))
        intValue = 0;
    else if (rounded >= 2147483647.0)
        intValue = INT32_MAX;
    else if (rounded <= -2147483648.0)
        intValue = INT32_MIN;
    else
        intValue = static_cast<std::int32_t>(rounded);
    // Taken from the float, not from the rounded int: 0.3 has int 0 but is true.
    boolValue = value != 0.0f;
    text = qvx::Format("%.5f", value);
    wideText = qvx::ToWide(text);
}

void kxVariant::SetString(const char* value)
{
    Clear();
    type = String;
    if (!value || !*value)
        return;
    const std::string copy = value;
    std::int32_t number = 0;
    // The colour is tried only when no integer was parsed. The bool below follows this int, not
    // the float.
    intValue = ParseInts(copy.c_str(), &number, 1) > 0 ? number : static_cast<std::int32_t>(ParseColour(copy.c_str()));
    float f = 0.0f;
    ParseFloats(copy.c_str(), &f, 1);
    floatValue = f;
    NarrowToWide(copy, wideText, CP_ACP);
    boolValue = intValue != 0;
    text = copy;
}

void kxVariant::SetString(const std::string& value) { SetString(value.c_str()); }

void kxVariant::SetWString(const char16_t* value)
{
    Clear();
    type = WString;
    if (!value || !*value)
        return;
    const WideString copy = value;
    std::int32_t number = 0;
    intValue = ParseIntsW(copy.c_str(), &number, 1) > 0 ? number : static_cast<std::int32_t>(ParseColourW(copy.c_str()));
    float f = 0.0f;
    ParseFloatsW(copy.c_str(), &f, 1);
    floatValue = f;
    wideText = copy;
    WideToNarrow(copy, text, CP_ACP);
    boolValue = intValue != 0;
}

void kxVariant::SetWString(const WideString& value) { SetWString(value.c_str()); }
