// Layout of an element: its pixel rectangle from the relative geometry, its
// fonts, its text placement and its texture; moves and depths.
#include <algorithm>
#include <cmath>

#include "render/kxTextureDXMask.h"
#include "render/kxTextureManagerDX.h"
#include "ui/forms/FormFonts.h"
#include "ui/forms/kxFormDXElement.h"
#include "ui/forms/kxFormDXManager.h"

namespace {

// Each sibling starts this much lower than the one before it, so later children get the lower
// depth, matching the front-to-back walks of the input code.
constexpr float kChildDepthStep = 0.005f;
constexpr float kTreeDepthStep = 0.03f;

// PlaceText compares textAlign with these numbers. Above, Under, Left and Right put the text
// outside the rectangle, CentreRight, CentreLeft and LeftTop inside it. A value without a case is
// centred.
enum Align : std::int32_t {
    Centre = 0,
    Above = 1,
    Under = 2,
    Left = 3,
    Right = 4,
    CentreRight = 5,
    CentreLeft = 6,
    Multiline = 7,
    CentredLines = 8,
    LeftTop = 9,
};

// Lines of a wrapped text: split at the line ends the wrap gave, else at
// line breaks.
std::vector<WideString> SplitLines(const WideString& text, const std::vector<std::int32_t>& ends)
{
    std::vector<WideString> lines;
    if (!ends.empty()) {
        std::int32_t start = 0;
        for (std::int32_t end : ends) {
            // The clamp keeps substr in range if an end runs backwards or past the text.
            end = std::clamp(end, start, static_cast<std::int32_t>(text.size()));
            WideString line = text.substr(std::size_t(start), std::size_t(end - start));
            // A break may stand before or after the given end. For "ab\ncd", the ends 3 and 5
            // strip it here, while 2 and 5 skip it below; both give "ab" and "cd".
            if (!line.empty() && (line.back() == u'\n' || line.back() == u'\r'))
                line.pop_back();
            lines.push_back(line);
            start = end;
            if (start < static_cast<std::int32_t>(text.size()) && (text[std::size_t(start)] == u'\n'))
                ++start;
        }
        return lines;
    }
    // An empty text gives one empty line, and a break at the very end adds an empty last line.
    std::size_t start = 0;
    for (;;) {
        const std::size_t cut = text.find(u'\n', start);
        lines.push_back(text.substr(start, cut == WideString::npos ? WideString::npos : cut - start));
        if (cut == WideString::npos)
            break;
        start = cut + 1;
    }
    return lines;
}

} // namespace

// The font pointers are merely dropped, while texture and mask go through their own release calls.
// The whole subtree is covered, so after this no element in it has a font until the next Layout.
void kxFormDXElement::ReleaseResources()
{
    font = nullptr;
    scaledFont = nullptr;
    ReleaseTexture();
    ReleaseMask();
    for (kxFormDXElement* child : children)
        child->ReleaseResources();
}

// Looks for fonts in the element's own settings, then the parent's, then the manager's default.
// The manager must be set, which Layout checks beforehand, and the parent must have taken its
// fonts already.
void kxFormDXElement::TakeFonts()
{
    font = nullptr;
    scaledFont = nullptr;
    if (!manager->Fonts())
        return;
    if (fontSettings.IsValid()) {
        manager->GetElementFonts(fontSettings.name.c_str(), fontSettings.size, fontSettings.style, font, scaledFont);
    } else if (parent && parent->fontSettings.IsValid()) {
        // The inherited settings stay in this element, so once they are valid the next layout
        // takes the first branch.
        fontSettings.Inherit(parent->fontSettings);
        if (fontSettings.IsValid())
            manager->GetElementFonts(fontSettings.name.c_str(), fontSettings.size, fontSettings.style, font,
                                     scaledFont);
        if (!font)
            font = parent->font;
        if (!scaledFont)
            scaledFont = parent->scaledFont;
    }
    if (!font) {
        font = manager->GetDefaultFont(fontSettings);
        if (font && fontSettings.IsValid())
            manager->GetElementFonts(fontSettings.name.c_str(), fontSettings.size, fontSettings.style, font,
                                     scaledFont);
    }
}

