/*
 * Implements the tree and state half of an interface element: copying, ownership of children,
 * lookup by path, and the setters for text, image, flags and rotation. Paths such as "panel/ok"
 * are split one part at a time, and each level hands the rest to the matching child. Removal works
 * together with WalkGuard: the tree's root counts running walks, and a child removed while the
 * count is above zero is parked there and deleted later. Textures and masks are reference counted,
 * fonts are plain pointers, and children are owned. Events leave through FireEvent, which records
 * its state before it calls the handler.
 */
#include "ui/forms/kxFormDXElement.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/StringUtils.h"
#include "render/kxTextureDXMask.h"
#include "render/kxTextureManagerDX.h"
#include "ui/forms/SmallElements.h"
#include "ui/forms/kxFormDX.h"
#include "ui/forms/kxFormDXManager.h"

namespace {

// This is capacity only, so the first twenty lines need no reallocation; more lines still fit.
constexpr std::size_t kReservedTextLines = 20;
constexpr float kPi = 3.1415927f;

// Lets GetChildValue return a reference even when nothing was found; the static object outlives
// every caller.
const kxVariant& EmptyVariant()
{
    static const kxVariant empty;
    return empty;
}

// Comparing lengths first spares the two lower-cased copies for most unequal names.
bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && ToLowerCase(a) == ToLowerCase(b);
}

// Takes a reference on the other's object in place of one's own.
template <typename T, typename Drop>
void ShareReference(T*& mine, T* theirs, Drop dropMine)
{
    // One reference is already held on this object, so taking another would leave a count that is
    // never given back.
    if (theirs == mine)
        return;
    if (theirs)
        theirs->AddRef();
    // The drop works on the member that mine refers to, so it has to run before the new pointer is
    // stored; otherwise it would release the new object.
    dropMine();
    mine = theirs;
}

// The path's first part and the rest after the first separator.
bool SplitPath(const char* path, std::string& head, std::string& rest, bool& more)
{
    // Both separators count: "a/b\c" gives head "a", rest "b\c" and more true. "a/" gives an empty
    // rest with more still true, so a lookup that goes on with that rest finds nothing.
    if (!path || !*path)
        return false;
    const char* cut = std::strpbrk(path, "/\\");
    more = cut != nullptr;
    head = more ? std::string(path, cut) : std::string(path);
    rest = more ? std::string(cut + 1) : std::string();
    return true;
}

} // namespace

// The count sits on the root so that nested walks started at different elements of one tree share
// it. The root is looked up once, here, and the destructor uses that same one.
kxFormDXElement::WalkGuard::WalkGuard(kxFormDXElement& element) : m_root(*element.TreeRoot())
{
    ++m_root.m_walkDepth;
}

kxFormDXElement::WalkGuard::~WalkGuard()
{
    // An inner walk ends here; callers further out may still hold snapshot pointers to the parked
    // elements.
    if (--m_root.m_walkDepth > 0)
        return;
    // Deleting may park more (a parked element's own children are deleted
    // with it, never parked), so take the list first.
    std::vector<kxFormDXElement*> parked;
    parked.swap(m_root.m_parked);
    for (kxFormDXElement* element : parked)
        delete element;
}

kxFormDXElement::kxFormDXElement(kxFormDXElementType elementType, kxFormDXManager* owner)
    : type(elementType), manager(owner)
{
    SetDefaults();
}

// Begins with the defaults and no texture or mask, so CopyFrom has nothing of its own to release.
// Inside a constructor the virtual call runs this class's version, so a subclass has to copy its
// own fields.
kxFormDXElement::kxFormDXElement(const kxFormDXElement& other) : type(other.type), manager(other.manager)
{
    SetDefaults();
    CopyFrom(other);
}

void kxFormDXElement::SetDefaults()
{
    flags.Resize(kxFormDXElementFlag::Count, false);
    textLines.reserve(kReservedTextLines);
    if (type == kxFormDXElementType::Cursor) {
        dragX = -1;
        dragY = -1;
    }
}

kxFormDXElement::~kxFormDXElement()
{
    // The texture is given back through the manager pointer, so a manager set here must still
    // exist when its elements are destroyed.
    ReleaseTexture();
    ReleaseMask();
    // Fonts are only forgotten, as the element holds no reference on them.
    font = nullptr;
    scaledFont = nullptr;
    // Emptying the list first means that whoever handles the removal notices below finds no
    // half-deleted children in it.
    std::vector<kxFormDXElement*> owned;
    owned.swap(children);
    for (kxFormDXElement* child : owned) {
        // The derived part is gone here; the base notice still tells the
        // form above that a grandchild went away.
        kxFormDXElement::OnChildRemoved(child);
        delete child;
    }
    // Parked elements have left every child list, so the loop above cannot have deleted them.
    for (kxFormDXElement* element : m_parked)
        delete element;
}

