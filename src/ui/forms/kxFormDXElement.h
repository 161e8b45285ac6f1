#pragma once
// The one building block of the interface. Every form, label, button, check
// box, slider, list, progress bar, text field, cursor picture and special
// widget is an element, and elements form trees whose root is a form.
//
// Rules of the tree:
// - An element owns its children and deletes them with itself; a child's
//   parent is the element whose list holds it; sibling names are unique
//   (AddChild numbers clashes "_1", "_2", ...) and lower case.
// - Later children are drawn over earlier ones and get the mouse first.
// - Events go out through one callback. The callback may show, hide, load,
//   disable or retext forms, and remove bar items: every walk here runs over
//   a snapshot of the child list and skips children removed meanwhile, and a
//   removal during a walk only detaches the child, which is deleted once the
//   outermost walk of its tree has ended.
// Units: form files give fractions of the screen with y up; the screen
// rectangle is in pixels with y down; depth is in [0, 1], smaller nearer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kxBitArray.h"
#include "foundation/kxVariant.h"
#include "ui/forms/kxFormDXEvent.h"
#include "ui/forms/kxFormDXTypes.h"

class TiXmlElement;
class kxFontDX;
class kxFormDX;
class kxFormDXManager;
class kxLanguageManager;
class kxTextureDXMask;
class IDirect3DTexture8;

// A slider's range (the smaller and larger of its first two parameters) and
// its step (the third; 0 when missing).
struct SliderLimits {
    float minimum = 0.0f, maximum = 0.0f, step = 0.0f;
};

class kxFormDXElement {
public:
    kxFormDXElement(kxFormDXElementType type, kxFormDXManager* manager);
    kxFormDXElement(const kxFormDXElement& other);
    kxFormDXElement& operator=(const kxFormDXElement&) = delete;
    virtual ~kxFormDXElement();

    // --- Virtual operations (what the subclasses override) ---
    virtual void FinishLoad(std::int32_t imageParamCount);
    virtual bool OnMouseMove(std::int32_t x, std::int32_t y, kxFormDXEventCallback callback, void* user,
                             kxFormDXElement*& hovered);
    virtual bool OnMouseButton(std::int32_t button, bool down, std::int32_t x, std::int32_t y,
                               kxFormDXEventCallback callback, void* user);
    virtual bool OnDoubleClick(std::int32_t button, std::int32_t x, std::int32_t y, kxFormDXEventCallback callback,
                               void* user);
    virtual bool OnKey(UINT virtualKey, LPARAM keyData, bool down, kxFormDXEventCallback callback, void* user);
    virtual void Update(DWORD dt, kxFormDXEventCallback callback, void* user);
    virtual void Layout();
    virtual void ReleaseResources();
    virtual void RenderImages();
    virtual void RenderText();
    virtual void ReadXml(const TiXmlElement& xml, int encoding, kxLanguageManager* languages);
    virtual void WriteXml(TiXmlElement& xml) const;
    virtual void OnLoaded() {}
    virtual void CopyFrom(const kxFormDXElement& source);
    virtual void OnChildRemoved(kxFormDXElement* child);
    virtual void OnShown(bool shown);
    virtual void UpdateRelativePos();
    virtual bool IsReady() const;

    // --- Tree ---
    void AddChild(kxFormDXElement* child);
    void RemoveChild(kxFormDXElement* child);
    void DeleteSelected();
    kxFormDXElement* FindChild(const char* path) const;
    const kxVariant& GetChildValue(const char* path) const;
    bool SetChildValue(const char* path, const kxVariant& value);
    kxFormDXElement* GetChild(std::int32_t index) const;
    std::int32_t GetChildCount() const { return static_cast<std::int32_t>(children.size()); }
    const std::vector<kxFormDXElement*>& Children() const { return children; }
    kxFormDXElement* GetParent() const { return parent; }
    // The element itself when it is of type form, else the nearest such
    // ancestor; null when there is none (the root handed to events).
    kxFormDXElement* GetRootForm();
    // The nearest ancestor (or itself) that really is a form object, for
    // focus and capture: a "form" nested in a file is a plain container.
    kxFormDX* GetOwningForm();
    bool IsNamed(const char* text) const;