void kxFormDXElement::Layout()
{
    // Resources go before the drawing test: when the manager cannot draw, the element keeps its
    // old rectangle but is left without fonts.
    ReleaseResources();
    if (!manager || !manager->CanDraw())
        return;
    const float W = manager->ScreenWidth();
    const float H = manager->ScreenHeight();
    const bool slider = IsType(kxFormDXElementType::Slider);
    const float w = W * (slider ? thumbX : sizeX);
    const float h = H * (slider ? thumbY : sizeY);
    const float x = W * posX;
    // posY counts from the bottom of the screen, pixels from the top. On a height of 600, a posY
    // of 0.25 gives y = 450, and a sizeY of 0.1 makes the rectangle run from 390 to 450.
    const float y = H * (1.0f - posY);
    // A rotated element is positioned by its centre, others by their lower left corner. The
    // members are in the order left, right, top, bottom, unlike a Win32 RECT.
    if (HasFlag(kxFormDXElementFlag::Rotated))
        rect = kxFormRect{x - w * 0.5f, x + w * 0.5f, y - h * 0.5f, y + h * 0.5f};
    else
        rect = kxFormRect{x, x + w, y - h, y};
    PlaceSliderThumb();
    // Fonts must be there before the text is placed, since PlaceText gives up without one.
    // TextDirty is cleared last because the text has just been placed.
    TakeFonts();
    CountVisibleRows();
    PlaceText(true);
    SetFlag(kxFormDXElementFlag::TextDirty, false);
    if (manager->Textures() && !imageName.empty()) {
        SetImage(imageName.c_str(), false);
        if (HasFlag(kxFormDXElementFlag::UseMask)) {
            kxTextureRect window{texWindow[0], texWindow[1], texWindow[2], texWindow[3]};
            kxFrameGrid grid{imageParams[0], imageParams[1]};
            mask = manager->Textures()->GetMask(imageName.c_str(), &window, &grid);
            // The element holds its own reference to the mask.
            if (mask)
                mask->AddRef();
        }
    }
    // Children come last because TakeFonts may read the fonts of their parent. Their geometry is
    // relative to the screen, not to this element.
    WalkGuard guard(*this);
    for (kxFormDXElement* child : Snapshot())
        if (HasChild(child))
            child->Layout();
}

// The scaled font is used just while the letterbox is in force; if there is none, the normal font
// steps in. The result may be null, so callers must test it.
kxFontDX* kxFormDXElement::GetFont() const
{
    if (manager && manager->LetterboxInForce() && scaledFont)
        return scaledFont;
    return font;
}

