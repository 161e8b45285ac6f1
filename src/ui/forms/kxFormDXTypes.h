#pragma once
// The numbers the form files, the game's event handler and the drawing share:
// element types (the tag order of the form files), flag bits, visual states,
// events, effect types, and the small records an element keeps (font
// settings, placed text lines, queued effects, the interface vertex).
// Every number here is stored in files or compared by the game: never renumber.
#include <cstdint>
#include <string>

#include "foundation/kxBitArray.h"
#include "platform/base/WinTypes.h"
#include "platform/runtime/WideText.h"

enum class kxFormDXElementType : std::int32_t {
    Form = 0,
    Label = 1,
    Button = 2,
    Checkbox = 3,
    Slider = 4,
    List = 5,
    Progress = 6,
    TextEdit = 7,
    Cursor = 8,
    TextBlock = 9,
    Clock = 10,
    Counter = 11,
    Merge = 12,
    PDAPassword = 13,
    AddElement = 14,
    Logo = 15,
};
constexpr int kxFormDXElementTypeCount = 16;

// Bit numbers of an element's flag set (14, 25 and 30 are free).
namespace kxFormDXElementFlag {
enum : std::int32_t {
    Pressed = 0,
    MouseOver = 1,
    Dragging = 2,
    NoText = 3,
    TextDirty = 4,
    Cycled = 5,
    HasShadow = 6,
    Tiled = 7,
    Focused = 8,
    HasPressOffset = 9,
    Scrolling = 10,
    DragEnable = 11,
    Invisible = 12,
    Rotated = 13,
    Disabled = 15,
    Selected = 16,
    RotateReverse = 17,
    NoImage = 18,
    Fading = 19,
    NoFading = 20,
    HasSlider = 21,
    UseMask = 22,
    AniDisabled = 23,
    ColourSet = 24,
    MirrorX = 26,
    MirrorY = 27,
    HideAfterUse = 28,
    ShowValue = 29,
    ImgUnload = 31,
};
constexpr std::int32_t Count = 32;
} // namespace kxFormDXElementFlag

// A button's last event; it also indexes the element's five sound names.
namespace VisualState {
enum : std::int32_t { Down = 0, Up = 1, In = 2, Out = 3, Initial = 4 };
}

enum kxFormDXEvent : std::int32_t {
    EventPressed = 0,
    EventClicked = 1,
    EventMouseIn = 2,
    EventMouseOut = 3,
    EventSliderDragged = 4,
    EventTextInput = 5,
    EventDragged = 6,
    EventAnimationStep = 7,
    EventAnimationCycle = 8,
    EventFormLoaded = 9,
    EventEffectsDone = 10,
    EventDoubleClick = 12,
};

enum class kxFormDXEffectType : std::int32_t { Fade = 1, MoveX = 2, MoveY = 3, MoveTo = 4 };

// File encodings the reader hands on to text conversion.
constexpr int kxFormEncodingUtf8 = 1;
constexpr int kxFormEncodingAnsi = 2;

class kxFontSettings {
public:
    // Set-bits: which fields the element's own file gave.
    enum Bit : std::int32_t {
        NameSet = 0,
        SizeSet = 1,
        ShadowSet = 2,
        ColourSet = 3,
        ShadowColourSet = 4,
        SelectedColourSet = 5,
        ScaleSet = 6,
        ScaleInherited = 7,
        Bold = 8,
        Italic = 9,
        Underline = 10,
        Strikeout = 11,
        LineSpacingSet = 12,
        CentredX = 13,
        CentredY = 14,
    };
    static constexpr std::int32_t kBitCount = 15;
    // Style word bits handed to the font manager.
    enum Style : std::int32_t {
        StyleBold = 1,
        StyleItalic = 2,
        StyleCentredX = 8,
        StyleCentredY = 16,
        StyleUnderline = 64,
        StyleStrikeout = 128,
    };

    kxFontSettings();

    std::int32_t StyleBits() const;
    // Takes from the parent every field whose own set-bit is clear; the
    // style bits are the element's own and never come from the parent.
    void Inherit(const kxFontSettings& parent);
    bool IsValid() const { return !name.empty() && size > 0; }
    bool Has(Bit bit) const { return bits.TestBit(bit); }
    void Mark(Bit bit, bool on = true) { bits.SetBit(bit, on); }

    std::string name;
    std::int32_t size = 0;
    float lineSpacing = 1.0f;
    float shadowX = 0.0f, shadowY = 0.0f;
    float scaleX = 0.0f, scaleY = 0.0f;
    DWORD colour = 0xFF000000;
    DWORD shadowColour = 0xFF000000;
    DWORD selectedColour = 0xFF000000;
    kxBitArray bits;
    std::int32_t style = 0;
};

struct kxFormDXTextLine {
    WideString text;
    float x = 0.0f, y = 0.0f; // top-left, from the rectangle's centre along the element's axes
    float width = 0.0f, height = 0.0f;
    bool selected = false;
};

struct kxFormDXEffect {
    kxFormDXEffectType type = kxFormDXEffectType::Fade;
    float speed = 0.0f;
    float current = 0.0f;
    float target = 0.0f;
    std::int32_t reserved = 0;
};

// The interface's pre-transformed vertex: XYZRHW, diffuse, one texture pair.
struct kxFormVertex {
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};
static_assert(sizeof(kxFormVertex) == 28, "the interface vertex format is 28 bytes");

struct kxFormRect {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    float CentreX() const { return (left + right) * 0.5f; }
    float CentreY() const { return (top + bottom) * 0.5f; }
};
