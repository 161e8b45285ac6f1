/*
 * Runs a strip of picture labels, each paired with a record holding its state, timers and resting
 * rectangle. AddItem creates the label and its record, while RemoveItem and Show only change a
 * record's state and timer. Update does the real work: it ages, pulses, fades, erases and slides
 * items in list order, and hides the form once no visible item is left. Records and child labels
 * must stay in step, so a record is erased just before its label is removed.
 */
#include "ui/forms/kxFormDXBar.h"

#include <cmath>

#include "foundation/StringUtils.h"
#include "platform/runtime/WideFormat.h"
#include "ui/forms/kxFormDXManager.h"

namespace {

constexpr float kPulseShare = 0.3f;     // a pulse lasts this share of the fade time each way, growing by 30 %
constexpr float kCascadeShare = 0.4f;   // the next item waits until this share of the fade is done
constexpr float kBarSize = 0.001f;
constexpr float kItemShadow = 2.0f;

// Item label names shared by every bar: B1, B2, ...
std::int32_t g_itemCounter = 0;

// Signs of the direction in which items stack away from a corner; the constructor copies them into
// xAxis and yAxis.
struct EdgeAxes {
    float xAxisX;
    float yAxisY;
};
// Corners: top left (0, 1), top right (2, 3), bottom left (4, 5), bottom right (6, 7).
constexpr EdgeAxes kEdges[8] = {{1, -1}, {1, -1}, {-1, -1}, {-1, -1}, {1, 1}, {1, 1}, {-1, 1}, {-1, 1}};
static_assert(sizeof kEdges / sizeof kEdges[0] == 8, "one row per edge");

DWORD WithAlpha(DWORD colour, std::int32_t alpha)
{
    // The mask keeps only the low eight bits, so callers must pass 0 to 255; 256 would wrap round
    // to fully transparent.
    return (colour & 0x00FFFFFF) | (DWORD(alpha & 0xFF) << 24);
}

void CentreRect(kxFormRect& r, float cx, float cy)
{
    const float w = r.Width(), h = r.Height();
    r.left = cx - w * 0.5f;
    r.right = r.left + w;
    r.top = cy - h * 0.5f;
    r.bottom = r.top + h;
}

} // namespace

kxFormDXBar::kxFormDXBar(kxFormDXManager* owner, float x, float y, float itemWidth, float itemHeight, float spacing,
                         std::int32_t barEdge)
    : kxFormDX(owner)
{
    edge = barEdge < 0 || barEdge > 7 ? 0 : barEdge;
    options.Resize(4, false);
    posX = x;
    posY = y;
    sizeX = kBarSize;
    sizeY = kBarSize;
    params = {itemWidth, itemHeight, spacing};
    xAxis[0] = kEdges[edge].xAxisX;
    xAxis[1] = 0;
    yAxis[0] = 0;
    yAxis[1] = kEdges[edge].yAxisY;
    // Even edges stack vertically and odd ones horizontally, so each corner offers both
    // directions.
    stackAxis = (edge % 2 == 0) ? 1 : 0;
    if (edge <= 3)
        posY -= itemHeight;
    // For the right-hand corners x is the outer border of the item, so the position moves back by
    // one item width.
    if (edge == 2 || edge == 3 || edge == 6 || edge == 7)
        posX -= itemWidth;
    SetFlag(kxFormDXElementFlag::NoImage, true);
}

std::int32_t kxFormDXBar::FindItem(const kxFormDXElement* item) const
{
    if (!item)
        return -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].element == item)
            return static_cast<std::int32_t>(i);
    return -1;
}

bool kxFormDXBar::HasItem(const kxFormDXElement* item) const
{
    return FindItem(item) >= 0;
}

