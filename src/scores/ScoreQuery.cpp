/*
 * Builds the two query strings as plain text, without sending anything. Both builders put their
 * own fields first and then append the shared statistics, so the two queries cannot drift apart.
 * Text passes through the escaping before it is joined, which leaves "&" and "=" as separators
 * only.
 */
#include "scores/ScoreQuery.h"

#include <cstdio>

namespace {

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// The fields from "tgt" to the closing "e=e", shared by both queries.
std::string StatsFields(const ScoreQueryStats& s)
{
    // Frames per second over the whole play time, truncated; 0 before any play.
    const int fps = s.totalGT ? static_cast<int>(s.totalFC / (s.totalGT * 0.001)) : 0;
    // Whole-number average, so 100 over 3 gives 33; a zero divisor gives 0.
    const std::uint32_t mlt = s.maxLN ? s.levelPT / s.maxLN : 0;
    char numbers[256];
    // The unsigned values are printed as signed, so one above 2147483647 appears negative. Nine
    // numbers of at most 11 characters plus the names stay well below 256.
    std::snprintf(numbers, sizeof numbers, "tgt=%d&tfc=%d&fps=%d&lpt=%d&mln=%d&mlt=%d&vm=%dx%d&opt=%d",
                  static_cast<int>(s.totalGT), static_cast<int>(s.totalFC), fps, static_cast<int>(s.levelPT),
                  static_cast<int>(s.maxLN), static_cast<int>(mlt), s.width, s.height, static_cast<int>(s.appFlags));
    return std::string(numbers) + "&build=" + EscapeQueryText(s.build) + "&version=" + EscapeQueryText(s.version) +
           "&hID=" + EscapeQueryText(s.machineId) + "&e=e";
}

} // namespace

std::string EscapeQueryText(std::string_view text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The byte must be unsigned: 0xE9 then gives the indexes 14 and 9, "%E9", where a signed char
    // could index before the table.
    for (unsigned char c : text) {
        if (IsUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string BuildFetchQuery(int timeago, const ScoreQueryStats& stats)
{
    return "timeago=" + std::to_string(timeago) + "&" + StatsFields(stats);
}

std::string BuildSendQuery(std::string_view name, std::int32_t score, int level, int bat, const ScoreQueryStats& stats)
{
    return "name=" + EscapeQueryText(name) + "&score=" + std::to_string(score) + "&level=" + std::to_string(level) +
           "&bat=" + std::to_string(bat) + "&" + StatsFields(stats);
}
