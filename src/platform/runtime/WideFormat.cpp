/*
 * Formats printf-style text from typed arguments, with one template serving both 16-bit and 8-bit
 * strings. FormatAny scans the format, fills a Directive for each conversion and takes the
 * arguments in order. Numbers go through FormatNumber to snprintf, while text and characters are
 * converted to the output's string type and padded here. An argument is read by its own kind, so a
 * conversion that does not fit it converts the value instead of misreading memory. CopyBounded
 * separately puts finished text into fixed buffers.
 */
#include "platform/runtime/WideFormat.h"

#include <cmath>
#include <cstdio>

#include "platform/runtime/WideText.h"

namespace qvx {
namespace {

// -1 means "not given", which for precision differs from 0.
struct Directive {
    bool left = false, plus = false, space = false, zero = false, alt = false;
    int width = -1;
    int precision = -1;
    char conv = 0;
};

// Text arguments count as 0.
std::int64_t AsInt(const FormatArg& a)
{
    switch (a.kind) {
    case FormatArg::Kind::Int: return a.i;
    case FormatArg::Kind::UInt: return static_cast<std::int64_t>(a.u);
    case FormatArg::Kind::Double:
        // Casting NaN, an infinity or an out-of-range double to an integer is undefined, so these
        // are handled first. The limit lies a little below 2^63, about 9.223e18, and values
        // between the two are clamped as well.
        if (!std::isfinite(a.d))
            return 0;
        if (a.d >= 9.2e18)
            return INT64_MAX;
        if (a.d <= -9.2e18)
            return INT64_MIN;
        return static_cast<std::int64_t>(a.d);
    case FormatArg::Kind::Pointer: return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(a.p));
    default: return 0;
    }
}

// Other kinds pass through AsInt, so a signed -1 becomes 2^64 - 1.
std::uint64_t AsUInt(const FormatArg& a)
{
    if (a.kind == FormatArg::Kind::UInt)
        return a.u;
    return static_cast<std::uint64_t>(AsInt(a));
}

// Text and pointers count as 0.0. Integers beyond 2^53 may be rounded.
double AsDouble(const FormatArg& a)
{
    switch (a.kind) {
    case FormatArg::Kind::Double: return a.d;
    case FormatArg::Kind::Int: return static_cast<double>(a.i);
    case FormatArg::Kind::UInt: return static_cast<double>(a.u);
    default: return 0.0;
    }
}

// Formats one number conversion through snprintf with a format we build from
// the parsed directive, so only our own conversions ever reach the C formatter.
std::string FormatNumber(const Directive& s, const FormatArg& a)
{
    const bool isFloat = s.conv == 'f' || s.conv == 'F' || s.conv == 'e' || s.conv == 'E' || s.conv == 'g' || s.conv == 'G';
    // The longest format built here, "%-+ #*.*lld", takes 12 characters with its terminator.
    char fmt[32];
    std::size_t n = 0;
    fmt[n++] = '%';
    if (s.left) fmt[n++] = '-';
    if (s.plus) fmt[n++] = '+';
    if (s.space) fmt[n++] = ' ';
    // C ignores "0" for integers once a precision is given; say so explicitly.
    if (s.zero && (isFloat || s.precision < 0)) fmt[n++] = '0';
    if (s.alt) fmt[n++] = '#';
    // The width is passed as an argument in each case; 0 stands for none and has no effect.
    fmt[n++] = '*';
    // Integers without a precision must not get one: it would switch "0" off.
    const bool withPrecision = isFloat || s.precision >= 0;
    if (withPrecision) {
        fmt[n++] = '.';
        fmt[n++] = '*';
    }
    char buffer[512];
    // These caps keep the output inside the buffer. The largest fixed-point case is a value just
    // under 1e300: a sign, 300 digits, a point and 100 decimals, about 402 characters.
    const int width = s.width < 0 ? 0 : (s.width > 256 ? 256 : s.width);
    const int precision = s.precision > 100 ? 100 : s.precision;
    int written = 0;
    switch (s.conv) {
    case 'd':
    case 'i':
        fmt[n++] = 'l'; fmt[n++] = 'l'; fmt[n++] = 'd'; fmt[n] = 0;
        written = withPrecision ? std::snprintf(buffer, sizeof buffer, fmt, width, precision, static_cast<long long>(AsInt(a)))
                                : std::snprintf(buffer, sizeof buffer, fmt, width, static_cast<long long>(AsInt(a)));
        break;
    case 'u':
    case 'x':
    case 'X':
    case 'o': {
        fmt[n++] = 'l'; fmt[n++] = 'l'; fmt[n++] = s.conv; fmt[n] = 0;
        // An Int of -1 under %x prints ffffffff, while a value below the 32-bit range keeps all 64
        // bits.
        std::uint64_t v = AsUInt(a);
        // A negative 32-bit int under %u or %x prints as its 32-bit pattern, as
        // on the platform the data was written for.
        if (a.kind == FormatArg::Kind::Int && a.i < 0 && a.i >= INT32_MIN)
            v = static_cast<std::uint32_t>(static_cast<std::int32_t>(a.i));
        written = withPrecision ? std::snprintf(buffer, sizeof buffer, fmt, width, precision, static_cast<unsigned long long>(v))
                                : std::snprintf(buffer, sizeof buffer, fmt, width, static_cast<unsigned long long>(v));
        break;
    }
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G': {
        const double v = AsDouble(a);
        // Huge values under a fixed conversion would need hundreds of digits.
        fmt[n++] = ((s.conv == 'f' || s.conv == 'F') && std::fabs(v) >= 1e300) ? 'e' : s.conv;
        fmt[n] = 0;
        // The float format carries ".*" each time, so a missing precision must be filled in with
        // C's default of 6.
        written = std::snprintf(buffer, sizeof buffer, fmt, width, precision < 0 ? 6 : precision, v);
        break;
    }
    case 'p':
        // Other kinds print as a null pointer. Of the directive only the width is used.
        written = std::snprintf(buffer, sizeof buffer, "%*p", width, a.kind == FormatArg::Kind::Pointer ? a.p : nullptr);
        break;
    default:
        return std::string();
    }
    if (written < 0)
        return std::string();
    // snprintf returns the length it wanted, which may exceed what it stored.
    if (static_cast<std::size_t>(written) >= sizeof buffer)
        written = sizeof buffer - 1;
    return std::string(buffer, static_cast<std::size_t>(written));
}