kxFormDXElement* kxFormDXBar::AddItem(const char* image, const char* itemName, float lifetimeMs)
{
    if (!image || !*image || !manager)
        return nullptr;
    auto* label = new kxFormDXElement(kxFormDXElementType::Label, manager);
    label->name = itemName && *itemName ? itemName : "b" + std::to_string(++g_itemCounter);
    MakeLowerCase(label->name);
    label->imageName = image;
    label->sizeX = params[0];
    label->sizeY = params[1];
    label->posX = posX;
    label->posY = posY;
    const bool alongX = stackAxis == 0;
    const float sign = alongX ? xAxis[0] : yAxis[1];
    // The offset starts with one spacing and adds the size plus spacing of every recorded item,
    // including those still fading out. With width 32, spacing 4 and a positive axis, the third
    // item gets 4 + 36 + 36 = 76.
    float offset = sign * params[2];
    for (const kxFormDXBarItem& item : items)
        offset += ((alongX ? item.element->sizeX : item.element->sizeY) + params[2]) * sign;
    AddChild(label);
    label->fontSettings.Inherit(fontSettings);
    if (alongX)
        label->posX += offset;
    else
        label->posY += offset;
    // The layout has to come before the record is filled, because the centres and the resting
    // rectangle are read from label->rect.
    label->Layout();

    kxFormDXBarItem item;
    item.element = label;
    item.targetX = item.currentX = label->rect.CentreX();
    item.targetY = item.currentY = label->rect.CentreY();
    item.rest = label->rect;
    item.lifetime = lifetimeMs;
    // A lifetime of 0 means no limit: the state stays 0, so the item neither counts down nor
    // expires.
    item.lifetimeState = lifetimeMs != 0.0f ? 1 : 0;
    label->shadowX = kItemShadow;
    label->shadowY = kItemShadow;
    // A pulsing item is visible from the start. Otherwise the alpha bytes are cleared first, so
    // that the fade begins from nothing.
    if (HasOption(PulseIn)) {
        item.state = PulseGrow;
        item.timer = barFadeTime * kPulseShare;
    } else {
        label->colour = 0x00FFFFFF;
        label->shadowColour = 0x00FFFFFF;
        label->fontSettings.colour &= 0x00FFFFFF;
        label->fontSettings.shadowColour &= 0x00FFFFFF;
        item.state = FadingIn;
        item.timer = barFadeTime;
    }
    if (items.empty()) {
        firstCentreX = item.currentX;
        firstCentreY = item.currentY;
    }
    items.push_back(item);
    float lowest = depth;
    AssignDepthTree(depth + 0.03f, lowest);
    return label;
}

bool kxFormDXBar::RemoveItem(kxFormDXElement* element)
{
    const std::int32_t index = FindItem(element);
    if (index < 0)
        return false;
    kxFormDXBarItem& item = items[std::size_t(index)];
    const float alpha = static_cast<float>(item.element->colour >> 24) / 255.0f;
    // The timer is scaled by the current alpha so that the fade continues from there: alpha 128
    // with a fade time of 500 leaves about 251 ms. The record and label stay until Update sees the
    // timer run out.
    item.timer = HasOption(RemoveWithoutFade) ? 0.0f : alpha * barFadeTime;
    // Undoes any pulse scaling, since a removal state ends the pulse before it can restore the
    // rectangle.
    item.element->rect = item.rest;
    item.state = FadingForRemoval;
    return true;
}

void kxFormDXBar::RemoveAllItems(bool fade)
{
    for (kxFormDXBarItem& item : items) {
        const float alpha = static_cast<float>(item.element->colour >> 24) / 255.0f;
        item.timer = fade ? alpha * barFadeTime : 0.0f;
        item.state = FadingForRemoval;
    }
    // With the timers at 0, an update of zero milliseconds erases every item before this call
    // returns.
    if (!fade)
        Update(0, nullptr, nullptr);
}

void kxFormDXBar::Show(bool show)
{
    if (show) {
        for (kxFormDXBarItem& item : items) {
            if (item.state == FadingForRemoval)
                continue;
            item.timer = barFadeTime;
            item.state = FadingIn;
        }
        kxFormDX::Show(true);
        return;
    }
    SetOption(Hiding, true);
    for (kxFormDXBarItem& item : items) {
        if (item.state == FadingForRemoval)
            continue;
        // An idle item has timer 0 and gets the full fade time. One still fading in with 200 of
        // 500 ms left gets 300, which is the same alpha of 0.6 and so causes no jump.
        item.timer = barFadeTime - item.timer;
        item.state = FadingForHide;
    }
    // With items present the form stays up while they fade, and Update hides it; an empty bar has
    // nothing to wait for.
    if (items.empty())
        kxFormDX::Show(false);
}

