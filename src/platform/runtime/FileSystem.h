#pragma once
// The one file layer every open goes through. Names come from Windows-era data:
// backslashes become slashes, and when the exact name is missing each part of
// it is looked up without regard to case. Searches match Windows wildcards and
// come back sorted. Paths taken from data files never climb out of their root.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

// Closes a FILE* when it goes out of scope.
struct FileCloser {
    void operator()(std::FILE* file) const
    {
        if (file)
            std::fclose(file);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Backslashes become slashes; nothing else changes.
std::string NormalizeSeparators(std::string_view path);

// The path as it exists on disk: separators normalised, then, when the exact
// name is missing, each part matched without regard to case (the first match
// in sorted order wins). When some part exists in no spelling, the rest is
// kept as given, so the result names where a new file would go.
std::string ResolvePath(std::string_view path);

// fopen through ResolvePath. Write modes create the file in the resolved
// folder; they never create folders.
std::FILE* OpenFile(std::string_view path, const char* mode);
FilePtr OpenFilePtr(std::string_view path, const char* mode);

bool FileExists(std::string_view path);   // a regular file, any spelling
bool FolderExists(std::string_view path); // a folder, any spelling

// Creates the folder and its parents; true when it exists afterwards.
bool CreateFolders(std::string_view path);

// Size of a regular file in bytes; -1 when missing.
std::int64_t FileSize(std::string_view path);

// Reads a whole file. False when it is missing, unreadable or larger than
// maxBytes.
bool ReadWholeFile(std::string_view path, std::vector<std::uint8_t>& out, std::size_t maxBytes = std::size_t(256) << 20);
bool ReadWholeFile(std::string_view path, std::string& out, std::size_t maxBytes = std::size_t(256) << 20);

// Windows wildcard matching of one name, without regard to case: "*" any run,
// "?" any one character, "*.*" everything, and a pattern ending in ".*" also
// matches a name without an extension ("readme" matches "readme.*").
bool WildcardMatch(std::string_view pattern, std::string_view name);

// One result of a search.
struct FoundFile {
    std::string name; // the name as stored on disk, without its folder
    bool isFolder = false;
};

// Searches the folder part of pattern (resolved as ResolvePath does; the
// working directory when there is none) for names matching its last part.
// Results are sorted without regard to case (ties by exact bytes). With
// includeDots the "." and ".." entries are listed where the pattern matches
// them, as a Windows search lists them.
std::vector<FoundFile> FindFiles(std::string_view pattern, bool includeDots = false);

// Joins a relative path taken from data under root. False, with out emptied,
// when the relative path is empty, starts with a separator, names a drive
// ("C:"), or holds a ".." part. Backslashes become slashes; "." parts and
// repeated separators are dropped.
bool JoinUnderRoot(std::string_view root, std::string_view relative, std::string& out);

// True when a relative path from data is safe to join (the rules above).
bool IsSafeRelativePath(std::string_view relative);

// Saves a file so that a crash mid-write never loses the old one: writes to a
// temporary file in the same folder, flushes it to disk and renames it over
// the target. The writer returns false to abandon the save (the old file
// stays). The path is resolved as OpenFile resolves it.
bool SaveFileAtomic(std::string_view path, const std::function<bool(std::FILE*)>& writer);
bool SaveFileAtomic(std::string_view path, const void* data, std::size_t size);

// Deletes a file; true when it no longer exists.
bool RemoveFile(std::string_view path);

// The per-user data home: $XDG_DATA_HOME, else $HOME/.local/share (either
// counts only when absolute). Without slash at the end; false when neither
// variable names a folder.
bool DataHomeFolder(std::string& out);

// The per-user folder: DataHomeFolder()/Quorvexallin, else
// /tmp/.local/share/Quorvexallin (not created here). Without slash at the end.
std::string UserDataFolder();

// The temporary folder: $TMPDIR, else /tmp. Without slash at the end.
std::string TempFolder();

// The process's working directory.
std::string WorkingDirectory();

} // namespace qvx
