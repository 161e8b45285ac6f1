#pragma once
// Scanners of the leading number of a text, shared by the parsers. Only
// decimal forms are read (no hexadecimal floats, infinities or NaNs), so "0x10"
// reads as 0, as the data files expect.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kxscan {

// A text that stays on the stack while short, as numbers in data files are.
class SmallText {
public:
    void push_back(char c)
    {
        if (m_long.empty() && m_size < sizeof m_short) {
            m_short[m_size++] = c;
            return;
        }
        if (m_long.empty())
            m_long.assign(m_short, m_size);
        m_long.push_back(c);
    }
    SmallText& operator+=(const SmallText& other)
    {
        for (std::size_t k = 0; k < other.size(); ++k)
            push_back(other.data()[k]);
        return *this;
    }
    const char* data() const { return m_long.empty() ? m_short : m_long.data(); }
    std::size_t size() const { return m_long.empty() ? m_size : m_long.size(); }

private:
    char m_short[64];
    std::size_t m_size = 0;
    std::string m_long;
};

template <typename Ch>
bool IsDigit(Ch c) { return c >= Ch('0') && c <= Ch('9'); }

template <typename Ch>
bool IsSpace(Ch c) { return c == Ch(' ') || c == Ch('\t') || c == Ch('\n') || c == Ch('\r') || c == Ch('\v') || c == Ch('\f'); }

// Reads a decimal float (sign, digits, fraction, exponent) at text[0..end)
// from position i; returns whether one was read, advancing i past it. Values
// beyond the float range saturate; tiny ones become 0.
template <typename Ch>
bool ScanFloat(const Ch* text, std::size_t end, std::size_t& i, float& value)
{
    std::size_t p = i;
    SmallText span;
    if (p < end && (text[p] == Ch('+') || text[p] == Ch('-'))) {
        if (text[p] == Ch('-'))
            span.push_back('-');
        ++p;
    }
    bool digits = false;
    bool nonZero = false;
    long magnitude = 0; // decimal position of the first non-zero digit
    while (p < end && IsDigit(text[p])) {
        span.push_back(static_cast<char>(text[p]));
        if (text[p] != Ch('0'))
            nonZero = true;
        if (nonZero)
            ++magnitude;
        ++p;
        digits = true;
    }
    if (p < end && text[p] == Ch('.')) {
        std::size_t q = p + 1;
        SmallText fraction;
        fraction.push_back('.');
        bool any = false;
        while (q < end && IsDigit(text[q])) {
            fraction.push_back(static_cast<char>(text[q]));
            if (!nonZero) {
                if (text[q] != Ch('0'))
                    nonZero = true;
                else
                    --magnitude;
            }
            ++q;
            any = true;
        }
        if (digits || any) {
            span += fraction;
            p = q;
            digits = true;
        }
    }
    if (!digits)
        return false;
    long exponent = 0;
    if (p < end && (text[p] == Ch('e') || text[p] == Ch('E'))) {
        std::size_t q = p + 1;
        long sign = 1;
        if (q < end && (text[q] == Ch('+') || text[q] == Ch('-'))) {
            sign = text[q] == Ch('-') ? -1 : 1;
            ++q;
        }
        if (q < end && IsDigit(text[q])) {
            while (q < end && IsDigit(text[q])) {
                if (exponent < 100000)
                    exponent = exponent * 10 + static_cast<long>(text[q] - Ch('0'));
                ++q;
            }
            exponent *= sign;
            span.push_back('e');
            char digits[16];
            const auto written = std::to_chars(digits, digits + sizeof digits, exponent);
            for (const char* d = digits; d < written.ptr; ++d)
                span.push_back(*d);
            p = q;
        }
    }
    i = p;
    double d = 0.0;
    const auto result = std::from_chars(span.data(), span.data() + span.size(), d);
    if (result.ec == std::errc::result_out_of_range)
        d = (nonZero && magnitude + exponent > 0) ? 1e300 : 0.0;
    if (span.data()[0] == '-' && d > 0)
        d = -d;
    if (d > 3.4028234663852886e38)
        d = 3.4028234663852886e38;
    if (d < -3.4028234663852886e38)
        d = -3.4028234663852886e38;
    value = static_cast<float>(d);
    return true;
}

// Reads a decimal integer (saturating at the int32 range).
template <typename Ch>
bool ScanInt(const Ch* text, std::size_t end, std::size_t& i, std::int32_t& value)
{
    std::size_t p = i;
    bool negative = false;
    if (p < end && (text[p] == Ch('+') || text[p] == Ch('-'))) {
        negative = text[p] == Ch('-');
        ++p;
    }
    if (p >= end || !IsDigit(text[p]))
        return false;
    std::int64_t v = 0;
    while (p < end && IsDigit(text[p])) {
        if (v <= INT64_C(0x100000000))
            v = v * 10 + static_cast<int>(text[p] - Ch('0'));
        ++p;
    }
    if (negative)
        v = -v;
    if (v > INT32_MAX)
        v = INT32_MAX;
    if (v < INT32_MIN)
        v = INT32_MIN;
    value = static_cast<std::int32_t>(v);
    i = p;
    return true;
}

template <typename Ch>
std::size_t Length(const Ch* text)
{
    std::size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

} // namespace kxscan
