// The query texts: their fields in order, the derived rates, and text
// fields that cannot rewrite the others.
#include <gtest/gtest.h>

#include "scores/ScoreQuery.h"

namespace {

// Compares the built query texts with literal strings, starting from one set of sample statistics
// that a test may alter first. Field order, derived rates and percent-escaping are all part of the
// expected text.
ScoreQueryStats Stats()
{
    ScoreQueryStats s;
    s.totalGT = 120000;
    s.totalFC = 7000;
    s.levelPT = 9000;
    s.maxLN = 4;
    s.width = 1024;
    s.height = 768;
    s.appFlags = 0xF6;
    s.build = "demo";
    s.version = "ver 4.12";
    s.machineId = "0s1A2B3C4D";
    return s;
}

TEST(ScoreQuery, FetchQueryCarriesEveryFieldInOrder)
{
    // The rates are whole numbers: fps is 7000 * 1000 / 120000 = 58 and mlt is 9000 / 4 = 2250.
    // The flags 0xF6 are written in decimal as 246.
    EXPECT_EQ(BuildFetchQuery(7, Stats()), "timeago=7&tgt=120000&tfc=7000&fps=58&lpt=9000&mln=4&mlt=2250&vm=1024x768"
                                           "&opt=246&build=demo&version=ver%204.12&hID=0s1A2B3C4D&e=e");
}

TEST(ScoreQuery, RatesAreZeroBeforeAnyPlay)
{
    ScoreQueryStats s = Stats();
    // These two values are the divisors of fps and mlt, so zero must be caught before dividing.
    s.totalGT = 0;
    s.maxLN = 0;
    const std::string query = BuildFetchQuery(0, s);
    EXPECT_NE(query.find("&fps=0&"), std::string::npos) << query;
    EXPECT_NE(query.find("&mlt=0&"), std::string::npos) << query;
}

TEST(ScoreQuery, ANameCannotRewriteOtherFields)
{
    const std::string query = BuildSendQuery("x&score=999999", 1234, 3, -1, Stats());
    EXPECT_EQ(query.rfind("name=x%26score%3D999999&score=1234&level=3&bat=-1&tgt=120000&", 0), 0u) << query;
    EXPECT_EQ(query.find("score=999999"), std::string::npos);
}

TEST(ScoreQuery, EscapingKeepsOnlyUnreservedBytes)
{
    EXPECT_EQ(EscapeQueryText("Az09-._~"), "Az09-._~");
    EXPECT_EQ(EscapeQueryText(" &=+%/\n"), "%20%26%3D%2B%25%2F%0A");
    EXPECT_EQ(EscapeQueryText("\xC3\xA9"), "%C3%A9");
    EXPECT_EQ(EscapeQueryText(""), "");
}

} // namespace