// An element without a parent is its own root, which also holds for a child that was just
// detached.
kxFormDXElement* kxFormDXElement::TreeRoot()
{
    kxFormDXElement* root = this;
    while (root->parent)
        root = root->parent;
    return root;
}

// Copies the record, shares texture and mask by reference and clones the children deeply. Queued
// effects, laid-out text lines and visualSlot are left as they are in the target. A subclass with
// further fields has to extend this, since CloneElement relies on it.
void kxFormDXElement::CopyFrom(const kxFormDXElement& source)
{
    if (&source == this)
        return;
    type = source.type;
    manager = source.manager;
    textAlign = source.textAlign;
    textOffset = source.textOffset;
    textX = source.textX;
    textY = source.textY;
    text = source.text;
    baseText = source.baseText;
    textMask = source.textMask;
    rect = source.rect;
    font = source.font;
    scaledFont = source.scaledFont;
    name = source.name;
    imageName = source.imageName;
    colour = source.colour;
    shadowColour = source.shadowColour;
    fontSettings = source.fontSettings;
    posX = source.posX;
    posY = source.posY;
    sizeX = source.sizeX;
    sizeY = source.sizeY;
    thumbX = source.thumbX;
    thumbY = source.thumbY;
    mouseOverGrowth = source.mouseOverGrowth;
    pressX = source.pressX;
    pressY = source.pressY;
    std::copy(std::begin(source.tiles), std::end(source.tiles), tiles);
    std::copy(std::begin(source.imageParams), std::end(source.imageParams), imageParams);
    imageParamCount = source.imageParamCount;
    shadowX = source.shadowX;
    shadowY = source.shadowY;
    std::copy(std::begin(source.xAxis), std::end(source.xAxis), xAxis);
    std::copy(std::begin(source.yAxis), std::end(source.yAxis), yAxis);
    ShareReference(texture, source.texture, [this] { ReleaseTexture(); });
    ShareReference(mask, source.mask, [this] { ReleaseMask(); });
    params = source.params;
    flags = source.flags;
    value = source.value;
    userData = source.userData;
    stringValue = source.stringValue;
    floatValue = source.floatValue;
    intValue = source.intValue;
    checkedCopy = source.checkedCopy;
    listItems = source.listItems;
    scrollSpeedX = source.scrollSpeedX;
    scrollSpeedY = source.scrollSpeedY;
    scrollX = source.scrollX;
    scrollY = source.scrollY;
    std::copy(std::begin(source.texWindow), std::end(source.texWindow), texWindow);
    dragX = source.dragX;
    dragY = source.dragY;
    for (int i = 0; i < 5; ++i)
        sounds[i] = source.sounds[i];
    visualState = source.visualState;
    lastButton = source.lastButton;
    lastKey = source.lastKey;
    depth = source.depth;
    rotationStep = source.rotationStep;
    fadeTime = source.fadeTime;
    fadeProgress = source.fadeProgress;
    showTime = source.showTime;
    showCountdown = source.showCountdown;
    alphaFactor = source.alphaFactor;
    std::copy(std::begin(source.animation), std::end(source.animation), animation);
    animationSpeed = source.animationSpeed;
    frameTimer = source.frameTimer;
    animationType = source.animationType;
    visibleRows = source.visibleRows;
    insetX = source.insetX;
    insetY = source.insetY;
    textSource = source.textSource;
    textMaskSource = source.textMaskSource;
    stringValueSource = source.stringValueSource;
    fontNameSource = source.fontNameSource;
    // A copy starts outside any tree; whoever puts it into a list sets the parent, as the loop
    // below does for the cloned children.
    parent = nullptr;
    for (const kxFormDXElement* child : source.children) {
        if (kxFormDXElement* copy = CloneElement(child)) {
            copy->parent = this;
            children.push_back(copy);
        }
    }
}

// The object is created by type first and then filled through the virtual CopyFrom, which calls
// back here for each child and so copies the whole subtree. The caller owns the result.
kxFormDXElement* CloneElement(const kxFormDXElement* source)
{
    if (!source)
        return nullptr;
    kxFormDXElement* copy = CreateElementOfType(source->Type(), source->Manager(), true);
    copy->CopyFrom(*source);
    return copy;
}

// --- Tree ---

