#pragma once
// Small operations every screen uses: showing and hiding an element the way
// the screens do, the localized texts, the number a level element carries in
// its name, and the "_d" (disabled) image names of the level buttons. Every
// operation takes a null element and does nothing with it, so a screen whose
// file lacks an element still shows.
#include <optional>
#include <string>

#include "platform/runtime/WideText.h"

class kxFormDXElement;
class kxFormDX;

void HideElement(kxFormDXElement* element);
void ShowElement(kxFormDXElement* element);
void ShowElement(kxFormDXElement* element, bool shown);
void SetElementText(kxFormDXElement* element, const WideString& text);
// The frame a frame slot shows (slot 0-3 of the element's image parameters).
void SetFrameSlot(kxFormDXElement* element, int slot, int frame);

// The text table's text of a key (empty without a table); never a format.
WideString LocalizedText(const char* key);
// The text with a decimal number after it.
WideString TextWithNumber(const char* key, long long number);
// A localized text that holds one "%d": the number put in its place, with
// every other character taken as it stands (a translator's stray "%s" or
// "%n" is text, never a conversion).
WideString FormatLocalized(const char* key, long long number);

// The number in an element name after the prefix ("medal_4" with "medal_"
// gives 4); nothing when the name has no number there.
std::optional<int> NumberInName(const std::string& name, const char* prefix);

// A level button's image name with or without the "_d" before its extension.
std::string EnabledImageName(const std::string& image);
std::string DisabledImageName(const std::string& image);

// A child of a form by path, or null without a form.
kxFormDXElement* Child(kxFormDXElement* form, const char* path);
// The element's value as a narrow text, or nothing when it holds no text.
std::optional<std::string> ValueText(kxFormDXElement* element);
