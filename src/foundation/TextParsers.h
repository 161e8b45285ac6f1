#pragma once
// The number, vector and colour readers of the data files.
//
// Number lists: tokens are separated by blanks, "(" and ")" (not tabs or
// commas). Each token gives its leading decimal number, or 0 when it has none
// (so "0x10" reads 0), and counts as read. A token starting with "rnd" (any
// case) gives a random value: between bounds[i] and bounds[n + i] when a
// bounds array is given, else between the next two numbers of the text
// ("rnd(1 5)" or "rnd 1 5"), which it consumes, or 0 when fewer follow. The
// output array is zeroed first; the result is the count read (0 to n).
#include <cstdint>

#include "platform/base/D3DTypes.h"

int ParseFloats(const char* text, float* out, int n, const float* bounds = nullptr);
int ParseFloatsW(const char16_t* text, float* out, int n, const float* bounds = nullptr);
int ParseInts(const char* text, std::int32_t* out, int n, const std::int32_t* bounds = nullptr);
int ParseIntsW(const char16_t* text, std::int32_t* out, int n, const std::int32_t* bounds = nullptr);

// Cursor forms: read from *cursor and leave it just past the separator that
// ended the last token read, or at the end of the text.
int ParseFloats(const char** cursor, float* out, int n, const float* bounds = nullptr);
int ParseFloatsW(const char16_t** cursor, float* out, int n, const float* bounds = nullptr);
int ParseInts(const char** cursor, std::int32_t* out, int n, const std::int32_t* bounds = nullptr);
int ParseIntsW(const char16_t** cursor, std::int32_t* out, int n, const std::int32_t* bounds = nullptr);

// "%f %f %f" into x, y, z; components the text does not supply keep their
// values. E_FAIL for a null text (or vector) only.
HRESULT ParseVector3(const char* text, D3DVECTOR* vector);
HRESULT ParseVector3W(const char16_t* text, D3DVECTOR* vector);
// "%f %f %f %f" read as alpha, red, green, blue into a colour value.
HRESULT ParseColourValue(const char* text, D3DCOLORVALUE* colour);
// "%d" from wide text; the value keeps its old value when none is read.
HRESULT ParseIntW(const char16_t* text, std::int32_t* value);

// A colour word 0xAARRGGBB: a 10-character "0x" text read as hexadecimal, or
// four integers a r g b ("rnd" allowed; fewer than four give 0) packed as
// ((a * 256 + r) * 256 + g) * 256 + b with shifts and OR (components are not
// masked, as stored data expects). 0 for a null text.
std::uint32_t ParseColour(const char* text);
std::uint32_t ParseColourW(const char16_t* text);
// True when ParseColour reads the text in its 10-character hexadecimal form.
bool IsHexColourText(const char* text);
bool IsHexColourTextW(const char16_t* text);