    // --- Values, sliders and lists ---
    virtual const kxVariant& GetValue();
    virtual bool SetValue(const kxVariant& value);
    virtual bool ResetValue();
    void RefreshValueText();
    SliderLimits GetSliderLimits() const;
    // Where the value lies in the range, 0 to 1.
    float SliderFraction() const;
    // The thumb's rectangle for the value, its left (or bottom) edge
    // travelling the whole track.
    void PlaceSliderThumb();
    bool DragSliderTo(std::int32_t x, std::int32_t y);
    // The visible rows of a list with a scroll slider, from its first
    // visible row (the float value).
    void BuildListLines();
    kxFormDXElement* FirstChildOfType(kxFormDXElementType wanted) const;

    // --- State ---
    void SetText(const WideString& text);
    void SetImage(const char* name, bool remember);
    void SetInvisible(bool invisible);
    bool IsDisabled() const { return HasFlag(kxFormDXElementFlag::Disabled); }
    void SetDisabled(bool disabled);
    void SetFontColour(DWORD colour);
    bool NeedsScrolling() const { return static_cast<std::int32_t>(listItems.size()) > visibleRows; }
    kxFormDXEffect& QueueEffect(kxFormDXEffectType type, float speed, float from, float to);
    void FireEvent(kxFormDXEvent event, kxFormDXEventCallback callback, void* user, std::int32_t value);
    void SetRotation(float degrees);

    // --- Geometry and drawing (layout and drawing) ---
    void SetAlpha(float factor);
    void MoveBy(float dx, float dy);
    void SetDepth(float d);
    void AssignDepthTree(float start, float& lowest);
    kxFontDX* GetFont() const;
    void PlaceText(bool force);
    bool HitTest(std::int32_t x, std::int32_t y) const;
    kxFormDXElement* ElementAt(std::int32_t x, std::int32_t y);
    void ResetState();
    void BringToFront();
    bool StepEffect(DWORD dt, kxFormDXEffect& effect);
    DWORD FadedColour(DWORD colour) const;
    kxFormRect MappedRect() const;

    // --- Editor support ---
    void SetSelected(bool selected) { SetFlag(kxFormDXElementFlag::Selected, selected); }
    bool IsAncestorHeld() const;
    bool CanRotate() const;

    bool HasFlag(std::int32_t bit) const { return flags.TestBit(bit); }
    void SetFlag(std::int32_t bit, bool on) { flags.SetBit(bit, on); }
    kxFormDXElementType Type() const { return type; }
    bool IsType(kxFormDXElementType t) const { return type == t; }
    kxFormDXManager* Manager() const { return manager; }

    // --- The record (fields in the order the files and the game know them) ---
    kxFormDXElementType type;
    std::int32_t textAlign = 0;
    float textOffset = 0.0f;
    float textX = 0.0f, textY = 0.0f;
    WideString text;
    WideString baseText;
    WideString textMask;
    kxFormRect rect;
    kxFontDX* font = nullptr;
    kxFontDX* scaledFont = nullptr;
    std::string name;
    std::string imageName;
    DWORD colour = 0xFFF0F0F0;
    DWORD shadowColour = 0xFF000000;
    kxFontSettings fontSettings;
    float posX = 0.0f, posY = 0.0f;
    float sizeX = 0.0f, sizeY = 0.0f;
    float thumbX = 0.0f, thumbY = 0.0f;
    float mouseOverGrowth = 0.0f;
    float pressX = 0.0f, pressY = 0.0f;
    std::int32_t tiles[2] = {1, 1};
    std::int32_t imageParams[6] = {1, 1, 0, 0, 0, 0};
    std::int32_t imageParamCount = 0;
    float shadowX = 0.0f, shadowY = 0.0f;
    float xAxis[2] = {1.0f, 0.0f};
    float yAxis[2] = {0.0f, 1.0f};
    IDirect3DTexture8* texture = nullptr;
    kxTextureDXMask* mask = nullptr;
    std::vector<float> params;
    kxBitArray flags;
    kxVariant value;
    kxVariant userData;
    WideString stringValue;
    float floatValue = 0.0f;
    std::int32_t intValue = 0;
    bool checkedCopy = false;
    std::vector<WideString> listItems;
    std::int32_t visibleRows = 0;
    float scrollSpeedX = 0.0f, scrollSpeedY = 0.0f;
    float scrollX = 0.0f, scrollY = 0.0f;
    float texWindow[4] = {0.0f, 1.0f, 0.0f, 1.0f}; // left u, right u, top v, bottom v
    std::int32_t dragX = 0, dragY = 0;
    std::string sounds[5];
    std::int32_t visualState = VisualState::Initial;
    std::int32_t lastButton = 0;
    std::int32_t lastKey = 0;
    float depth = 1.0f;
    float rotationStep = 0.0f;
    float fadeTime = 0.0f;
    float fadeProgress = 0.0f;
    float showTime = 0.0f;
    float showCountdown = 0.0f;
    float alphaFactor = 1.0f;
    std::vector<kxFormDXTextLine> textLines;
    std::int32_t animation[5] = {1, 1, 0, 0, 0}; // columns, rows, first, last, current
    float animationSpeed = 0.0f;
    float frameTimer = 0.0f;
    std::int32_t animationType = 0;
    std::vector<kxFormDXEffect> effects;
    std::int32_t visualSlot = 0;
    float insetX = 0.0f, insetY = 0.0f;
    // The attribute values the texts were read from (language keys), so a
    // save writes keys back and not one language's words.
    std::string textSource, textMaskSource, stringValueSource, fontNameSource;

protected:
    friend class kxFormDXManager;
    kxFormDXElement* parent = nullptr;
    kxFormDXManager* manager = nullptr;
    std::vector<kxFormDXElement*> children;

