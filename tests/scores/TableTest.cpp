// The high-score table: its rules, its file and the online reply.
#include "ScoreTestSupport.h"

#include <filesystem>

#include "scores/CScoreTable.h"

namespace qvxtest {
namespace {

namespace fs = std::filesystem;

std::vector<std::int32_t> Scores(CScoreTable& table)
{
    std::vector<std::int32_t> out;
    for (std::int32_t s = table.First(); s != 0; s = table.Next())
        out.push_back(s);
    return out;
}

void AddNamed(CScoreTable& table, std::int32_t score, const char* name)
{
    table.Add(score);
    table.SetAttribute("name", name);
}

class ScoreTable : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CScoreLibrary::SetKey(kTestKey), S_OK); }
    std::string PathOf(const char* name) const { return (m_dir / name).string(); }
    TempDir m_dir;
};

TEST_F(ScoreTable, Rules)
{
    CScoreTable table;
    // Empty table.
    EXPECT_EQ(table.First(), 0);
    EXPECT_EQ(table.Next(), 0);
    EXPECT_EQ(table.LowestScore(), 0);
    EXPECT_EQ(table.GetAttribute("name"), nullptr);
    EXPECT_EQ(table.SetAttribute("name", "nobody"), 0);
    EXPECT_EQ(table.ToXml(), "<ScoreTable />");

    // Insert order: highest first, the rank is the number of records before.
    EXPECT_EQ(table.Add(1000), 0);
    table.SetAttribute("name", "Ann");
    EXPECT_EQ(table.Add(800), 1);
    table.SetAttribute("name", "Bob");
    EXPECT_EQ(table.Add(900), 1);
    EXPECT_EQ(table.SetAttribute("name", "Cy"), 900);
    EXPECT_EQ(Scores(table), (std::vector<std::int32_t>{1000, 900, 800}));

    // One record per score: an equal score adds nothing and keeps the name.
    EXPECT_EQ(table.Add(1000), 0);
    EXPECT_EQ(table.SetAttribute("name", "Dee"), 1000);
    EXPECT_EQ(table.Count(), 3u);
    table.First();
    EXPECT_STREQ(table.GetAttribute("name"), "Ann");
    EXPECT_EQ(table.GetAttribute("missing"), nullptr);

    // Cursor: past the last record Next gives 0, then the best again;
    // GetAttribute at the end reads the best record.
    EXPECT_EQ(table.First(), 1000);
    EXPECT_EQ(table.Next(), 900);
    EXPECT_EQ(table.Next(), 800);
    EXPECT_EQ(table.Next(), 0);
    EXPECT_STREQ(table.GetAttribute("name"), "Ann");
    EXPECT_EQ(table.Next(), 900);
    table.Next();
    table.Next();
    EXPECT_EQ(table.Next(), 1000);
    EXPECT_EQ(table.LowestScore(), 800);

    // The exact saved text: "score" first, then the names in byte order.
    table.Add(800);
    table.SetAttribute("a", "\x01");
    EXPECT_EQ(table.ToXml(), "<ScoreTable><Rec score=\"1000\" name=\"Ann\" /><Rec score=\"900\" name=\"Cy\" />"
                             "<Rec score=\"800\" a=\"&#x01;\" name=\"Bob\" /></ScoreTable>");

    // A score attribute is never set apart from the score, in any case.
    table.SetAttribute("Score", "5");
    table.SetAttribute("bad name", "x");
    EXPECT_EQ(table.ToXml().find("Score=\""), std::string::npos);

    // Trim at 120: 121 records lose the lowest; 120 are kept as they are.
    CScoreTable full;
    for (int i = 1; i <= 121; ++i)
        full.Add(i * 10);
    full.Trim(CScoreTable::kCapacity);
    EXPECT_EQ(full.Count(), 120u);
    EXPECT_EQ(full.LowestScore(), 20);
    full.Trim(CScoreTable::kCapacity);
    EXPECT_EQ(full.Count(), 120u);
    // A trim under the cursor and the last added record leaves neither dangling.
    full.First();
    while (full.Next() != 20) {
    }
    full.Add(30);
    full.Trim(2);
    EXPECT_EQ(full.SetAttribute("name", "gone"), 0);
    EXPECT_EQ(full.Next(), 1210);
    EXPECT_EQ(Scores(full), (std::vector<std::int32_t>{1210, 1200}));

    // A record of score 0 ends a listing that stops at 0.
    CScoreTable zero;
    zero.Add(5);
    zero.Add(0);
    zero.Add(-3);
    EXPECT_EQ(Scores(zero), (std::vector<std::int32_t>{5}));
    EXPECT_EQ(zero.LowestScore(), -3);
}

