// Drawing of an element: its image quads into the frame's quad batch, then
// its text through its font. Quads are pre-transformed: x, y in pixels,
// z the element's depth, one colour and one texture pair per vertex, four
// vertices per quad in strip order top-left, top-right, bottom-left,
// bottom-right (clockwise on screen, which culling of counter-clockwise
// faces keeps).
#include <algorithm>
#include <cmath>

#include "platform/runtime/WideFormat.h"
#include "ui/forms/FormFonts.h"
#include "ui/forms/kxFormDX.h"
#include "ui/forms/kxFormDXElement.h"
#include "ui/forms/kxFormDXManager.h"

namespace {

// Distances from the element's own depth: a shadow lies at depth + 0.01, text at depth - 0.02 and
// a slider's own image at depth - 0.06, smaller values being nearer.
constexpr float kShadowDepth = 0.01f;
constexpr float kTextDepth = 0.02f;
constexpr float kThumbDepth = 0.06f;
// Caps each direction, so one image pass takes at most 64 * 64 = 4096 quads.
constexpr std::int32_t kMaxTiles = 64;
constexpr std::int32_t kMaxProgressCells = 256;

// With before set, this puts texture stage 0 into the modes the element's flags ask for; otherwise
// it sets clamping and point filtering. Those are fixed values, not the ones found on the device.
// The flags are read when the callback runs, so the element has to be alive until then.
void ImageCallback(IDirect3DDevice8* device, bool before, void* element)
{
    const auto* e = static_cast<const kxFormDXElement*>(element);
    if (!device || !e)
        return;
    if (e->HasFlag(kxFormDXElementFlag::Scrolling)) {
        // Scrolled coordinates can run past the texture's edge, where clamping would smear the
        // border texels instead of repeating the image.
        const DWORD mode = before ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
        device->SetTextureStageState(0, D3DTSS_ADDRESSU, mode);
        device->SetTextureStageState(0, D3DTSS_ADDRESSV, mode);
    }
    if (e->HasFlag(kxFormDXElementFlag::Rotated)) {
        const DWORD filter = before ? D3DTEXF_LINEAR : D3DTEXF_POINT;
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, filter);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, filter);
        device->SetTextureStageState(0, D3DTSS_MIPFILTER, filter);
    }
}

// Selecting argument 2 leaves the texture's colour (argument 1 by default) out of the shadow. The
// alpha operation is not touched here, so the image's alpha can still shape it.
void ShadowCallback(IDirect3DDevice8* device, bool before, void*)
{
    if (device)
        device->SetTextureStageState(0, D3DTSS_COLOROP, before ? D3DTOP_SELECTARG2 : D3DTOP_MODULATE);
}

kxFormRect Moved(const kxFormRect& r, float dx, float dy)
{
    return kxFormRect{r.left + dx, r.right + dx, r.top + dy, r.bottom + dy};
}

bool CanTile(kxFormDXElementType type)
{
    return type == kxFormDXElementType::Form || type == kxFormDXElementType::Label ||
           type == kxFormDXElementType::TextEdit;
}

} // namespace

DWORD kxFormDXElement::FadedColour(DWORD c) const
{
    // The plain product: the bitwise rule of old made half-transparent
    // images vanish as soon as a fade began.
    const float a = static_cast<float>(c >> 24) * std::clamp(alphaFactor, 0.0f, 1.0f);
    // Only the alpha byte changes, and its fraction is cut off: 0xFF at a factor of 0.5 is 127.5
    // and becomes 0x7F. The clamp keeps the product within a byte.
    return (c & 0x00FFFFFF) | (DWORD(static_cast<std::uint32_t>(a)) << 24);
}

DWORD kxFormDXElement::FadedFontColour(DWORD c) const
{
    return FadedColour(c);
}

kxFormRect kxFormDXElement::MappedRect() const
{
    return manager ? manager->MapRect(rect) : rect;
}

