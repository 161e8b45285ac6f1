#pragma once
// A level recipe: a small text file, one step a line, '#' to the end of a
// line is a comment, numbers are plain reals:
//
//   level   <levelName> <musicName> <weatherName>      (the level list's entry)
//   gravity <x> <y> <z>                                (else 0 -9.8 0)
//   object  <object file> <x> <y> <z> [yaw degrees] [as <name>]
//   grid    <object file> <x> <y> <z> <columns> <rows> <dx> <dz>
//           (columns along +x from x, rows along +z from z)
//   joint   <joint type name> <name> <name or -> <anchor x y z> <axis x y z>
//   track   <track name> <x y z> <x y z> ...           (control points, at least two)
//   ride    <track name> <target mode> <name>          (an object rides a new target)
//
// Names given with "as" are the builder's own; joints and riders refer to them.
#include <string>
#include <vector>

struct RecipeStep {
    std::string verb;
    std::vector<std::string> words; // the words after the verb
    int line = 0;
};

struct LevelRecipe {
    std::string levelName = "None";
    std::string musicName = "None";
    std::string weatherName = "None";
    float gravity[3] = {0, -9.8f, 0};
    std::vector<RecipeStep> steps; // every step but level and gravity, in order
};

// False, with the reason in error ("file:line: ..."), for a missing file, an
// unknown verb or a step with too few words.
bool ReadLevelRecipe(const std::string& path, LevelRecipe& recipe, std::string& error);
