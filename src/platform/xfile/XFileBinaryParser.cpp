// The binary form: a stream of 16-bit tokens, some followed by their payload
// (names and strings with a 32-bit length, lists with a 32-bit count).
#include "platform/xfile/XFileBinaryTokens.h"
#include "platform/xfile/XFileParsers.h"
#include "platform/xfile/XFileReader.h"
#include "platform/runtime/BinaryIO.h"

#include <cstring>

namespace xfile {
namespace {

// A recursive-descent reader over a borrowed buffer. m_p only moves forward, and each read checks
// the bytes left before it moves, so m_p never passes m_end. A failure stores its message through
// Fail and unwinds as false through every caller; a caller that calls Fail again replaces the
// message.
class BinaryParser {
public:
    // A floatBits of 64 selects 8-byte floats, any other value 4-byte ones. The error string is
    // held by reference and has to outlive the parser.
    BinaryParser(const std::uint8_t* data, std::size_t size, int floatBits, std::string& error)
        : m_p(data), m_end(data + size), m_floatBytes(floatBits == 64 ? 8 : 4), m_error(error)
    {
    }

    // Reads templates and objects until the bytes run out, so empty input succeeds with no
    // objects. An object joins the document only once it is complete, but those read before a
    // failure stay in it.
    bool ParseTop(XFileDocument& doc)
    {
        while (m_p < m_end) {
            std::uint16_t tok = 0;
            if (!ReadToken(tok))
                return false;
            if (tok == kTokTemplate) {
                if (!SkipTemplate())
                    return false;
                continue;
            }
            if (tok != kTokName)
                return Fail("expected a data object");
            auto object = std::make_unique<XFileData>();
            if (!ReadName(object->templateName) || !ParseObject(*object, 0))
                return false;
            doc.objects.push_back(std::move(object));
        }
        return true;
    }

private:
    bool Fail(const char* why)
    {
        m_error = why;
        return false;
    }

    std::size_t Left() const { return static_cast<std::size_t>(m_end - m_p); }

    bool ReadToken(std::uint16_t& tok)
    {
        if (Left() < 2)
            return Fail("truncated token");
        tok = qvx::LoadU16LE(m_p);
        m_p += 2;
        return true;
    }

    // Leaves the position and the error alone, so running out of bytes here is not a failure.
    bool PeekToken(std::uint16_t& tok) const
    {
        if (Left() < 2)
            return false;
        tok = qvx::LoadU16LE(m_p);
        return true;
    }

    bool ReadDword(std::uint32_t& v)
    {
        if (Left() < 4)
            return Fail("truncated value");
        v = qvx::LoadU32LE(m_p);
        m_p += 4;
        return true;
    }

    bool ReadBytes(std::string& out)
    {
        std::uint32_t n = 0;
        if (!ReadDword(n))
            return false;
        // Checked before the copy, so a length such as 0xFFFFFFFF in a short file fails without
        // allocating for it.
        if (n > Left())
            return Fail("name or string runs past the end");
        out.assign(reinterpret_cast<const char*>(m_p), n);
        m_p += n;
        return true;
    }

    bool ReadName(std::string& out) { return ReadBytes(out); }

    bool Skip(std::size_t n)
    {
        if (n > Left())
            return Fail("truncated data");
        m_p += n;
        return true;
    }

    // Skips the payload of a token whose meaning does not matter here.
    bool SkipPayload(std::uint16_t tok)
    {
        std::uint32_t n = 0;
        switch (tok) {
        case kTokName:
            return ReadDword(n) && Skip(n);
        case kTokString:
            // The last 2 bytes are the separator token that closes the string.
            return ReadDword(n) && Skip(n) && Skip(2);
        case kTokInteger:
            return Skip(4);
        case kTokGuid:
            return Skip(16);
        case kTokIntegerList:
            // The count is widened before multiplying: in 32 bits, 0x40000000 * 4 would wrap to 0
            // and nothing would be skipped.
            return ReadDword(n) && Skip(std::size_t(n) * 4);
        case kTokFloatList:
            return ReadDword(n) && Skip(std::size_t(n) * m_floatBytes);
        default:
            return true;
        }
    }

    // Reads on until the braces balance, but not before the first one has opened, since the
    // template's name comes ahead of it. Payloads have to be stepped over exactly: a length or
    // GUID containing 10 or 11 would otherwise be taken for a brace token.
    bool SkipTemplate()
    {
        int depth = 0;
        bool opened = false;
        while (!opened || depth > 0) {
            std::uint16_t tok = 0;
            if (!ReadToken(tok))
                return Fail("unterminated template");
            if (tok == kTokOBrace) {
                ++depth;
                opened = true;
            } else if (tok == kTokCBrace) {
                --depth;
            } else if (!SkipPayload(tok)) {
                return false;
            }
        }
        return true;
    }

