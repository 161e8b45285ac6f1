/*
 * Drives a form's visibility over time and sends input to the elements that hold the focus or the
 * capture. With a fade time set, Show only picks the direction and starting point; Update advances
 * the fade by the elapsed milliseconds, and EndFade settles the shown state. Keys are offered to
 * the focus before the tree, and a button release goes to the captured element first. Removing a
 * child clears either pointer if it lies in that subtree.
 */
#include "ui/forms/kxFormDX.h"

#include <cmath>

#include "ui/forms/kxFormDXManager.h"

namespace {

// Whether e is the element or lies under it.
bool IsWithin(const kxFormDXElement* e, const kxFormDXElement* ancestor)
{
    for (; e; e = e->GetParent())
        if (e == ancestor)
            return true;
    return false;
}

} // namespace

kxFormDX::kxFormDX(kxFormDXManager* owner) : kxFormDXElement(kxFormDXElementType::Form, owner) {}

void kxFormDX::Show(bool show)
{
    const float f = fadeTime;
    const bool fading = HasFlag(kxFormDXElementFlag::Fading);
    if (f <= 0.0f) {
        // No fade: the change is immediate, and a fade left over from a
        // longer fade time (an intro slide's) must not leave the tree dim.
        SetFlag(kxFormDXElementFlag::Fading, false);
        fadeProgress = 0.0f;
        shown = show;
        if (show)
            SetAlpha(1.0f);
        else
            ResetState();
        return;
    }
    if (show) {
        if (fading) {
            if (fadingOut) {
                fadeProgress = -fadeProgress;
                fadingOut = false;
            }
            return;
        }
        if (shown)
            return; // a re-show of a shown form must not blink
        SetAlpha(0.0f);
        fadeProgress = 0.0f;
        fadingOut = false;
        SetFlag(kxFormDXElementFlag::Fading, true);
        return;
    }
    if (fading) {
        // Negating the progress turns the fade round at the same alpha. With a fade time of 500,
        // hiding at progress 200 gives -200, which is still alpha 0.4 and leaves 200 ms until 0.
        if (!fadingOut) {
            fadeProgress = -fadeProgress;
            fadingOut = true;
        }
        return;
    }
    if (!shown)
        return; // hiding a hidden form starts nothing
    fadeProgress = -f;
    fadingOut = true;
    SetFlag(kxFormDXElementFlag::Fading, true);
}

void kxFormDX::EndFade()
{
    SetFlag(kxFormDXElementFlag::Fading, false);
    // During a fade, shown keeps its old value until this point, so a form fading in still counts
    // as hidden and one fading out as shown.
    shown = !fadingOut;
    ResetState();
}

void kxFormDX::Update(DWORD dt, kxFormDXEventCallback callback, void* user)
{
    if (HasFlag(kxFormDXElementFlag::Fading)) {
        const float f = fadeTime;
        // The fade time may have been set to 0 after the fade began; finishing at once also avoids
        // dividing by it.
        if (f <= 0.0f) {
            fadeProgress = 0.0f;
            SetAlpha(fadingOut ? 0.0f : 1.0f);
            EndFade();
        } else {
            const float target = fadingOut ? 0.0f : f;
            fadeProgress += static_cast<float>(dt);
            const bool done = fadeProgress >= target;
            if (done)
                fadeProgress = target;
            SetAlpha(std::fabs(fadeProgress) / f);
            if (done)
                EndFade();
        }
    } else if (showTime > 0.0f && manager && shown) {
        // A countdown of 0 means not yet started. Clearing showTime at the end makes the display
        // time work once, and it begins only after a fade-in has finished.
        if (showCountdown == 0.0f) {
            showCountdown = showTime;
        } else {
            showCountdown -= static_cast<float>(dt);
            if (showCountdown <= 0.0f) {
                showCountdown = 0.0f;
                showTime = 0.0f;
                manager->Show(this, false);
            }
        }
    }
    kxFormDXElement::Update(dt, callback, user);
}

bool kxFormDX::OnMouseButton(std::int32_t button, bool down, std::int32_t x, std::int32_t y,
                             kxFormDXEventCallback callback, void* user)
{
    if (hideOnClick && (IsEverywhere(x, y) || HitTest(x, y))) {
        FireEvent(down ? EventPressed : EventClicked, callback, user, 0);
        if (down && manager) {
            manager->Show(this, false);
            return true;
        }
    }
    if (!down && capture) {
        kxFormDXElement* captured = capture;
        // The capture is dropped before the call, so a new one set by the handler is not wiped
        // afterwards.
        capture = nullptr;
        WalkGuard guard(*this);
        captured->OnMouseButton(button, false, -1, -1, callback, user);
    }
    return kxFormDXElement::OnMouseButton(button, down, x, y, callback, user);
}

bool kxFormDX::OnKey(UINT virtualKey, LPARAM keyData, bool down, kxFormDXEventCallback callback, void* user)
{
    if (focus) {
        WalkGuard guard(*this);
        if (focus->OnKey(virtualKey, keyData, down, callback, user))
            return true;
    }
    return kxFormDXElement::OnKey(virtualKey, keyData, down, callback, user);
}

void kxFormDX::SetFocus(kxFormDXElement* element)
{
    // The old flag is cleared before the new one is set, so focusing the same element again leaves
    // it flagged; null just clears the focus.
    if (focus)
        focus->SetFlag(kxFormDXElementFlag::Focused, false);
    focus = element;
    if (focus)
        focus->SetFlag(kxFormDXElementFlag::Focused, true);
}

void kxFormDX::OnChildRemoved(kxFormDXElement* child)
{
    // The removed element may be an ancestor of the focus or the capture:
    // either would be left pointing into a deleted subtree.
    if (capture && IsWithin(capture, child))
        capture = nullptr;
    if (focus && IsWithin(focus, child))
        focus = nullptr;
    kxFormDXElement::OnChildRemoved(child);
}
