#pragma once
// Boolean words, lower-casing for cache keys and small string operations.
#include <cstdint>
#include <string>

#include "platform/runtime/WideText.h"

// "yes", "true", "1", "on" in any case. False for null and anything else.
bool IsTrueString(const char* text);
bool IsTrueStringW(const char16_t* text);
// "no", "false", "0", "off" in any case. A word that is neither (like "2")
// is false for both tests, so each reader's default decides.
bool IsFalseString(const char* text);
bool IsFalseStringW(const char16_t* text);

// Lower-cases A to Z in place, byte by byte; other bytes (UTF-8 included) stay.
void MakeLowerCase(std::string& text);
// destination = source lower-cased (empty for null).
void AssignLowerCase(const char* source, std::string& destination);
std::string ToLowerCase(const std::string& text);

// Erases the first occurrence of part; E_FAIL when there is none (or part is
// null or empty).
HRESULT RemoveSubstring(std::string& text, const char* part);
// S_OK when text contains part, else E_FAIL.
HRESULT ContainsSubstring(const std::string& text, const char* part);

// Splits at the first character that is any of separators: left = before it,
// right = after it (the separator dropped). With none, left = text, right empty.
void SplitAtFirstOf(const char* text, const char* separators, std::string& left, std::string& right);

// Appends the decimal number to the wide text.
void AppendNumberW(WideString& text, std::int32_t number);

// Glyph atlas layout: side = the smallest power of two from 2 up that holds
// the larger cell side; rows = side / cellHeight, columns = side / cellWidth;
// side doubles while rows * columns < count (a count of 0 keeps the first
// side). False (outputs 0) for a cell side of 0 or below, a negative count, or
// when the atlas would pass 16384 pixels.
bool ComputeAtlasGrid(std::int32_t cellWidth, std::int32_t cellHeight, std::int32_t count, std::int32_t* side,
                      std::int32_t* rows, std::int32_t* columns);