// Picks which of the four frames in imageParams[2] to [5] fits the state. For a button the order
// of the tests is the priority: disabled wins over pressed, and pressed over mouse-over. A
// checkbox adds its states up, so pressed and disabled gives 1 + 2 = 3.
std::int32_t kxFormDXElement::ChooseSlot() const
{
    const bool disabled = IsDisabled();
    switch (type) {
    case kxFormDXElementType::Checkbox:
        return (HasFlag(kxFormDXElementFlag::Pressed) ? 1 : 0) + (disabled ? 2 : 0);
    case kxFormDXElementType::Button:
        if (disabled)
            return 3;
        if (HasFlag(kxFormDXElementFlag::Pressed))
            return 2;
        return HasFlag(kxFormDXElementFlag::MouseOver) ? 1 : 0;
    case kxFormDXElementType::TextEdit:
    case kxFormDXElementType::Form:
    case kxFormDXElementType::Label:
        return disabled ? 1 : 0;
    default: return 0;
    }
}

// Writes the four corners of tile (i, j) of a columns by rows grid laid over r. It finds the
// frame's window in the texture, then the tile's share of it, then places the corners around the
// centre of r. A frameGrid of {columns, rows, frame} replaces the values from imageParams, and
// slot then plays no part.
void kxFormDXElement::EmitQuad(kxFormVertex* out, const kxFormRect& r, float z, std::int32_t columns,
                               std::int32_t rows, std::int32_t i, std::int32_t j, std::int32_t slot, DWORD c,
                               bool repeat, const std::int32_t* frameGrid, float uGrow) const
{
    // Both counts are divisors below, and the frame clamp needs an upper bound that is not
    // negative, hence at least 1.
    const std::int32_t fc = std::max(1, frameGrid ? frameGrid[0] : imageParams[0]);
    const std::int32_t fr = std::max(1, frameGrid ? frameGrid[1] : imageParams[1]);
    std::int32_t frame = frameGrid ? frameGrid[2] : imageParams[2 + std::clamp(slot, 0, 3)];
    frame = std::clamp(frame, 0, fc * fr - 1);
    const float u0 = texWindow[0], u1 = texWindow[1], v0 = texWindow[2], v1 = texWindow[3];
    const float cw = (u1 - u0) / static_cast<float>(fc);
    const float ch = (v1 - v0) / static_cast<float>(fr);
    // Frames are numbered down each column.
    const float cu = u0 + static_cast<float>(frame / fr) * cw + scrollX * cw;
    // With 4 rows, frame 6 sits in column 6 / 4 = 1 and row 6 % 4 = 2. Scrolling is measured in
    // frames, so a scrollY of 0.5 shifts by half a frame.
    const float cv = v0 + static_cast<float>(frame % fr) * ch + scrollY * ch;
    const float fi = static_cast<float>(i), fj = static_cast<float>(j);
    const float nc = static_cast<float>(columns), nr = static_cast<float>(rows);
    float ua = cu, ub = cu + cw, va = cv, vb = cv + ch;
    // With repeat each tile shows the whole frame. Without it the frame is spread over the grid:
    // tile 1 of 4 columns gets the part from 0.25 to 0.5 of its width.
    if (!repeat) {
        ua = cu + cw * fi / nc;
        ub = cu + cw * (fi + 1.0f) / nc;
        va = cv + ch * fj / nr;
        vb = cv + ch * (fj + 1.0f) / nr;
    }
    const float grow = (ub - ua) * uGrow;
    ua -= grow;
    ub += grow;
    // Swapping the edges mirrors the picture inside each tile; the tiles themselves stay in their
    // places.
    if (HasFlag(kxFormDXElementFlag::MirrorX))
        std::swap(ua, ub);
    if (HasFlag(kxFormDXElementFlag::MirrorY))
        std::swap(va, vb);
    const float w = r.Width(), h = r.Height();
    const float tw = w / nc, th = h / nr;
    const float cx = r.CentreX(), cy = r.CentreY();
    // Offsets are taken from the centre of r, not of the tile, so the axes below turn the whole
    // grid as one piece.
    const float ox0 = tw * fi - w * 0.5f, ox1 = ox0 + tw;
    const float oy0 = th * fj - h * 0.5f, oy1 = oy0 + th;
    const float corners[4][4] = {{ox0, oy0, ua, va}, {ox1, oy0, ub, va}, {ox0, oy1, ua, vb}, {ox1, oy1, ub, vb}};
    for (int k = 0; k < 4; ++k) {
        const float lx = corners[k][0], ly = corners[k][1];
        // Axes (1, 0) and (0, 1) leave a corner where it is; (0, 1) and (-1, 0) carry the offset
        // (10, 0) to (0, 10), a quarter turn.
        out[k].x = cx + lx * xAxis[0] + ly * yAxis[0];
        out[k].y = cy + lx * xAxis[1] + ly * yAxis[1];
        out[k].z = z;
        out[k].rhw = 1.0f;
        out[k].colour = c;
        out[k].u = corners[k][2];
        out[k].v = corners[k][3];
    }
}

