/*
 * Gives the screens null-tolerant access to form elements, together with the text and file name
 * rules they share. Lookups through Child can be handed straight to the other helpers, so a
 * missing form or element turns into a step that does nothing. Localized texts come from the table
 * in g_flowHooks, and a missing table or key yields an empty text.
 */
#include "flow/ScreenElements.h"

#include <cstdio>
#include <cstdlib>

#include "flow/FlowHooks.h"
#include "foundation/kxVariant.h"
#include "ui/forms/kxFormDX.h"
#include "ui/text/CTextTable.h"

using qvx::ToNarrow;
using qvx::ToWide;

void HideElement(kxFormDXElement* element)
{
    if (element)
        element->SetInvisible(true);
}

void ShowElement(kxFormDXElement* element)
{
    if (element)
        element->SetInvisible(false);
}

void ShowElement(kxFormDXElement* element, bool shown)
{
    if (shown)
        ShowElement(element);
    else
        HideElement(element);
}

void SetElementText(kxFormDXElement* element, const WideString& text)
{
    if (element)
        element->SetText(text);
}

// Slot 0 is imageParams[2] and slot 3 is imageParams[5]; a slot outside 0-3 is ignored, so the
// columns and rows before them cannot be overwritten.
void SetFrameSlot(kxFormDXElement* element, int slot, int frame)
{
    // Slots follow the columns and rows in the image parameters.
    if (element && slot >= 0 && slot < 4)
        element->imageParams[2 + slot] = frame;
}

WideString LocalizedText(const char* key)
{
    if (!g_flowHooks.texts || !g_flowHooks.texts->Find(key))
        return WideString();
    return WideString(g_flowHooks.texts->LookupTextW(key));
}

WideString TextWithNumber(const char* key, long long number)
{
    return LocalizedText(key) + ToWide(std::to_string(number));
}

// Only the first "%d" is replaced, and "%%" becomes one percent sign: "Level %d, 100%%" with 4
// gives "Level 4, 100%". A lone percent sign at the end is copied, since the next character is
// read only when there is one.
WideString FormatLocalized(const char* key, long long number)
{
    const WideString text = LocalizedText(key);
    const WideString digits = ToWide(std::to_string(number));
    WideString out;
    bool placed = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!placed && text[i] == u'%' && i + 1 < text.size() && text[i + 1] == u'd') {
            out += digits;
            placed = true;
            ++i;
        } else if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] == u'%') {
            out += u'%';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The first character after the prefix must be a digit, which keeps out the signs and spaces
// strtol would accept. Characters after the number are ignored, so "medal_4b" also gives 4.
std::optional<int> NumberInName(const std::string& name, const char* prefix)
{
    const std::string start(prefix ? prefix : "");
    if (name.size() <= start.size() || name.compare(0, start.size(), start) != 0)
        return std::nullopt;
    const char* digits = name.c_str() + start.size();
    if (*digits < '0' || *digits > '9')
        return std::nullopt;
    return static_cast<int>(std::strtol(digits, nullptr, 10));
}

namespace {

// A dot before the last slash belongs to a folder: "menu.v2/btn" has no extension, and its full
// length 11 is returned.
std::size_t ExtensionStart(const std::string& image)
{
    const std::size_t dot = image.rfind('.');
    const std::size_t slash = image.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return image.size();
    return dot;
}

} // namespace

std::string EnabledImageName(const std::string& image)
{
    const std::size_t end = ExtensionStart(image);
    if (end >= 2 && image.compare(end - 2, 2, "_d") == 0)
        return image.substr(0, end - 2) + image.substr(end);
    return image;
}

// "lev.jpg" becomes "lev_d.jpg", and a name that already has the suffix is returned unchanged, so
// repeated calls do not stack it. The test for end >= 2 keeps the subtraction from wrapping on
// short names.
std::string DisabledImageName(const std::string& image)
{
    const std::size_t end = ExtensionStart(image);
    if (end >= 2 && image.compare(end - 2, 2, "_d") == 0)
        return image;
    return image.substr(0, end) + "_d" + image.substr(end);
}

kxFormDXElement* Child(kxFormDXElement* form, const char* path)
{
    return form ? form->FindChild(path) : nullptr;
}

// Nothing and an empty text are different results: delete_profile_accept skips the deletion only
// for the former.
std::optional<std::string> ValueText(kxFormDXElement* element)
{
    if (!element)
        return std::nullopt;
    const kxVariant& value = element->GetValue();
    if (value.GetType() == kxVariant::WString)
        return ToNarrow(value.GetWideText());
    if (value.GetType() == kxVariant::String)
        return value.GetText();
    return std::nullopt;
}
