/*
 * Checks that CXmlCache parses a file once per path and then hands out the same document. The
 * fixture writes one small XML file to a temporary folder, and each test starts with an empty
 * cache. GetParseCount tells a cached answer from a new parse, while GetCount gives the documents
 * held.
 */
#include <gtest/gtest.h>

#include "foundation/CXmlCache.h"
#include "support/TestPaths.h"

namespace {

class XmlCache : public testing::Test {
protected:
    void SetUp() override
    {
        qvxtest::WriteFile(dir / "data/objects/ball.xml", "<Object name=\"ball\"><Extra radius=\"1\"/></Object>");
        path = (dir / "data/objects/ball.xml").string();
    }

    qvxtest::TempDir dir;
    std::string path;
    CXmlCache cache;
};

TEST_F(XmlCache, ParsesAFileOnceAndReturnsTheSameDocument)
{
    TiXmlDocument* first = cache.Get(path);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->FirstChildElement("Object"), nullptr);
    EXPECT_STREQ(first->FirstChildElement("Object")->Attribute("name"), "ball");
    EXPECT_EQ(cache.Get(path), first);
    EXPECT_EQ(cache.GetParseCount(), 1u);
    EXPECT_EQ(cache.GetCount(), 1u);
}

// The path is compared as written, so two spellings of one file give two documents and two parses.
TEST_F(XmlCache, ADifferentSpellingIsADifferentKey)
{
    TiXmlDocument* first = cache.Get(path);
    const std::string other = (dir / "DATA/Objects/Ball.XML").string();
    TiXmlDocument* second = cache.Get(other);
    ASSERT_NE(second, nullptr) << "the file layer still finds it";
    EXPECT_NE(second, first);
    EXPECT_EQ(cache.GetParseCount(), 2u);
}

// The parse count adds up to 4: two tries at the missing file, none for the empty path, one for
// the real file and one more after Clear.
TEST_F(XmlCache, FailuresAreNotRememberedAndClearDropsEverything)
{
    const std::string missing = (dir / "missing.xml").string();
    EXPECT_EQ(cache.Get(missing), nullptr);
    EXPECT_EQ(cache.Get(missing), nullptr);
    EXPECT_EQ(cache.GetParseCount(), 2u) << "each Get tries the file again";
    EXPECT_EQ(cache.Get(""), nullptr);
    cache.Get(path);
    cache.Clear();
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_NE(cache.Get(path), nullptr);
    EXPECT_EQ(cache.GetParseCount(), 4u);
}

TEST_F(XmlCache, BadXmlFailsCleanly)
{
    // The explicit length 5 keeps the zero bytes; without it the string would end at the first of
    // them and be empty.
    const std::vector<std::string> bad = {"<Object name=\"x\"", "<a><b></a>", std::string("\0\0\0\xFF\xFE", 5), ""};
    int i = 0;
    for (const std::string& text : bad) {
        const std::string name = "bad" + std::to_string(i++) + ".xml";
        qvxtest::WriteFile(dir / name, text);
        EXPECT_EQ(cache.Get((dir / name).string()), nullptr) << name;
    }
    EXPECT_EQ(cache.GetCount(), 0u);
}

} // namespace
