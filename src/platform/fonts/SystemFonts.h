#pragma once
// The fonts installed on the system, through fontconfig: the files of every
// TrueType font, and the file of an installed family asked for by name.
//
// Rules: lists come back sorted and without repeats; a family match counts
// only when the face found really carries that family (fontconfig always
// offers some substitute, and a substitute is the caller's choice to make,
// not ours).
#include <string>
#include <vector>

namespace qvx {

// Full paths of the installed TrueType font files, sorted.
std::vector<std::string> ListSystemFontFiles();

// The file of the installed face whose family is the given one (any case),
// empty when none is installed.
std::string FindSystemFontFile(const std::string& family);

} // namespace qvx
