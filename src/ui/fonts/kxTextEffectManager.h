#pragma once
// Animated captions drawn with the font manager.
#include "platform/base/WinTypes.h"

class kxFontManager;
class IDirect3DDevice8;

class kxTextEffectManager {
public:
    kxTextEffectManager();

    void SetFontManager(kxFontManager* fonts);
    HRESULT SetDevice(IDirect3DDevice8* device);
    HRESULT Release();
    IDirect3DDevice8* GetDevice() const { return m_device; }

    void Update(DWORD ms);
    // Starts the fade-out of every caption.
    void FadeOutAll();

private:
    kxFontManager* m_fonts = nullptr;
    IDirect3DDevice8* m_device = nullptr;
};
