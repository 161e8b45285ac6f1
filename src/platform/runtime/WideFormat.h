#pragma once
// Our own bounded printf-style formatter for wide (UTF-16) and narrow (UTF-8)
// text. Arguments are typed (no C varargs), so a wrong conversion prints
// sensibly instead of reading garbage. The format must be the program's own
// literal: text from data files or translations is passed as an argument
// ("%s"), never as the format.
//
// Conversions: %d %i %u %x %X %o %c %s %S %f %F %e %E %g %G %p %%, with flags
// "-", "+", " ", "0", "#", a width and a precision (digits or "*"), and the
// length modifiers h, l, ll, I64 (accepted and ignored). %s and %S both take
// any text argument: narrow text is read as UTF-8, wide text as UTF-16.
// A missing argument prints nothing; an argument of the wrong kind is
// converted (a number under %s prints as a number).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace qvx {

// One argument of the formatter, by kind.
struct FormatArg {
    enum class Kind { Int, UInt, Double, Narrow, Wide, Pointer };
    Kind kind;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0.0;
    std::string_view narrow;
    std::u16string_view wide;
    const void* p = nullptr;

    FormatArg(bool v) : kind(Kind::Int), i(v ? 1 : 0) {}
    FormatArg(char v) : kind(Kind::Int), i(static_cast<unsigned char>(v)) {}
    FormatArg(char16_t v) : kind(Kind::UInt), u(v) {}
    FormatArg(signed char v) : kind(Kind::Int), i(v) {}
    FormatArg(unsigned char v) : kind(Kind::UInt), u(v) {}
    FormatArg(short v) : kind(Kind::Int), i(v) {}
    FormatArg(unsigned short v) : kind(Kind::UInt), u(v) {}
    FormatArg(int v) : kind(Kind::Int), i(v) {}
    FormatArg(unsigned v) : kind(Kind::UInt), u(v) {}
    FormatArg(long v) : kind(Kind::Int), i(v) {}
    FormatArg(unsigned long v) : kind(Kind::UInt), u(v) {}
    FormatArg(long long v) : kind(Kind::Int), i(v) {}
    FormatArg(unsigned long long v) : kind(Kind::UInt), u(v) {}
    FormatArg(float v) : kind(Kind::Double), d(v) {}
    FormatArg(double v) : kind(Kind::Double), d(v) {}
    FormatArg(const char* v) : kind(Kind::Narrow), narrow(v ? std::string_view(v) : std::string_view()) {}
    FormatArg(char* v) : FormatArg(static_cast<const char*>(v)) {}
    FormatArg(const std::string& v) : kind(Kind::Narrow), narrow(v) {}
    FormatArg(std::string_view v) : kind(Kind::Narrow), narrow(v) {}
    FormatArg(const char16_t* v) : kind(Kind::Wide), wide(v ? std::u16string_view(v) : std::u16string_view()) {}
    FormatArg(char16_t* v) : FormatArg(static_cast<const char16_t*>(v)) {}
    FormatArg(const std::u16string& v) : kind(Kind::Wide), wide(v) {}
    FormatArg(std::u16string_view v) : kind(Kind::Wide), wide(v) {}
    FormatArg(const void* v) : kind(Kind::Pointer), p(v) {}
};

// The formatting engines behind the templates below.
std::u16string FormatWideArgs(std::u16string_view format, const FormatArg* args, std::size_t count);
std::string FormatNarrowArgs(std::string_view format, const FormatArg* args, std::size_t count);

// Wide formatting into a new string.
template <typename... Args>
std::u16string WFormat(std::u16string_view format, const Args&... args)
{
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    return FormatWideArgs(format, list, sizeof...(Args));
}

// Narrow (UTF-8) formatting into a new string.
template <typename... Args>
std::string Format(std::string_view format, const Args&... args)
{
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    return FormatNarrowArgs(format, list, sizeof...(Args));
}

// Copies text into buffer[capacity] with a terminator, truncating. Returns the
// number of units written without the terminator, or -1 when the text did not
// fit (the buffer then holds the truncated text), as swprintf reports it.
int CopyBounded(char16_t* buffer, std::size_t capacity, std::u16string_view text);
int CopyBounded(char* buffer, std::size_t capacity, std::string_view text);

// swprintf-shaped: formats into a fixed buffer of capacity units.
template <typename... Args>
int WFormatTo(char16_t* buffer, std::size_t capacity, std::u16string_view format, const Args&... args)
{
    return CopyBounded(buffer, capacity, WFormat(format, args...));
}

// snprintf-shaped for narrow text.
template <typename... Args>
int FormatTo(char* buffer, std::size_t capacity, std::string_view format, const Args&... args)
{
    return CopyBounded(buffer, capacity, Format(format, args...));
}

} // namespace qvx
