#include "ui/fonts/kxFontManager.h"

kxFontManager::kxFontManager(kxCharset& charset) : m_charset(charset) {}

void kxFontManager::SetFolder(const std::string& folder)
{
    m_folder = folder;
}

HRESULT kxFontManager::SetDevice(IDirect3DDevice8* device)
{
    m_device = device;
    return S_OK;
}

HRESULT kxFontManager::Release()
{
    m_device = nullptr;
    return S_OK;
}