// One batch run per quad: quads joined into one strip would draw real
// triangles across row changes and cell gaps.
void kxFormDXElement::DrawImageQuads(const kxFormRect& r, float z, std::int32_t slot, DWORD c, bool shadow)
{
    const bool tiled = CanTile(type);
    const std::int32_t columns = tiled ? std::clamp(tiles[0], 1, kMaxTiles) : 1;
    const std::int32_t rows = tiled ? std::clamp(tiles[1], 1, kMaxTiles) : 1;
    for (std::int32_t j = 0; j < rows; ++j) {
        for (std::int32_t i = 0; i < columns; ++i) {
            kxFormVertex* out = manager->ReserveVertices(4, D3DPT_TRIANGLESTRIP, texture,
                                                         shadow ? &ShadowCallback : &ImageCallback, this);
            // A refused reservation ends the image here; tiles already written stay in the batch.
            if (!out)
                return;
            EmitQuad(out, r, z, columns, rows, i, j, slot, c, true);
        }
    }
}

// Draws one given frame of the element's strip instead of the one its state would choose. The
// shadow is reserved first and lies deeper. Each quad is reserved on its own, so a refused shadow
// does not keep the digit from being tried.
void kxFormDXElement::DrawDigitCell(const kxFormRect& r, std::int32_t frame)
{
    const std::int32_t grid[3] = {imageParams[0], imageParams[1], frame};
    if (HasFlag(kxFormDXElementFlag::HasShadow)) {
        if (kxFormVertex* out = manager->ReserveVertices(4, D3DPT_TRIANGLESTRIP, texture, &ShadowCallback, this))
            EmitQuad(out, r, depth + kShadowDepth, 1, 1, 0, 0, 0, FadedColour(shadowColour), true, grid);
    }
    if (kxFormVertex* out = manager->ReserveVertices(4, D3DPT_TRIANGLESTRIP, texture, &ImageCallback, this))
        EmitQuad(out, r, depth, 1, 1, 0, 0, 0, FadedColour(colour), true, grid);
}

// Draws one quad for each filled cell and nothing for the empty ones. params holds the two ends of
// the range, the step and, optionally, the gap; with fewer than three entries there is nothing to
// draw.
void kxFormDXElement::DrawProgress(const kxFormRect& r)
{
    if (params.size() < 3)
        return;
    // The ends may come in either order.
    const float lo = std::min(params[0], params[1]), hi = std::max(params[0], params[1]);
    const float step = params[2];
    // Negated so that a NaN step is turned away along with 0 and negative ones before the
    // division.
    if (!(step > 0.0f))
        return;
    // A range of 0 to 100 with step 10 gives 10 cells, and a value of 47 rounds from 4.7 to 5
    // filled. all comes first because it is the upper bound for filled.
    const std::int32_t all = std::clamp(static_cast<std::int32_t>(std::lround((hi - lo) / step)), 0, kMaxProgressCells);
    const std::int32_t filled = std::clamp(static_cast<std::int32_t>(std::lround((floatValue - lo) / step)), 0, all);
    if (all == 0 || filled == 0)
        return;
    const float gap = params.size() > 3 ? params[3] : 0.0f;
    const std::int32_t slot = IsDisabled() ? 1 : 0;
    const DWORD c = FadedColour(colour);
    const bool repeat = HasFlag(kxFormDXElementFlag::Tiled);
    // A bar at least as high as wide is stacked from the top down, otherwise cells run from left
    // to right.
    const bool column = r.Height() >= r.Width();
    for (std::int32_t k = 0; k < filled; ++k) {
        kxFormVertex* out = manager->ReserveVertices(4, D3DPT_TRIANGLESTRIP, texture, &ImageCallback, this);
        if (!out)
            return;
        if (column) {
            const float cell = r.Height() / static_cast<float>(all);
            // gap is a share of the cell and a positive one widens it: 200 pixels in 10 cells with
            // a gap of 0.2 give 20 * 0.2 * 0.5 = 2 pixels more on each side. A negative gap
            // shrinks the cell.
            const float grow = gap * cell * 0.5f;
            kxFormRect q{r.left, r.right, r.top + cell * static_cast<float>(k) - grow,
                         r.top + cell * static_cast<float>(k + 1) + grow};
            EmitQuad(out, q, depth, 1, 1, 0, 0, slot, c, true);
        } else if (gap == 0.0f) {
            // Without a gap the cells are simply tiles of r, so neighbours share their edges.
            EmitQuad(out, r, depth, all, 1, k, 0, slot, c, repeat);
        } else {
            const float cell = r.Width() / static_cast<float>(all);
            const float grow = gap * cell * 0.5f;
            kxFormRect q{r.left + cell * static_cast<float>(k) - grow, r.left + cell * static_cast<float>(k + 1) + grow,
                         r.top, r.bottom};
            if (repeat) {
                EmitQuad(out, q, depth, 1, 1, 0, 0, slot, c, true);
            } else {
                // Treats the whole texture window as one row of all frames and takes the k-th, so
                // the filled cells together uncover one picture. The quad grew by gap * 0.5 of a
                // cell on each side, and the u span grows by the same share to keep the picture's
                // scale.
                const std::int32_t grid[3] = {all, 1, k};
                EmitQuad(out, q, depth, 1, 1, 0, 0, slot, c, true, grid, gap * 0.5f);
            }
        }
    }
}