void kxFormDXElement::AddChild(kxFormDXElement* child)
{
    if (!child || child == this)
        return;
    // The suffix is always put on the original name, so a second clash gives "ok_2" and not
    // "ok_1_2".
    const std::string given = child->name;
    int k = 0;
    for (std::size_t i = 0; i < children.size();) {
        if (SameName(children[i]->name, child->name)) {
            ++k;
            child->name = given + "_" + std::to_string(k);
            // The new name may match a sibling that was already passed, so the check starts over.
            // With siblings "a_1" and "a", a new "a" first becomes "a_1", clashes again and ends
            // as "a_2".
            i = 0;
            continue;
        }
        ++i;
    }
    children.push_back(child);
    child->parent = this;
}

bool kxFormDXElement::HasChild(const kxFormDXElement* child) const
{
    return std::find(children.begin(), children.end(), child) != children.end();
}

void kxFormDXElement::RemoveChild(kxFormDXElement* child)
{
    // Only a child this list really holds is deleted: a stale or foreign
    // pointer must not free what another tree owns.
    if (!child || children.empty())
        return;
    bool held = false;
    for (auto it = children.begin(); it != children.end();) {
        if (*it != child) {
            ++it;
            continue;
        }
        // The loop runs on after a hit, so no second entry of the same pointer can stay behind
        // once the child is deleted.
        it = children.erase(it);
        held = true;
        // The notice goes out while the child still exists and still knows its parent, so handlers
        // may read it.
        OnChildRemoved(child);
    }
    if (!held)
        return;
    // From here on the child is its own root, which is why the tree's root is looked up from this
    // element and not from the child.
    child->parent = nullptr;
    kxFormDXElement* root = TreeRoot();
    if (root->m_walkDepth > 0)
        root->m_parked.push_back(child);
    else
        delete child;
}

// Sliders and lists are taken as a whole: one goes when it is selected itself or when all its
// children are, and its parts are never deleted singly. A list with two of three children selected
// therefore stays complete.
void kxFormDXElement::DeleteSelected()
{
    WalkGuard guard(*this);
    for (kxFormDXElement* child : Snapshot()) {
        // Compares the pointer without following it, so an entry that has left the list since the
        // snapshot is skipped.
        if (!HasChild(child))
            continue;
        const bool container = child->IsType(kxFormDXElementType::Slider) || child->IsType(kxFormDXElementType::List);
        bool remove = child->HasFlag(kxFormDXElementFlag::Selected);
        // The emptiness test matters because all_of is true for an empty range, which would delete
        // every slider or list without children.
        if (container && !remove && !child->children.empty()) {
            remove = std::all_of(child->children.begin(), child->children.end(),
                                 [](const kxFormDXElement* c) { return c->HasFlag(kxFormDXElementFlag::Selected); });
        }
        if (remove)
            RemoveChild(child);
        else if (!container)
            child->DeleteSelected();
    }
}

// The first child with the matching name decides: if the rest of the path is not found below it,
// later siblings are not tried.
kxFormDXElement* kxFormDXElement::FindChild(const char* path) const
{
    std::string head, rest;
    bool more = false;
    if (!SplitPath(path, head, rest, more))
        return nullptr;
    for (kxFormDXElement* child : children) {
        if (!child->IsNamed(head.c_str()))
            continue;
        return more ? child->FindChild(rest.c_str()) : child;
    }
    return nullptr;
}

const kxVariant& kxFormDXElement::GetChildValue(const char* path) const
{
    kxFormDXElement* found = FindChild(path);
    return found ? found->GetValue() : EmptyVariant();
}

// Unlike FindChild, this goes on to the next sibling of the same name when the rest of the path
// fails below the first. True means that the element was found; what SetValue returns is not
// passed on.
bool kxFormDXElement::SetChildValue(const char* path, const kxVariant& newValue)
{
    std::string head, rest;
    bool more = false;
    if (!SplitPath(path, head, rest, more))
        return false;
    for (kxFormDXElement* child : Snapshot()) {
        if (!child->IsNamed(head.c_str()))
            continue;
        if (!more) {
            child->SetValue(newValue);
            return true;
        }
        if (child->SetChildValue(rest.c_str(), newValue))
            return true;
    }
    return false;
}

kxFormDXElement* kxFormDXElement::GetChild(std::int32_t index) const
{
    // A negative index has to be caught before the cast to an unsigned size, where it would turn
    // into a huge one.
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return children[std::size_t(index)];
}

kxFormDXElement* kxFormDXElement::GetRootForm()
{
    for (kxFormDXElement* e = this; e; e = e->parent)
        if (e->IsType(kxFormDXElementType::Form))
            return e;
    return nullptr;
}

