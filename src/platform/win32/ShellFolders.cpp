/*
 * Forwards to the runtime's folder functions; GetAppDataFolder fills its output only on success
 * and leaves it empty on failure.
 */
#include "platform/win32/ShellFolders.h"

#include "platform/runtime/FileSystem.h"

namespace qvx {

bool GetAppDataFolder(std::string& out, bool create)
{
    out.clear();
    std::string folder;
    if (!DataHomeFolder(folder))
        return false;
    if (create && !CreateFolders(folder))
        return false;
    out = folder;
    return true;
}

std::string GetTempFolder()
{
    return TempFolder();
}

} // namespace qvx
