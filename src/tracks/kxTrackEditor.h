#pragma once
// The track editor; it receives window messages while it is switched on.
#include "platform/base/WinTypes.h"

class kxFontManager;
class IDirect3DDevice8;

class kxTrackEditor {
public:
    explicit kxTrackEditor(kxFontManager& fonts);

    bool IsOn() const { return m_on; }
    // The editing scale: tangent handles are never shorter than 20 of it.
    float GetScale() const { return m_scale; }
    // The line geometry of the edited track, rebuilt after every edit.
    void RebuildGeometry();
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HRESULT SetDevice(IDirect3DDevice8* device);
    HRESULT Release();
    IDirect3DDevice8* GetDevice() const { return m_device; }

private:
    [[maybe_unused]] kxFontManager& m_fonts; // the label font comes from it once the editor draws
    IDirect3DDevice8* m_device = nullptr;
    bool m_on = false; // nothing switches it on
    float m_scale = 1.0f;
};
