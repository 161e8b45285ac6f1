#pragma once
// The characters the fonts must be able to draw, gathered from the texts the
// game loads.
#include "platform/runtime/WideText.h"

class kxCharset {
public:
    kxCharset();

    // Adds every character of the text to the set.
    void AddCharacters(WideStringView text);
};
