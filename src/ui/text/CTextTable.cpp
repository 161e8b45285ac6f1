/*
 * Fills a key-to-text map from a language XML document and feeds each converted text to a
 * character set on the way. Load and LoadText differ in where the document and its encoding come
 * from; both end in ReadDocument, which passes named top-level elements to the recursive
 * ReadGroup. Loading again adds new keys and keeps existing ones, since nothing clears the map.
 */
#include "ui/text/CTextTable.h"

#include <tinyxml.h>

#include "foundation/TextEncoding.h"
#include "foundation/XmlGuard.h"
#include "ui/text/kxCharset.h"

namespace {

constexpr std::size_t kMaxLanguageFileBytes = std::size_t(16) << 20;
// Groups nest no deeper than this; deeper ones are not read.
constexpr int kMaxGroupDepth = 64;

bool TagIs(const TiXmlElement* element, const char* tag) { return qvx::EqualsNoCase(element->Value(), tag); }

} // namespace

CTextTable::CTextTable() = default;

HRESULT CTextTable::Load(const char* path, kxCharset* charset)
{
    if (!path || !charset)
        return E_FAIL;
    TiXmlDocument document;
    if (!qvx::LoadXmlFile(document, path, kMaxLanguageFileBytes))
        return E_FAIL;
    return ReadDocument(document, DetectTextEncoding(path), *charset);
}

HRESULT CTextTable::LoadText(const std::string& text, int encoding, kxCharset* charset)
{
    TiXmlDocument document;
    if (!charset || !qvx::ParseXml(document, text))
        return E_FAIL;
    return ReadDocument(document, encoding, *charset);
}

HRESULT CTextTable::ReadDocument(const TiXmlDocument& document, int encoding, kxCharset& charset)
{
    const TiXmlElement* root = document.FirstChildElement("root");
    if (!root)
        root = document.FirstChildElement("texts");
    if (!root)
        return E_FAIL;
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement())
        if ((TagIs(child, "Language") || TagIs(child, "group")) && child->Attribute("name"))
            ReadGroup(child, encoding, charset, 0);
    return S_OK;
}

void CTextTable::ReadGroup(const TiXmlElement* element, int encoding, kxCharset& charset, int depth)
{
    // Top-level elements enter at depth 0, so depths 0 to 64 are read; a group at 65 is skipped
    // while its siblings still load. The limit bounds the recursion.
    if (depth > kMaxGroupDepth)
        return;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (TagIs(child, "group")) {
            ReadGroup(child, encoding, charset, depth + 1);
            continue;
        }
        if (!TagIs(child, "String") && !TagIs(child, "phrase"))
            continue;
        WideString wide;
        // Conversion comes before the key check, so nameless and duplicate entries still add their
        // characters. Success also proves the "text" attribute exists, which the std::string built
        // from it below relies on.
        if (!charset.AddAttributeText(child, encoding, "text", &wide))
            continue;
        const char* key = child->Attribute("name");
        if (key && !m_entries.count(key))
            m_entries.emplace(key, TextEntry{child->Attribute("text"), std::move(wide)});
    }
}

const CTextTable::TextEntry* CTextTable::Find(const char* key) const
{
    if (!key)
        return nullptr;
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : &it->second;
}

const char* CTextTable::LookupText(const char* key) const
{
    const TextEntry* entry = Find(key);
    // On a miss the caller gets its own pointer back, so a null key returns null and the result
    // lives only as long as the key.
    return entry ? entry->narrow.c_str() : key;
}

const char16_t* CTextTable::LookupTextW(const char* key) const
{
    // Static, so the returned pointer outlives the call.
    static const char16_t none[] = u"NONE";
    const TextEntry* entry = Find(key);
    return entry ? entry->wide.c_str() : none;
}
