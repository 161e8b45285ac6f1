/*
 * Checks the guard that measures nesting depth and attribute counts before XML text reaches
 * TinyXML. Small generators build deep or wide documents, and TreeDepth measures what the parser
 * really built, so the guard's verdict can be compared with the tree. The central rule is
 * agreement: the scan has to read quotes, comments, entities and multi-byte characters as the
 * parser does, or nesting could pass uncounted. The last tests take the same limits through file
 * loading and the XML cache.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CXmlCache.h"
#include "foundation/XmlGuard.h"
#include "support/TestPaths.h"

namespace {

// Opens every element before closing any, so depth 2 gives <a><a></a></a> after the prefix.
std::string Nested(int depth, const std::string& prefix = "")
{
    std::string text = prefix;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

// Numbers the names x0, x1 and so on, because XML forbids repeating an attribute within one
// element. A refusal then comes from the count and not from a duplicate.
std::string Attributed(int count)
{
    std::string text = "<a";
    for (int i = 0; i < count; ++i)
        text += " x" + std::to_string(i) + "=\"1\"";
    return text + "/>";
}

// The deepest element of a parsed tree, walked without recursion.
int TreeDepth(const TiXmlNode& root)
{
    // The root passed in has depth 0 and only elements add a level, so a document holding
    // <a><a/></a> measures 2. The pending nodes sit in a vector, which keeps the measurement
    // itself from using up the call stack on a deep tree.
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int>> stack{{&root, 0}};
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, depth);
        for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
            if (child->ToElement())
                stack.push_back({child, depth + 1});
    }
    return deepest;
}

TEST(XmlGuard, RefusesNestingAndAttributesJustPastTheLimits)
{
    const qvx::XmlLimits limits;
    TiXmlDocument document;
    // The limit itself is still allowed. Comparing it with the depth of the built tree shows that
    // guard and parser count levels alike, with no offset of one.
    EXPECT_TRUE(qvx::ParseXml(document, Nested(limits.maxDepth)));
    EXPECT_EQ(TreeDepth(document), limits.maxDepth);
    EXPECT_FALSE(qvx::ParseXml(document, Nested(limits.maxDepth + 1)));
    EXPECT_TRUE(document.Error()) << "a refusal reads as a failed parse";
    EXPECT_EQ(document.FirstChild(), nullptr);

    EXPECT_TRUE(qvx::ParseXml(document, Attributed(limits.maxAttributes)));
    EXPECT_FALSE(qvx::ParseXml(document, Attributed(limits.maxAttributes + 1)));
    // Many attributes spread over siblings are fine.
    std::string siblings = "<r>";
    // The attribute limit applies to each element, not to the document: fifty siblings at the full
    // limit add up to fifty times that number and still pass.
    for (int i = 0; i < 50; ++i)
        siblings += Attributed(limits.maxAttributes);
    EXPECT_TRUE(qvx::ParseXml(document, siblings + "</r>"));
}

TEST(XmlGuard, HostileSizesAreRefusedWithoutReachingTheParser)
{
    TiXmlDocument document;
    // TinyXML descends recursively, so 200000 levels could exhaust the call stack. The refusal has
    // to come from the scan, before parsing starts.
    EXPECT_FALSE(qvx::ParseXml(document, Nested(200000)));
    EXPECT_FALSE(qvx::ParseXml(document, Attributed(100000)));
    // Unclosed tags nest as deep as closed ones.
    std::string open;
    for (int i = 0; i < 200000; ++i)
        open += "<b x='1'>";
    EXPECT_FALSE(qvx::ParseXml(document, open));
}

// Each text hides or reveals nesting the way the parser reads it; the scan
// must count what the parser will build, not what the bytes look like.
TEST(XmlGuard, CountsNestingAsTheParserReadsIt)
{
    // At most four levels and three attributes per element, small enough for the cases below to be
    // written out by hand.
    const qvx::XmlLimits small{4, 3};
    struct Case {
        const char* what;
        std::string text;
        bool within;
    };
    // Five levels, already one too many without an enclosing element. A case is within limits only
    // if the parser takes this markup as text or does not get to it.
    const std::string deep = "<a><a><a><a><a></a></a></a></a></a>";
    // Each entry pairs a text with the expected verdict. For the unknown node, the quote before
    // the first '>' does not protect it, so the elements after it are real. For the numeric
    // entity, the parser looks ahead to the semicolon and reads the digits backwards from there,
    // so the markup in between creates no elements.
    const std::vector<Case> cases = {
        {"self-closed siblings do not nest", "<r><a/><a/><a/><a/><a/><a/><a/></r>", true},
        {"markup inside a quoted value is text", "<r v=\"<a><a><a><a><a>\"/>", true},
        {"a '/>' inside a value closes nothing", "<r v='/>'>" + deep + "</r>", false},
        {"markup inside a comment is text", "<r><!-- " + deep + " --></r>", true},
        {"markup inside CDATA is text", "<r><![CDATA[" + deep + "]]></r>", true},
        {"an unknown node ends at its first '>'", "<r><!x \">" + deep + "\"></r>", false},
        {"a numeric entity swallows what lies before its digits", "<r>&#x" + deep + "x41;</r>", true},
        {"a declaration inside content", "<r><?xml version='1.0'?>" + deep + "</r>", false},
        {"an end tag at the top is an unknown node", "</x>" + deep, false},
        {"text at the top ends the document", "<r/> text " + deep, true},
        {"four attributes", "<r a='1' b='2' c='3' d='4'/>", false},
        {"unquoted attribute values", "<r a=1 b=2 c=3/>", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qvx::XmlWithinLimits(c.text, TIXML_ENCODING_UNKNOWN, small), c.within) << c.what;
        TiXmlDocument document;
        // The result is ignored because some of these texts are malformed and may fail for that
        // reason. What matters is that, accepted or not, no tree deeper than the limit is left
        // behind.
        qvx::ParseXml(document, c.text, TIXML_ENCODING_UNKNOWN, small);
        EXPECT_LE(TreeDepth(document), small.maxDepth) << c.what;
    }
}

TEST(XmlGuard, FollowsTheParserOverMultiByteCharacters)
{
    // In UTF-8 the parser takes a lead byte and the two bytes after it as one
    // character, so here the first quote does not end the value and the
    // nesting after the second one is real.
    const qvx::XmlLimits small{4, 8};
    const std::string hidden = "<r v=\"\xE0\" \"><a><a><a><a><a></a></a></a></a></a></r>";
    // The same bytes are tried with each of the three ways to select UTF-8: the declaration, the
    // caller's argument and the byte order mark. The scan has to settle the encoding before it can
    // tell where the quoted value ends.
    EXPECT_FALSE(qvx::XmlWithinLimits("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + hidden, TIXML_ENCODING_UNKNOWN, small));
    EXPECT_FALSE(qvx::XmlWithinLimits(hidden, TIXML_ENCODING_UTF8, small));
    EXPECT_FALSE(qvx::XmlWithinLimits("\xEF\xBB\xBF" + hidden, TIXML_ENCODING_UNKNOWN, small));

    EXPECT_EQ(qvx::ResolveXmlEncoding("\xEF\xBB\xBF<a/>", TIXML_ENCODING_UNKNOWN), TIXML_ENCODING_UTF8);
    // A declaration that names no encoding means UTF-8, while text with no declaration at all is
    // read as legacy. An encoding given by the caller stands even without either.
    EXPECT_EQ(qvx::ResolveXmlEncoding("<?xml version='1.0'?><a/>", TIXML_ENCODING_UNKNOWN), TIXML_ENCODING_UTF8);
    EXPECT_EQ(qvx::ResolveXmlEncoding("<?xml encoding='ISO-8859-1'?><a/>", TIXML_ENCODING_UNKNOWN),
              TIXML_ENCODING_LEGACY);
    EXPECT_EQ(qvx::ResolveXmlEncoding("<a/>", TIXML_ENCODING_UNKNOWN), TIXML_ENCODING_LEGACY);
    EXPECT_EQ(qvx::ResolveXmlEncoding("<a/>", TIXML_ENCODING_UTF8), TIXML_ENCODING_UTF8);

    TiXmlDocument document;
    ASSERT_TRUE(qvx::ParseXml(document, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r v=\"Gr\xC3\xBC\xC3\x9F\"/>"));
    EXPECT_STREQ(document.RootElement()->Attribute("v"), "Gr\xC3\xBC\xC3\x9F");
}

TEST(XmlGuard, LoadsFilesWithTheirLineEndingsNormalised)
{
    qvxtest::TempDir dir;
    // The value holds both a carriage return with line feed and a lone carriage return. Each
    // becomes a single line feed, so the pair does not turn into two.
    qvxtest::WriteFile(dir / "a.xml", "<r v=\"1\r\n2\r3\"/>\r\n");
    TiXmlDocument document;
    ASSERT_TRUE(qvx::LoadXmlFile(document, (dir / "a.xml").string(), 1 << 20));
    EXPECT_STREQ(document.RootElement()->Attribute("v"), "1\n2\n3");
    // Loading also stores the path as the document's value.
    EXPECT_EQ(document.ValueStr(), (dir / "a.xml").string());
    qvxtest::WriteFile(dir / "deep.xml", Nested(50000));
    EXPECT_FALSE(qvx::LoadXmlFile(document, (dir / "deep.xml").string(), 1 << 20));
    EXPECT_FALSE(qvx::LoadXmlFile(document, (dir / "missing.xml").string(), 1 << 20));
}

TEST(XmlGuard, TheCacheRefusesHostileFiles)
{
    qvxtest::TempDir dir;
    qvxtest::WriteFile(dir / "deep.xml", Nested(50000));
    qvxtest::WriteFile(dir / "wide.xml", Attributed(100000));
    CXmlCache cache;
    EXPECT_EQ(cache.Get((dir / "deep.xml").string()), nullptr);
    EXPECT_EQ(cache.Get((dir / "wide.xml").string()), nullptr);
    // A refused file leaves no entry behind, so the count stays at zero after both attempts.
    EXPECT_EQ(cache.GetCount(), 0u);
}

} // namespace