bool kxFormDXBar::OnMouseButton(std::int32_t button, bool down, std::int32_t x, std::int32_t y,
                                kxFormDXEventCallback callback, void* user)
{
    if (!HasOption(NoClickRemoval) && down) {
        // Going backwards, the child added last wins where several are hit, and one press removes
        // at most one item. RemoveItem does not touch the child list, so the iterator stays valid.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (IsEverywhere(x, y) || (*it)->HitTest(x, y)) {
                RemoveItem(*it);
                break;
            }
        }
    }
    return kxFormDX::OnMouseButton(button, down, x, y, callback, user);
}

void kxFormDXBar::Layout()
{
    for (const kxFormDXBarItem& item : items)
        item.element->Layout();
    kxFormDX::Layout();
}

void kxFormDXBar::SetItemAlpha(kxFormDXBarItem& item, std::int32_t alpha)
{
    kxFormDXElement& label = *item.element;
    label.colour = WithAlpha(label.colour, alpha);
    label.fontSettings.colour = WithAlpha(label.fontSettings.colour, alpha);
    label.fontSettings.shadowColour = WithAlpha(label.fontSettings.shadowColour, alpha);
    label.shadowColour = label.colour;
}

void kxFormDXBar::ScaleItem(kxFormDXBarItem& item, float scale)
{
    // Scaling starts from the resting rectangle rather than the current one, so repeated updates
    // do not compound. A rest width of 40 at scale 1.15 gives 46 about the same centre.
    const kxFormRect& r = item.rest;
    const float hw = r.Width() * 0.5f * scale, hh = r.Height() * 0.5f * scale;
    item.element->rect = kxFormRect{r.CentreX() - hw, r.CentreX() + hw, r.CentreY() - hh, r.CentreY() + hh};
}

void kxFormDXBar::StartSlides(std::size_t removed)
{
    // Must run while the removed record is still in the list. Each later item is sent to the
    // current centre of the one before it: with centres 20, 56 and 92, removing the first sends 56
    // to 20 and 92 to 56, each with a slide of 36.
    float previousX = items[removed].currentX, previousY = items[removed].currentY;
    for (std::size_t i = removed + 1; i < items.size(); ++i) {
        kxFormDXBarItem& item = items[i];
        const float nextX = item.currentX, nextY = item.currentY;
        item.targetX = previousX;
        item.targetY = previousY;
        item.slide = stackAxis == 0 ? std::fabs(item.currentX - item.targetX) : std::fabs(item.currentY - item.targetY);
        previousX = nextX;
        previousY = nextY;
    }
}