// Width counts code units, and a longer body is not cut. "%5s" puts two blanks before "abc",
// "%-5s" puts them after it.
template <typename Str>
void Pad(Str& out, const Directive& s, const Str& body)
{
    const int width = s.width > 4096 ? 4096 : s.width;
    const int pad = width > static_cast<int>(body.size()) ? width - static_cast<int>(body.size()) : 0;
    if (!s.left)
        out.append(static_cast<std::size_t>(pad), typename Str::value_type(' '));
    out += body;
    if (s.left)
        out.append(static_cast<std::size_t>(pad), typename Str::value_type(' '));
}

// The unnamed pointer only selects the overload, since functions cannot differ by return type
// alone; callers pass a typed null. For numeric kinds FormatAny replaces the result.
std::u16string TextOf(const FormatArg& a, std::u16string*)
{
    if (a.kind == FormatArg::Kind::Wide)
        return std::u16string(a.wide);
    return ToWide(a.narrow);
}

std::string TextOf(const FormatArg& a, std::string*)
{
    if (a.kind == FormatArg::Kind::Narrow)
        return std::string(a.narrow);
    return ToNarrow(a.wide);
}

// Copying character by character is enough because FormatNumber's output is ASCII.
std::u16string FromAscii(const std::string& s, std::u16string*) { return std::u16string(s.begin(), s.end()); }
std::string FromAscii(const std::string& s, std::string*) { return s; }

// Code 0 gives no character, so %c does not put a NUL into the text.
std::u16string CharOf(const FormatArg& a, std::u16string*)
{
    const std::uint64_t v = AsUInt(a);
    return v ? std::u16string(1, static_cast<char16_t>(v)) : std::u16string();
}

std::string CharOf(const FormatArg& a, std::string*)
{
    const std::uint64_t v = AsUInt(a);
    if (!v)
        return std::string();
    // ASCII is the same in both forms; higher codes go through the UTF-16 conversion and may take
    // several bytes.
    if (v < 0x80)
        return std::string(1, static_cast<char>(v));
    return ToNarrow(std::u16string(1, static_cast<char16_t>(v)));
}

