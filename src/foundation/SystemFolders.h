#pragma once
// Folders the platform supplied to the game.
#include <string>

// The system folder's sub-folder of that name (for "Fonts": the system's
// TrueType font folder). False, with path emptied, for an empty name.
bool GetWindowsSubfolderPath(std::string& path, const char* name);
// The temporary folder ($TMPDIR, else /tmp), created when missing; the string
// is left as it was when there is none.
void GetTempFolderPath(std::string& path);
