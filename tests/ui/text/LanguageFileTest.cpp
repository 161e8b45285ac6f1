// The two readers of the language file over the same fixtures: the form
// reader's languages (kept apart, last language current) and the game's text
// table (one table, first language wins).
#include <gtest/gtest.h>

#include <cstring>

#include "support/TestPaths.h"
#include "ui/text/CTextTable.h"
#include "ui/text/kxCharset.h"
#include "ui/text/kxLanguageManager.h"

namespace {

// Ends in a slash because the table is given this folder and the file name joined as one string.
const std::string kFolder = (qvxtest::DataDir() / "text").string() + "/";

// Loads one file into both readers, which share one character set. A test that selects no language
// therefore sees the form reader as Load left it.
class LanguageFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder must be set before Load, which is given the bare file name. A failed ASSERT
        // in here keeps the test body from running.
        languages.SetFolderBase(kFolder);
        ASSERT_TRUE(languages.Load("languages_utf8.xml"));
        ASSERT_EQ(table.Load((kFolder + "languages_utf8.xml").c_str(), &charset), S_OK);
    }
    // Reads from the current language, so the answer depends on the last successful
    // SelectLanguage. A key that is not found comes back as its own text.
    std::u16string Forms(const char* key) { return languages.GetText(key, kxCharset::kUtf8); }

    // Must stay declared before the language manager, which is constructed from it: members are
    // initialized in the order of their declaration.
    kxCharset charset;
    kxLanguageManager languages{charset};
    CTextTable table;
};

TEST_F(LanguageFile, FormsShowTheLastLanguageAndTheGameTheFirst)
{
    EXPECT_EQ(languages.GetCurrentLanguage()->GetName(), "Second");
    EXPECT_EQ(Forms("both"), u"forms second");
    EXPECT_EQ(std::u16string(table.LookupTextW("both")), u"game first");
    EXPECT_STREQ(table.LookupText("both"), "game first");
    // A key only the first language has is no key for the form reader now.
    EXPECT_EQ(Forms("formsOnly"), u"formsOnly");
    // Names are matched without regard to case: this spelling and the "english" of the tests below
    // both select the language.
    ASSERT_TRUE(languages.SelectLanguage("ENGLISH"));
    EXPECT_EQ(Forms("formsOnly"), u"only forms");
}

TEST_F(LanguageFile, ValueWithoutTextReachesTheFormsOnly)
{
    ASSERT_TRUE(languages.SelectLanguage("english"));
    EXPECT_EQ(Forms("formsOnly"), u"only forms");
    // The two lookups answer a miss differently: the wide one gives "NONE", the narrow one gives
    // the key back.
    EXPECT_EQ(std::u16string(table.LookupTextW("formsOnly")), u"NONE");
    EXPECT_STREQ(table.LookupText("formsOnly"), "formsOnly");
}

TEST_F(LanguageFile, AnEmptyTranslationIsATranslation)
{
    ASSERT_TRUE(languages.SelectLanguage("english"));
    // A miss would show here as "empty", "NONE" and "empty", so the three empty results prove that
    // the entry was found.
    EXPECT_EQ(Forms("empty"), u"");
    EXPECT_EQ(std::u16string(table.LookupTextW("empty")), u"");
    EXPECT_STREQ(table.LookupText("empty"), "");
}

TEST_F(LanguageFile, WithinOneLanguageTheFormsTakeTheLastAndTheGameTheFirst)
{
    ASSERT_TRUE(languages.SelectLanguage("english"));
    EXPECT_EQ(Forms("twice"), u"two");
    EXPECT_STREQ(table.LookupText("twice"), "one");
}

TEST_F(LanguageFile, TheTableKeepsTheFilesBytesAndReadsNestedGroups)
{
    // The narrow lookup returns the UTF-8 bytes, two for each letter; the wide lookup returns the
    // same three letters converted.
    EXPECT_STREQ(table.LookupText("cyrillic"), "\xD0\x96\xD1\x83\xD0\xBA");
    EXPECT_EQ(std::u16string(table.LookupTextW("cyrillic")), u"\u0416\u0443\u043A");
    EXPECT_STREQ(table.LookupText("deep"), "in a group");
    EXPECT_STREQ(table.LookupText("deeper"), "in a nested group");
    // The table merges the languages, so a key that only the second one has is found without
    // selecting anything.
    EXPECT_STREQ(table.LookupText("secondOnly"), "only second");
    // Groups are the table's only: the form reader reads "string" elements.
    EXPECT_EQ(Forms("deep"), u"deep");
}