// Literal characters are copied; each directive is read as flags, width, precision, length
// modifiers and conversion, in that order. "%05d|%-4s" with 42 and "ab" gives "00042|ab" followed
// by two blanks. Arguments given by "*" are taken before the value they apply to.
template <typename Str>
Str FormatAny(std::basic_string_view<typename Str::value_type> format, const FormatArg* args, std::size_t count)
{
    using Ch = typename Str::value_type;
    Str out;
    std::size_t next = 0;
    // Null once the arguments run out, so a format that asks for too many does not read past the
    // array.
    const auto take = [&]() -> const FormatArg* { return next < count ? &args[next++] : nullptr; };
    std::size_t i = 0;
    while (i < format.size()) {
        const Ch c = format[i++];
        if (c != Ch('%')) {
            out.push_back(c);
            continue;
        }
        // A single "%" at the very end is dropped.
        if (i >= format.size())
            break;
        if (format[i] == Ch('%')) {
            out.push_back(Ch('%'));
            ++i;
            continue;
        }
        Directive s;
        // Flags may come in any order and repeat. A leading 0 is consumed here, so it is never
        // read as part of the width.
        for (; i < format.size(); ++i) {
            const Ch f = format[i];
            if (f == Ch('-')) s.left = true;
            else if (f == Ch('+')) s.plus = true;
            else if (f == Ch(' ')) s.space = true;
            else if (f == Ch('0')) s.zero = true;
            else if (f == Ch('#')) s.alt = true;
            else break;
        }
        const auto number = [&](int& target) {
            if (i < format.size() && format[i] == Ch('*')) {
                ++i;
                const FormatArg* a = take();
                const std::int64_t v = a ? AsInt(*a) : 0;
                // The clamp keeps the value within int and lets a negative width be negated
                // without overflow.
                target = static_cast<int>(v > 100000 ? 100000 : (v < -100000 ? -100000 : v));
                return;
            }
            int v = -1;
            while (i < format.size() && format[i] >= Ch('0') && format[i] <= Ch('9')) {
                v = (v < 0 ? 0 : v) * 10 + static_cast<int>(format[i] - Ch('0'));
                // Clamping after each digit keeps the next step, at most 100000 * 10 + 9, inside
                // an int.
                if (v > 100000)
                    v = 100000;
                ++i;
            }
            target = v;
        };
        number(s.width);
        // A width of -8 passed through "*" means 8 with left alignment, as in C.
        if (s.width < -1) {
            s.left = true;
            s.width = -s.width;
        }
        if (i < format.size() && format[i] == Ch('.')) {
            ++i;
            number(s.precision);
            // A point without digits means precision 0, so "%.f" prints 3.7 as 4.
            if (s.precision < 0)
                s.precision = 0;
        }
        // Length modifiers carry no meaning with typed arguments.
        while (i < format.size()) {
            const Ch f = format[i];
            if (f == Ch('h') || f == Ch('l') || f == Ch('L') || f == Ch('q') || f == Ch('j') || f == Ch('z') || f == Ch('t'))
                ++i;
            else if (f == Ch('I') && i + 2 < format.size() && format[i + 1] == Ch('6') && format[i + 2] == Ch('4'))
                i += 3;
            else
                break;
        }
        if (i >= format.size())
            break;
        const Ch conv = format[i++];
        const FormatArg* a = take();
        // A directive without an argument prints nothing, and the text after it continues.
        if (!a)
            continue;
        switch (conv) {
        case Ch('s'):
        case Ch('S'): {
            Str text = TextOf(*a, static_cast<Str*>(nullptr));
            // A number under %s is printed plainly instead: 2.5 gives "2.5". Width and precision
            // then apply to that text.
            if (a->kind != FormatArg::Kind::Narrow && a->kind != FormatArg::Kind::Wide) {
                Directive num;
                num.conv = a->kind == FormatArg::Kind::Double ? 'g' : 'd';
                text = FromAscii(FormatNumber(num, *a), static_cast<Str*>(nullptr));
            }
            // The cut comes before the padding: "%5.2s" with "abcd" gives three blanks and "ab".
            if (s.precision >= 0 && static_cast<std::size_t>(s.precision) < text.size())
                text.resize(static_cast<std::size_t>(s.precision));
            Pad(out, s, text);
            break;
        }
        case Ch('c'):
        case Ch('C'):
            Pad(out, s, CharOf(*a, static_cast<Str*>(nullptr)));
            break;
        case Ch('d'): case Ch('i'): case Ch('u'): case Ch('x'): case Ch('X'): case Ch('o'):
        case Ch('f'): case Ch('F'): case Ch('e'): case Ch('E'): case Ch('g'): case Ch('G'): case Ch('p'): {
            s.conv = static_cast<char>(conv);
            // No Pad here, because snprintf has already applied the width.
            out += FromAscii(FormatNumber(s, *a), static_cast<Str*>(nullptr));
            break;
        }
        default:
            // An unknown conversion is printed as written.
            out.push_back(Ch('%'));
            out.push_back(conv);
            // Hands the argument back for the next directive: "%y%d" with 7 prints "%y7".
            --next;
            break;
        }
    }
    return out;
}

} // namespace

std::u16string FormatWideArgs(std::u16string_view format, const FormatArg* args, std::size_t count)
{
    return FormatAny<std::u16string>(format, args, count);
}

std::string FormatNarrowArgs(std::string_view format, const FormatArg* args, std::size_t count)
{
    return FormatAny<std::string>(format, args, count);
}

namespace {

// The result is terminated whenever there is room for at least one character, even when cut. With
// capacity 4, "abc" is stored whole and returns 3; "abcd" is stored as "abc" and returns -1.
template <typename Ch>
int CopyInto(Ch* buffer, std::size_t capacity, std::basic_string_view<Ch> text)
{
    if (!buffer || capacity == 0)
        return -1;
    const std::size_t n = text.size() < capacity ? text.size() : capacity - 1;
    text.copy(buffer, n);
    buffer[n] = 0;
    return n == text.size() ? static_cast<int>(n) : -1;
}

} // namespace

int CopyBounded(char16_t* buffer, std::size_t capacity, std::u16string_view text) { return CopyInto(buffer, capacity, text); }
int CopyBounded(char* buffer, std::size_t capacity, std::string_view text) { return CopyInto(buffer, capacity, text); }

} // namespace qvx
