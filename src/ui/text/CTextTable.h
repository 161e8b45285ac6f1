#pragma once
// The game's localized texts by key, narrow and wide, from the language file.
//
// Every language of the file goes into one table and the first text of a key
// wins. The root must be named exactly "root", else "texts"; under it only
// "Language" or "group" elements that carry a "name" are read, and in them
// "String" or "phrase" elements with "name" and "text", at any depth of
// "group" elements. The narrow text is the attribute's bytes as they stand in
// the file; every text read adds its characters to the set.
#include <map>
#include <string>

#include "platform/base/WinTypes.h"
#include "platform/runtime/WideText.h"

class kxCharset;
class TiXmlDocument;
class TiXmlElement;

class CTextTable {
public:
    struct TextEntry {
        std::string narrow;
        WideString wide;
    };

    CTextTable();

    // S_OK, or E_FAIL for a missing file, a parse error or no root, which
    // leave the table as it was.
    HRESULT Load(const char* path, kxCharset* charset);
    // The same for a document in memory with the given encoding.
    HRESULT LoadText(const std::string& text, int encoding, kxCharset* charset);

    // The entry's narrow text, or the key itself.
    const char* LookupText(const char* key) const;
    // The entry's wide text, or "NONE".
    const char16_t* LookupTextW(const char* key) const;
    // Null when the table holds no such key.
    const TextEntry* Find(const char* key) const;

private:
    HRESULT ReadDocument(const TiXmlDocument& document, int encoding, kxCharset& charset);
    void ReadGroup(const TiXmlElement* element, int encoding, kxCharset& charset, int depth);

    std::map<std::string, TextEntry> m_entries;
};