TEST_F(LanguageFile, EveryTextReadJoinsTheCharacterSetEvenWithoutAName)
{
    // Neither character is among the 96 the set starts with, so finding them shows that loading
    // added them.
    EXPECT_NE(charset.IndexOf(u'\u0416'), -1);
    EXPECT_NE(charset.IndexOf(u'\u03A9'), -1); // only in the nameless entry
}

TEST_F(LanguageFile, AKeyThatIsNoKeyShowsAsWrittenAndAddsItsCharacters)
{
    // Loading has already grown the set. Clearing the flag here makes the next check speak for
    // GetText alone.
    charset.TestChanged(true);
    EXPECT_EQ(Forms("Hello \xC3\xBC"), u"Hello \u00FC");
    EXPECT_TRUE(charset.TestChanged(true));
    // The same text again adds no character, so the flag stays down.
    EXPECT_EQ(Forms("Hello \xC3\xBC"), u"Hello \u00FC");
    EXPECT_FALSE(charset.TestChanged(true));
    EXPECT_EQ(Forms(""), u"");
    EXPECT_EQ(Forms("\xC3("), u""); // does not convert
}

TEST_F(LanguageFile, SelectingNeedsAKnownName)
{
    // Kept to show that a refused name leaves the selection where it was, down to the same object.
    kxLanguage* current = languages.GetCurrentLanguage();
    EXPECT_FALSE(languages.SelectLanguage(""));
    EXPECT_FALSE(languages.SelectLanguage("klingon"));
    EXPECT_EQ(languages.GetCurrentLanguage(), current);
    EXPECT_TRUE(languages.SelectLanguage("neutral"));
    EXPECT_EQ(languages.GetCurrentLanguage(), languages.GetNeutralLanguage());
}

TEST(PhraseFile, TheFormReaderReadsEveryPhraseAndTheTableOnlyNamedGroups)
{
    kxCharset charset;
    kxLanguageManager languages(charset);
    languages.SetFolderBase(kFolder);
    ASSERT_TRUE(languages.Load("phrases.xml"));
    // This file yields a language named after the file name passed to Load.
    EXPECT_EQ(languages.GetCurrentLanguage()->GetName(), "phrases.xml");
    // An unknown key comes back as itself, so any other text means that the phrase was found. The
    // keys are plain ASCII, so widening them byte by byte gives exactly what a miss would return.
    for (const char* key : {"loose", "grouped", "nested"})
        EXPECT_NE(languages.GetText(key, kxCharset::kUtf8), std::u16string(key, key + std::strlen(key))) << key;

    CTextTable table;
    ASSERT_EQ(table.Load((kFolder + "phrases.xml").c_str(), &charset), S_OK);
    EXPECT_STREQ(table.LookupText("nested"), "nested phrase");
    // These two are misses: the narrow lookup hands the key back.
    EXPECT_STREQ(table.LookupText("loose"), "loose");
    EXPECT_STREQ(table.LookupText("grouped"), "grouped");
}

TEST(BadLanguageFile, LeavesEverythingAsItWas)
{
    qvxtest::TempDir dir;
    // Three ways to fail: this file stops inside a tag, the next is well formed under the wrong
    // root, and "missing.xml" is never written.
    qvxtest::WriteFile(dir / "broken.xml", "<root><Language name=\"a\"><String name=\"k\" value=\"v\"");
    qvxtest::WriteFile(dir / "other.xml", "<other><Language name=\"a\"/></other>");
    qvxtest::WriteFile(dir / "Upper.xml", "<Root><Language name=\"a\"><String name=\"k\" value=\"v\" text=\"t\"/></Language></Root>");
    kxCharset charset;
    kxLanguageManager languages(charset);
    languages.SetFolderBase(dir.Path().string());
    CTextTable table;
    for (const char* name : {"broken.xml", "other.xml", "missing.xml"}) {
        EXPECT_FALSE(languages.Load(name)) << name;
        EXPECT_EQ(table.Load((dir / name).string().c_str(), &charset), E_FAIL) << name;
    }
    EXPECT_FALSE(languages.Load(""));
    // With no successful load, the neutral language is the current one.
    EXPECT_EQ(languages.GetCurrentLanguage(), languages.GetNeutralLanguage());
    EXPECT_EQ(charset.GetCount(), 96u);
    // The form reader takes its root in any case, the table only "root" exactly.
    EXPECT_TRUE(languages.Load("upper.xml"));
    // The entry has both attributes: the form reader shows "value", here "v", and not "text".
    EXPECT_EQ(languages.GetText("k", kxCharset::kUtf8), u"v");
    // The name is spelled exactly as written, so the failure comes from the root element and not
    // from a file that was not found.
    EXPECT_EQ(table.Load((dir / "Upper.xml").string().c_str(), &charset), E_FAIL);
}

} // namespace