kxFormDX* kxFormDXElement::GetOwningForm()
{
    for (kxFormDXElement* e = this; e; e = e->parent)
        if (auto* form = dynamic_cast<kxFormDX*>(e))
            return form;
    return nullptr;
}

// An unnamed element matches nothing, not even an empty name.
bool kxFormDXElement::IsNamed(const char* other) const
{
    if (!other || name.empty())
        return false;
    return SameName(name, other);
}

// Passes the notice upwards, so an override in an ancestor hears of removals at any depth below
// it. An override that does not call this version stops the notice there.
void kxFormDXElement::OnChildRemoved(kxFormDXElement* child)
{
    if (parent)
        parent->OnChildRemoved(child);
}

// --- State ---

void kxFormDXElement::SetText(const WideString& newText)
{
    text = newText;
    baseText = newText;
    SetFlag(kxFormDXElementFlag::TextDirty, true);
}

// Clearing the member first makes a repeated call do nothing. The element's own reference is
// dropped before the texture manager is told; without a manager, or once it has forgotten its
// textures, only the reference is dropped.
void kxFormDXElement::ReleaseTexture()
{
    if (!texture)
        return;
    IDirect3DTexture8* held = texture;
    texture = nullptr;
    held->Release();
    if (kxTextureManagerDX* textures = manager ? manager->Textures() : nullptr)
        textures->ReleaseTexture(held);
}

void kxFormDXElement::ReleaseMask()
{
    if (mask) {
        mask->Release();
        mask = nullptr;
    }
}

// A null, empty or unknown name leaves the element without a texture. With remember false,
// imageName stays as it was, so a later reload or save still has the name.
void kxFormDXElement::SetImage(const char* newName, bool remember)
{
    kxTextureManagerDX* textures = manager ? manager->Textures() : nullptr;
    IDirect3DTexture8* next = textures && newName && *newName ? textures->GetTexture(newName) : nullptr;
    // The new reference is taken before the old texture is released, so that setting the image
    // already in use cannot free it in between.
    if (next)
        next->AddRef();
    ReleaseTexture();
    texture = next;
    if (remember)
        imageName = newName ? newName : "";
}

// A hidden element gives up its hover state, and showing it again does not bring that back.
void kxFormDXElement::SetInvisible(bool invisible)
{
    SetFlag(kxFormDXElementFlag::Invisible, invisible);
    if (invisible)
        SetFlag(kxFormDXElementFlag::MouseOver, false);
}

// Applies to the whole subtree, so enabling a parent also enables children that had been disabled
// one by one.
void kxFormDXElement::SetDisabled(bool disabled)
{
    SetFlag(kxFormDXElementFlag::Disabled, disabled);
    if (disabled)
        SetFlag(kxFormDXElementFlag::MouseOver, false);
    for (kxFormDXElement* child : children)
        child->SetDisabled(disabled);
}

void kxFormDXElement::SetFontColour(DWORD newColour)
{
    fontSettings.colour = newColour;
    fontSettings.Mark(kxFontSettings::ColourSet);
}

// The returned reference points into the vector and is good only until the next effect is added or
// removed.
kxFormDXEffect& kxFormDXElement::QueueEffect(kxFormDXEffectType effectType, float speed, float from, float to)
{
    effects.push_back(kxFormDXEffect{effectType, speed, from, to, 0});
    return effects.back();
}

// Without a callback nothing is recorded either, so visualState, lastButton and lastKey keep their
// values.
void kxFormDXElement::FireEvent(kxFormDXEvent event, kxFormDXEventCallback callback, void* user, std::int32_t eventValue)
{
    if (!callback)
        return;
    // Only the low two bits of the event number are kept, so the state stays within 0 to 3; event
    // number 5 would give 1.
    if (IsType(kxFormDXElementType::Button))
        visualState = static_cast<std::int32_t>(event) & 3;
    if (event == EventPressed || event == EventClicked || event == EventDoubleClick)
        lastButton = eventValue;
    else if (event == EventTextInput)
        lastKey = eventValue;
    // The call comes last: the handler can read the fields set above, and the element is not
    // touched afterwards, as the handler may have removed it.
    callback(GetRootForm(), this, event, user);
}

void kxFormDXElement::OnShown(bool shown)
{
    // Elements with this flag hold their texture only while shown. The name is passed with
    // remember false because it already is imageName.
    if (HasFlag(kxFormDXElementFlag::ImgUnload)) {
        if (!shown)
            ReleaseTexture();
        else if (!texture && !imageName.empty())
            SetImage(imageName.c_str(), false);
    }
    for (kxFormDXElement* child : children)
        child->OnShown(shown);
}

