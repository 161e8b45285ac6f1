/*
 * Parses a level recipe line by line and checks each verb and its word count against one table.
 * The level and gravity lines fill fields of the recipe, while the other steps are queued in file
 * order. The first bad line ends the read, and what earlier lines stored stays in recipe.
 */
#include "LevelRecipe.h"

#include <fstream>
#include <map>
#include <sstream>

namespace {

// The fewest words after each verb.
const std::map<std::string, std::size_t> kVerbs = {
    {"level", 3}, {"gravity", 3}, {"object", 4}, {"grid", 8}, {"joint", 9}, {"track", 7}, {"ride", 3},
};

} // namespace

bool ReadLevelRecipe(const std::string& path, LevelRecipe& recipe, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        const std::size_t hash = text.find('#');
        if (hash != std::string::npos)
            text.resize(hash);
        std::istringstream words(text);
        RecipeStep step;
        step.line = line;
        // A blank or comment-only line has no verb and is skipped, but it still counts towards
        // line, so reported numbers match the file.
        if (!(words >> step.verb))
            continue;
        for (std::string word; words >> word;)
            step.words.push_back(word);
        const auto verb = kVerbs.find(step.verb);
        const std::string where = path + ":" + std::to_string(line) + ": ";
        if (verb == kVerbs.end()) {
            error = where + "unknown step \"" + step.verb + "\"";
            return false;
        }
        // Only a minimum is checked, so optional words such as a yaw pass through, and the fixed
        // indexes below stay in range.
        if (step.words.size() < verb->second) {
            error = where + "\"" + step.verb + "\" needs " + std::to_string(verb->second) + " words";
            return false;
        }
        if (step.verb == "level") {
            recipe.levelName = step.words[0];
            recipe.musicName = step.words[1];
            recipe.weatherName = step.words[2];
        } else if (step.verb == "gravity") {
            for (int i = 0; i < 3; ++i)
                recipe.gravity[i] = std::stof(step.words[static_cast<std::size_t>(i)]);
        } else {
            recipe.steps.push_back(std::move(step));
        }
    }
    return true;
}
