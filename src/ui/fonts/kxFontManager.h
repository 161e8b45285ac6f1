#pragma once
// Reference-counted fonts by file or family name, size and style.
#include <string>

#include "platform/base/WinTypes.h"

class kxCharset;
class IDirect3DDevice8;

class kxFontManager {
public:
    explicit kxFontManager(kxCharset& charset);

    // The folder font files are looked up in.
    void SetFolder(const std::string& folder);

    HRESULT SetDevice(IDirect3DDevice8* device);
    HRESULT Release();
    IDirect3DDevice8* GetDevice() const { return m_device; }

private:
    kxCharset& m_charset;
    std::string m_folder;
    IDirect3DDevice8* m_device = nullptr;
};
