// Input of an element: mouse moves (hover, drag), buttons by type, double
// clicks and keys for the focused text field, hit tests, bringing to front.
// Every walk runs over a snapshot of the children and skips a child that an
// event handler removed meanwhile.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/VirtualKeyText.h"
#include "platform/win32/WinCharClass.h"
#include "render/kxTextureDXMask.h"
#include "ui/forms/FormFonts.h"
#include "ui/forms/kxFormDX.h"
#include "ui/forms/kxFormDXElement.h"
#include "ui/forms/kxFormDXManager.h"

namespace {

constexpr UINT kBackspace = 8;
constexpr char16_t kEnter = 13;
// A field without a font has no width to fill: its text stops here (names
// go into settings and score files).
constexpr std::size_t kMaxFieldLength = 64;

// Only buttons and checkboxes swell under the mouse, and a growth of zero or less counts as none.
bool Grows(const kxFormDXElement* e)
{
    return (e->IsType(kxFormDXElementType::Button) || e->IsType(kxFormDXElementType::Checkbox)) &&
           e->mouseOverGrowth > 0.0f;
}

// Moves all four edges outward by the same amount, so the centre stays put, and a negative amount
// shrinks the rectangle again. With 4, a span of 100..200 becomes 96..204, and -4 brings back
// 100..200.
void Grow(kxFormDXElement& e, float by)
{
    e.rect.left -= by;
    e.rect.top -= by;
    e.rect.right += by;
    e.rect.bottom += by;
}

bool AcceptedCharacter(char16_t ch)
{
    // strchr also finds the terminating zero, hence the test for 0. It compares a single char, so
    // U+2020 with its low byte 0x20 would pass as a space; the limit of 0x80 turns it away.
    return IsCharAlphaNumericW(ch) || (ch != 0 && std::strchr("\\/:-_. ", static_cast<int>(ch)) && ch < 0x80);
}

} // namespace

// The mask test wins over the rotated one, and that over the plain rectangle. All three work on
// MappedRect, not on the raw rect, so x and y must be in the mapped space.
bool kxFormDXElement::HitTest(std::int32_t x, std::int32_t y) const
{
    const kxFormRect r = MappedRect();
    const float px = static_cast<float>(x), py = static_cast<float>(y);
    if (HasFlag(kxFormDXElementFlag::UseMask) && mask) {
        RECT area{static_cast<LONG>(r.left), static_cast<LONG>(r.top), static_cast<LONG>(r.right),
                  static_cast<LONG>(r.bottom)};
        // The slot picks one of imageParams[2] to [5], and the clamp keeps the index there
        // whatever visualSlot holds.
        return mask->HitTest(px, py, area, xAxis[0], xAxis[1], imageParams[2 + std::clamp(visualSlot, 0, 3)],
                             HasFlag(kxFormDXElementFlag::MirrorX), HasFlag(kxFormDXElementFlag::MirrorY));
    }
    // The offset from the centre is projected on the element's own axes and compared with half its
    // size. For a 100 by 20 element turned by 90 degrees, a point 40 below the centre lies 40
    // along the x axis (under 50) and 0 along the y axis, so it hits.
    if (HasFlag(kxFormDXElementFlag::Rotated)) {
        const float dx = px - r.CentreX(), dy = py - r.CentreY();
        return std::fabs(dx * xAxis[0] + dy * xAxis[1]) < r.Width() * 0.5f &&
               std::fabs(dx * yAxis[0] + dy * yAxis[1]) < r.Height() * 0.5f;
    }
    // An empty or inverted rectangle is not hit. The edges count as inside here, while the rotated
    // test leaves them out.
    return r.right > r.left && r.bottom > r.top && r.left <= px && px <= r.right && r.top <= py && py <= r.bottom;
}

// Walks from the last child to the first, because the frontmost child stands last. An invisible
// element hides its whole subtree; a disabled one is still found. Children are asked even where
// the point lies outside their parent.
kxFormDXElement* kxFormDXElement::ElementAt(std::int32_t x, std::int32_t y)
{
    if (HasFlag(kxFormDXElementFlag::Invisible))
        return nullptr;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (kxFormDXElement* found = (*it)->ElementAt(x, y))
            return found;
    return IsEverywhere(x, y) || HitTest(x, y) ? this : nullptr;
}

