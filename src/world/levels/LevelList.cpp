/*
 * Fills the global level list from an XML document and the prize table from the fixed rows below.
 * LoadLevelList empties both first, then needs a readable root element before it adds anything, so
 * a failed load leaves no prizes either. Levels keep the order of the file. Entries are built anew
 * on each load, which also puts the players' results and the prizes' last spawn times back to
 * their defaults.
 */
#include "world/levels/LevelList.h"

#include "foundation/CXmlCache.h"
#include "foundation/DiagnosticLog.h"
#include "foundation/GlobalOrder.h"
#include "platform/runtime/FileSystem.h"

#include <tinyxml.h>

#include <iterator>

std::vector<CLevelInfo> g_levels QVX_GLOBAL_ORDER(WorldLists);
std::vector<CPrizeTableEntry> g_prizeTable QVX_GLOBAL_ORDER(WorldLists);

namespace {

// A row gives the width of its range, not its end; LoadLevelList adds the two.
struct PrizeRow {
    const char* file;
    std::uint32_t rangeStart;
    std::uint32_t width;
    std::uint32_t minInterval; // ms
};

// The draws of an ordinary brick run from 0 to 3999; a good-prize generator
// draws below 3000, a bad one from 3000 to 3899. The gaps between rows drop nothing.
const PrizeRow kPrizeRows[] = {
    {"incbat.xml", 0, 100, 5000},        {"slowdown.xml", 100, 90, 5000},
    {"tripple.xml", 200, 70, 5000},      {"powerfull.xml", 300, 80, 5000},
    {"life.xml", 400, 10, 5000},         {"magnit.xml", 500, 90, 5000},
    {"gun.xml", 600, 90, 5000},          {"cannon.xml", 700, 90, 5000},
    {"bazuka.xml", 800, 70, 5000},       {"lazer.xml", 900, 50, 5000},
    {"samonavodka.xml", 1000, 60, 5000}, {"granata.xml", 1100, 70, 5000},
    {"wall.xml", 1200, 50, 35000},       {"meteor.xml", 1400, 90, 5000},
    {"quake.xml", 1500, 30, 5000},       {"flash.xml", 1600, 90, 5000},
    {"wind.xml", 1700, 30, 5000},        {"bonus.xml", 1800, 200, 5000},
    {"bigball.xml", 2000, 90, 5000},     {"explosiveball.xml", 2100, 100, 5000},
    {"dinamitnik.xml", 2200, 50, 5000},  {"kometa.xml", 2300, 50, 5000},
    {"lazernik.xml", 2400, 50, 5000},    {"pregrada.xml", 2600, 50, 35000},
    {"robot.xml", 2700, 50, 60000},      {"ufo.xml", 2800, 50, 5000},
    {"yla.xml", 2900, 50, 5000},         {"decbat.xml", 3000, 100, 5000},
    {"speedup.xml", 3100, 100, 5000},    {"scull.xml", 3200, 30, 5000},
    {"commonball.xml", 3300, 90, 5000},  {"smallball.xml", 3400, 80, 5000},
    {"drunken.xml", 3500, 70, 5000},     {"night.xml", 3600, 80, 5000},
    {"cameraquake.xml", 3700, 60, 5000}, {"zamutnenie.xml", 3800, 40, 35000},
    {"random.xml", 3900, 70, 5000},
};
static_assert(std::size(kPrizeRows) == 37, "the prize table has 37 rows");

// The result may point into the XML document, so callers copy it into a string before the document
// can go away.
const char* AttributeOr(const TiXmlElement& e, const char* name, const char* fallback)
{
    const char* value = e.Attribute(name);
    return value ? value : fallback;
}

} // namespace

void LoadLevelList(const char* path)
{
    // Both lists are rebuilt, so a second load never doubles the prize table.
    g_levels.clear();
    g_prizeTable.clear();
    TiXmlDocument* document = path ? g_xmlCache.Get(path) : nullptr;
    const TiXmlElement* root = document ? document->RootElement() : nullptr;
    // Covers a null path, a document the cache cannot give and one without a root element.
    if (!root) {
        LogDiagnostic(std::string("levels: cannot read ") + (path ? path : ""));
        return;
    }
    for (const TiXmlElement* e = root->FirstChildElement("level"); e; e = e->NextSiblingElement("level")) {
        const char* fileName = e->Attribute("fileName");
        // One bad entry is skipped and the rest are still read, so positions in g_levels can
        // differ from positions in the file.
        if (!fileName || !qvx::IsSafeRelativePath(fileName)) {
            LogDiagnostic(std::string("levels: a level without a usable fileName is left out (\"") +
                          (fileName ? fileName : "") + "\")");
            continue;
        }
        CLevelInfo level;
        level.fileName = fileName;
        level.levelName = AttributeOr(*e, "levelName", "None");
        level.musicName = AttributeOr(*e, "musicName", "None");
        level.weatherName = AttributeOr(*e, "weatherName", "None");
        g_levels.push_back(std::move(level));
    }
    // Runs even when no level was kept, as the rows do not depend on the document's content.
    for (const PrizeRow& row : kPrizeRows) {
        CPrizeTableEntry entry;
        entry.rangeStart = row.rangeStart;
        // Both ends are exclusive: "incbat.xml" runs from 0 to 0 + 100 = 100 and takes draws 1 to
        // 99, while "slowdown.xml" runs from 100 to 190 and takes 101 to 189. A draw of exactly
        // 100 therefore belongs to neither.
        entry.rangeEnd = row.rangeStart + row.width;
        entry.minInterval = row.minInterval;
        // The folder constant ends in a slash, so plain joining gives
        // "Data/Objects/Prizes/gun.xml".
        entry.path = std::string(kPrizeFolder) + row.file;
        g_prizeTable.push_back(std::move(entry));
    }
}
