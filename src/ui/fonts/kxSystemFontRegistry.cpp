/*
 * Maps family names to font files by reading the name stored in each file. FindFile fills the
 * table through Scan when it is empty, and SetFolders empties it to force a new scan.
 */
#include "ui/fonts/kxSystemFontRegistry.h"

#include "foundation/StringUtils.h"
#include "platform/fonts/SystemFonts.h"
#include "platform/runtime/FileSystem.h"
#include "ui/fonts/TrueTypeFamilyName.h"

void kxSystemFontRegistry::SetFolders(std::vector<std::string> folders)
{
    m_folders = std::move(folders);
    // From here on even an empty folder list replaces the system's list.
    m_useFolders = true;
    m_files.clear();
}

const std::string& kxSystemFontRegistry::FindFile(const std::string& family)
{
    static const std::string empty;
    if (family.empty())
        return empty;
    // A scan that finds no family leaves the table empty, so the next lookup scans again.
    if (m_files.empty())
        Scan();
    const auto it = m_files.find(ToLowerCase(family));
    return it == m_files.end() ? empty : it->second;
}

void kxSystemFontRegistry::Scan()
{
    std::vector<std::string> files;
    if (m_useFolders) {
        for (const std::string& folder : m_folders)
            for (const qvx::FoundFile& found : qvx::FindFiles(folder + "/*.ttf"))
                if (!found.isFolder)
                    files.push_back(folder + "/" + found.name);
    } else {
        files = qvx::ListSystemFontFiles();
    }
    for (const std::string& path : files) {
        std::string family;
        if (TrueTypeFamilyName(path, family))
            m_files.emplace(ToLowerCase(family), path); // a family keeps its first file
    }
}
