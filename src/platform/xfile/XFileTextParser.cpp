// The text form: identifiers, numbers, quoted strings, braces and GUIDs in
// angle brackets; commas and semicolons only separate values.
#include "platform/xfile/XFileParsers.h"
#include "platform/xfile/XFileReader.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace xfile {
namespace {

enum class Tok { End, Ident, Number, String, Open, Close, Guid, Error };

// A default token means the end of input. Only identifiers, strings and GUIDs fill text; only
// numbers fill number.
struct Token {
    Tok kind = Tok::End;
    std::string text;
    double number = 0.0;
};

// Cuts the text into tokens on demand. It keeps pointers into the caller's buffer, which must
// outlive it, and copies out what a token holds. At the end of the buffer further calls keep
// returning End.
class TextLexer {
public:
    TextLexer(const char* text, std::size_t size) : m_p(text), m_end(text + size) {}

    Token Next()
    {
        return Scan();
    }

private:
    static bool IsNameChar(char c)
    {
        // The cast matters: a char above 127 may be negative, which isalnum does not accept.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    }

    void SkipBlanks()
    {
        while (m_p < m_end) {
            const char c = *m_p;
            // Zero bytes count as blanks, so padding after the last object does no harm.
            if (c == ',' || c == ';' || std::isspace(static_cast<unsigned char>(c)) || c == '\0') {
                ++m_p;
            } else if (c == '#' || (c == '/' && m_p + 1 < m_end && m_p[1] == '/')) {
                // Stops at the line break, which the outer loop then skips as a blank. A lone
                // slash is no comment and ends up as an error token.
                while (m_p < m_end && *m_p != '\n')
                    ++m_p;
            } else {
                break;
            }
        }
    }

    // The text from just past the opening character up to close; an error
    // when the file ends first.
    void ScanDelimited(char close, Tok kind, Token& t)
    {
        // The caller has only looked at the opening character, so it is stepped over here. There
        // are no escapes: the first closing character ends the token, and line breaks before it
        // are kept.
        const char* start = ++m_p;
        while (m_p < m_end && *m_p != close)
            ++m_p;
        if (m_p >= m_end) {
            t.kind = Tok::Error;
            return;
        }
        t.text.assign(start, m_p);
        ++m_p;
        t.kind = kind;
    }

    Token Scan()
    {
        SkipBlanks();
        Token t;
        if (m_p >= m_end)
            return t;
        const char c = *m_p;
        if (c == '{') {
            ++m_p;
            t.kind = Tok::Open;
        } else if (c == '}') {
            ++m_p;
            t.kind = Tok::Close;
        } else if (c == '<') {
            ScanDelimited('>', Tok::Guid, t);
        } else if (c == '"') {
            // This test has to precede the one for names, because digits, '-' and '.' are name
            // characters too and -1.5 would otherwise become an identifier.
            ScanDelimited('"', Tok::String, t);
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
            const char* start = m_p;
            // Takes the whole word, with '+' added for exponents: 1.5e+3 is one token with the
            // value 1500.
            while (m_p < m_end && (IsNameChar(*m_p) || *m_p == '+'))
                ++m_p;
            // strtod needs a terminated copy: the buffer is not ours to terminate.
            const std::string word(start, m_p);
            char* stop = nullptr;
            // The conversion must use up the whole word, so 12abc is an error and not 12 followed
            // by a name.
            t.number = std::strtod(word.c_str(), &stop);
            t.kind = (stop && *stop == '\0' && !word.empty()) ? Tok::Number : Tok::Error;
        } else if (IsNameChar(c)) {
            const char* start = m_p;
            while (m_p < m_end && IsNameChar(*m_p))
                ++m_p;
            t.text.assign(start, m_p);
            t.kind = Tok::Ident;
        } else {
            // Stepping over the unknown character keeps the lexer moving, which SkipTemplate needs
            // to get past brackets.
            ++m_p;
            t.kind = Tok::Error;
        }
        return t;
    }

    const char* m_p;
    const char* m_end;
};

// Recursive descent over the lexer with one token of lookahead held by the running method. Each
// method returns false as soon as one below it has failed, so the first reason stays in the
// caller's error string.
class TextParser {
public:
    TextParser(const char* text, std::size_t size, std::string& error) : m_lex(text, size), m_error(error) {}

