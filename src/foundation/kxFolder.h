#pragma once
// A data folder of one of the engine's managers: a base folder, a current
// folder resolved against it, and a file search in the current folder.
//
// Current always ends in a backslash; base ends in "/" or a backslash. Paths
// passed to ChangeDir are Windows-shaped: a second character ":" or a leading
// double backslash is absolute, a leading "/" or backslash is relative to
// base, anything else relative to current. Files are opened through the file
// layer, which turns the backslashes into slashes.
#include <string>
#include <vector>

#include "platform/runtime/FileSystem.h"

class kxFolder {
public:
    kxFolder() = default;
    explicit kxFolder(const char* path);
    ~kxFolder() = default;

    // False for a null or empty path. Base = path (plus a backslash unless it
    // ends in a separator); current = base.
    bool SetBase(const char* path);
    bool SetBaseToCurrent();
    // Resolves path against base or current; the result becomes current.
    // False for a null path, without a base, or when nothing results.
    bool ChangeDir(const char* path);
    void GoToBase();

    const char* GetBase() const { return base.c_str(); }
    const char* GetCurrent() const { return current.c_str(); }

    // Searches current + pattern (which may hold a folder part and
    // wildcards). Matches come sorted without regard to case and include
    // folders and the "." and ".." entries, as a Windows search lists them.
    // *name points at the match (prefixed with the searched folder when
    // withFolder), valid until the next search call on this folder.
    bool FindFirst(const char** name, const char* pattern, bool withFolder);
    // The next match; at the end the search is closed and false returned.
    bool FindNext(const char** name, bool withFolder);
    void FindClose();
    // FindFirst then FindClose.
    bool FindOne(const char** name, const char* pattern, bool withFolder);
    bool IsSearchOpen() const { return searchOpen; }

private:
    bool Deliver(const char** name, bool withFolder);

    std::string current;
    std::string base;
    std::string foundName;
    std::string findFolder;
    std::vector<qvx::FoundFile> results;
    std::size_t nextResult = 0;
    bool searchOpen = false;
};
