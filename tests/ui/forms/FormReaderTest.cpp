// The element reader and writer: attributes, corrections after reading,
// rotation, texts, and bad input that must fail the form without harm.
#include <tinyxml.h>

#include <memory>

#include "FormTestKit.h"

namespace {

// Elements are read straight from a string, without menu files or the manager's table of forms,
// and written back to text that a test can search.
class FormReader : public formtest::FormTest {
protected:
    // The XML itself has to be well formed, so a null result comes from the element reader and not
    // from the parser. The caller owns the element, and the document is gone when this returns.
    std::unique_ptr<kxFormDXElement> Read(const std::string& xml)
    {
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        EXPECT_FALSE(doc.Error()) << xml;
        return std::unique_ptr<kxFormDXElement>(manager.ReadElement(doc.RootElement(), kxFormEncodingUtf8, 1.0f, nullptr));
    }
    // The writer fills a node that belongs to no document; its tag comes from the element's type.
    std::string Write(const kxFormDXElement& e)
    {
        TiXmlElement node(kxFormDXManager::TypeToTag(e.Type()));
        manager.WriteElement(&node, &e);
        TiXmlPrinter printer;
        node.Accept(&printer);
        return printer.CStr();
    }
};

// A colour with zero alpha is a switch, not an invisible colour: it turns the image off, and the
// alpha is then made full so that the text can be seen. Thus 0x00FF0000 is held as 0xFFFF0000.
// Without the attribute the colour is 0xFFF0F0F0 and the image stays on.
TEST_F(FormReader, ColoursDecideImageOrTextOnly)
{
    auto plain = Read(R"(<label name="A"/>)");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->name, "a");
    EXPECT_EQ(plain->colour, 0xFFF0F0F0u);
    EXPECT_FALSE(plain->HasFlag(kxFormDXElementFlag::NoImage));
    auto textOnly = Read(R"(<label name="t" color="0x00FF0000"/>)");
    EXPECT_TRUE(textOnly->HasFlag(kxFormDXElementFlag::NoImage));
    EXPECT_TRUE(textOnly->HasFlag(kxFormDXElementFlag::ColourSet));
    EXPECT_EQ(textOnly->colour, 0xFFFF0000u);
}

// A list cycles when the attribute is absent, but "maybe" ends with the flag off, so an unknown
// word is not the same as no word. "ON" counts whatever its case.
TEST_F(FormReader, BooleanWordsSetClearOrLeaveAlone)
{
    auto maybe = Read(R"(<list name="l" cycled="maybe" drag_enable="2"/>)");
    EXPECT_FALSE(maybe->HasFlag(kxFormDXElementFlag::Cycled));
    EXPECT_FALSE(maybe->HasFlag(kxFormDXElementFlag::DragEnable));
    auto absent = Read(R"(<list name="l" drag_enable="ON"/>)");
    EXPECT_TRUE(absent->HasFlag(kxFormDXElementFlag::Cycled));
    EXPECT_TRUE(absent->HasFlag(kxFormDXElementFlag::DragEnable));
}

// The first two numbers are not slots; up to four slots follow. A button's missing slots repeat
// the last one given, so 0 1 2 becomes 0 1 2 2. A checkbox repeats its pair, 1 3 1 3, and a label
// uses no slots, so its 7 is dropped.
TEST_F(FormReader, FrameSlotsAreCorrectedByType)
{
    const struct {
        const char* xml;
        int slots[4];
    } cases[] = {
        {R"(<button name="b" img_params="4 2 5"/>)", {5, 5, 5, 5}},
        {R"(<checkbox name="c" img_params="2 2 1 3"/>)", {1, 3, 1, 3}},
        {R"(<label name="l" img_params="2 2 7"/>)", {0, 0, 0, 0}},
        {R"(<button name="b" img_params="4 1 0 1 2"/>)", {0, 1, 2, 2}},
    };
    for (const auto& c : cases) {
        auto e = Read(c.xml);
        ASSERT_NE(e, nullptr);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(e->imageParams[2 + i], c.slots[i]) << c.xml << " slot " << i;
    }
}

TEST_F(FormReader, SliderAndProgressParametersAreMadeUsable)
{
    auto slider = Read(R"(<slider name="s" params="5 5 0"/>)");
    ASSERT_EQ(slider->params.size(), 3u);
    EXPECT_FLOAT_EQ(slider->params[1], 6.0f);
    EXPECT_FLOAT_EQ(slider->params[2], 0.01f);
    EXPECT_TRUE(slider->HasFlag(kxFormDXElementFlag::NoText));
    auto reversed = Read(R"(<slider name="s" params="10 0 -2"/>)");
    EXPECT_FLOAT_EQ(reversed->params[2], 2.0f);
    EXPECT_FLOAT_EQ(reversed->floatValue, 10.0f);
    auto progress = Read(R"(<progress name="p" params="0 0 0 1.5"/>)");
    EXPECT_FLOAT_EQ(progress->params[1], 100.0f);
    EXPECT_FLOAT_EQ(progress->params[2], 1.0f);
    EXPECT_FLOAT_EQ(progress->params[3], 0.05f);
    auto none = Read(R"(<progress name="p"/>)");
    EXPECT_EQ(none->params, (std::vector<float>{0, 100, 1, 0}));
}

