#pragma once
// Family names of the installed TrueType fonts, read from the files
// themselves, for fonts asked for by family rather than by file.
//
// The files are those fontconfig lists, or those of the folders a caller sets
// (tests point it at fixtures). The table is filled on the first lookup that
// finds it empty; a family keeps the first file that declares it, in sorted
// file order. Family names compare without regard to case.
#include <string>
#include <unordered_map>
#include <vector>

class kxSystemFontRegistry {
public:
    // Scans these folders' "*.ttf" files in place of fontconfig's list.
    void SetFolders(std::vector<std::string> folders);
    // The file path of the family; an empty text when unknown.
    const std::string& FindFile(const std::string& family);
    void Clear() { m_files.clear(); }

private:
    void Scan();

    std::vector<std::string> m_folders;
    bool m_useFolders = false;
    std::unordered_map<std::string, std::string> m_files; // lower-cased family -> path
};
