#include "foundation/XmlGuard.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "platform/runtime/FileSystem.h"

namespace qvx {

namespace {

// The parser's own entity reader, so that an entity swallows exactly the bytes
// it swallows there (a numeric one can reach far past quotes and '<').
struct TinyXmlInternals : TiXmlBase {
    using TiXmlBase::GetEntity;
};

// The scan follows TinyXML's reader step for step (same whitespace, names,
// entities and multi-byte steps), so that it never loses track of where the
// parser stands: a quote or a '<' it skips is one the parser skips too.
// Wherever the parser would stop with an error the scan refuses; that costs
// nothing, the parse would have failed.
class XmlScan {
public:
    XmlScan(const char* text, TiXmlEncoding encoding, const XmlLimits& limits)
        : m_p(text), m_utf8(encoding == TIXML_ENCODING_UTF8), m_limits(limits)
    {
    }

    bool Run()
    {
        const char* p = SkipWhite(m_p);
        while (*p) {
            // Top level: anything that is not markup ends the parse quietly.
            if (*p != '<')
                return true;
            p = Node(p);
            if (!p)
                return false;
            p = SkipWhite(p);
        }
        return true;
    }

private:
    static bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) || c == '\n' || c == '\r'; }
    static bool IsAlpha(unsigned char c) { return c < 127 ? std::isalpha(c) != 0 : true; }
    static bool IsAlphaNum(unsigned char c) { return c < 127 ? std::isalnum(c) != 0 : true; }

    static bool StartsWith(const char* p, const char* tag, bool ignoreCase)
    {
        for (; *tag; ++p, ++tag) {
            if (!*p)
                return false;
            const int a = static_cast<unsigned char>(*p), b = static_cast<unsigned char>(*tag);
            if (ignoreCase ? std::tolower(a) != std::tolower(b) : a != b)
                return false;
        }
        return true;
    }

    const char* SkipWhite(const char* p) const
    {
        for (;;) {
            const auto* u = reinterpret_cast<const unsigned char*>(p);
            if (m_utf8 && u[0] == 0xEF && ((u[1] == 0xBB && u[2] == 0xBF) || (u[1] == 0xBF && (u[2] == 0xBE || u[2] == 0xBF)))) {
                p += 3;
                continue;
            }
            if (*p && IsSpace(*p)) {
                ++p;
                continue;
            }
            return p;
        }
    }

    static const char* Name(const char* p)
    {
        const auto first = static_cast<unsigned char>(*p);
        if (!first || !(IsAlpha(first) || first == '_'))
            return nullptr;
        while (*p && (IsAlphaNum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '-' || *p == '.' || *p == ':'))
            ++p;
        return p;
    }

    // One character of text or of an attribute value, entities included.
    const char* Char(const char* p) const
    {
        const int length = m_utf8 ? TiXmlBase::utf8ByteTable[static_cast<unsigned char>(*p)] : 1;
        if (length == 1) {
            if (*p != '&')
                return p + 1;
            char value[4] = {};
            int entityLength = 0;
            return TinyXmlInternals::GetEntity(p, value, &entityLength, m_utf8 ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_LEGACY);
        }
        if (length <= 0)
            return nullptr;
        // The parser steps over the whole sequence even when it runs into the
        // end; the buffer carries spare NULs for that.
        return p + length;
    }

    // Text up to end (consumed); null when the text runs out first.
    const char* Text(const char* p, const char* end) const
    {
        while (p && *p && !StartsWith(p, end, false))
            p = Char(p);
        if (!p || !*p)
            return nullptr;
        return p + std::strlen(end);
    }

    // name = value, the value quoted or (leniently) bare.
    const char* Attribute(const char* p) const
    {
        p = Name(SkipWhite(p));
        if (!p || !*p)
            return nullptr;
        p = SkipWhite(p);
        if (*p != '=')
            return nullptr;
        p = SkipWhite(p + 1);
        if (*p == '\'' || *p == '"') {
            const char quote[2] = {*p, 0};
            return Text(p + 1, quote);
        }
        while (*p && !IsSpace(*p) && *p != '/' && *p != '>') {
            if (*p == '\'' || *p == '"')
                return nullptr;
            ++p;
        }
        return p;
    }

    const char* Declaration(const char* p) const
    {
        p += 5;
        while (*p) {
            if (*p == '>')
                return p + 1;
            p = SkipWhite(p);
            if (StartsWith(p, "version", true) || StartsWith(p, "encoding", true) || StartsWith(p, "standalone", true)) {
                p = Attribute(p);
                if (!p)
                    return nullptr;
            } else {
                while (*p && *p != '>' && !IsSpace(*p))
                    ++p;
            }
        }
        return nullptr;
    }

    // A comment or unknown node that never closes runs to the end, where the
    // parser stops; an unclosed CDATA section is an error.
    static const char* SkipTo(const char* p, const char* end, bool toEndIfMissing)
    {
        const char* found = std::strstr(p, end);
        if (found)
            return found + std::strlen(end);
        return toEndIfMissing ? p + std::strlen(p) : nullptr;
    }

    // One node starting at '<'; elements are walked without recursion, the
    // open ones kept by name for their end tags.
    const char* Node(const char* p)
    {
        if (StartsWith(p, "<?xml", true))
            return Declaration(p);
        if (StartsWith(p, "<!--", false))
            return SkipTo(p + 4, "-->", true);
        if (StartsWith(p, "<![CDATA[", false))
            return SkipTo(p + 9, "]]>", false);
        if (StartsWith(p, "<!", false) || !(IsAlpha(static_cast<unsigned char>(p[1])) || p[1] == '_')) {
            return SkipTo(p + 1, ">", true);
        }
        return Element(p);
    }

