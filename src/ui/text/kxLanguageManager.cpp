/*
 * Parses language files into one table per language and answers key lookups from those tables.
 * Load and LoadText differ only in where the XML comes from; both end in ReadDocument, which picks
 * a reader by the root tag. Texts pass through the shared charset on their way in, and one it
 * refuses is not stored. The current and neutral pointers refer to objects owned by the language
 * map, whose entries are never removed, so they stay valid as long as the manager.
 */
#include "ui/text/kxLanguageManager.h"

#include <tinyxml.h>

#include "foundation/StringUtils.h"
#include "foundation/TextEncoding.h"
#include "foundation/XmlGuard.h"
#include "ui/text/kxCharset.h"

namespace {

// The language file is small; anything far larger is not one.
constexpr std::size_t kMaxLanguageFileBytes = std::size_t(16) << 20;
const char kNeutral[] = "neutral";
// Groups nest no deeper than this; deeper ones are not read.
constexpr int kMaxGroupDepth = 64;

bool TagIs(const TiXmlElement* element, const char* tag) { return qvx::EqualsNoCase(element->Value(), tag); }

} // namespace

kxLanguageManager::kxLanguageManager(kxCharset& charset) : m_charset(charset)
{
    // Both pointers are set here because GetText follows them without a null check, even before a
    // file is loaded.
    m_neutral = &FindOrCreate(kNeutral);
    m_current = m_neutral;
}

kxLanguageManager::~kxLanguageManager() = default;

void kxLanguageManager::SetFolderBase(const std::string& folder) { m_folder.SetBase(folder.c_str()); }

kxLanguage& kxLanguageManager::FindOrCreate(const std::string& name)
{
    // A new name gets a null slot, filled just below. The map key is lower-cased while the object
    // keeps the spelling first used, so "English" and "ENGLISH" share one object. Holding it by
    // pointer keeps its address fixed when the map rehashes.
    std::unique_ptr<kxLanguage>& slot = m_languages[ToLowerCase(name)];
    if (!slot)
        slot = std::make_unique<kxLanguage>(name);
    return *slot;
}

kxLanguage* kxLanguageManager::FindLanguage(const char* name) const
{
    if (!name || !*name)
        return nullptr;
    const auto it = m_languages.find(ToLowerCase(name));
    return it == m_languages.end() ? nullptr : it->second.get();
}

bool kxLanguageManager::SelectLanguage(const char* name)
{
    kxLanguage* language = FindLanguage(name);
    if (!language)
        return false;
    m_current = language;
    return true;
}

bool kxLanguageManager::Load(const char* fileName)
{
    if (!fileName || !*fileName)
        return false;
    const char* found = nullptr;
    if (!m_folder.FindOne(&found, fileName, true) || !found)
        return false;
    const std::string path = found;
    TiXmlDocument document;
    if (!qvx::LoadXmlFile(document, path, kMaxLanguageFileBytes))
        return false;
    // The encoding is detected from the file found, but a "texts" file names its language after
    // the name the caller passed.
    return ReadDocument(document, fileName, DetectTextEncoding(path));
}

bool kxLanguageManager::LoadText(const std::string& text, const char* fileName, int encoding)
{
    TiXmlDocument document;
    return qvx::ParseXml(document, text) && ReadDocument(document, fileName, encoding);
}

bool kxLanguageManager::ReadDocument(const TiXmlDocument& document, const char* fileName, int encoding)
{
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return false;
    if (TagIs(root, "root")) {
        for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
            if (!TagIs(child, "language"))
                continue;
            // The table must exist before it can be selected. An empty name gets a table but
            // leaves the current language as it was.
            ReadLanguage(child, encoding);
            if (const char* name = child->Attribute("name"))
                SelectLanguage(name);
        }
        return true;
    }
    if (TagIs(root, "texts")) {
        kxLanguage& language = FindOrCreate(fileName ? fileName : "");
        ReadPhrases(root, language, encoding, 0);
        m_current = &language;
        return true;
    }
    return false;
}

void kxLanguageManager::ReadLanguage(const TiXmlElement* element, int encoding)
{
    const char* name = element->Attribute("name");
    if (!name)
        return;
    kxLanguage& language = FindOrCreate(name);
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* key = child->Attribute("name");
        if (!TagIs(child, "string") || !key)
            continue;
        WideString value;
        // When the conversion fails, an earlier text of the same key stays.
        if (m_charset.AddAttributeText(child, encoding, "value", &value))
            language.SetText(key, std::move(value));
    }
}

void kxLanguageManager::ReadPhrases(const TiXmlElement* element, kxLanguage& language, int encoding, int depth)
{
    // Phrases directly under the root are read at depth 0, so 64 nested groups are still read and
    // the contents of a 65th are skipped. This bounds the recursion.
    if (depth > kMaxGroupDepth)
        return;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (TagIs(child, "group")) {
            ReadPhrases(child, language, encoding, depth + 1);
            continue;
        }
        const char* key = child->Attribute("name");
        if (!TagIs(child, "phrase") || !key)
            continue;
        WideString text;
        if (m_charset.AddAttributeText(child, encoding, "text", &text))
            language.SetText(key, std::move(text));
    }
}

const WideString& kxLanguageManager::GetText(const char* key, int encoding)
{
    static const WideString empty;
    if (!key || !*key)
        return empty;
    const std::string name = key;
    if (const WideString* text = m_current->FindText(name))
        return *text;
    if (const WideString* text = m_neutral->FindText(name))
        return *text;
    WideString converted;
    if (!m_charset.AddText(key, encoding, &converted))
        return empty;
    // Keeping the converted key makes later calls stop at the neutral lookup above, whatever
    // encoding they pass. A neutral text loaded afterwards replaces it.
    m_neutral->SetText(name, std::move(converted));
    return *m_neutral->FindText(name);
}
