/*
 * Builds a path under /usr/share from a folder name and hands out the temporary folder.
 */
#include "foundation/SystemFolders.h"

#include "foundation/StringUtils.h"
#include "platform/runtime/FileSystem.h"

bool GetWindowsSubfolderPath(std::string& path, const char* name)
{
    path.clear();
    if (!name || !*name)
        return false;
    // The system folder's "Fonts" is where the system keeps its TrueType fonts.
    std::string lower;
    AssignLowerCase(name, lower);
    if (lower == "fonts") {
        path = "/usr/share/fonts/truetype";
        return true;
    }
    // Apart from lower-casing, the name goes in unchanged: "Media" gives /usr/share/media, whether
    // or not that folder exists.
    path = "/usr/share/" + lower;
    return true;
}

void GetTempFolderPath(std::string& path)
{
    const std::string folder = qvx::TempFolder();
    if (qvx::CreateFolders(folder))
        path = folder;
}
