#include "ui/forms/kxFormDXManager.h"

kxFormDXManager::kxFormDXManager(kxLanguageManager& languages) : m_languages(languages) {}

void kxFormDXManager::SetFolder(const std::string& folder)
{
    m_folder = folder;
}

void kxFormDXManager::SetTextureManager(kxTextureManagerDX* textures)
{
    m_textures = textures;
}
void kxFormDXManager::SetTextureFilters(DWORD, DWORD, DWORD) {}
void kxFormDXManager::SetFontManager(kxFontManager*) {}

void kxFormDXManager::SetEventCallback(kxFormDXEventCallback callback, void* user)
{
    m_callback = callback;
    m_callbackUser = user;
}

void kxFormDXManager::SetScreenAspectFactor(float factor)
{
    m_aspectFactor = factor;
}

void kxFormDXManager::SetKeepSystemCursor(bool keep)
{
    m_keepSystemCursor = keep;
}

HRESULT kxFormDXManager::SetDevice(IDirect3DDevice8* device)
{
    m_device = device;
    return S_OK;
}

HRESULT kxFormDXManager::Release()
{
    m_device = nullptr;
    return S_OK;
}

HRESULT kxFormDXManager::PlayIntro(const char*)
{
    return E_NOTIMPL;
}

void kxFormDXManager::SetCursor(const char*) {}

void kxFormDXManager::Update(DWORD) {}

HRESULT kxFormDXManager::Render()
{
    return E_FAIL; // no intro is playing
}

int kxFormDXManager::GetShownFormCount() const
{
    return 0;
}

LRESULT kxFormDXManager::HandleWindowMessage(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

kxFormDX* kxFormDXManager::GetForm(const char*)
{
    return nullptr;
}

kxFormDX* kxFormDXManager::ShowForm(const char*)
{
    return nullptr;
}