    const char* Element(const char* p)
    {
        m_open.clear();
        for (;;) {
            // p stands at the '<' of a start tag.
            const char* name = SkipWhite(p + 1);
            p = Name(name);
            if (!p || !*p)
                return nullptr;
            if (static_cast<int>(m_open.size()) >= m_limits.maxDepth)
                return nullptr;
            m_open.push_back({name, static_cast<std::size_t>(p - name)});
            bool descend = false;
            int attributes = 0;
            while (!descend) {
                p = SkipWhite(p);
                if (!*p)
                    return nullptr;
                if (*p == '/') {
                    if (p[1] != '>')
                        return nullptr;
                    p += 2;
                    m_open.pop_back();
                    break;
                }
                if (*p == '>') {
                    ++p;
                    descend = true;
                    break;
                }
                if (++attributes > m_limits.maxAttributes)
                    return nullptr;
                p = Attribute(p);
                if (!p || !*p)
                    return nullptr;
            }
            // The content of the innermost open element, closing as many as
            // end here, until another start tag opens or the outermost closes.
            p = Content(p);
            if (!p)
                return nullptr;
            if (m_open.empty())
                return p;
        }
    }

    // Returns at the '<' of the next start tag, or after the end tag of the
    // outermost element.
    const char* Content(const char* p)
    {
        while (!m_open.empty()) {
            p = SkipWhite(p);
            if (!*p)
                return nullptr;
            if (*p != '<') {
                p = Text(p, "<");
                if (!p)
                    return nullptr;
                --p;
                continue;
            }
            if (StartsWith(p, "</", false)) {
                const OpenElement& open = m_open.back();
                if (std::strncmp(p + 2, open.name, open.length) != 0)
                    return nullptr;
                p = SkipWhite(p + 2 + open.length);
                if (*p != '>')
                    return nullptr;
                ++p;
                m_open.pop_back();
                continue;
            }
            if (StartsWith(p, "<?xml", true) || StartsWith(p, "<!", false) ||
                !(IsAlpha(static_cast<unsigned char>(p[1])) || p[1] == '_')) {
                p = Node(p);
                if (!p)
                    return nullptr;
                continue;
            }
            return p;
        }
        return p;
    }

    struct OpenElement {
        const char* name;
        std::size_t length;
    };

    const char* m_p;
    bool m_utf8;
    XmlLimits m_limits;
    std::vector<OpenElement> m_open;
};

// The text up to its first NUL, with room after it for the parser's
// multi-byte steps that run past the end.
std::string TerminatedCopy(std::string_view text)
{
    const std::size_t nul = text.find('\0');
    std::string copy(text.substr(0, nul));
    copy.append(4, '\0');
    return copy;
}

} // namespace

TiXmlEncoding ResolveXmlEncoding(std::string_view text, TiXmlEncoding requested)
{
    if (requested != TIXML_ENCODING_UNKNOWN)
        return requested;
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
        return TIXML_ENCODING_UTF8;
    // Like the parser: the declaration that opens the document decides, a
    // missing encoding name meaning UTF-8.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    const std::string_view rest = text.substr(i);
    if (rest.size() < 5 || rest.substr(0, 2) != "<?" || std::tolower(static_cast<unsigned char>(rest[2])) != 'x' ||
        std::tolower(static_cast<unsigned char>(rest[3])) != 'm' || std::tolower(static_cast<unsigned char>(rest[4])) != 'l')
        return TIXML_ENCODING_LEGACY;
    const std::string_view declaration = rest.substr(0, rest.find('>'));
    std::string lower(declaration);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t key = lower.find("encoding");
    if (key == std::string::npos)
        return TIXML_ENCODING_UTF8;
    std::size_t v = lower.find_first_not_of(" \t\r\n=", key + 8);
    if (v != std::string::npos && (lower[v] == '"' || lower[v] == '\''))
        ++v;
    const std::string_view value = v == std::string::npos ? std::string_view() : std::string_view(lower).substr(v);
    if (value.empty() || value[0] == '"' || value[0] == '\'' || value.substr(0, 5) == "utf-8" || value.substr(0, 4) == "utf8")
        return TIXML_ENCODING_UTF8;
    return TIXML_ENCODING_LEGACY;
}

bool XmlWithinLimits(std::string_view text, TiXmlEncoding encoding, const XmlLimits& limits)
{
    const std::string copy = TerminatedCopy(text);
    return XmlScan(copy.c_str(), ResolveXmlEncoding(copy, encoding), limits).Run();
}

bool ParseXml(TiXmlDocument& document, std::string_view text, TiXmlEncoding encoding, const XmlLimits& limits)
{
    document.Clear();
    document.ClearError();
    const std::string copy = TerminatedCopy(text);
    const TiXmlEncoding resolved = ResolveXmlEncoding(copy, encoding);
    if (!XmlScan(copy.c_str(), resolved, limits).Run()) {
        // Leaves the document empty and in error, as a failed parse does.
        document.Parse("", nullptr, resolved);
        return false;
    }
    document.Parse(copy.c_str(), nullptr, resolved);
    return !document.Error();
}

bool LoadXmlFile(TiXmlDocument& document, const std::string& path, std::size_t maxBytes, TiXmlEncoding encoding,
                 const XmlLimits& limits)
{
    document.Clear();
    document.ClearError();
    std::string text;
    if (!ReadWholeFile(path, text, maxBytes) || text.empty())
        return false;
    std::string normalised;
    normalised.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            normalised += text[i];
            continue;
        }
        normalised += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    document.SetValue(path);
    return ParseXml(document, normalised, encoding, limits);
}

} // namespace qvx
