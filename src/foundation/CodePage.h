#pragma once
// Conversions between narrow text in a code page and UTF-16, as the game's
// Windows API calls made them. The "ANSI" code page (CP_ACP) is UTF-8 here.
#include <string>

#include "platform/runtime/WideText.h"

// out emptied first; false for null or empty text or text invalid in the code
// page (one invalid sequence fails the whole conversion).
bool NarrowToWide(const char* text, WideString& out, UINT codePage = CP_ACP);
bool NarrowToWide(const std::string& text, WideString& out, UINT codePage = CP_ACP);
// out emptied first; false for empty input. Characters the code page lacks
// become its default character "?".
bool WideToNarrow(const WideString& text, std::string& out, UINT codePage = CP_ACP);
bool WideToNarrow(const char16_t* text, std::string& out, UINT codePage = CP_ACP);
// One byte to one UTF-16 unit; false when the byte alone is invalid in the
// code page (in UTF-8: every byte above 0x7F).
bool CharToWide(char byte, char16_t* out, UINT codePage = CP_ACP);