// Ready means that every named image in the subtree has its texture; an element without an image
// name does not hold its form back.
bool kxFormDXElement::IsReady() const
{
    if (!imageName.empty() && !texture)
        return false;
    for (const kxFormDXElement* child : children)
        if (!child->IsReady())
            return false;
    return true;
}

// Turns the pixel rectangle back into the fractions that form files use, flipping y. On an 800 by
// 600 screen, left 200 and bottom 450 give posX 0.25 and posY (600 - 450) / 600 = 0.25.
void kxFormDXElement::UpdateRelativePos()
{
    if (!manager)
        return;
    const float w = manager->ScreenWidth();
    const float h = manager->ScreenHeight();
    if (w <= 0.0f || h <= 0.0f)
        return;
    if (IsType(kxFormDXElementType::Slider)) {
        // The thumb sits at the value along the track; the track moves with it.
        const float e = SliderFraction();
        // The rectangle is the thumb's, so its travel is subtracted to get the track's start. With
        // width 800, sizeX 0.5 and the value halfway, a thumb at 300 has travelled 200, so the
        // track starts at 100 and posX is 0.125. Equal sizes count as vertical.
        if (sizeX > sizeY) {
            posX = (rect.left - sizeX * w * e) / w;
            posY = (h - rect.bottom) / h;
        } else {
            posX = rect.left / w;
            posY = (h - rect.bottom - sizeY * h * e) / h;
        }
        return;
    }
    // For a rotated element the stored position is the centre and not the lower left corner.
    if (HasFlag(kxFormDXElementFlag::Rotated)) {
        posX = rect.CentreX() / w;
        posY = (h - rect.CentreY()) / h;
    } else {
        posX = rect.left / w;
        posY = (h - rect.bottom) / h;
    }
}

void kxFormDXElement::SetRotation(float a)
{
    if (!children.empty())
        return;
    // The flag is set even when the angle is zero or refused below, and it switches
    // UpdateRelativePos to centre positions. The axes are reset first, so those early returns
    // leave the element upright.
    SetFlag(kxFormDXElementFlag::Rotated, true);
    xAxis[0] = 1.0f;
    xAxis[1] = 0.0f;
    yAxis[0] = 0.0f;
    yAxis[1] = 1.0f;
    if (a == 0.0f || IsType(kxFormDXElementType::Slider))
        return;
    if (parent && (parent->IsType(kxFormDXElementType::Slider) || parent->IsType(kxFormDXElementType::List)))
        return;
    // An infinite or undefined angle would spread into both axes through the sine.
    if (!std::isfinite(a))
        return;
    // The remainder keeps its sign and stays below a full turn, so each loop below runs at most
    // three times.
    a = std::fmod(a, 360.0f);
    while (a > 90.0f) {
        xAxis[0] = -xAxis[0];
        xAxis[1] = -xAxis[1];
        a -= 90.0f;
    }
    while (a < -90.0f) {
        xAxis[0] = -xAxis[0];
        xAxis[1] = -xAxis[1];
        a += 90.0f;
    }
    const float s = std::sin(a * kPi / 180.0f);
    // The angle now lies within -90 to 90 degrees, where the cosine is not negative, so the
    // positive root is right. The max catches a tiny negative value from rounding. For 30 degrees
    // this gives s = 0.5 and c = 0.866, hence the x axis (0.866, 0.5).
    const float c = std::sqrt(std::max(0.0f, 1.0f - s * s));
    float x = c * xAxis[0] - s * xAxis[1];
    float y = c * xAxis[1] + s * xAxis[0];
    const float length = std::sqrt(x * x + y * y);
    if (length > 1e-7f) {
        x /= length;
        y /= length;
    }
    xAxis[0] = x;
    xAxis[1] = y;
    // The y axis is the x axis turned by a quarter, which keeps the two perpendicular and of equal
    // length.
    yAxis[0] = -y;
    yAxis[1] = x;
}

// Looks at the ancestors only; the element's own selection does not count.
bool kxFormDXElement::IsAncestorHeld() const
{
    for (const kxFormDXElement* e = parent; e; e = e->parent)
        if (e->HasFlag(kxFormDXElementFlag::Selected) || e->HasFlag(kxFormDXElementFlag::Dragging))
            return true;
    return false;
}

// Names the same cases that SetRotation leaves upright, so a change to one has to be made in the
// other.
bool kxFormDXElement::CanRotate() const
{
    if (!children.empty() || IsType(kxFormDXElementType::Slider))
        return false;
    return !(parent && (parent->IsType(kxFormDXElementType::Slider) || parent->IsType(kxFormDXElementType::List)));
}
