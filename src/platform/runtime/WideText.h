#pragma once
// Wide text is UTF-16 in char16_t (wchar_t is 32 bits on Linux). The "ANSI"
// code page is UTF-8. These are the code-page conversions the Windows API
// offered, with its rule that an invalid sequence fails the whole conversion,
// plus lenient helpers for text the game builds itself.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/WinTypes.h"

using WideString = std::u16string;
using WideStringView = std::u16string_view;

constexpr UINT CP_ACP = 0;     // the "ANSI" code page: UTF-8 here
constexpr UINT CP_UTF8 = 65001;

namespace qvx {

// Narrow text in the code page to UTF-16. False, with out emptied, when the
// text holds any sequence that is invalid in the code page (overlong forms,
// surrogates and values above U+10FFFF are invalid UTF-8). Unknown code pages
// are read as UTF-8.
bool MultiByteToWide(UINT codePage, std::string_view text, WideString& out);

// UTF-16 to narrow text in the code page. Characters the code page lacks (lone
// surrogates) become defaultChar. Never fails for valid input; returns false
// only for empty input.
bool WideToMultiByte(UINT codePage, WideStringView text, std::string& out, char defaultChar = '?');

// Lenient conversions for text the game composes itself: invalid UTF-8 bytes
// become U+FFFD, lone surrogates become '?'.
WideString ToWide(std::string_view utf8);
std::string ToNarrow(WideStringView text);

// Length of a zero-terminated wide text (0 for null).
std::size_t WideLength(const char16_t* text);

// Lower and upper case of one UTF-16 unit: ASCII and Latin-1, Latin
// Extended-A pairs, Greek and Cyrillic; other units are returned unchanged.
char16_t WideToLower(char16_t c);
char16_t WideToUpper(char16_t c);

// Comparison without regard to case (by WideToLower); <0, 0 or >0.
int WideCompareNoCase(WideStringView a, WideStringView b);

// ASCII-only comparison without regard to case for narrow names and keys.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);

} // namespace qvx
