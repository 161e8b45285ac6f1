#pragma once
// The texts of the score server's two queries. Every text field is
// percent-encoded (all but letters, digits and "-._~"), so a player's name
// like "x&score=999999" stays one field; the server decodes them.
#include <cstdint>
#include <string>
#include <string_view>

// The play statistics and machine facts both queries carry.
struct ScoreQueryStats {
    std::uint32_t totalGT = 0; // total play milliseconds
    std::uint32_t totalFC = 0; // total play steps
    std::uint32_t levelPT = 0;
    std::uint32_t maxLN = 0;
    int width = 0; // back buffer
    int height = 0;
    std::uint32_t appFlags = 0; // the whole flag word
    std::string build;
    std::string version;
    std::string machineId;
};

// Letters, digits and "-._~" stay; every other byte becomes "%XX".
std::string EscapeQueryText(std::string_view text);

// "timeago=..&tgt=..&tfc=..&fps=..&lpt=..&mln=..&mlt=..&vm=WxH&opt=..&build=..&version=..&hID=..&e=e"
std::string BuildFetchQuery(int timeago, const ScoreQueryStats& stats);

// "name=..&score=..&level=..&bat=..&" followed by the fetch query's fields from tgt on.
std::string BuildSendQuery(std::string_view name, std::int32_t score, int level, int bat, const ScoreQueryStats& stats);
