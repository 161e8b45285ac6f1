#pragma once
// The game's texture cache: textures by lower-cased name, one map per memory
// pool, found as a loose file, in the "Textures.dat" archive or under
// "Data/Textures/". The maps hold one reference of each texture.
#include <string>
#include <unordered_map>

#include "platform/d3d8/D3D8.h"

class CTextureManager {
public:
    CTextureManager();
    ~CTextureManager();
    CTextureManager(const CTextureManager&) = delete;
    CTextureManager& operator=(const CTextureManager&) = delete;

    // On a hit adds a reference when addRef is set; a texture just loaded
    // carries the map's reference and, with addRef, the caller's as well.
    IDirect3DTexture8* GetTexture(const char* name, bool managed, UINT mipLevels, bool addRef);
    IDirect3DTexture8* Load(const char* name, bool managed, UINT mipLevels);
    // Releases one reference; returns the count left, and clears texture when none is.
    ULONG ReleaseTexture(IDirect3DTexture8*& texture);
    void ReleaseTextures(bool all);
    void ReleaseDevice();
    void SetDevice(IDirect3DDevice8* device);
    // Names that failed to load since the last SetDevice; cleared with it.
    void ForgetMissing();

    std::unordered_map<std::string, IDirect3DTexture8*> defaultTextures;
    std::unordered_map<std::string, IDirect3DTexture8*> managedTextures;
    std::string root = "Data/Textures/";
    IDirect3DDevice8* device = nullptr;
    std::string archivePath = "Textures.dat";

private:
    std::unordered_map<std::string, bool> m_missing;
};

extern CTextureManager g_textureManager;

IDirect3DTexture8* GetTexture(const char* name, bool managed, UINT mipLevels, bool addRef);
IDirect3DTexture8* GetTexture(const std::string& name, bool managed, UINT mipLevels, bool addRef);

// The engine cache's callbacks into the game cache.
IDirect3DTexture8* LoadEngineTexture(const char* path, IDirect3DDevice8* device, INT mipLevels, bool managed,
                                     void* user);
void ReleaseEngineTexture(IDirect3DTexture8*& texture, void* user);
// The part of an engine path the game cache keys by: what follows the last
// "data/textures/" (either separator, any case), with backslashes as "/".
std::string EngineTextureKey(const char* path);
