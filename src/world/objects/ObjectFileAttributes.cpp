/*
 * Reads typed values from the attributes of an XML element. A missing attribute quietly gives the
 * caller's fallback, while text that does not parse or lies outside its limit gives the fallback,
 * or no values for a list, and is also noted as a problem. Reading goes on after a problem, so a
 * caller can fetch everything and check once at the end.
 */
#include "world/objects/ObjectFileAttributes.h"

#include "foundation/TextParsers.h"

#include <tinyxml.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '(' || c == ')'; }

// Every blank- or parenthesis-separated token is a whole finite number or
// starts with "rnd"; ParseFloats itself would read anything else as 0.
bool IsNumberList(const char* text)
{
    const char* p = text;
    while (*p) {
        while (IsSeparator(*p))
            ++p;
        if (!*p)
            break;
        const char* end = p;
        while (*end && !IsSeparator(*end))
            ++end;
        // Only the first three letters are checked, in either case; what follows "rnd" is left to
        // ParseFloats.
        if (strncasecmp(p, "rnd", 3) != 0) {
            const std::string token(p, end);
            char* stop = nullptr;
            const double value = std::strtod(token.c_str(), &stop);
            // The whole token must be used up: "1,2" stops at the comma and is refused. strtod
            // also accepts "inf" and "nan", hence the finite test.
            if (stop == token.c_str() || *stop != '\0' || !std::isfinite(value))
                return false;
        }
        p = end;
    }
    return true;
}

// A single number, all of the text but surrounding blanks.
bool ParseReal(const char* text, double& out)
{
    char* stop = nullptr;
    out = std::strtod(text, &stop);
    if (stop == text)
        return false;
    while (*stop == ' ' || *stop == '\t')
        ++stop;
    return *stop == '\0';
}

bool ParseInt(const char* text, long& out)
{
    char* stop = nullptr;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    out = std::strtol(text, &stop, 10);
    if (stop == text || errno == ERANGE)
        return false;
    while (*stop == ' ' || *stop == '\t')
        ++stop;
    return *stop == '\0';
}

bool WithinLimit(double value, float limit) { return std::isfinite(value) && std::fabs(value) <= limit; }

} // namespace

const char* ObjectAttributes::Text(const char* name, const char* fallback) const
{
    const char* text = m_element.Attribute(name);
    return text ? text : fallback;
}

bool ObjectAttributes::Has(const char* name) const { return m_element.Attribute(name) != nullptr; }

void ObjectAttributes::Refuse(const char* name, const char* text)
{
    // Keeps the first problem; later ones do not replace it.
    if (Bad())
        return;
    m_problem = m_element.ValueStr() + " " + name + "=\"" + text + "\"";
}

int ObjectAttributes::Int(const char* name, int fallback)
{
    const char* text = m_element.Attribute(name);
    if (!text)
        return fallback;
    long value = 0;
    // long can be wider than int, so the range is checked before the cast. The lowest int,
    // -2147483648, is refused as well.
    if (!ParseInt(text, value) || value < -0x7FFFFFFFL || value > 0x7FFFFFFFL) {
        Refuse(name, text);
        return fallback;
    }
    return static_cast<int>(value);
}

float ObjectAttributes::Real(const char* name, float fallback, float limit)
{
    const char* text = m_element.Attribute(name);
    if (!text)
        return fallback;
    double value = 0;
    if (!ParseReal(text, value) || !WithinLimit(value, limit)) {
        Refuse(name, text);
        return fallback;
    }
    return static_cast<float>(value);
}

float ObjectAttributes::Positive(const char* name, float fallback, float limit)
{
    const float value = Real(name, fallback, limit);
    if (!(value > 0)) {
        Refuse(name);
        return fallback;
    }
    return value;
}

int ObjectAttributes::Reals(const char* name, float* out, int n, float limit)
{
    const char* text = m_element.Attribute(name);
    if (!text)
        return 0;
    float read[8] = {};
    // read holds 8 values, so a larger n is refused before ParseFloats could write past it.
    if (n > 8 || !IsNumberList(text)) {
        Refuse(name, text);
        return 0;
    }
    const int count = ParseFloats(text, read, n);
    for (int i = 0; i < count; ++i) {
        if (!WithinLimit(read[i], limit)) {
            Refuse(name, text);
            return 0;
        }
    }
    // Copied only once every value has passed, so a refused list leaves out unchanged.
    std::memcpy(out, read, sizeof(float) * static_cast<std::size_t>(count));
    return count;
}

NxVec3 ObjectAttributes::Vector(const char* name, const NxVec3& fallback, float limit)
{
    float v[3] = {fallback.x, fallback.y, fallback.z};
    // Starts from the fallback, and Reals overwrites only what it read: two numbers replace x and
    // y and keep the fallback's z.
    Reals(name, v, 3, limit);
    return NxVec3{v[0], v[1], v[2]};
}
