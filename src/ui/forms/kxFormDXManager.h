#pragma once
// The form manager: forms by name, loaded on first use, drawn over the scene,
// fed with window messages; the intro slideshow; the cursor form.
#include <string>

#include "platform/base/WinTypes.h"
#include "ui/forms/kxFormDXEvent.h"

class kxLanguageManager;
class kxFontManager;
class kxTextureManagerDX;
class IDirect3DDevice8;
class kxFormDX;

class kxFormDXManager {
public:
    explicit kxFormDXManager(kxLanguageManager& languages);

    void SetFolder(const std::string& folder);
    void SetTextureManager(kxTextureManagerDX* textures);
    void SetTextureFilters(DWORD minFilter, DWORD magFilter, DWORD mipFilter);
    void SetFontManager(kxFontManager* fonts);
    void SetEventCallback(kxFormDXEventCallback callback, void* user);
    void SetScreenAspectFactor(float factor);
    void SetKeepSystemCursor(bool keep);

    HRESULT SetDevice(IDirect3DDevice8* device);
    HRESULT Release();
    IDirect3DDevice8* GetDevice() const { return m_device; }
    kxTextureManagerDX* GetTextureManager() const { return m_textures; }

    HRESULT PlayIntro(const char* name);
    void SetCursor(const char* name);

    void Update(DWORD ms);
    // 0 while the intro is still playing, else E_FAIL.
    HRESULT Render();

    // The number of forms shown now.
    int GetShownFormCount() const;
    LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // The form by name (loaded on first use); null when it does not exist.
    kxFormDX* GetForm(const char* name);
    // Shows the form and returns it; null when it does not exist.
    kxFormDX* ShowForm(const char* name);

private:
    kxLanguageManager& m_languages;
    std::string m_folder;
    kxFormDXEventCallback m_callback = nullptr;
    void* m_callbackUser = nullptr;
    float m_aspectFactor = 0.0f;
    bool m_keepSystemCursor = true;
    IDirect3DDevice8* m_device = nullptr;
    kxTextureManagerDX* m_textures = nullptr;
};