// The argument hovered is shared by the whole walk: the first element that ends up under the
// mouse, front to back, claims it, and those asked later lose or do not get MouseOver. True comes
// back just for a drag of this very element; a child's result is not passed on.
bool kxFormDXElement::OnMouseMove(std::int32_t x, std::int32_t y, kxFormDXEventCallback callback, void* user,
                                  kxFormDXElement*& hovered)
{
    if (!manager || HasFlag(kxFormDXElementFlag::Invisible) || IsDisabled())
        return false;
    WalkGuard guard(*this);
    // A drag comes before any hit test, so the element keeps following a mouse that has outrun its
    // rectangle.
    if (HasFlag(kxFormDXElementFlag::Dragging)) {
        if (IsType(kxFormDXElementType::Form) || IsType(kxFormDXElementType::Label)) {
            MoveBy(static_cast<float>(x - dragX), static_cast<float>(y - dragY));
            // The next move is measured from here; with the old origin the distance already
            // covered would be added again.
            dragX = x;
            dragY = y;
            FireEvent(EventDragged, callback, user, 0);
            return true;
        }
        if (IsType(kxFormDXElementType::Slider)) {
            DragSliderTo(x, y);
            FireEvent(EventSliderDragged, callback, user, 0);
            return true;
        }
    }
    const std::vector<kxFormDXElement*> snapshot = Snapshot();
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        kxFormDXElement* child = *it;
        if (!HasChild(child))
            continue;
        child->OnMouseMove(x, y, callback, user, hovered);
        // Membership is asked again after the call, since the child's own handler may have removed
        // it and its flag could then no longer be read.
        if (HasChild(child) && child->HasFlag(kxFormDXElementFlag::MouseOver) && !hovered)
            hovered = child;
    }
    // As hovered travels up through the ancestors, the parent test leaves the reordering to the
    // direct parent. It waits until the loop is over.
    if (hovered && hovered->GetParent() == this && Grows(hovered))
        hovered->BringToFront();
    // Remembers the change of MouseOver: 1 for in, -1 for out. Growing by that sign keeps flag and
    // size in step, so each enlargement is taken back once.
    int m = 0;
    if (IsEverywhere(x, y) || HitTest(x, y)) {
        if (HasFlag(kxFormDXElementFlag::MouseOver)) {
            // Something in front has claimed the mouse, so this element gives up MouseOver
            // although the point is still inside it.
            if (hovered) {
                SetFlag(kxFormDXElementFlag::MouseOver, false);
                FireEvent(EventMouseOut, callback, user, 0);
                m = -1;
            }
        } else if (!hovered) {
            SetFlag(kxFormDXElementFlag::MouseOver, true);
            FireEvent(EventMouseIn, callback, user, 0);
            m = 1;
        }
    } else if (HasFlag(kxFormDXElementFlag::MouseOver)) {
        SetFlag(kxFormDXElementFlag::MouseOver, false);
        FireEvent(EventMouseOut, callback, user, 0);
        m = -1;
    }
    if (m != 0 && Grows(this))
        Grow(*this, mouseOverGrowth * static_cast<float>(m));
    return false;
}

// An element that is invisible, disabled or fading also shuts off its children, because they are
// reached through TypeHandlesButton.
bool kxFormDXElement::OnMouseButton(std::int32_t button, bool down, std::int32_t x, std::int32_t y,
                                    kxFormDXEventCallback callback, void* user)
{
    if (!manager || HasFlag(kxFormDXElementFlag::Invisible) || IsDisabled() || HasFlag(kxFormDXElementFlag::Fading))
        return false;
    WalkGuard guard(*this);
    return TypeHandlesButton(button, down, x, y, callback, user);
}

