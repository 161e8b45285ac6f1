#pragma once
// Textures keep every level in system memory in Direct3D's layout, so a lock
// is a pointer; the GL copy is refreshed on the next draw after a write.
#include <vector>

#include "platform/d3d8/GLApi.h"
#include "platform/d3d8/Resource8.h"

namespace d3d8 {

// Bytes per pixel of a texture format the device can hold; 0 for any other.
UINT FormatBytesPerPixel(D3DFORMAT format);

struct TextureLevel {
    UINT width = 0;
    UINT height = 0;
    UINT pitch = 0;
    std::vector<BYTE> bits;
};

class Texture8 final : public Resource8<IDirect3DTexture8> {
public:
    Texture8(DeviceCorePtr core, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~Texture8() override;

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return DWORD(m_levels.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    D3DFORMAT Format() const { return m_format; }
    TextureLevel& Level(UINT level) { return m_levels[level]; }
    void MarkDirty() { m_dirty = true; }
    // Written since GL last had it (or never uploaded).
    bool NeedsUpload() const { return m_dirty || !m_name; }
    GLuint Name() const { return m_name; }
    // Binds the GL texture to the active unit, uploading first when written.
    void Bind();

private:
    std::vector<TextureLevel> m_levels;
    DWORD m_usage;
    D3DFORMAT m_format;
    GLuint m_name = 0;
    bool m_dirty = true;
    std::vector<bool> m_locked;
};

// A surface is one level of a texture (holding a reference on it), or a
// stand-alone image such as a copy of the back buffer.
class Surface8 final : public IDirect3DSurface8 {
public:
    Surface8(Texture8* texture, UINT level);
    Surface8(DeviceCorePtr core, UINT width, UINT height, D3DFORMAT format);

    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice8** device) override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    TextureLevel& Pixels();

private:
    ~Surface8() override;
    Texture8* m_texture = nullptr;
    UINT m_level = 0;
    DeviceCorePtr m_core;
    TextureLevel m_own;
    D3DFORMAT m_format = D3DFMT_X8R8G8B8;
    ULONG m_refs = 1;
};

} // namespace d3d8
