#pragma once
// The root element of a form tree: showing and hiding with a fade, a one-shot
// display time, hide on click, the keyboard focus and the mouse capture.
//
// The fade runs its progress from 0 up to the fade time when fading in, and
// from minus the fade time up to 0 when fading out; the tree's alpha is
// |progress| / fade time. The direction is kept apart from the progress, so
// a hide in the very frame of a show (progress 0) turns the fade around
// instead of flashing the form at full alpha.
#include "ui/forms/kxFormDXElement.h"

class kxFormDX : public kxFormDXElement {
public:
    explicit kxFormDX(kxFormDXManager* manager);

    virtual void Show(bool show);
    void SetFocus(kxFormDXElement* element);
    void SetCapture(kxFormDXElement* element) { capture = element; }
    kxFormDXElement* GetFocus() const { return focus; }
    kxFormDXElement* GetCapture() const { return capture; }
    bool IsShown() const { return shown; }
    bool IsFadingOut() const { return HasFlag(kxFormDXElementFlag::Fading) && fadingOut; }

    void Update(DWORD dt, kxFormDXEventCallback callback, void* user) override;
    bool OnMouseButton(std::int32_t button, bool down, std::int32_t x, std::int32_t y, kxFormDXEventCallback callback,
                       void* user) override;
    bool OnKey(UINT virtualKey, LPARAM keyData, bool down, kxFormDXEventCallback callback, void* user) override;
    void OnChildRemoved(kxFormDXElement* child) override;

    bool shown = false;
    bool hideOnClick = false;

protected:
    kxFormDXElement* focus = nullptr;
    kxFormDXElement* capture = nullptr;
    bool fadingOut = false;

private:
    void EndFade();
};
