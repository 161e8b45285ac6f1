/*
 * Resolves folder paths as plain text and steps through file searches. SetBase must succeed before
 * ChangeDir can work; ChangeDir then edits a copy of the path and stores it as current only once
 * it is complete. FindFirst collects all matches at once, and Deliver hands them out one by one
 * through a string that the folder owns.
 */
#include "foundation/kxFolder.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

} // namespace

kxFolder::kxFolder(const char* path) { SetBase(path); }

bool kxFolder::SetBase(const char* path)
{
    if (!path || !*path)
        return false;
    std::string b = path;
    if (!IsSeparator(b.back()))
        b += '\\';
    // The text was copied into b first, so path may point into base or current.
    base = std::move(b);
    current = base;
    return true;
}

bool kxFolder::SetBaseToCurrent()
{
    const std::string copy = current;
    return SetBase(copy.c_str());
}

bool kxFolder::ChangeDir(const char* path)
{
    if (!path || base.empty())
        return false;
    const std::string p = path;
    // "C:\data" passes the first test and "\\server\share" the second.
    const bool absolute = (p.size() >= 2 && p[1] == ':') || (p.size() >= 2 && p[0] == '\\' && p[1] == '\\');
    std::string result;
    std::size_t i = 0;
    bool previousSeparator = false;
    if (!absolute) {
        if (!p.empty() && IsSeparator(p[0])) {
            result = base;
            i = 1;
            // Counts the leading separator as seen, so "//x" stops at the second one and gives
            // just the base.
            previousSeparator = true;
        } else {
            result = current;
            if (!result.empty() && !IsSeparator(result.back()))
                result += '\\';
        }
    }
    // ".." never climbs above the base (or, outside the base, above the
    // result's first folder).
    std::size_t floor = 0;
    bool floorSet = false;
    if (!absolute) {
        // Below the base, ".." stops at the base. Elsewhere, for "D:\other\", the floor is 3 and
        // "D:\" stays.
        if (result.compare(0, base.size(), base) == 0) {
            floor = base.size();
        } else {
            const std::size_t first = result.find_first_of("/\\");
            floor = first == std::string::npos ? 0 : first + 1;
        }
        floorSet = true;
    }
    std::string component;
    // Runs one step past the last character, so the end acts as a separator and the last component
    // is handled too.
    for (;; ++i) {
        const bool end = i >= p.size();
        const char c = end ? '\0' : p[i];
        if (!end && !IsSeparator(c)) {
            component += c;
            previousSeparator = false;
            continue;
        }
        // For a relative "a//b" only "a" is applied.
        if (!end && previousSeparator && !absolute && component.empty())
            break; // a doubled separator ends the path here
        if (component == "..") {
            if (result.size() > floor) {
                // The search starts before the trailing separator, or it would find that one and
                // remove nothing. "data\maps\town\" has 15 characters; from index 13 the last
                // separator is at 9, so it is cut to 10: "data\maps\".
                const std::size_t last = result.find_last_of("/\\", result.size() >= 2 ? result.size() - 2 : 0);
                std::size_t cut = last == std::string::npos ? 0 : last + 1;
                if (cut < floor)
                    cut = floor;
                result.resize(cut);
            }
        } else if (!component.empty()) {
            result += component;
            result += '\\';
            // An absolute path has its floor after its first component, so "C:\data\..\.." ends at
            // "C:\".
            if (!floorSet) {
                floor = result.size();
                floorSet = true;
            }
        } else if (!end && absolute) {
            result += '\\';
        }
        component.clear();
        previousSeparator = !end;
        if (end)
            break;
    }
    if (result.empty())
        return false;
    if (!IsSeparator(result.back()))
        result += '\\';
    current = std::move(result);
    return true;
}

void kxFolder::GoToBase() { ChangeDir("/"); }

bool kxFolder::Deliver(const char** name, bool withFolder)
{
    if (nextResult >= results.size()) {
        FindClose();
        return false;
    }
    // The name is copied out of results, so the caller's pointer survives the clearing of the
    // list; FindOne depends on this.
    foundName = withFolder ? findFolder + results[nextResult].name : results[nextResult].name;
    ++nextResult;
    if (name)
        *name = foundName.c_str();
    return true;
}

bool kxFolder::FindFirst(const char** name, const char* pattern, bool withFolder)
{
    FindClose();
    if (!pattern)
        return false;
    const std::string searched = current + pattern;
    const std::size_t last = searched.find_last_of("/\\");
    // A pattern "maps\*.txt" in "data\" gives the prefix "data\maps\".
    findFolder = last == std::string::npos ? current : searched.substr(0, last + 1);
    results = qvx::FindFiles(searched, true);
    nextResult = 0;
    if (results.empty())
        return false;
    searchOpen = true;
    return Deliver(name, withFolder);
}

bool kxFolder::FindNext(const char** name, bool withFolder)
{
    if (!searchOpen)
        return false;
    return Deliver(name, withFolder);
}

void kxFolder::FindClose()
{
    searchOpen = false;
    results.clear();
    nextResult = 0;
}

bool kxFolder::FindOne(const char** name, const char* pattern, bool withFolder)
{
    const bool found = FindFirst(name, pattern, withFolder);
    FindClose();
    return found;
}
