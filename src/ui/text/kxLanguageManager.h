#pragma once
// The languages of the language file, kept apart, for the form reader: texts
// by key in the current language, then in "neutral", else the key itself.
//
// The file has one of two forms. Root "root" (any case): "language" elements
// with a "name", each holding "string" elements with "name" and "value";
// every language read becomes current in turn, so the last one stays.
// Root "texts" (any case): one language named after the file, "phrase"
// elements with "name" and "text" at any depth of "group" elements.
// Names of languages are compared without regard to case; keys exactly.
#include <memory>
#include <string>
#include <unordered_map>

#include "foundation/kxFolder.h"
#include "platform/runtime/WideText.h"
#include "ui/text/kxLanguage.h"

class kxCharset;
class TiXmlDocument;
class TiXmlElement;

class kxLanguageManager {
public:
    explicit kxLanguageManager(kxCharset& charset);
    ~kxLanguageManager();

    // The folder the language file is found in.
    void SetFolderBase(const std::string& folder);

    // False for an empty name, a file the folder does not find, one that does
    // not parse or has another root; the tables stay as they were then.
    bool Load(const char* fileName);
    // Reads a document already in memory (the encoding as Load detects it).
    bool LoadText(const std::string& text, const char* fileName, int encoding);

    // Makes the named language current; false, and nothing changes, for an
    // empty or unknown name.
    bool SelectLanguage(const char* name);
    kxLanguage* FindLanguage(const char* name) const;

    // The text of the key in the current language, else in "neutral", else
    // the key itself (its characters join the set, and it is kept in
    // "neutral"). An empty key, or one that does not convert, gives the
    // shared empty text. The reference holds until that language next
    // changes; callers copy it.
    const WideString& GetText(const char* key, int encoding);

    kxLanguage* GetCurrentLanguage() const { return m_current; }
    kxLanguage* GetNeutralLanguage() const { return m_neutral; }

private:
    bool ReadDocument(const TiXmlDocument& document, const char* fileName, int encoding);
    kxLanguage& FindOrCreate(const std::string& name);
    void ReadLanguage(const TiXmlElement* element, int encoding);
    void ReadPhrases(const TiXmlElement* element, kxLanguage& language, int encoding, int depth);

    kxFolder m_folder;
    kxCharset& m_charset;
    std::unordered_map<std::string, std::unique_ptr<kxLanguage>> m_languages; // by lower-cased name
    kxLanguage* m_current = nullptr;
    kxLanguage* m_neutral = nullptr;
};