void kxFormDXBar::Update(DWORD dt, kxFormDXEventCallback callback, void* user)
{
    WalkGuard guard(*this);
    // F is used as a divisor below, so a fade time of 0 or less is replaced by 1 ms.
    const float F = barFadeTime > 0.0f ? barFadeTime : 1.0f;
    const float P = F * kPulseShare;
    const float ms = static_cast<float>(dt);
    // The slide speed is in units per second: 16 ms at speed 100 moves an item by 1.6.
    const float S = ms * 0.001f * slideSpeed;
    std::int32_t count = static_cast<std::int32_t>(items.size());
    bool goOn = true;
    for (std::size_t i = 0; goOn && i < items.size();) {
        if (i > 0) {
            const kxFormDXBarItem& before = items[i - 1];
            const bool waiting = before.state == FadingIn || (before.state == FadingForHide && HasOption(Hiding));
            // Fades cascade along the list. With F at 500, an item waits until its predecessor has
            // faded for more than 200 ms; its lifetime and pulse steps still run, but the pass
            // then stops before its fade and before all later items.
            if (waiting && (F - before.timer) / F <= kCascadeShare)
                goOn = false;
        }
        kxFormDXBarItem* item = &items[i];
        if (item->state == Idle && item->lifetimeState != 0) {
            if (item->lifetimeState == 1) {
                item->lifetime -= ms;
                if (item->lifetime < 0.0f) {
                    item->lifetime = 0.0f;
                    item->lifetimeState = 2;
                }
            }
            // RemoveItem changes only this record's state and timer, so the pointer stays valid,
            // and the fade branch below already handles the new state in this same pass.
            if (item->lifetimeState == 2)
                RemoveItem(item->element);
        } else if (item->state == PulseGrow) {
            item->timer -= ms;
            float s;
            if (item->timer <= 0.0f) {
                item->state = PulseShrink;
                item->timer = P;
                s = kPulseShare;
            } else {
                // The growth runs from 0 to 0.3 over P. With P at 150 and 75 ms left, s is 0.15
                // and the item is drawn at 1.15 times its size.
                s = (P - item->timer) * kPulseShare / P;
            }
            ScaleItem(*item, 1.0f + s);
        } else if (item->state == PulseShrink) {
            item->timer -= ms;
            if (item->timer <= 0.0f) {
                item->state = Idle;
                item->timer = 0.0f;
                item->element->rect = item->rest;
            } else {
                ScaleItem(*item, 1.0f + kPulseShare - (P - item->timer) * kPulseShare / P);
            }
        }
        if (!goOn)
            break;
        if (item->state == FadingIn) {
            item->timer -= ms;
            std::int32_t a;
            if (item->timer <= 0.0f) {
                item->element->colour = 0xFFFFFFFF;
                a = 0xFF;
                if (HasOption(PulseIn)) {
                    item->state = PulseGrow;
                    item->timer = P;
                } else {
                    item->state = Idle;
                    item->timer = 0.0f;
                }
            } else {
                // With F at 500 and 125 ms left, 375 / 500 * 255 rounds to an alpha of 191.
                a = static_cast<std::int32_t>(std::lround((F - item->timer) / F * 255.0f));
            }
            SetItemAlpha(*item, a);
        } else if (item->state == FadingForHide || item->state == FadingForRemoval) {
            item->timer -= ms;
            if (item->timer > 0.0f) {
                SetItemAlpha(*item, static_cast<std::int32_t>(std::lround((1.0f - (F - item->timer) / F) * 255.0f)));
            } else {
                item->timer = 0.0f;
                SetItemAlpha(*item, 0);
                // A hidden item keeps its record so that it can be shown again. Since count is
                // taken afresh on each update, it reaches 0 only when every item is transparent or
                // gone in the same pass.
                if (HasOption(Hiding) && item->state == FadingForHide) {
                    --count;
                } else {
                    StartSlides(i);
                    kxFormDXElement* label = item->element;
                    // The record goes first, so none refers to the label while it is being
                    // removed.
                    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
                    RemoveChild(label);
                    --count;
                    // The base Show is called directly, because the bar's own version would set
                    // Hiding and restart the item fades.
                    if (count < 1)
                        kxFormDX::Show(false);
                    // The next record has moved into index i, so i must not advance.
                    continue;
                }
            }
        }
        item = &items[i];
        if (item->slide > 0.0f) {
            item->slide -= S;
            kxFormDXElement& label = *item->element;
            if (item->slide <= 0.0f) {
                item->slide = 0.0f;
                item->currentX = item->targetX;
                item->currentY = item->targetY;
                CentreRect(label.rect, item->currentX, item->currentY);
                // The resting rectangle moves along with the label; otherwise a later pulse or
                // removal would throw the item back to its old place.
                CentreRect(item->rest, item->currentX, item->currentY);
            } else {
                if (stackAxis == 0) {
                    // Closing the gap means moving against the stacking direction, hence the minus
                    // in x. In y the sign is plus, since posY and the rectangle's y run opposite
                    // ways.
                    label.rect.left -= S * xAxis[0];
                    label.rect.right -= S * xAxis[0];
                } else {
                    label.rect.top += S * yAxis[1];
                    label.rect.bottom += S * yAxis[1];
                }
                item->currentX = label.rect.CentreX();
                item->currentY = label.rect.CentreY();
                CentreRect(item->rest, item->currentX, item->currentY);
                label.SetFlag(kxFormDXElementFlag::TextDirty, true);
                label.UpdateRelativePos();
            }
        }
        if (item->lifetimeState != 0) {
            kxFormDXElement& label = *item->element;
            // The label shows the remaining seconds, rounded: 2600 ms gives "3". Once the lifetime
            // is 0 the text is emptied.
            label.SetText(item->lifetime > 0.0f ? qvx::WFormat(u"%.0f", item->lifetime * 0.001f) : WideString());
        }
        if (count < 1)
            kxFormDX::Show(false);
        ++i;
    }
    kxFormDX::Update(dt, callback, user);
}