// 45 and 135 degrees have the same sine, 0.7071, so writing 135 back shows that the two are told
// apart. A slider is marked as rotated, yet its x axis stays unturned.
TEST_F(FormReader, RotationOf135SurvivesAWriteAndARead)
{
    manager.SetRecorder(&recorder, 800, 600);
    auto e = Read(R"(<label name="r" pos="0.5 0.5" size="0.1 0.1" rotate="135"/>)");
    e->Layout();
    const std::string written = Write(*e);
    EXPECT_NE(written.find("rotate=\"135.00\""), std::string::npos) << written;
    auto fortyFive = Read(R"(<label name="r" rotate="45"/>)");
    EXPECT_NEAR(fortyFive->xAxis[0], 0.7071f, 1e-4f);
    EXPECT_NEAR(fortyFive->xAxis[1], 0.7071f, 1e-4f);
    auto slider = Read(R"(<slider name="s" rotate="30"/>)");
    EXPECT_TRUE(slider->HasFlag(kxFormDXElementFlag::Rotated));
    EXPECT_FLOAT_EQ(slider->xAxis[0], 1.0f);
}

// In a raw string the \n is two characters, a backslash and an n. They become a space and a line
// break, again two, so the text keeps its length.
TEST_F(FormReader, BackslashNBreaksTheLineInPlace)
{
    auto e = Read(R"(<label name="t" text="one\ntwo"/>)");
    EXPECT_EQ(e->text, u"one \ntwo");
    EXPECT_EQ(e->baseText, e->text);
}

// Label p takes both font settings from the form. Its child c finds no font given on p and falls
// back to the default, although p itself ended up with A.ttf. Label q overrides the name and still
// takes the size.
TEST_F(FormReader, FontsInheritOnlyFromTheDirectParent)
{
    auto root = Read(R"(<form name="f" font_name="A.ttf" font_size="20">
        <label name="p"><label name="c"/></label><label name="q" font_name="B.ttf"/></form>)");
    ASSERT_NE(root, nullptr);
    const kxFormDXElement* p = root->FindChild("p");
    EXPECT_EQ(p->fontSettings.name, "A.ttf");
    EXPECT_EQ(p->fontSettings.size, 20);
    EXPECT_EQ(root->FindChild("p/c")->fontSettings.name, "Tahoma.ttf");
    EXPECT_EQ(root->FindChild("q")->fontSettings.size, 20);
}

// The button inside the unknown tag goes with it and is not moved up to the form. At the root
// there is nothing to skip to, so the result is null.
TEST_F(FormReader, UnknownTagsAndNamelessElementsAreSkippedWithTheirSubtree)
{
    auto root = Read(R"(<form name="f"><widget name="x"><button name="b"/></widget><label/><label name="kept"/></form>)");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 1);
    EXPECT_EQ(root->GetChild(0)->name, "kept");
    EXPECT_EQ(Read(R"(<label/>)"), nullptr);
    EXPECT_EQ(Read(R"(<widget name="w"/>)"), nullptr);
}

// Unlike an unknown tag, these inputs fail the form as a whole and leave an error text: 40 nested
// labels, an image path that climbs out, an absolute font path, and bytes that are not UTF-8,
// since 0xC3 needs a continuation byte and 0x28 is none.
TEST_F(FormReader, HostileInputFailsTheWholeForm)
{
    std::string deep = "<form name=\"f\">";
    for (int i = 0; i < 40; ++i)
        deep += "<label name=\"l\">";
    for (int i = 0; i < 40; ++i)
        deep += "</label>";
    deep += "</form>";
    const char* cases[] = {
        R"(<form name="f"><label name="l" img_name="../../etc/passwd"/></form>)",
        R"(<form name="f" font_name="/usr/share/fonts/x.ttf"/>)",
        "<form name=\"f\" text=\"\xC3\x28\"/>",
    };
    EXPECT_EQ(Read(deep), nullptr);
    EXPECT_FALSE(manager.LastReadError().empty());
    for (const char* xml : cases) {
        EXPECT_EQ(Read(xml), nullptr) << xml;
        EXPECT_FALSE(manager.LastReadError().empty()) << xml;
    }
}

// Oversized numbers do not fail the element; they are cut to an upper bound, which keeps the later
// work per element small.
TEST_F(FormReader, HugeCountsAreClamped)
{
    auto e = Read(R"(<label name="l" img_tile="1000000 1000000" img_params="99999 99999" font_size="100000"/>)");
    ASSERT_NE(e, nullptr);
    EXPECT_LE(e->tiles[0], 64);
    EXPECT_LE(e->imageParams[0], 256);
    EXPECT_LE(e->fontSettings.size, 256);
}

// The text goes out as the key that was read, so a written file still works in another language.
// Reading show_value is allowed, but it is not written back.
TEST_F(FormReader, WriterKeepsKeysAndSkipsWhatIsNeverWritten)
{
    auto e = Read(R"(<label name="l" text="MenuStart" show_value="yes" int_value="3"/>)");
    const std::string written = Write(*e);
    EXPECT_NE(written.find("text=\"MenuStart\""), std::string::npos) << written;
    EXPECT_EQ(written.find("show_value"), std::string::npos);
    EXPECT_NE(written.find("int_value=\"3\""), std::string::npos);
    auto form = Read(R"(<form name="f"><logo name="g"/></form>)");
    // A form in the manager carries its file in its name. The writer drops that part, so file\f is
    // written as f.
    form->name = "file\\f";
    const std::string withLogo = Write(*form);
    EXPECT_NE(withLogo.find("<logo name=\"g\""), std::string::npos) << withLogo;
    EXPECT_NE(withLogo.find("name=\"f\""), std::string::npos);
    auto cursor = Read(R"(<cursor name="c" hit_point="0.5 0.25"/>)");
    EXPECT_NE(Write(*cursor).find("hit_point=\"0.50 0.25\""), std::string::npos);
}

} // namespace
