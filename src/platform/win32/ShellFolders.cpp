#include "platform/win32/ShellFolders.h"

#include <cstdlib>

#include "platform/runtime/FileSystem.h"

namespace qvx {

bool GetAppDataFolder(std::string& out, bool create)
{
    out.clear();
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string folder;
    if (xdg && xdg[0] == '/') {
        folder = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/')
            return false;
        folder = std::string(home) + "/.local/share";
    }
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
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