TEST_F(ScoreTable, AnEmptyTableFileIsOneBlockOfPaddedText)
{
    CScoreTable table;
    ASSERT_EQ(table.SaveFile(PathOf("qvxscores.hst").c_str()), S_OK);
    const std::string bytes = ReadFile(m_dir / "qvxscores.hst");
    ASSERT_EQ(bytes.size(), 128u);
    EXPECT_EQ(McryptDecipher(bytes), Padded("<ScoreTable />"));
}

TEST_F(ScoreTable, FileRoundTripKeepsEveryRecordAndAttribute)
{
    CScoreTable table;
    AddNamed(table, 100, "Bob");
    const std::string path = PathOf("qvxscores.hst");
    ASSERT_EQ(table.SaveFile(path.c_str()), S_OK);
    EXPECT_EQ(McryptDecipher(ReadFile(path)), Padded("<ScoreTable><Rec score=\"100\" name=\"Bob\" /></ScoreTable>"));

    for (int i = 0; i < 30; ++i)
        AddNamed(table, 1000 + i * 7, ("P\xC3\xA9 <&\"> " + std::to_string(i)).c_str());
    ASSERT_EQ(table.SaveFile(path.c_str()), S_OK);
    CScoreTable back;
    ASSERT_EQ(back.LoadFile(path.c_str()), S_OK);
    EXPECT_EQ(back.ToXml(), table.ToXml());
    EXPECT_EQ(back.Count(), 31u);
    back.First();
    EXPECT_STREQ(back.GetAttribute("name"), "P\xC3\xA9 <&\"> 29");

    // A stray byte is stored as U+FFFD, so the file always reads back.
    AddNamed(table, 5, "cut\xF0");
    ASSERT_EQ(table.SaveFile(path.c_str()), S_OK);
    ASSERT_EQ(back.LoadFile(path.c_str()), S_OK);
    while (back.Next() != 5) {
    }
    EXPECT_STREQ(back.GetAttribute("name"), "cut\xEF\xBF\xBD");
}

TEST_F(ScoreTable, AFileUnderAnotherKeyIsRefusedAndKeptAsideBeforeTheNextSave)
{
    CScoreTable table;
    AddNamed(table, 500, "Old");
    const std::string path = PathOf("qvxscores.hst");
    ASSERT_EQ(table.SaveFile(path.c_str()), S_OK);
    const std::string underTestKey = ReadFile(path);

    ASSERT_EQ(CScoreLibrary::SetKey(kOtherKey), S_OK);
    CScoreTable other;
    AddNamed(other, 42, "Mine");
    EXPECT_EQ(other.LoadFile(path.c_str()), E_FAIL);
    EXPECT_EQ(Scores(other), (std::vector<std::int32_t>{42})); // a local table stays as it was
    ASSERT_EQ(other.SaveFile(path.c_str()), S_OK);
    EXPECT_EQ(ReadFile(path + ".bad"), underTestKey);
    CScoreTable reread;
    ASSERT_EQ(reread.LoadFile(path.c_str()), S_OK);
    EXPECT_EQ(Scores(reread), (std::vector<std::int32_t>{42}));
}

TEST_F(ScoreTable, DamagedFilesFailWithoutTouchingTheTable)
{
    CScoreTable good;
    AddNamed(good, 300, "Kept");
    const std::string path = PathOf("qvxscores.hst");
    ASSERT_EQ(good.SaveFile(path.c_str()), S_OK);
    const std::string bytes = ReadFile(path);

    struct Damage {
        const char* name;
        std::string bytes;
    };
    const Damage cases[] = {
        {"empty", ""},
        {"cut inside the text", bytes.substr(0, 30)},
        {"not enciphered", "<ScoreTable><Rec score=\"1\" /></ScoreTable>"},
        {"larger than the buffer", std::string(CScoreTable::kFileBufferSize + 100, 'Z')},
    };
    for (const Damage& d : cases) {
        WriteFile(path, d.bytes);
        CScoreTable table;
        AddNamed(table, 7, "Here");
        EXPECT_EQ(table.LoadFile(path.c_str()), E_FAIL) << d.name;
        EXPECT_EQ(Scores(table), (std::vector<std::int32_t>{7})) << d.name;
    }
    // A length that is no multiple of the cipher block: the whole blocks are
    // read and the part block is dropped.
    for (const std::string& longer : {bytes + "x", bytes + std::string(13, '\x7f')}) {
        WriteFile(path, longer);
        CScoreTable table;
        ASSERT_EQ(table.LoadFile(path.c_str()), S_OK) << longer.size();
        EXPECT_EQ(Scores(table), (std::vector<std::int32_t>{300}));
        EXPECT_STREQ(table.GetAttribute("name"), "Kept");
    }
    CScoreTable missing;
    EXPECT_EQ(missing.LoadFile(PathOf("absent.hst").c_str()), E_FAIL);
    EXPECT_EQ(missing.Count(), 0u);
}

