// The element tree: unique names, paths, removal, cloning, events and the
// recursive state setters.
#include <tinyxml.h>

#include "FormTestKit.h"
#include "render/kxTextureManagerDX.h"
#include "ui/forms/SmallElements.h"

namespace {

using formtest::FormTest;

// The element is a bare heap pointer that the caller must hand to AddChild, since the parent
// deletes its children.
kxFormDXElement* Named(kxFormDXElementType type, const char* name, kxFormDXManager* manager = nullptr)
{
    auto* e = new kxFormDXElement(type, manager);
    e->name = name;
    return e;
}

TEST(ElementTree, ClashingNamesAreNumberedFromTheFirstChildOn)
{
    kxFormDXElement root(kxFormDXElementType::Form, nullptr);
    for (int i = 0; i < 3; ++i)
        root.AddChild(Named(kxFormDXElementType::Button, "ok"));
    EXPECT_EQ(root.GetChild(0)->name, "ok");
    EXPECT_EQ(root.GetChild(1)->name, "ok_1");
    EXPECT_EQ(root.GetChild(2)->name, "ok_2");
    kxFormDXElement other(kxFormDXElementType::Form, nullptr);
    // The third child first tries b_1, finds it taken by a child that was named so from the start,
    // and moves on to b_2.
    other.AddChild(Named(kxFormDXElementType::Label, "b"));
    other.AddChild(Named(kxFormDXElementType::Label, "b_1"));
    other.AddChild(Named(kxFormDXElementType::Label, "b"));
    EXPECT_EQ(other.GetChild(2)->name, "b_2");
    EXPECT_EQ(other.GetChild(2)->GetParent(), &other);
}

TEST(ElementTree, PathsSplitAtEitherSeparatorWithoutRegardToCase)
{
    kxFormDXElement root(kxFormDXElementType::Form, nullptr);
    kxFormDXElement* panel = Named(kxFormDXElementType::Label, "panel");
    root.AddChild(panel);
    kxFormDXElement* ok = Named(kxFormDXElementType::Checkbox, "ok");
    panel->AddChild(ok);
    kxFormDXElement* deep = Named(kxFormDXElementType::Label, "c");
    // The parent here is a checkbox: paths go through children of any element, not just through
    // panels.
    ok->AddChild(deep);
    EXPECT_EQ(root.FindChild("panel/ok"), ok);
    EXPECT_EQ(root.FindChild("PANEL\\OK"), ok);
    EXPECT_EQ(root.FindChild("panel/ok/c"), deep);
    // A trailing separator leaves an empty last part, which matches no child; the result is null
    // and not the panel itself. An empty or null path ends the same way.
    EXPECT_EQ(root.FindChild("panel/"), nullptr);
    EXPECT_EQ(root.FindChild(""), nullptr);
    EXPECT_EQ(root.FindChild(nullptr), nullptr);
    // The return value tells whether the path led to an element. On a checkbox a true value turns
    // into the Pressed flag.
    EXPECT_FALSE(root.SetChildValue("panel/missing", kxVariant(true)));
    EXPECT_TRUE(root.SetChildValue("panel/ok", kxVariant(true)));
    EXPECT_TRUE(ok->HasFlag(kxFormDXElementFlag::Pressed));
}

TEST(ElementTree, RemovingDeletesOnlyWhatTheListHeld)
{
    kxFormDXElement root(kxFormDXElementType::Form, nullptr);
    kxFormDXElement* child = Named(kxFormDXElementType::Label, "a");
    root.AddChild(child);
    // This element lives on the stack, so a RemoveChild that deleted its argument without looking
    // it up would corrupt the heap.
    kxFormDXElement stranger(kxFormDXElementType::Label, nullptr);
    root.RemoveChild(&stranger); // not a child: must not be freed
    EXPECT_EQ(root.GetChildCount(), 1);
    // The pointer dangles from here on, which is why the test goes on to look at the count alone.
    root.RemoveChild(child);
    EXPECT_EQ(root.GetChildCount(), 0);
}

TEST(ElementTree, CloneOfAFormIsAPlainElementWithClonedChildren)
{
    kxFormDX form(nullptr);
    form.name = "menu\\main";
    form.SetFlag(kxFormDXElementFlag::DragEnable, true);
    form.AddChild(Named(kxFormDXElementType::Button, "ok"));
    form.AddChild(new kxFormDXTextBlock(nullptr));
    // Queued just so that the empty list in the copy proves that running effects are not cloned.
    form.QueueEffect(kxFormDXEffectType::Fade, 1, 0, 1);
    // The caller owns the clone, and it has no parent until it is added to one.
    std::unique_ptr<kxFormDXElement> copy(CloneElement(&form));
    ASSERT_NE(copy, nullptr);
    // The copy still reports the type Form but is not a kxFormDX, so code that gets a clone must
    // not cast on the strength of Type().
    EXPECT_EQ(dynamic_cast<kxFormDX*>(copy.get()), nullptr);
    EXPECT_EQ(copy->Type(), kxFormDXElementType::Form);
    EXPECT_EQ(copy->name, "menu\\main");
    EXPECT_TRUE(copy->HasFlag(kxFormDXElementFlag::DragEnable));
    EXPECT_TRUE(copy->effects.empty());
    EXPECT_EQ(copy->GetParent(), nullptr);
    ASSERT_EQ(copy->GetChildCount(), 2);
    EXPECT_EQ(copy->GetChild(0)->GetParent(), copy.get());
    EXPECT_NE(copy->GetChild(0), form.GetChild(0));
    // Unlike the form, a text block keeps its own class when it is cloned.
    EXPECT_NE(dynamic_cast<kxFormDXTextBlock*>(copy->GetChild(1)), nullptr);
    EXPECT_EQ(CloneElement(nullptr), nullptr);
}

class EventLog : public FormTest {};

TEST_F(EventLog, ButtonVisualStateFollowsTheEventNumberAndThree)
{
    kxFormDX form(&manager);
    kxFormDXElement* button = Named(kxFormDXElementType::Button, "b", &manager);
    form.AddChild(button);
    // The state is the low two bits of the event number, so events that have nothing to do with
    // the mouse change it too: EventEffectsDone leaves the same 2 as EventMouseIn.
    const struct {
        kxFormDXEvent event;
        int state;
    } cases[] = {{EventPressed, 0}, {EventMouseIn, 2}, {EventMouseOut, 3}, {EventClicked, 1},
                 {EventAnimationStep, 3}, {EventAnimationCycle, 0}, {EventEffectsDone, 2}, {EventDoubleClick, 0}};
    for (const auto& c : cases) {
        button->FireEvent(c.event, &FormTest::Record, this, 0);
        EXPECT_EQ(button->visualState, c.state) << c.event;
    }
    // The last argument is stored according to the event: a press puts it in lastButton, text
    // input in lastKey.
    button->FireEvent(EventPressed, &FormTest::Record, this, 2);
    EXPECT_EQ(button->lastButton, 2);
    button->FireEvent(EventTextInput, &FormTest::Record, this, 13);
    EXPECT_EQ(button->lastKey, 13);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().root, &form);
    // Without a form above it the root is null; without a callback nothing changes.
    kxFormDXElement loose(kxFormDXElementType::Button, &manager);
    loose.FireEvent(EventClicked, &FormTest::Record, this, 0);
    EXPECT_EQ(events.back().root, nullptr);
    // The click above left state 1. EventMouseIn would make it 2, so the 1 that remains shows that
    // a null callback stops the state change as well.
    loose.FireEvent(EventMouseIn, nullptr, nullptr, 0);
    EXPECT_EQ(loose.visualState, 1);
}

