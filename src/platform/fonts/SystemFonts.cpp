/*
 * Asks fontconfig which fonts are installed. One query lists the paths of all fonts with a .ttf
 * extension, sorted and without repeats; the other finds the file for one family name and returns
 * empty unless that family is really present. Fontconfig objects are held in owning pointers, so
 * each early return frees them, and paths are copied out before that happens.
 */
#include "platform/fonts/SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

#include "platform/runtime/WideText.h"

namespace qvx {

namespace {

struct PatternFree {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetFree {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct FontSetFree {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternFree>;

bool TrueTypeFile(const std::string& path)
{
    // Only the text after the last dot counts, so "a.ttf.gz" is refused. Without a dot there is no
    // extension to compare.
    const std::size_t dot = path.rfind('.');
    return dot != std::string::npos && EqualsNoCase(std::string_view(path).substr(dot), ".ttf");
}

bool HasFamily(FcPattern* font, const std::string& family)
{
    FcChar8* name = nullptr;
    // A font can carry several family names, for instance one per language, so each index is tried
    // until fontconfig reports no more.
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (EqualsNoCase(reinterpret_cast<const char*>(name), family))
            return true;
    return false;
}

} // namespace

// fontconfig initialises itself on first use and keeps its configuration for
// the life of the process.
std::vector<std::string> ListSystemFontFiles()
{
    std::vector<std::string> files;
    PatternPtr pattern(FcPatternCreate());
    // The empty pattern matches every font, and only the file property is requested.
    std::unique_ptr<FcObjectSet, ObjectSetFree> objects(FcObjectSetBuild(FC_FILE, nullptr));
    if (!pattern || !objects)
        return files;
    std::unique_ptr<FcFontSet, FontSetFree> fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!fonts)
        return files;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file) {
            std::string path = reinterpret_cast<const char*>(file);
            if (TrueTypeFile(path))
                files.push_back(std::move(path));
        }
    }
    // std::unique removes only neighbouring repeats, so sorting must come first. A file can be
    // listed more than once, for example when it holds several named instances.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

std::string FindSystemFontFile(const std::string& family)
{
    if (family.empty())
        return {};
    PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>("")));
    if (!pattern)
        return {};
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // Fontconfig expects both substitutions before a match: first the configured rules, then
    // defaults for what is still unset.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    // FcFontMatch returns the closest font even when the family is not installed. Checking the
    // names turns such a substitute into an empty result.
    if (!match || result != FcResultMatch || !HasFamily(match.get(), family))
        return {};
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
        return {};
    // The string is copied before match is destroyed, which matters because file points into that
    // pattern. Unlike the listing, this accepts any file extension.
    return reinterpret_cast<const char*>(file);
}

} // namespace qvx
