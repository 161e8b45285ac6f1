#include "scores/CScoreTable.h"

#include <tinyxml.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "foundation/XmlGuard.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/WideText.h"
#include "scores/CScoreLibrary.h"

namespace {

// A whole decimal number in the range of a score, nothing else.
bool ParseScore(const char* text, std::int32_t& out)
{
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (!*p)
        return false;
    std::int64_t value = 0;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        value = value * 10 + (*p - '0');
        if (value > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1)
            return false;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

// Names the printer can write back as an attribute: a letter or "_" first,
// then letters, digits and "_-.:".
bool IsAttributeName(const char* name)
{
    const std::size_t length = std::strlen(name);
    if (length == 0 || length > CScoreTable::kMaxAttributeLength)
        return false;
    const auto first = static_cast<unsigned char>(name[0]);
    if (!std::isalpha(first) && first != '_')
        return false;
    for (const char* p = name; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (!std::isalnum(c) && c != '_' && c != '-' && c != '.' && c != ':')
            return false;
    }
    return true;
}

// Valid UTF-8 (a stray byte becomes U+FFFD: the parser would step over the
// bytes after a lone lead byte when the file is read back), cut to the
// longest value, never inside a character.
std::string BoundedValue(const char* value)
{
    std::string text(value, strnlen(value, 4 * CScoreTable::kMaxAttributeLength));
    WideString wide;
    if (!qvx::MultiByteToWide(CP_UTF8, text, wide))
        text = qvx::ToNarrow(qvx::ToWide(text));
    if (text.size() > CScoreTable::kMaxAttributeLength) {
        std::size_t cut = CScoreTable::kMaxAttributeLength;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    return text;
}

} // namespace

CScoreTable::CScoreTable() : m_cursor(m_records.end()), m_lastAdded(m_records.end()) {}

CScoreTable::~CScoreTable() = default;

void CScoreTable::Clear()
{
    m_records.clear();
    m_cursor = m_records.end();
    m_lastAdded = m_records.end();
}

HRESULT CScoreTable::ReadText(const char* text, Source source)
{
    // The online reply comes from outside: the guard refuses nesting and
    // attribute counts that would overflow or stall the parser.
    TiXmlDocument document;
    if (!qvx::ParseXml(document, text ? text : ""))
        return E_FAIL;
    Clear();
    m_source = source;
    const TiXmlElement* table = document.FirstChildElement("ScoreTable");
    if (!table)
        return E_FAIL;
    // Every element from the first "Rec" on is a record, whatever its name.
    for (const TiXmlElement* rec = table->FirstChildElement("Rec"); rec; rec = rec->NextSiblingElement()) {
        std::int32_t score = 0;
        if (const char* scoreText = rec->Attribute("score"); scoreText && !ParseScore(scoreText, score))
            continue;
        Add(score);
        for (const TiXmlAttribute* attribute = rec->FirstAttribute(); attribute; attribute = attribute->Next())
            SetAttribute(attribute->Name(), attribute->Value());
    }
    m_cursor = m_records.end();
    m_lastAdded = m_records.end();
    return S_OK;
}

HRESULT CScoreTable::LoadFile(const char* path)
{
    // Online records are never left standing in for a local table that
    // failed to load: the next save would write them as local ones.
    auto fail = [this](const char* unreadable) {
        if (m_source == Source::Online) {
            Clear();
            m_source = Source::Local;
        }
        if (unreadable)
            m_unreadablePath = qvx::ResolvePath(unreadable);
        return E_FAIL;
    };
    if (!path || !qvx::FileExists(path))
        return fail(nullptr);
    // One byte more than is read, so the text always ends in a zero.
    std::vector<char> buffer(kFileBufferSize + 1, '\0');
    std::size_t length = 0;
    {
        qvx::FilePtr file = qvx::OpenFilePtr(path, "rb");
        if (!file)
            return fail(path);
        length = std::fread(buffer.data(), 1, kFileBufferSize, file.get());
    }
    if (CScoreLibrary::Decrypt(buffer.data(), length) == 0)
        return fail(path);
    const Source before = m_source;
    if (FAILED(ReadText(buffer.data(), Source::Local))) {
        m_source = before;
        return fail(path);
    }
    m_unreadablePath.clear();
    return S_OK;
}

HRESULT CScoreTable::LoadXml(const char* text)
{
    return ReadText(text, Source::Online);
}

std::string CScoreTable::ToXml() const
{
    TiXmlDocument document;
    TiXmlElement table("ScoreTable");
    for (const auto& [score, record] : m_records) {
        TiXmlElement rec("Rec");
        rec.SetAttribute("score", score);
        for (const auto& [name, value] : record)
            rec.SetAttribute(name.c_str(), value.c_str());
        table.InsertEndChild(rec);
    }
    document.InsertEndChild(table);
    TiXmlPrinter printer;
    printer.SetIndent("");
    printer.SetLineBreak("");
    document.Accept(&printer);
    return printer.Str();
}

HRESULT CScoreTable::SaveFile(const char* path)
{
    if (!path || m_source == Source::Online)
        return E_FAIL;
    const std::string text = ToXml();
    // A text that would not fit the reading buffer could not be read back.
    std::vector<char> buffer(CScoreLibrary::PaddedLength(text.size()), '\0');
    if (buffer.size() > kFileBufferSize)
        return E_FAIL;
    std::memcpy(buffer.data(), text.data(), text.size());
    const int length = CScoreLibrary::Encrypt(buffer.data(), buffer.size());
    if (length <= 0)
        return E_FAIL;
    const std::string target = qvx::ResolvePath(path);
    if (!m_unreadablePath.empty() && m_unreadablePath == target && qvx::FileExists(target)) {
        if (std::rename(target.c_str(), (target + ".bad").c_str()) != 0)
            return E_FAIL;
    }
    m_unreadablePath.clear();
    return qvx::SaveFileAtomic(target, buffer.data(), static_cast<std::size_t>(length)) ? S_OK : E_FAIL;
}

int CScoreTable::Add(std::int32_t score)
{
    m_lastAdded = m_records.try_emplace(score).first;
    return static_cast<int>(std::distance(m_records.begin(), m_lastAdded));
}

std::int32_t CScoreTable::SetAttribute(const char* name, const char* value)
{
    if (m_lastAdded == m_records.end())
        return 0;
    // The score is the record's key, never one of its attributes.
    if (name && value && IsAttributeName(name) && !qvx::EqualsNoCase(name, "score"))
        m_lastAdded->second.try_emplace(name, BoundedValue(value));
    return m_lastAdded->first;
}

void CScoreTable::Trim(std::size_t count)
{
    if (m_records.size() <= count)
        return;
    const auto cut = std::next(m_records.begin(), static_cast<std::ptrdiff_t>(count));
    // Lower scores come later: anything at or below the cut's score goes.
    const std::int32_t cutScore = cut->first;
    const auto removed = [&](Records::iterator it) { return it != m_records.end() && it->first <= cutScore; };
    const bool cursorGone = removed(m_cursor);
    const bool lastAddedGone = removed(m_lastAdded);
    m_records.erase(cut, m_records.end());
    if (cursorGone)
        m_cursor = m_records.end();
    if (lastAddedGone)
        m_lastAdded = m_records.end();
}

std::int32_t CScoreTable::First()
{
    if (m_records.empty())
        return 0;
    m_cursor = m_records.begin();
    return m_cursor->first;
}

std::int32_t CScoreTable::Next()
{
    if (m_cursor == m_records.end())
        m_cursor = m_records.begin();
    else
        ++m_cursor;
    return m_cursor == m_records.end() ? 0 : m_cursor->first;
}

std::int32_t CScoreTable::LowestScore() const
{
    return m_records.empty() ? 0 : m_records.rbegin()->first;
}

const char* CScoreTable::GetAttribute(const char* name)
{
    if (m_records.empty() || !name)
        return nullptr;
    if (m_cursor == m_records.end())
        m_cursor = m_records.begin();
    const auto found = m_cursor->second.find(name);
    if (found == m_cursor->second.end())
        return nullptr;
    m_attributeCopy = found->second;
    return m_attributeCopy.c_str();
}