bool kxFormDXElement::TypeHandlesButton(std::int32_t button, bool down, std::int32_t x, std::int32_t y,
                                        kxFormDXEventCallback callback, void* user)
{
    const bool hit = IsEverywhere(x, y) || HitTest(x, y);
    switch (type) {
    case kxFormDXElementType::Form:
    case kxFormDXElementType::Label: {
        const bool drag = HasFlag(kxFormDXElementFlag::DragEnable);
        // Dragging is cleared before the children are asked: if one of them takes the event, the
        // early return leaves this element at rest.
        if (hit && drag)
            SetFlag(kxFormDXElementFlag::Dragging, false);
        const std::vector<kxFormDXElement*> snapshot = Snapshot();
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
            if (HasChild(*it) && (*it)->OnMouseButton(button, down, x, y, callback, user))
                return true;
        // The own hit counts only after the children, so a child that sticks out of its parent
        // still gets its buttons.
        if (!hit)
            return false;
        if (drag) {
            SetFlag(kxFormDXElementFlag::Dragging, down);
            dragX = x;
            dragY = y;
        }
        FireEvent(down ? EventPressed : EventClicked, callback, user, button);
        return true;
    }
    case kxFormDXElementType::Button: {
        // A press inside sets Pressed once; a repeated press fires nothing. Any other button event
        // that arrives while Pressed is set ends it with EventClicked, even with the pointer off
        // the button. The result is the hit, so such an outside release goes on to other elements.
        const bool wasHit = !IsEverywhere(x, y) && HitTest(x, y);
        if (wasHit && down) {
            if (!HasFlag(kxFormDXElementFlag::Pressed)) {
                SetFlag(kxFormDXElementFlag::Pressed, true);
                FireEvent(EventPressed, callback, user, button);
            }
        } else if (HasFlag(kxFormDXElementFlag::Pressed)) {
            SetFlag(kxFormDXElementFlag::Pressed, false);
            FireEvent(EventClicked, callback, user, button);
        }
        return hit;
    }
    case kxFormDXElementType::Checkbox:
        // The box toggles on release alone and does not ask where the press began.
        if (!down && hit) {
            SetFlag(kxFormDXElementFlag::Pressed, !HasFlag(kxFormDXElementFlag::Pressed));
            FireEvent(EventClicked, callback, user, button);
            return true;
        }
        return false;
    case kxFormDXElementType::Slider:
        return !manager->IsEditor() && SliderHandlesButton(button, down, x, y, callback, user);
    case kxFormDXElementType::List:
        return !manager->IsEditor() && ListHandlesButton(button, down, x, y, callback, user);
    case kxFormDXElementType::TextEdit:
        // The field takes the focus but returns false, so elements behind it and the enclosing
        // form see the same event.
        if (hit) {
            FireEvent(down ? EventPressed : EventClicked, callback, user, button);
            if (kxFormDX* form = GetOwningForm())
                form->SetFocus(this);
        }
        return false;
    default: return false;
    }
}

bool kxFormDXElement::OnDoubleClick(std::int32_t button, std::int32_t x, std::int32_t y, kxFormDXEventCallback callback,
                                    void* user)
{
    if (HasFlag(kxFormDXElementFlag::Invisible) || IsDisabled() || HasFlag(kxFormDXElementFlag::Fading))
        return false;
    WalkGuard guard(*this);
    const std::vector<kxFormDXElement*> snapshot = Snapshot();
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
        if (HasChild(*it) && (*it)->OnDoubleClick(button, x, y, callback, user))
            return true;
    // A call with both coordinates negative skips the hit test; one negative coordinate is not
    // enough.
    if ((x >= 0 || y >= 0) && !HitTest(x, y))
        return false;
    // Without a callback the double click still counts as taken, but the visual state stays as it
    // was.
    if (!callback)
        return true;
    if (IsType(kxFormDXElementType::Button))
        visualState = VisualState::Down;
    FireEvent(EventDoubleClick, callback, user, button);
    return true;
}