    // Walks run over snapshots; a child removed while one runs is parked and
    // deleted when the outermost walk of the tree ends.
    class WalkGuard {
    public:
        explicit WalkGuard(kxFormDXElement& element);
        ~WalkGuard();
        WalkGuard(const WalkGuard&) = delete;
        WalkGuard& operator=(const WalkGuard&) = delete;

    private:
        kxFormDXElement& m_root;
    };
    bool HasChild(const kxFormDXElement* child) const;
    std::vector<kxFormDXElement*> Snapshot() const { return children; }

    // Drawing helpers shared with the subclasses.
    // One quad: tile (column, row) of a columns x rows grid over r. frameGrid,
    // when given, is (frame columns, frame rows, frame) in place of the
    // element's own; uGrow widens the texture range on both ends by that
    // share of a cell.
    void EmitQuad(kxFormVertex* out, const kxFormRect& r, float z, std::int32_t columns, std::int32_t rows,
                  std::int32_t column, std::int32_t row, std::int32_t slot, DWORD colour, bool repeat,
                  const std::int32_t* frameGrid = nullptr, float uGrow = 0.0f) const;
    void DrawImageQuads(const kxFormRect& r, float z, std::int32_t slot, DWORD colour, bool shadow);
    void DrawTextLines(float offsetX, float offsetY);
    void BuildCentredLines();
    void DrawProgress(const kxFormRect& r);
    // One cell of a digit element: a frame of the image over r, after its
    // shadow when the element has one.
    void DrawDigitCell(const kxFormRect& r, std::int32_t frame);
    DWORD FadedFontColour(DWORD colour) const;
    std::int32_t ChooseSlot() const;
    void TakeFonts();

private:
    void SetDefaults();
    void ReleaseTexture();
    void ReleaseMask();
    kxFormDXElement* TreeRoot();
    bool TypeHandlesButton(std::int32_t button, bool down, std::int32_t x, std::int32_t y,
                           kxFormDXEventCallback callback, void* user);
    bool SetListValue(const kxVariant& value);
    bool SliderHandlesButton(std::int32_t button, bool down, std::int32_t x, std::int32_t y,
                             kxFormDXEventCallback callback, void* user);
    bool ListHandlesButton(std::int32_t button, bool down, std::int32_t x, std::int32_t y,
                           kxFormDXEventCallback callback, void* user);
    bool ListStepForward(std::int32_t button, kxFormDXEventCallback callback, void* user);
    void CountVisibleRows();
    bool TypeTextKey(UINT virtualKey, LPARAM keyData, kxFormDXEventCallback callback, void* user);

    std::int32_t m_walkDepth = 0;                 // on the tree's root only
    std::vector<kxFormDXElement*> m_parked;        // removed during a walk, deleted after it
};

// A new element of the source's class with the source's fields and clones of
// its children; forms, bars and cursors clone as plain elements. Null for null.
kxFormDXElement* CloneElement(const kxFormDXElement* source);

// A point with both coordinates negative counts as inside every element
// (releases forwarded to a captured element).
inline bool IsEverywhere(std::int32_t x, std::int32_t y)
{
    return x < 0 && y < 0;
}
