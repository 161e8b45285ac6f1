#pragma once
// The engine's texture cache (forms, fonts, cursor, particles): names resolved
// in its texture folder, loaded and released through callbacks, plus the hit
// masks built from texture alpha or read from mask files.
//
// Ownership: the load callback returns a texture carrying one reference for
// the cache (a new file's first reference, or one the game cache adds for
// it). Each entry holds that reference in one kxTextureHold, which gives it
// back through the release callback exactly once; nothing else here adds or
// drops texture references. A texture loaded only to build a mask is held the
// same way for the build and given back after it. Each mask entry owns its
// mask together with the texture name and grid it is rebuilt from.
#include <optional>
#include <string>
#include <unordered_map>

#include "foundation/kxBitArray.h"
#include "foundation/kxFolder.h"
#include "foundation/kxRef.h"
#include "render/kxTextureDXMask.h"

using kxTextureLoadCallback = IDirect3DTexture8* (*)(const char* path, IDirect3DDevice8* device, INT mipLevels,
                                                     bool managed, void* user);
using kxTextureReleaseCallback = void (*)(IDirect3DTexture8*& texture, void* user);

IDirect3DTexture8* LoadTextureFile(const char* path, IDirect3DDevice8* device, INT mipLevels, bool managed, void* user);
void ReleaseTextureRef(IDirect3DTexture8*& texture, void* user);

// One texture reference taken from a load callback, given back through the
// matching release callback when the hold lets go (or is destroyed).
class kxTextureHold {
public:
    kxTextureHold() = default;
    kxTextureHold(IDirect3DTexture8* texture, kxTextureReleaseCallback release, void* user);
    ~kxTextureHold() { Reset(); }
    kxTextureHold(kxTextureHold&& other) noexcept;
    kxTextureHold& operator=(kxTextureHold&& other) noexcept;
    kxTextureHold(const kxTextureHold&) = delete;
    kxTextureHold& operator=(const kxTextureHold&) = delete;

    IDirect3DTexture8* Get() const { return m_texture; }
    explicit operator bool() const { return m_texture != nullptr; }
    // The texture's reference count when it was taken: what the loader and
    // this hold account for, so that more means someone else holds it too.
    ULONG BaseCount() const { return m_baseCount; }
    // Gives the reference back through the release callback.
    void Reset();
    // Drops the reference straight on the texture, without the callback (at
    // exit, when what stands behind the callback may be gone already).
    void ReleaseDirectly();

private:
    IDirect3DTexture8* m_texture = nullptr;
    kxTextureReleaseCallback m_release = nullptr;
    void* m_user = nullptr;
    ULONG m_baseCount = 0;
};

class kxTextureManagerDX {
public:
    enum Flag { NoDilation = 0, Managed = 1 };

    // A mask with what it is rebuilt from after a device change.
    struct MaskEntry {
        kxRefPtr<kxTextureDXMask> mask;
        std::string textureName;
        std::optional<kxFrameGrid> grid;
    };

    kxTextureManagerDX();
    ~kxTextureManagerDX();
    kxTextureManagerDX(const kxTextureManagerDX&) = delete;
    kxTextureManagerDX& operator=(const kxTextureManagerDX&) = delete;

    // The texture with the reference the load callback gave; an empty hold
    // without a device, a name or a file.
    kxTextureHold LoadTexture(const char* name, bool managed);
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
    // By lower-cased name; an entry whose hold is empty was released by a
    // device loss and is loaded again on demand.
    std::unordered_map<std::string, kxTextureHold> textures;
    // By key: the lower-cased name, with "_columns_rows" when a grid is given.
    std::unordered_map<std::string, MaskEntry> masks;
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
    bool HasMaskFolder() const;
    // The texture's mask read from the mask folder, or null.
    kxTextureDXMask* ReadMask(const char* name, const kxFrameGrid* grid) const;
    // A mask built from the texture's alpha, or null.
    kxTextureDXMask* BuildMask(const char* name, const kxTextureRect* rect, const kxFrameGrid* grid);
    // Rebuilds the mask from its texture; false when the texture or the build fails.
    bool RebuildMask(kxTextureDXMask& mask, const char* name);
};

extern kxTextureManagerDX g_textureManagerDX;