// A focused field that can take input ends the walk here, whatever TypeTextKey answers. Otherwise
// the key goes to the children in list order until one returns true.
bool kxFormDXElement::OnKey(UINT virtualKey, LPARAM keyData, bool down, kxFormDXEventCallback callback, void* user)
{
    if (!down)
        return false;
    WalkGuard guard(*this);
    const bool takes = IsType(kxFormDXElementType::TextEdit) && HasFlag(kxFormDXElementFlag::Focused) &&
                       !HasFlag(kxFormDXElementFlag::Invisible) && !IsDisabled() &&
                       !HasFlag(kxFormDXElementFlag::Fading);
    if (takes)
        return TypeTextKey(virtualKey, keyData, callback, user);
    for (kxFormDXElement* child : Snapshot())
        if (HasChild(child) && child->OnKey(virtualKey, keyData, down, callback, user))
            return true;
    return false;
}

bool kxFormDXElement::TypeTextKey(UINT virtualKey, LPARAM keyData, kxFormDXEventCallback callback, void* user)
{
    const char16_t ch = VirtualKeyToChar(virtualKey, static_cast<UINT>(keyData >> 8), nullptr);
    // Enter is reported without changing the text.
    if (ch == kEnter) {
        FireEvent(EventTextInput, callback, user, static_cast<std::int32_t>(virtualKey));
        return true;
    }
    // Backspace is no accepted character and is told apart by its key code. Other refused keys
    // return false and remain available to the rest of the walk. On an empty text Backspace still
    // fires its event.
    if (!AcceptedCharacter(ch)) {
        if (virtualKey != kBackspace)
            return false;
        SetFlag(kxFormDXElementFlag::TextDirty, true);
        if (!text.empty())
            text.pop_back();
        FireEvent(EventTextInput, callback, user, static_cast<std::int32_t>(kBackspace));
        return true;
    }
    SetFlag(kxFormDXElementFlag::TextDirty, true);
    kxFontDX* f = GetFont();
    if (f && FormFonts().measure) {
        std::int32_t w = 0, h = 0;
        // Measures the text so far plus a bar, not the new character. In a field 100 wide with a
        // textOffset of 4, typing goes on while that width is under 92.
        FormFonts().measure(f, text + u"|", fontSettings.lineSpacing, w, h);
        if (!(rect.Width() > 2.0f * textOffset + static_cast<float>(w)))
            return false;
    } else if (text.size() >= kMaxFieldLength) {
        return false;
    }
    text += ch;
    FireEvent(EventTextInput, callback, user, static_cast<std::int32_t>(virtualKey));
    return true;
}

// Ends drags and presses silently, without events. A button under the mouse must shrink as its
// flag is cleared, or the next entry would enlarge it a second time.
void kxFormDXElement::ResetState()
{
    switch (type) {
    case kxFormDXElementType::Form:
    case kxFormDXElementType::Label:
    case kxFormDXElementType::Slider: SetFlag(kxFormDXElementFlag::Dragging, false); break;
    case kxFormDXElementType::Button:
        SetFlag(kxFormDXElementFlag::Pressed, false);
        if (HasFlag(kxFormDXElementFlag::MouseOver)) {
            SetFlag(kxFormDXElementFlag::MouseOver, false);
            if (mouseOverGrowth > 0.0f)
                Grow(*this, -mouseOverGrowth);
        }
        break;
    // A checkbox keeps Pressed, because GetValue reads its value from that flag.
    default: break;
    }
    for (kxFormDXElement* child : children)
        child->ResetState();
}

void kxFormDXElement::BringToFront()
{
    if (!parent || parent->children.empty() || parent->children.back() == this)
        return;
    auto it = std::find(parent->children.begin(), parent->children.end(), this);
    if (it == parent->children.end())
        return;
    // This is a swap, not a shift: bringing B forward in A, B, C, D gives A, D, C, B.
    std::iter_swap(it, parent->children.end() - 1);
    float lowest = parent->depth;
    // AssignDepthTree takes off 0.03 first, so adding it here leaves the parent at its own depth
    // while the children get depths in their new order. The lowest depth is not used afterwards.
    parent->AssignDepthTree(parent->depth + 0.03f, lowest);
}