TEST(ElementTree, DisablingReachesEveryDescendantAndDropsTheHover)
{
    kxFormDXElement root(kxFormDXElementType::Form, nullptr);
    kxFormDXElement* panel = Named(kxFormDXElementType::Label, "p");
    root.AddChild(panel);
    kxFormDXElement* button = Named(kxFormDXElementType::Button, "b");
    panel->AddChild(button);
    // The button sits two levels below the root, so clearing its hover needs a walk over the whole
    // subtree and not just the direct children.
    button->SetFlag(kxFormDXElementFlag::MouseOver, true);
    root.SetDisabled(true);
    EXPECT_TRUE(button->IsDisabled());
    EXPECT_FALSE(button->HasFlag(kxFormDXElementFlag::MouseOver));
    // SetFlag does not look at the disabled state, so the flag can be put back on the panel to
    // test SetInvisible on its own.
    panel->SetFlag(kxFormDXElementFlag::MouseOver, true);
    panel->SetInvisible(true);
    EXPECT_FALSE(panel->HasFlag(kxFormDXElementFlag::MouseOver));
}

TEST(FontSettings, InheritTakesUnsetFieldsButNeverStyles)
{
    kxFontSettings parent;
    parent.size = 20;
    parent.Mark(kxFontSettings::SizeSet);
    parent.Mark(kxFontSettings::Bold);
    // The name gets no mark, yet the child below still takes it; size, by contrast, is marked with
    // SizeSet.
    parent.name = "a.ttf";
    kxFontSettings child;
    child.Inherit(parent);
    EXPECT_EQ(child.size, 20);
    EXPECT_EQ(child.name, "a.ttf");
    // A bold parent does not make its children bold: a child has to mark the style itself.
    EXPECT_FALSE(child.Has(kxFontSettings::Bold));
    EXPECT_EQ(child.style, 0);
    kxFontSettings own;
    // A marked size wins over the parent's, so 12 stays although the parent offers 20.
    own.size = 12;
    own.Mark(kxFontSettings::SizeSet);
    own.Inherit(parent);
    EXPECT_EQ(own.size, 12);
    parent.Mark(kxFontSettings::Italic);
    parent.Mark(kxFontSettings::Underline);
    // SizeSet is marked on the parent too but adds nothing here: the result holds just bold,
    // italic and underline.
    EXPECT_EQ(parent.StyleBits(), 1 | 2 | 64);
}

} // namespace
