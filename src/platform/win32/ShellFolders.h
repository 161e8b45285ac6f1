#pragma once
// The shell's per-user folders, as the game asks for them.
#include <string>

namespace qvx {

// The per-user application-data folder: $XDG_DATA_HOME, else
// $HOME/.local/share (a relative XDG_DATA_HOME counts as unset). With create
// the folder and its parents are made when missing. False when neither
// variable names a folder or the folder cannot be made.
bool GetAppDataFolder(std::string& out, bool create);

// The temporary folder: $TMPDIR, else /tmp; without a slash at the end.
std::string GetTempFolder();

} // namespace qvx