    // Reads one object from its optional name through its closing brace; the caller has already
    // read the template name. Values and children are appended in stream order, each to its own
    // list, so how they were interleaved is not kept. Top-level objects have depth 0 and each
    // nested one adds 1; the limit bounds the recursion, with kMaxNesting itself still allowed.
    bool ParseObject(XFileData& object, int depth)
    {
        if (depth > kMaxNesting)
            return Fail("objects nested too deeply");
        std::uint16_t tok = 0;
        if (!ReadNameAndGuid(object.name, tok))
            return false;
        if (tok != kTokOBrace)
            return Fail("data object without a body");
        for (;;) {
            if (!ReadToken(tok))
                return false;
            switch (tok) {
            case kTokCBrace:
                return true;
            // List items are added to values one by one, so where one list ends and the next
            // begins is not recorded.
            case kTokIntegerList:
            case kTokFloatList:
                if (!ReadList(tok == kTokFloatList, object.values))
                    return false;
                break;
            case kTokInteger: {
                std::uint32_t v = 0;
                if (!ReadDword(v))
                    return false;
                XValue value;
                value.number = v;
                object.values.push_back(std::move(value));
                break;
            }
            case kTokString: {
                XValue value;
                value.isString = true;
                if (!ReadBytes(value.text))
                    return false;
                // A string is closed by a separator token.
                std::uint16_t next = 0;
                // Any other token is left in place for the loop to handle.
                if (PeekToken(next) && (next == kTokSemicolon || next == kTokComma))
                    m_p += 2;
                object.values.push_back(std::move(value));
                break;
            }
            case kTokGuid:
                if (!Skip(16))
                    return false;
                break;
            case kTokComma:
            case kTokSemicolon:
                break;
            // A brace inside a body opens a reference to an object by name. ParseReference
            // consumes the matching closing brace, so the next one seen here ends this object.
            case kTokOBrace: {
                XFileChild child;
                if (!ParseReference(child.reference))
                    return false;
                object.children.push_back(std::move(child));
                break;
            }
            // A name inside a body is the template name of a nested object, which the child owns.
            case kTokName: {
                XFileChild child;
                child.object = std::make_unique<XFileData>();
                if (!ReadName(child.object->templateName) || !ParseObject(*child.object, depth + 1))
                    return false;
                object.children.push_back(std::move(child));
                break;
            }
            default:
                return Fail("unexpected token in a data object");
            }
        }
    }

    // An optional name then an optional GUID (skipped); tok is the token after them.
    bool ReadNameAndGuid(std::string& name, std::uint16_t& tok)
    {
        // Each optional part that is present reads one more token. For name, GUID, brace the
        // result is the brace; for a lone brace, name stays as it was.
        if (!ReadToken(tok))
            return false;
        if (tok == kTokName) {
            if (!ReadName(name) || !ReadToken(tok))
                return false;
        }
        if (tok == kTokGuid) {
            if (!Skip(16) || !ReadToken(tok))
                return false;
        }
        return true;
    }

    bool ParseReference(std::string& name)
    {
        std::uint16_t tok = 0;
        if (!ReadNameAndGuid(name, tok))
            return false;
        if (tok != kTokCBrace)
            return Fail("malformed reference");
        return true;
    }

    bool ReadList(bool floats, std::vector<XValue>& values)
    {
        std::uint32_t n = 0;
        if (!ReadDword(n))
            return false;
        const std::size_t width = floats ? m_floatBytes : 4;
        // Dividing the bytes left avoids overflow in n * width: with 10 bytes left and 4-byte
        // items, 2 fit and a count of 3 fails. It also comes before the reserve, so a false count
        // cannot cause a huge allocation, and the reads below need no checks of their own.
        if (std::size_t(n) > Left() / width)
            return Fail("list runs past the end");
        values.reserve(values.size() + n);
        for (std::uint32_t i = 0; i < n; ++i) {
            XValue v;
            if (!floats) {
                std::uint32_t d = 0;
                ReadDword(d);
                v.number = d;
            } else if (m_floatBytes == 8) {
                std::uint64_t bits = 0;
                // Builds the little-endian value from its highest byte, m_p[7], down to m_p[0],
                // whatever the host's byte order.
                for (int b = 7; b >= 0; --b)
                    bits = (bits << 8) | m_p[b];
                m_p += 8;
                double d;
                std::memcpy(&d, &bits, 8);
                v.number = d;
            } else {
                std::uint32_t bits = 0;
                ReadDword(bits);
                float f;
                // Copies the bit pattern instead of converting the number: 0x3F800000 becomes
                // 1.0f, not 1065353216.
                std::memcpy(&f, &bits, 4);
                v.number = f;
            }
            values.push_back(std::move(v));
        }
        return true;
    }

    const std::uint8_t* m_p;
    const std::uint8_t* m_end;
    std::size_t m_floatBytes;
    std::string& m_error;
};

} // namespace

// The data has to start at the first token. On false, error holds the reason and doc may already
// have some objects; on true, error is left untouched.
bool ParseBinaryBody(const std::uint8_t* data, std::size_t size, int floatBits, XFileDocument& doc, std::string& error)
{
    BinaryParser parser(data, size, floatBits, error);
    return parser.ParseTop(doc);
}

} // namespace xfile
