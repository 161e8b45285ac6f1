#pragma once
// Character classes of UTF-16 units as Windows reports them.
#include "platform/base/WinTypes.h"

// Letters and decimal digits of any script; false for surrogate halves.
BOOL IsCharAlphaNumericW(char16_t ch);