// Queues the element's own image and then its children, parents before what lies on them. A slider
// is the exception: its image follows its children and lies nearer. Outside the editor an
// invisible element returns before the walk, which hides its children too.
void kxFormDXElement::RenderImages()
{
    if (!manager)
        return;
    if (HasFlag(kxFormDXElementFlag::Invisible) && !manager->IsEditor())
        return;
    visualSlot = 0;
    const bool slider = IsType(kxFormDXElementType::Slider);
    // Done before the rectangle is mapped and the children are drawn, so both see what it changed.
    if (slider)
        PlaceSliderThumb();
    const kxFormRect mapped = MappedRect();
    if (!HasFlag(kxFormDXElementFlag::NoImage) && !slider) {
        if (IsType(kxFormDXElementType::Progress)) {
            DrawProgress(mapped);
        } else {
            visualSlot = ChooseSlot();
            const bool pressed = IsType(kxFormDXElementType::Button) && HasFlag(kxFormDXElementFlag::Pressed) &&
                                 HasFlag(kxFormDXElementFlag::HasPressOffset);
            const kxFormRect image = pressed ? Moved(mapped, pressX, pressY) : mapped;
            if (HasFlag(kxFormDXElementFlag::HasShadow)) {
                // image already carries the press offset; taking it off again leaves the shadow
                // still while the button moves. With pressX 2 and shadowX 5 the image moves by 2
                // and the shadow stays at 5.
                const kxFormRect shade = Moved(image, shadowX - (pressed ? pressX : 0.0f), shadowY - (pressed ? pressY : 0.0f));
                DrawImageQuads(shade, depth + kShadowDepth, visualSlot, FadedColour(shadowColour), true);
            }
            DrawImageQuads(image, depth, visualSlot, FadedColour(colour), false);
        }
    }
    WalkGuard guard(*this);
    // The walk goes over a snapshot of the children, and HasChild is asked before each call so
    // that one removed meanwhile is skipped.
    for (kxFormDXElement* child : Snapshot())
        if (HasChild(child))
            child->RenderImages();
    if (slider && !HasFlag(kxFormDXElementFlag::NoImage))
        DrawImageQuads(mapped, depth - kThumbDepth, IsDisabled() ? 1 : 0, FadedColour(colour), false);
}

