#pragma once
// The languages of the language file, kept apart, for the form reader.
#include <string>

#include "platform/base/WinTypes.h"

class kxCharset;

class kxLanguageManager {
public:
    explicit kxLanguageManager(kxCharset& charset);

    // The folder the language file is found in.
    void SetFolderBase(const std::string& folder);

    // Reads every language of the file; each becomes the current one in turn.
    HRESULT Load(const char* fileName);

    // Makes the named language current; an empty name selects nothing.
    void SelectLanguage(const char* name);

private:
    kxCharset& m_charset;
    std::string m_folder;
};
