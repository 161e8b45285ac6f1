#include "ui/fonts/kxTextEffectManager.h"

kxTextEffectManager::kxTextEffectManager() = default;

void kxTextEffectManager::SetFontManager(kxFontManager* fonts)
{
    m_fonts = fonts;
}

HRESULT kxTextEffectManager::SetDevice(IDirect3DDevice8* device)
{
    m_device = device;
    return S_OK;
}

HRESULT kxTextEffectManager::Release()
{
    m_device = nullptr;
    return S_OK;
}

void kxTextEffectManager::Update(DWORD) {}

void kxTextEffectManager::FadeOutAll() {}