// Walks the tree again for the text. Here an invisible element is skipped with its children even
// in the editor.
void kxFormDXElement::RenderText()
{
    if (!manager || !manager->CanDraw() || HasFlag(kxFormDXElementFlag::Invisible))
        return;
    const bool field = IsType(kxFormDXElementType::TextEdit);
    // A text field goes on even when empty, so that its caret can show.
    if ((!text.empty() || field) && GetFont() && !HasFlag(kxFormDXElementFlag::NoText)) {
        float ox = 0, oy = 0;
        if (IsType(kxFormDXElementType::Button) && HasFlag(kxFormDXElementFlag::Pressed) &&
            HasFlag(kxFormDXElementFlag::HasPressOffset)) {
            ox = pressX;
            oy = pressY;
        }
        const bool caret = field && HasFlag(kxFormDXElementFlag::Focused);
        // DrawTextLines reads the member itself, so the caret is put into text for the call and
        // taken off right after. The two steps must stay paired, or the bar would remain in the
        // user's text.
        if (caret)
            text += u'|';
        DrawTextLines(ox, oy);
        if (caret)
            text.pop_back();
    }
    WalkGuard guard(*this);
    for (kxFormDXElement* child : Snapshot())
        if (HasChild(child))
            child->RenderText();
}

void kxFormDXElement::DrawTextLines(float offsetX, float offsetY)
{
    // Layout is put off until the text is drawn and done once per change. It has to come before
    // textLines, textX and textY are read below.
    if (HasFlag(kxFormDXElementFlag::TextDirty)) {
        PlaceText(true);
        SetFlag(kxFormDXElementFlag::TextDirty, false);
    }
    kxFontDX* f = GetFont();
    if (!f)
        return;
    kxFormTextDraw draw;
    draw.z = depth - kTextDepth;
    draw.lineSpacing = fontSettings.lineSpacing;
    draw.colour = FadedFontColour(fontSettings.colour);
    draw.style = fontSettings.style;
    draw.axes[0] = xAxis[0];
    draw.axes[1] = xAxis[1];
    draw.axes[2] = yAxis[0];
    draw.axes[3] = yAxis[1];
    if (fontSettings.shadowX != 0.0f || fontSettings.shadowY != 0.0f) {
        draw.shadowed = true;
        draw.shadowColour = FadedFontColour(fontSettings.shadowColour);
        draw.shadowX = fontSettings.shadowX;
        draw.shadowY = fontSettings.shadowY;
    }
    // Appends the first value that is not zero: an intValue of 5 adds " [5]", otherwise a
    // floatValue of 0.5 adds " [0.50]". A zero counts as unset, and with both at zero stringValue
    // is added without brackets.
    auto withValue = [this](const WideString& line) {
        if (!HasFlag(kxFormDXElementFlag::ShowValue))
            return line;
        if (intValue != 0)
            return line + qvx::WFormat(u" [%i]", intValue);
        if (floatValue != 0.0f)
            return line + qvx::WFormat(u" [%.2f]", floatValue);
        return line + stringValue;
    };
    const kxFormRect mapped = MappedRect();
    // Text positions are in the units of rect, so under the letterbox they are scaled as the
    // rectangle was: 100 units mapped to 150 pixels give 1.5. The tiny minimum prevents a division
    // by zero for an empty rectangle.
    const float sx = manager->LetterboxInForce() ? mapped.Width() / std::max(1e-6f, rect.Width()) : 1.0f;
    const float sy = manager->LetterboxInForce() ? mapped.Height() / std::max(1e-6f, rect.Height()) : 1.0f;
    if (!textLines.empty()) {
        for (std::size_t k = 0; k < textLines.size(); ++k) {
            const kxFormDXTextLine& line = textLines[k];
            // Only the last line carries the value.
            const WideString shown = k + 1 == textLines.size() ? withValue(line.text) : line.text;
            const float lx = (line.x + offsetX) * sx, ly = (line.y + offsetY) * sy;
            // draw holds just the address of shown, which ends with this pass of the loop, so
            // QueueText must take what it needs before it returns.
            draw.text = &shown;
            // line.x and line.y are offsets from the centre and are turned by the axes just as
            // EmitQuad turns its corners.
            draw.x = mapped.CentreX() + lx * xAxis[0] + ly * yAxis[0];
            draw.y = mapped.CentreY() + lx * xAxis[1] + ly * yAxis[1];
            manager->QueueText(f, draw);
        }
        return;
    }
    const WideString shown = withValue(text);
    draw.text = &shown;
    // textX and textY are positions in the space of rect, unlike a line's offsets, so its centre
    // is subtracted before scaling.
    draw.x = mapped.CentreX() + (textX - rect.CentreX()) * sx + offsetX;
    draw.y = mapped.CentreY() + (textY - rect.CentreY()) * sy + offsetY;
    manager->QueueText(f, draw);
}
