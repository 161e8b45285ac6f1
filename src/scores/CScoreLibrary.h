#pragma once
// The score library: free functions over the library's own settings and buffers.
#include "platform/base/WinTypes.h"

namespace CScoreLibrary {

// Mode 0: reply buffer, the localized texts, "info.xml" and the library's
// folder; mode 1: frees the reply buffer.
bool Init(int mode);

void SetVersion(const char* text);
const char* GetVersion();

// E_FAIL unless the key has exactly 16 characters.
HRESULT SetKey(const char* key);

// Non-zero when the developer keys and actions are allowed.
int UseCheats();

} // namespace CScoreLibrary
