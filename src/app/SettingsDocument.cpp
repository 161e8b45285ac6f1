/*
 * Loads and saves an XML settings document as a whole and converts its attributes to typed values.
 * Files pass through a size-limited read and an atomic save. The attribute readers write their
 * output only on success, so a caller can preset a default that a missing or malformed attribute
 * leaves alone. Nothing here keeps state between calls.
 */
#include "app/SettingsDocument.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "foundation/XmlGuard.h"
#include "platform/runtime/FileSystem.h"

namespace qvx::settings {

namespace {

// 4 << 20 is 4,194,304 bytes; ReadDocument passes it as the read limit, so a larger file is
// refused before any parsing.
constexpr std::size_t kMaxFileBytes = std::size_t(4) << 20;

// Takes blanks, one optional sign, decimal digits and trailing blanks, nothing else: " +12 " gives
// 12, while "12a", "0x10" and an empty text fail.
bool ParseInteger(const char* text, long long low, long long high, long long& out)
{
    if (!text)
        return false;
    while (*text == ' ' || *text == '\t')
        ++text;
    const char* p = text;
    if (*p == '-' || *p == '+')
        ++p;
    // strtoll alone would return 0 for a text without digits, which could not be told from a real
    // zero.
    if (*p < '0' || *p > '9')
        return false;
    // strtoll sets errno on overflow but does not clear it, so an older ERANGE would reject a good
    // number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (errno == ERANGE || value < low || value > high)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return false;
    out = value;
    return true;
}

} // namespace

bool ReadDocument(const std::string& path, TiXmlDocument& doc)
{
    std::string text;
    if (!ReadWholeFile(path, text, kMaxFileBytes))
        return false;
    return ParseXml(doc, text, TIXML_ENCODING_UTF8);
}

bool DocumentExists(const std::string& path)
{
    return FileExists(path);
}

void KeepDamagedFile(const std::string& path)
{
    if (!FileExists(path))
        return;
    const std::string from = ResolvePath(path);
    std::rename(from.c_str(), (from + ".bad").c_str());
}

bool WriteDocument(const std::string& path, const TiXmlDocument& doc)
{
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    doc.Accept(&printer);
    const std::string& text = printer.Str();
    return SaveFileAtomic(path, text.data(), text.size());
}

bool ReadInt(const TiXmlElement& element, const char* name, int& out)
{
    long long value = 0;
    if (!ParseInteger(element.Attribute(name), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value))
        return false;
    out = static_cast<int>(value);
    return true;
}

// long long spans the whole 32-bit unsigned range, so 4294967295 is accepted and -1 is refused
// instead of wrapping round.
bool ReadUnsigned(const TiXmlElement& element, const char* name, std::uint32_t& out)
{
    long long value = 0;
    if (!ParseInteger(element.Attribute(name), 0, std::numeric_limits<std::uint32_t>::max(), value))
        return false;
    out = static_cast<std::uint32_t>(value);
    return true;
}

bool ReadText(const TiXmlElement& element, const char* name, std::string& out)
{
    const char* value = element.Attribute(name);
    if (!value)
        return false;
    out = value;
    return true;
}

// Goes through text because TinyXML's integer setter takes an int, which ends at 2147483647.
void WriteUnsigned(TiXmlElement& element, const char* name, std::uint32_t value)
{
    element.SetAttribute(name, std::to_string(value));
}

} // namespace qvx::settings