    // Objects finished before a failure stay in the document; ReadXFile clears them.
    bool ParseTop(XFileDocument& doc)
    {
        for (;;) {
            Token t = m_lex.Next();
            if (t.kind == Tok::End)
                return true;
            if (t.kind != Tok::Ident)
                return Fail("expected a template or data object");
            if (t.text == "template") {
                if (!SkipTemplate())
                    return false;
                continue;
            }
            auto object = std::make_unique<XFileData>();
            if (!ParseObject(t.text, *object, 0))
                return false;
            doc.objects.push_back(std::move(object));
        }
    }

private:
    bool Fail(const char* why)
    {
        m_error = why;
        return false;
    }

    // Counts braces to find the end and passes over other tokens, error tokens included.
    bool SkipTemplate()
    {
        if (m_lex.Next().kind != Tok::Ident)
            return Fail("template without a name");
        if (m_lex.Next().kind != Tok::Open)
            return Fail("template without a body");
        int depth = 1;
        while (depth > 0) {
            const Token t = m_lex.Next();
            // Member declarations hold brackets and dots the data never uses.
            if (t.kind == Tok::End)
                return Fail("unterminated template");
            if (t.kind == Tok::Open)
                ++depth;
            else if (t.kind == Tok::Close)
                --depth;
        }
        return true;
    }

    // After the template name: [name] [<guid>] { members children }
    bool ParseObject(const std::string& templateName, XFileData& object, int depth)
    {
        // Top-level objects have depth 0, so depth 128 is the last accepted. The limit bounds this
        // recursion and also that of later walks over the embedded objects.
        if (depth > kMaxNesting)
            return Fail("objects nested too deeply");
        object.templateName = templateName;
        Token t = m_lex.Next();
        // For "Mesh Cube {" the template name is Mesh and this token is Cube; for "Mesh {" the
        // brace comes at once and the name stays empty.
        if (t.kind == Tok::Ident) {
            object.name = t.text;
            t = m_lex.Next();
        }
        if (t.kind == Tok::Guid)
            t = m_lex.Next();
        if (t.kind != Tok::Open)
            return Fail("data object without a body");
        // Values and children may be mixed in the file. They go into separate lists, each in file
        // order, so how they were interleaved is not kept.
        for (;;) {
            t = m_lex.Next();
            switch (t.kind) {
            case Tok::Close:
                return true;
            case Tok::Number: {
                XValue v;
                v.number = t.number;
                object.values.push_back(std::move(v));
                break;
            }
            case Tok::String: {
                XValue v;
                v.isString = true;
                v.text = std::move(t.text);
                object.values.push_back(std::move(v));
                break;
            }
            case Tok::Guid:
                break;
            // An embedded object starts with its template name, so a bare brace can only open a
            // reference.
            case Tok::Open: {
                XFileChild child;
                if (!ParseReference(child.reference))
                    return false;
                object.children.push_back(std::move(child));
                break;
            }
            case Tok::Ident: {
                XFileChild child;
                child.object = std::make_unique<XFileData>();
                if (!ParseObject(t.text, *child.object, depth + 1))
                    return false;
                object.children.push_back(std::move(child));
                break;
            }
            // Reached for End, when the file stops inside an object, and for Error tokens.
            default:
                return Fail("unexpected end or character in a data object");
            }
        }
    }

    // After "{": Name [<guid>] } or <guid> }
    bool ParseReference(std::string& name)
    {
        Token t = m_lex.Next();
        if (t.kind == Tok::Ident) {
            name = t.text;
            t = m_lex.Next();
        }
        // The GUID is dropped. A reference given by GUID alone keeps an empty name and stays
        // unresolved.
        if (t.kind == Tok::Guid)
            t = m_lex.Next();
        if (t.kind != Tok::Close)
            return Fail("malformed reference");
        return true;
    }

    TextLexer m_lex;
    std::string& m_error;
};

} // namespace

bool ParseTextBody(const char* text, std::size_t size, XFileDocument& doc, std::string& error)
{
    TextParser parser(text, size, error);
    return parser.ParseTop(doc);
}

} // namespace xfile
