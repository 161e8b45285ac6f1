/*
 * Maps Windows-style names onto a POSIX disk and does the file work on them. Opening, testing,
 * measuring, saving and removing pass the name through ResolvePath, which corrects its spelling
 * part by part from the folder listings of ListNames; FindFiles filters the same listings. The
 * only state kept between calls is the listing cache inside ListNames, guarded by a mutex.
 * JoinUnderRoot and IsSafeRelativePath work on text alone and never look at the disk, so a joined
 * path still needs resolving when it is opened.
 */
#include "platform/runtime/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/runtime/WideText.h"

namespace fs = std::filesystem;

namespace qvx {
namespace {

// Any stat failure counts as missing, not just an absent name. Links are followed, so a link to
// nothing is missing too.
bool Exists(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// The byte comparison settles names that differ only in case, so the sorted order, and with it the
// spelling ResolvePath picks, does not depend on the order readdir returns. "A.txt" sorts before
// "a.txt" because 'A' is 65 and 'a' is 97.
bool LessNoCase(const std::string& a, const std::string& b)
{
    const int c = CompareNoCase(a, b);
    return c != 0 ? c < 0 : a < b;
}

// The names in a folder, sorted, or empty when it cannot be read. Listings
// are kept by folder and reused while the folder's change time stays the same
// (adding, removing or renaming an entry changes it), so looking names up
// without regard to case costs one stat per folder once the folder is known.
std::vector<std::string> ListNames(const std::string& folder)
{
    const std::string where = folder.empty() ? "." : folder;
    struct stat st;
    // The time is taken before the folder is read. If an entry is added during the read, the
    // stored time is then older than the folder's, and the next call reads the folder again.
    if (::stat(where.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    struct Listing {
        struct timespec changed;
        // Guards against the same text naming another folder, as a relative path does after the
        // working directory changes.
        ino_t inode;
        std::vector<std::string> names;
    };
    static std::mutex mutex;
    static std::unordered_map<std::string, Listing> cache;
    {
        // The lock is dropped before the disk is read, so a slow folder does not hold up other
        // threads. Two threads may read the same folder at once; the later one just overwrites the
        // entry.
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = cache.find(where);
        if (found != cache.end() && found->second.inode == st.st_ino && found->second.changed.tv_sec == st.st_mtim.tv_sec &&
            found->second.changed.tv_nsec == st.st_mtim.tv_nsec)
            return found->second.names;
    }
    std::vector<std::string> names;
    DIR* dir = ::opendir(where.c_str());
    // A folder that cannot be opened is not cached, so the next call tries again.
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), LessNoCase);
    // File times tick coarsely: a folder changed within the last moments may
    // change again without its time moving, so its listing is not kept.
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The nanosecond difference may be negative and corrects the whole seconds: changed at 10.950
    // s and read at 11.020 s gives 1000 - 930 = 70 ms, too recent to keep. A change time in the
    // future gives a negative age and is not kept either.
    const long long ageMs = (now.tv_sec - st.st_mtim.tv_sec) * 1000LL + (now.tv_nsec - st.st_mtim.tv_nsec) / 1000000LL;
    if (ageMs < 100)
        return names;
    std::lock_guard<std::mutex> lock(mutex);
    // Bounds the cache at 513 folders by dropping it whole; the listings are rebuilt on demand.
    if (cache.size() > 512)
        cache.clear();
    cache[where] = Listing{st.st_mtim, st.st_ino, names};
    return names;
}

// Empty parts are kept, so joining the parts with '/' gives the same text back: "a//b/" becomes
// "a", "", "b", "".
std::vector<std::string> SplitParts(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        parts.push_back(path.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return parts;
}

} // namespace

std::string NormalizeSeparators(std::string_view path)
{
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// Works from left to right, so each part is looked up in a folder whose own spelling is already
// corrected. With data/maps/x.txt on disk, "Data\Maps\X.TXT" becomes "data", then "data/maps",
// then "data/maps/x.txt". At each level an exact name wins over one that differs in case, and an
// earlier choice is not revisited when a later part fails.
std::string ResolvePath(std::string_view path)
{
    const std::string normal = NormalizeSeparators(path);
    // A name that is already right costs one stat and skips the walk.
    if (normal.empty() || Exists(normal))
        return normal;
    const bool absolute = normal[0] == '/';
    const std::vector<std::string> parts = SplitParts(absolute ? normal.substr(1) : normal);
    std::string result = absolute ? "/" : "";
    bool lost = false; // once a part exists in no spelling, the rest is kept as given
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        const bool last = i + 1 == parts.size();
        std::string piece = part;
        // Dot parts and empty parts pass through unchanged; ListNames leaves "." and ".." out, so
        // a lookup could not find them.
        if (!lost && !part.empty() && part != "." && part != "..") {
            const std::string candidate = result + part;
            if (!Exists(candidate)) {
                // Assumed lost until the listing offers a match.
                lost = true;
                for (const std::string& name : ListNames(result.empty() ? "." : result)) {
                    if (EqualsNoCase(name, part)) {
                        piece = name;
                        lost = false;
                        break;
                    }
                }
            }
        }
        result += piece;
        if (!last)
            result += '/';
    }
    return result;
}

std::FILE* OpenFile(std::string_view path, const char* mode)
{
    if (path.empty() || !mode)
        return nullptr;
    return std::fopen(ResolvePath(path).c_str(), mode);
}

FilePtr OpenFilePtr(std::string_view path, const char* mode) { return FilePtr(OpenFile(path, mode)); }

bool FileExists(std::string_view path)
{
    struct stat st;
    const std::string p = ResolvePath(path);
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(std::string_view path)
{
    struct stat st;
    const std::string p = ResolvePath(path);
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The result comes from looking at the folder afterwards, not from the error code: a folder that
// was already there is a success, a regular file of that name is not.
bool CreateFolders(std::string_view path)
{
    if (path.empty())
        return false;
    // Resolving first puts new folders under an existing spelling: "DATA/new" is made as
    // "data/new" when only "data" exists.
    const std::string p = ResolvePath(path);
    std::error_code ec;
    fs::create_directories(p, ec);
    return FolderExists(p);
}

// A folder also gives -1, while an empty file gives 0, so test for a negative value rather than
// for zero.
std::int64_t FileSize(std::string_view path)
{
    struct stat st;
    const std::string p = ResolvePath(path);
    if (p.empty() || ::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<std::int64_t>(st.st_size);
}

namespace {
// Shared by the vector and string overloads, whose elements are both one byte wide. Each failure
// path leaves out empty. The path must not view out's own text, because out is cleared before the
// path is used.
template <typename Buffer>
bool ReadAll(std::string_view path, Buffer& out, std::size_t maxBytes)
{
    out.clear();
    FilePtr file = OpenFilePtr(path, "rb");
    if (!file)
        return false;
    struct stat st;
    // Asks the open descriptor rather than the path, so type and size belong to the file being
    // read even if the name is replaced meanwhile.
    if (::fstat(::fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // Checked before the resize, so an oversized file costs no memory.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return false;
    out.resize(static_cast<std::size_t>(st.st_size));
    // An empty file skips the read and succeeds. A file that shrank since it was measured gives a
    // short read and fails.
    if (!out.empty() && std::fread(&out[0], 1, out.size(), file.get()) != out.size()) {
        out.clear();
        return false;
    }
    return true;
}
} // namespace

bool ReadWholeFile(std::string_view path, std::vector<std::uint8_t>& out, std::size_t maxBytes)
{
    return ReadAll(path, out, maxBytes);
}

bool ReadWholeFile(std::string_view path, std::string& out, std::size_t maxBytes) { return ReadAll(path, out, maxBytes); }

namespace {

// Folds ASCII letters only, whatever the locale; other bytes must match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// For "*ab" against "aab" the star first takes nothing, 'a' matches and 'b' fails on the second
// 'a'. The star then takes one character, and "ab" matches the rest.
bool MatchFrom(std::string_view p, std::size_t pi, std::string_view n, std::size_t ni)
{
    // Iterative "*" matching with one back-track point.
    std::size_t starP = std::string_view::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || Lower(p[pi]) == Lower(n[ni]))) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            starP = pi++;
            starN = ni;
        } else if (starP != std::string_view::npos) {
            // Let the latest star take one more character and try again from just behind it.
            // Earlier stars need no second try, since the latest can absorb whatever they would
            // have given up.
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    // With the name used up, only stars may remain, as they can match nothing: "ab**" matches
    // "ab", "ab?" does not.
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

} // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name)
{
    if (pattern == "*" || pattern == "*.*")
        return true;
    if (MatchFrom(pattern, 0, name, 0))
        return true;
    // "name.*" also matches "name" (an empty extension), as Windows matches it.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
        return MatchFrom(pattern.substr(0, pattern.size() - 2), 0, name, 0);
    return false;
}

std::vector<FoundFile> FindFiles(std::string_view pattern, bool includeDots)
{
    std::vector<FoundFile> found;
    const std::string normal = NormalizeSeparators(pattern);
    const std::size_t slash = normal.rfind('/');
    // Keeps its slash, so folder + name is a complete path; with no folder it stays empty and the
    // bare name is used. "maps\*.dat" splits into "maps/" and "*.dat".
    std::string folder = slash == std::string::npos ? std::string() : normal.substr(0, slash + 1);
    const std::string mask = slash == std::string::npos ? normal : normal.substr(slash + 1);
    if (mask.empty())
        return found;
    if (!folder.empty()) {
        // A lone "/" is the root and stays as it is; stripping its slash would leave an empty
        // path.
        if (folder.size() > 1) {
            folder = ResolvePath(folder.substr(0, folder.size() - 1));
            folder += '/';
        }
    }
    const std::string where = folder.empty() ? "." : folder;
    struct stat st;
    if (::stat(where.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return found;
    if (includeDots) {
        for (const char* dot : {".", ".."})
            if (WildcardMatch(mask, dot))
                found.push_back({dot, true});
    }
    for (const std::string& name : ListNames(where)) {
        if (!WildcardMatch(mask, name))
            continue;
        const std::string full = folder + name;
        // An entry that has vanished since the listing, or a link to nothing, is still reported,
        // as not a folder.
        const bool isFolder = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        found.push_back({name, isFolder});
    }
    return found;
}

bool IsSafeRelativePath(std::string_view relative)
{
    if (relative.empty())
        return false;
    if (relative[0] == '/' || relative[0] == '\\')
        return false;
    if (relative.size() >= 2 && relative[1] == ':')
        return false;
    std::size_t start = 0;
    while (start <= relative.size()) {
        // Both separators split, so "a\..\b" is refused just like "a/../b".
        std::size_t end = relative.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = relative.size();
        const std::string_view part = relative.substr(start, end - start);
        if (part == "..")
            return false;
        // A part that is all dots and blanks is what Windows reads as "..".
        if (part.size() > 2 && part.find_first_not_of(". ") == std::string_view::npos)
            return false;
        if (part.find(':') != std::string_view::npos)
            return false;
        start = end + 1;
    }
    // C file calls stop at a NUL, so a name holding one would open as something shorter than the
    // text checked here.
    return relative.find('\0') == std::string_view::npos;
}

// Root "data" with "maps\.\\x.txt" gives "data/maps/x.txt". Neither root nor relative may view
// out's own text, since out is cleared before they are read.
bool JoinUnderRoot(std::string_view root, std::string_view relative, std::string& out)
{
    out.clear();
    if (!IsSafeRelativePath(relative))
        return false;
    // An empty root stays empty, which leaves the result relative to the working directory.
    std::string result = NormalizeSeparators(root);
    if (!result.empty() && result.back() != '/')
        result += '/';
    const std::string rel = NormalizeSeparators(relative);
    std::size_t start = 0;
    bool first = true;
    while (start <= rel.size()) {
        std::size_t end = rel.find('/', start);
        if (end == std::string::npos)
            end = rel.size();
        const std::string part = rel.substr(start, end - start);
        if (!part.empty() && part != ".") {
            if (!first)
                result += '/';
            result += part;
            first = false;
        }
        start = end + 1;
    }
    // A path such as "./." has no real part and would name the root itself.
    if (first)
        return false;
    out = std::move(result);
    return true;
}

// The order matters: write, flush, sync, close, set the mode, and only then rename. Until the
// rename the target is untouched, so a failure at any earlier step leaves the old file whole.
bool SaveFileAtomic(std::string_view path, const std::function<bool(std::FILE*)>& writer)
{
    if (path.empty() || !writer)
        return false;
    const std::string target = ResolvePath(path);
    // Beside the target, because rename cannot move a file between file systems. mkstemp replaces
    // the six X's with a unique name, so two saves at once do not share a temporary file.
    std::string temp = target + ".tmpXXXXXX";
    const int fd = ::mkstemp(&temp[0]);
    if (fd < 0)
        return false;
    std::FILE* file = ::fdopen(fd, "wb");
    // Once fdopen succeeds the stream owns the descriptor and fclose closes it; only on failure
    // must it be closed by hand.
    if (!file) {
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    bool ok = writer(file);
    // fflush hands the stream's buffer to the system and fsync then puts it on disk, so the flush
    // must come first. ferror catches a failed write the writer did not report.
    ok = ok && std::fflush(file) == 0 && !std::ferror(file);
    ok = ok && ::fsync(::fileno(file)) == 0;
    // fclose stands first so that the stream is closed even when ok is already false.
    ok = (std::fclose(file) == 0) && ok;
    if (ok) {
        // Keep the old file's permissions when there is one; a new file gets
        // the usual rw-r--r-- rather than mkstemp's owner-only mode.
        struct stat st;
        // The mask drops the file type bits that st_mode also carries.
        const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
        ::chmod(temp.c_str(), mode);
        ok = std::rename(temp.c_str(), target.c_str()) == 0;
    }
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

bool SaveFileAtomic(std::string_view path, const void* data, std::size_t size)
{
    // With size 0 data is not touched and may be null; the result is an empty file.
    return SaveFileAtomic(path, [&](std::FILE* file) { return size == 0 || std::fwrite(data, 1, size, file) == size; });
}

bool RemoveFile(std::string_view path)
{
    const std::string p = ResolvePath(path);
    if (p.empty())
        return false;
    // The return value is ignored because the check below decides: a file that was already gone
    // counts as removed.
    std::remove(p.c_str());
    return !Exists(p);
}

namespace {

// Stops at one character so that the root survives: "/tmp//" becomes "/tmp", "///" becomes "/".
void TrimTrailingSlashes(std::string& folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
}

} // namespace

bool DataHomeFolder(std::string& out)
{
    out.clear();
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        out = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/')
            return false;
        out = std::string(home) + "/.local/share";
    }
    TrimTrailingSlashes(out);
    return true;
}

std::string UserDataFolder()
{
    std::string base;
    if (!DataHomeFolder(base))
        base = "/tmp/.local/share";
    return base + "/Quorvexallin";
}

// An empty TMPDIR counts as unset. Unlike the data home, a relative value is accepted.
std::string TempFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = tmp && tmp[0] ? tmp : "/tmp";
    TrimTrailingSlashes(folder);
    return folder;
}

std::string WorkingDirectory()
{
    std::error_code ec;
    const fs::path p = fs::current_path(ec);
    // "." still works as a relative path when the directory's name cannot be read.
    return ec ? std::string(".") : p.string();
}

} // namespace qvx
