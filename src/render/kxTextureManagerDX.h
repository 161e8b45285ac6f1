#pragma once
// The engine's texture cache (forms, fonts, cursor, particles): names resolved
// in its texture folder, loaded and released through callbacks, plus the hit
// masks built from texture alpha or read from mask files.
#include <string>
#include <unordered_map>

#include "foundation/kxBitArray.h"
#include "foundation/kxFolder.h"
#include "render/kxTextureDXMask.h"

using kxTextureLoadCallback = IDirect3DTexture8* (*)(const char* path, IDirect3DDevice8* device, INT mipLevels,
                                                     bool managed, void* user);
using kxTextureReleaseCallback = void (*)(IDirect3DTexture8*& texture, void* user);

IDirect3DTexture8* LoadTextureFile(const char* path, IDirect3DDevice8* device, INT mipLevels, bool managed, void* user);
void ReleaseTextureRef(IDirect3DTexture8*& texture, void* user);

class kxTextureManagerDX {
public:
    enum Flag { NoDilation = 0, Managed = 1 };

    kxTextureManagerDX();
    ~kxTextureManagerDX();
    kxTextureManagerDX(const kxTextureManagerDX&) = delete;
    kxTextureManagerDX& operator=(const kxTextureManagerDX&) = delete;

    IDirect3DTexture8* LoadTexture(const char* name, bool managed);
    // As stored, without an added reference.
    IDirect3DTexture8* GetTexture(const char* name);
    void ReleaseTexture(IDirect3DTexture8*& texture);
    HRESULT ReleaseTextures(bool forced);
    void SetDevice(IDirect3DDevice8* device);
    void Clear(bool forced);
    kxTextureDXMask* GetMask(const char* name, const kxTextureRect* rect, const kxFrameGrid* grid);

    void SetLoadCallback(kxTextureLoadCallback callback, void* user);
    void SetReleaseCallback(kxTextureReleaseCallback callback, void* user);
    bool GetFlag(Flag flag) const { return flags.TestBit(flag); }
    void SetFlag(Flag flag, bool on) { flags.SetBit(flag, on); }

    kxFolder textureFolder;
    kxFolder maskFolder;
    std::unordered_map<std::string, IDirect3DTexture8*> textures;
    std::unordered_map<std::string, kxTextureDXMask*> masks;
    IDirect3DDevice8* device = nullptr;
    BYTE alphaThreshold = 0;
    INT mipLevels = -1;
    kxBitArray flags;
    kxTextureLoadCallback loadCallback = LoadTextureFile;
    void* loadUser = nullptr;
    kxTextureReleaseCallback releaseCallback = ReleaseTextureRef;
    void* releaseUser = nullptr;

private:
    static std::string Key(const char* name, const kxFrameGrid* grid);
    kxTextureDXMask* BuildMask(const char* name, const kxTextureRect* rect, const kxFrameGrid* grid);
    bool HasMaskFolder() const;
    std::unordered_map<std::string, std::string> m_maskNames; // key -> texture name
    std::unordered_map<std::string, kxFrameGrid> m_maskGrids;
};

extern kxTextureManagerDX g_textureManagerDX;