TEST_F(ScoreTable, AWellFormedTextWithoutATableEmptiesIt)
{
    const std::string path = PathOf("qvxscores.hst");
    std::vector<char> text(128, '\0');
    std::strcpy(text.data(), "<Other />");
    ASSERT_EQ(CScoreLibrary::Encrypt(text.data(), text.size()), 128);
    WriteFile(path, std::string(text.data(), text.size()));
    CScoreTable table;
    AddNamed(table, 9, "x");
    EXPECT_EQ(table.LoadFile(path.c_str()), E_FAIL);
    EXPECT_EQ(table.Count(), 0u);
}

TEST_F(ScoreTable, OnlineRecordsAreNeverSavedAsLocalOnes)
{
    const std::string path = PathOf("qvxscores.hst");
    CScoreTable table;
    ASSERT_EQ(table.LoadXml("<ScoreTable><Rec score=\"99999\" name=\"Online\" /></ScoreTable>"), S_OK);
    EXPECT_EQ(table.SaveFile(path.c_str()), E_FAIL);
    EXPECT_FALSE(fs::exists(path));
    // A failed reload drops the online records instead of keeping them.
    EXPECT_EQ(table.LoadFile(path.c_str()), E_FAIL);
    EXPECT_EQ(table.Count(), 0u);
    AddNamed(table, 10, "Local");
    ASSERT_EQ(table.SaveFile(path.c_str()), S_OK);
    CScoreTable back;
    ASSERT_EQ(back.LoadFile(path.c_str()), S_OK);
    EXPECT_EQ(Scores(back), (std::vector<std::int32_t>{10}));
}

TEST_F(ScoreTable, TheOnlineReplyIsReadAsTheServerSentItWithinBounds)
{
    CScoreTable table;
    const std::string reply = "<ScoreTable><Rec score=\"5\" a=\"1\" name=\"Me\"/><Other score=\"3\" name=\"Z\"/>"
                              "<Rec name=\"NoScore\"/><Rec score=\"12abc\" name=\"Bad\"/><Rec score=\"99999999999\"/>"
                              "<Rec score=\" 4\"/><Rec score=\"8\" SCORE=\"1\" name=\"" +
                              std::string(600, 'n') + "\" note=\"" + std::string(509, 'v') + "\xC3\xA9\xC3\xA9\"/>"
                              "</ScoreTable>";
    ASSERT_EQ(table.LoadXml(reply.c_str()), S_OK);
    EXPECT_EQ(Scores(table), (std::vector<std::int32_t>{8, 5, 3})); // 0 ("NoScore") ends the listing
    EXPECT_EQ(table.Count(), 4u);
    table.First();
    EXPECT_EQ(std::string(table.GetAttribute("name")), std::string(511, 'n'));
    EXPECT_EQ(std::string(table.GetAttribute("note")), std::string(509, 'v') + "\xC3\xA9"); // cut between characters
    EXPECT_EQ(table.GetAttribute("SCORE"), nullptr);
    table.Next();
    EXPECT_STREQ(table.GetAttribute("a"), "1");
    table.Next();
    EXPECT_STREQ(table.GetAttribute("name"), "Z");

    std::string nested = "<ScoreTable>";
    for (int i = 0; i < 50000; ++i)
        nested += "<Rec score=\"1\">";
    EXPECT_EQ(table.LoadXml(nested.c_str()), E_FAIL); // refused before the parser recurses that deep
    EXPECT_EQ(table.LoadXml("garbage <<<"), E_FAIL);
    EXPECT_EQ(table.Count(), 4u); // a reply that does not parse changes nothing
    EXPECT_EQ(table.LoadXml(""), E_FAIL);
    EXPECT_EQ(table.LoadXml("<Scores />"), E_FAIL);
    EXPECT_EQ(table.Count(), 0u);
}

TEST_F(ScoreTable, AFailedSaveKeepsTheOldFile)
{
    const std::string path = PathOf("qvxscores.hst");
    CScoreTable table;
    AddNamed(table, 1, "a");
    ASSERT_EQ(table.SaveFile(path.c_str()), S_OK);
    const std::string before = ReadFile(path);
    EXPECT_EQ(table.SaveFile(PathOf("no/such/folder/x.hst").c_str()), E_FAIL);
    CScoreTable big;
    for (int i = 0; i < 300; ++i)
        AddNamed(big, i + 1, std::string(511, 'w').c_str());
    EXPECT_EQ(big.SaveFile(path.c_str()), E_FAIL); // its text would not fit the file buffer
    EXPECT_EQ(ReadFile(path), before);
}

} // namespace
} // namespace qvxtest
