#pragma once
// The game's localized texts by key, narrow and wide.
#include "platform/base/WinTypes.h"

class kxCharset;

class CTextTable {
public:
    CTextTable();

    // Reads every language of the file, adding their characters to the set.
    HRESULT Load(const char* fileName, kxCharset* charset);

    // Null for a key the table does not hold.
    const char* LookupText(const char* key) const;
    const char16_t* LookupTextW(const char* key) const;
};
