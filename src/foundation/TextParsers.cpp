/*
 * Reads numbers, vectors and colours out of narrow or UTF-16 text, with one template serving both
 * widths. Lists go through ParseList, which takes tokens from Tokens and turns each into a number
 * or a random value. Vectors and colour values go through ScanFloatsInto, which has no tokens and
 * stops at the first component it cannot read. A colour word takes either ReadUnsigned or the list
 * reader, depending on the shape of its text. Between calls, the reading position lives only in
 * the caller's cursor.
 */
#include "foundation/TextParsers.h"

#include "foundation/NumberScan.h"
#include "foundation/RandomNumbers.h"

namespace {

// Other characters belong to the token, so "1,2 3" is two tokens and reads as 1 and 3.
template <typename Ch>
bool IsSeparator(Ch c) { return c == Ch(' ') || c == Ch('(') || c == Ch(')'); }

// Walks the tokens of a number list.
template <typename Ch>
struct Tokens {
    const Ch* text;
    std::size_t size;
    std::size_t pos = 0;

    // The next token as [begin, end); false at the end of the text. pos moves
    // past the separator that ends the token.
    bool Next(std::size_t& begin, std::size_t& end)
    {
        while (pos < size && IsSeparator(text[pos]))
            ++pos;
        if (pos >= size)
            return false;
        begin = pos;
        while (pos < size && !IsSeparator(text[pos]))
            ++pos;
        end = pos;
        // Just one separator is stepped over; further ones wait for the next call's leading skip.
        // In "(1 2)" pos is 3 after the first token and 5, the end, after the second.
        if (pos < size)
            ++pos;
        return true;
    }
};

template <typename Ch>
bool IsRnd(const Ch* t, std::size_t begin, std::size_t end)
{
    // Keeps the three reads below inside the token. Longer tokens pass on their prefix alone, so
    // "rnd5" counts as random and its 5 is ignored.
    if (end - begin < 3)
        return false;
    const auto lower = [](Ch c) { return (c >= Ch('A') && c <= Ch('Z')) ? Ch(c + 32) : c; };
    return lower(t[begin]) == Ch('r') && lower(t[begin + 1]) == Ch('n') && lower(t[begin + 2]) == Ch('d');
}

// The unnamed last parameter is never read: its type picks the float or integer overload, as the
// return type alone could not.
template <typename Ch>
float TokenValue(const Ch* t, std::size_t begin, std::size_t end, float*)
{
    float v = 0.0f;
    std::size_t i = begin;
    return kxscan::ScanFloat(t, end, i, v) ? v : 0.0f;
}

template <typename Ch>
std::int32_t TokenValue(const Ch* t, std::size_t begin, std::size_t end, std::int32_t*)
{
    std::int32_t v = 0;
    std::size_t i = begin;
    return kxscan::ScanInt(t, end, i, v) ? v : 0;
}

float Random(float a, float b) { return RandomFloat(a, b); }
std::int32_t Random(std::int32_t a, std::int32_t b) { return RandomInt(a, b); }

template <typename Ch, typename T>
int ParseList(const Ch** cursor, T* out, int n, const T* bounds)
{
    if (!out || n <= 0)
        return 0;
    // Done before the cursor check, so a null text also leaves n zeros.
    for (int k = 0; k < n; ++k)
        out[k] = T(0);
    if (!cursor || !*cursor)
        return 0;
    Tokens<Ch> tokens{*cursor, kxscan::Length(*cursor)};
    int count = 0;
    std::size_t begin = 0, end = 0;
    // The count is tested first, so a full array takes no further token: "1 2 3" with n = 2 leaves
    // the cursor on the 3.
    while (count < n && tokens.Next(begin, end)) {
        if (IsRnd(tokens.text, begin, end)) {
            if (bounds) {
                // bounds holds 2 * n values, all lows and then all highs: with n = 3, slot 1 draws
                // between bounds[1] and bounds[4]. Only the rnd token is used up here, so numbers
                // after it fill the next slots.
                out[count] = Random(bounds[count], bounds[n + count]);
            } else {
                std::size_t b1, e1, b2, e2;
                // Three tokens fill one slot. When just one number follows, as in "rnd 4", it is
                // consumed too and the slot gets 0.
                if (tokens.Next(b1, e1) && tokens.Next(b2, e2))
                    out[count] = Random(TokenValue(tokens.text, b1, e1, static_cast<T*>(nullptr)),
                                        TokenValue(tokens.text, b2, e2, static_cast<T*>(nullptr)));
                else
                    out[count] = T(0);
            }
        } else {
            out[count] = TokenValue(tokens.text, begin, end, static_cast<T*>(nullptr));
        }
        ++count;
    }
    *cursor += tokens.pos;
    return count;
}

template <typename Ch, typename T>
int ParseText(const Ch* text, T* out, int n, const T* bounds)
{
    const Ch* cursor = text;
    return ParseList(&cursor, out, n, bounds);
}

// sscanf-shaped: blanks, then a float, for each of n components; stops at the
// first component that does not read.
template <typename Ch>
void ScanFloatsInto(const Ch* text, float* const* targets, int n)
{
    const std::size_t size = kxscan::Length(text);
    std::size_t i = 0;
    for (int k = 0; k < n; ++k) {
        // The index i carries over from one component to the next, so each scan resumes where the
        // last one ended.
        while (i < size && kxscan::IsSpace(text[i]))
            ++i;
        float v;
        if (!kxscan::ScanFloat(text, size, i, v))
            return;
        *targets[k] = v;
    }
}

template <typename Ch>
bool IsHexColour(const Ch* text)
{
    // The exact length also makes indexes 0 and 1 valid. Digits are not examined here;
    // ReadUnsigned stops at the first that does not fit, so "0xFF00GG00" gives 0xFF00.
    if (!text || kxscan::Length(text) != 10)
        return false;
    // The first "x" must stand at index 1 (or, failing that, the first "X").
    if (text[1] == Ch('x'))
        return text[0] != Ch('x');
    return text[1] == Ch('X') && text[0] != Ch('X');
}

template <typename Ch>
int HexDigit(Ch c)
{
    if (c >= Ch('0') && c <= Ch('9'))
        return static_cast<int>(c - Ch('0'));
    if (c >= Ch('a') && c <= Ch('f'))
        return static_cast<int>(c - Ch('a')) + 10;
    if (c >= Ch('A') && c <= Ch('F'))
        return static_cast<int>(c - Ch('A')) + 10;
    return -1;
}

// strtoul with base 0 on a 32-bit unsigned long: "0x" hexadecimal, "0"
// octal, else decimal; saturates at 0xFFFFFFFF.
template <typename Ch>
std::uint32_t ReadUnsigned(const Ch* text)
{
    std::size_t i = 0;
    while (kxscan::IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (text[i] == Ch('+') || text[i] == Ch('-')) {
        negative = text[i] == Ch('-');
        ++i;
    }
    int base = 10;
    // A hexadecimal digit must follow the x; otherwise the text falls to the octal branch and
    // reads as 0. Each test runs only if the one before held, so nothing past the terminating NUL
    // is read.
    if (text[i] == Ch('0') && (text[i + 1] == Ch('x') || text[i + 1] == Ch('X')) && HexDigit(text[i + 2]) >= 0) {
        base = 16;
        i += 2;
    } else if (text[i] == Ch('0')) {
        base = 8;
    }
    std::uint64_t v = 0;
    bool overflow = false;
    for (;; ++i) {
        const int d = HexDigit(text[i]);
        if (d < 0 || d >= base)
            break;
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        // Clamping at every digit keeps the 64-bit product from wrapping, however long the text
        // is.
        if (v > 0xFFFFFFFFu) {
            overflow = true;
            v = 0xFFFFFFFFu;
        }
    }
    // Saturation comes before the sign: an overflowing negative number also gives 0xFFFFFFFF,
    // while "-2" wraps to 0xFFFFFFFE.
    if (overflow)
        return 0xFFFFFFFFu;
    const std::uint32_t result = static_cast<std::uint32_t>(v);
    return negative ? static_cast<std::uint32_t>(0u - result) : result;
}

template <typename Ch>
std::uint32_t Colour(const Ch* text)
{
    if (!text)
        return 0;
    if (IsHexColour(text))
        return ReadUnsigned(text);
    std::int32_t argb[4];
    if (ParseText(text, argb, 4, static_cast<const std::int32_t*>(nullptr)) < 4)
        return 0;
    // "255 128 0 64" gives 0xFF800040. A component above 255 spills into its neighbour: "0 256 0
    // 0" gives 0x01000000. The casts come first so that negative components shift as unsigned
    // values.
    return (static_cast<std::uint32_t>(argb[0]) << 24) | (static_cast<std::uint32_t>(argb[1]) << 16) |
           (static_cast<std::uint32_t>(argb[2]) << 8) | static_cast<std::uint32_t>(argb[3]);
}

} // namespace

int ParseFloats(const char* text, float* out, int n, const float* bounds) { return ParseText(text, out, n, bounds); }
int ParseFloatsW(const char16_t* text, float* out, int n, const float* bounds) { return ParseText(text, out, n, bounds); }
int ParseInts(const char* text, std::int32_t* out, int n, const std::int32_t* bounds) { return ParseText(text, out, n, bounds); }
int ParseIntsW(const char16_t* text, std::int32_t* out, int n, const std::int32_t* bounds)
{
    return ParseText(text, out, n, bounds);
}

// Repeated calls read a long list in pieces; a result below n means the text ran out.
int ParseFloats(const char** cursor, float* out, int n, const float* bounds) { return ParseList(cursor, out, n, bounds); }
int ParseFloatsW(const char16_t** cursor, float* out, int n, const float* bounds) { return ParseList(cursor, out, n, bounds); }
int ParseInts(const char** cursor, std::int32_t* out, int n, const std::int32_t* bounds)
{
    return ParseList(cursor, out, n, bounds);
}
int ParseIntsW(const char16_t** cursor, std::int32_t* out, int n, const std::int32_t* bounds)
{
    return ParseList(cursor, out, n, bounds);
}

namespace {

template <typename Ch>
HRESULT Vector3(const Ch* text, D3DVECTOR* vector)
{
    if (!text || !vector)
        return E_FAIL;
    // S_OK does not tell how many components were read, so callers set their defaults in the
    // vector beforehand.
    float* targets[3] = {&vector->x, &vector->y, &vector->z};
    ScanFloatsInto(text, targets, 3);
    return S_OK;
}

} // namespace

HRESULT ParseVector3(const char* text, D3DVECTOR* vector) { return Vector3(text, vector); }
HRESULT ParseVector3W(const char16_t* text, D3DVECTOR* vector) { return Vector3(text, vector); }

HRESULT ParseColourValue(const char* text, D3DCOLORVALUE* colour)
{
    if (!text || !colour)
        return E_FAIL;
    // Alpha comes first in the text: "1 0.5 0 0" is opaque half red.
    float* targets[4] = {&colour->a, &colour->r, &colour->g, &colour->b};
    ScanFloatsInto(text, targets, 4);
    return S_OK;
}

HRESULT ParseIntW(const char16_t* text, std::int32_t* value)
{
    if (!text || !value)
        return E_FAIL;
    const std::size_t size = kxscan::Length(text);
    std::size_t i = 0;
    while (i < size && kxscan::IsSpace(text[i]))
        ++i;
    kxscan::ScanInt(text, size, i, *value);
    return S_OK;
}

std::uint32_t ParseColour(const char* text) { return Colour(text); }
std::uint32_t ParseColourW(const char16_t* text) { return Colour(text); }
bool IsHexColourText(const char* text) { return IsHexColour(text); }
bool IsHexColourTextW(const char16_t* text) { return IsHexColour(text); }