// Sets textX and textY, or fills textLines for wrapped centred text. Empty text is skipped unless
// forced. The insets shrink a copy of the rectangle, not rect itself.
void kxFormDXElement::PlaceText(bool force)
{
    if (text.empty() && !force)
        return;
    kxFontDX* f = GetFont();
    const kxFormFontCalls& fonts = FormFonts();
    if (!f || !manager || !fonts.measure)
        return;
    const float W = manager->ScreenWidth(), H = manager->ScreenHeight();
    kxFormRect r = rect;
    r.left += W * insetX;
    r.right -= W * insetX;
    r.top += H * insetY;
    r.bottom -= H * insetY;
    const float spacing = fontSettings.lineSpacing;
    if (IsType(kxFormDXElementType::List) && HasFlag(kxFormDXElementFlag::HasSlider)) {
        BuildListLines();
        return;
    }
    textLines.clear();
    if (textAlign == CentredLines) {
        const kxFormRect saved = rect;
        // BuildCentredLines wraps to the width of rect, so the inset rectangle stands in for it
        // during the call and the real one is put back.
        rect = r;
        BuildCentredLines();
        rect = saved;
        return;
    }
    std::int32_t tw = 0, th = 0;
    // An empty text is measured as a bar, which gives it a height to be placed by.
    if (!fonts.measure(f, text.empty() ? WideString(u"|") : text, spacing, tw, th))
        return;
    const float w = static_cast<float>(tw), h = static_cast<float>(th);
    // Integer halves keep the centring offset on whole pixels: a width of 15 gives 7, not 7.5.
    const float hw = static_cast<float>(tw / 2), hh = static_cast<float>(th / 2);
    const float o = textOffset;
    // Offsets of the text's top-left from the rectangle's centre, along the
    // element's own axes, so rotated elements place text the same way.
    const float halfW = r.Width() * 0.5f, halfH = r.Height() * 0.5f;
    float dx = -hw, dy = -hh;
    switch (textAlign) {
    case Above: dy = -halfH - o - h; break;
    case Under: dy = halfH + o; break;
    case Left: dx = -halfW - o - w; break;
    case Right: dx = halfW + o; break;
    case CentreRight: dx = halfW - o - w; break;
    case CentreLeft: dx = -halfW + o; break;
    case LeftTop:
        dx = -halfW + o;
        dy = -halfH + o;
        break;
    case Multiline: {
        // Wrapping starts from baseText if there is one, not from what an earlier pass left in
        // text.
        if (!baseText.empty())
            text = baseText;
        float bw = 0, bh = 0;
        if (fonts.wrap)
            fonts.wrap(f, text, r.Width(), spacing, o, bw, bh, nullptr);
        dx = -bw * 0.5f;
        dy = -bh * 0.5f;
        break;
    }
    default: break;
    }
    const float cx = r.CentreX(), cy = r.CentreY();
    // Turns the offset along the element's axes into screen pixels. Unrotated, with a centre of
    // 200, a width of 200 and a textOffset of 4, CentreLeft gives dx = -96 and textX = 104.
    textX = cx + dx * xAxis[0] + dy * yAxis[0];
    textY = cy + dx * xAxis[1] + dy * yAxis[1];
}

// Line positions are relative to the centre, not to the screen. With a block height of 60 and
// lines of 20, y runs -30, -10, 10. A copy is wrapped, so text itself is untouched.
void kxFormDXElement::BuildCentredLines()
{
    textLines.clear();
    kxFontDX* f = GetFont();
    const kxFormFontCalls& fonts = FormFonts();
    if (!f || !fonts.measure)
        return;
    const float spacing = fontSettings.lineSpacing;
    WideString wrapped = text;
    float bw = 0, bh = 0;
    std::vector<std::int32_t> ends;
    if (fonts.wrap)
        fonts.wrap(f, wrapped, rect.Width(), spacing, textOffset, bw, bh, &ends);
    const float lineHeight = (fonts.lineHeight ? fonts.lineHeight(f) : 0.0f) * spacing;
    float y = -bh * 0.5f;
    for (const WideString& line : SplitLines(wrapped, ends)) {
        kxFormDXTextLine placed;
        placed.text = line;
        std::int32_t lw = 0, lh = 0;
        // A blank line has width 0 but still takes up a line height.
        if (!line.empty())
            fonts.measure(f, line, spacing, lw, lh);
        placed.width = static_cast<float>(lw);
        placed.height = lineHeight;
        placed.x = -placed.width * 0.5f;
        placed.y = y;
        y += lineHeight;
        textLines.push_back(placed);
    }
}

// Rectangles are in absolute pixels, so the children have to be moved as well. The text position
// is absolute too, hence TextDirty.
void kxFormDXElement::MoveBy(float dx, float dy)
{
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
    UpdateRelativePos();
    SetFlag(kxFormDXElementFlag::TextDirty, true);
    for (kxFormDXElement* child : children)
        child->MoveBy(dx, dy);
}

void kxFormDXElement::SetDepth(float d)
{
    depth = std::clamp(d, 0.0f, 1.0f);
}

// Hands out depths downwards through the tree. From a start of 0.53 this element gets 0.50, its
// first child 0.465 and its second 0.46. The caller must set lowest beforehand, because it is only
// ever lowered. Depths are held at 0, so very deep trees end up sharing it.
void kxFormDXElement::AssignDepthTree(float start, float& lowest)
{
    SetDepth(start - kTreeDepthStep);
    float running = depth;
    for (kxFormDXElement* child : children) {
        running -= kChildDepthStep;
        child->AssignDepthTree(running, lowest);
    }
    lowest = std::min(lowest, depth);
}
