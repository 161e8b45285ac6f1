#include "render/kxTextureManagerDX.h"
#include "foundation/GlobalOrder.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/StringUtils.h"
#include "platform/d3d8/D3DX8Texture.h"

kxTextureManagerDX g_textureManagerDX QVX_GLOBAL_ORDER(TextureManagerDX);

IDirect3DTexture8* LoadTextureFile(const char* path, IDirect3DDevice8* device, INT mipLevels, bool managed, void*)
{
    if (!path || !device)
        return nullptr;
    IDirect3DTexture8* texture = nullptr;
    if (FAILED(D3DXCreateTextureFromFileEx(device, path, D3DX_DEFAULT, D3DX_DEFAULT, UINT(mipLevels), 0,
                                           D3DFMT_UNKNOWN, managed ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT, D3DX_DEFAULT,
                                           D3DX_DEFAULT, 0, nullptr, nullptr, &texture)))
        return nullptr;
    return texture;
}

void ReleaseTextureRef(IDirect3DTexture8*& texture, void*) { SafeRelease(texture); }

namespace {

ULONG RefCount(IDirect3DTexture8* texture)
{
    texture->AddRef();
    return texture->Release();
}

} // namespace

kxTextureManagerDX::kxTextureManagerDX()
{
    flags.Resize(2, false);
    flags.SetBit(Managed, true);
}

kxTextureManagerDX::~kxTextureManagerDX()
{
    // At exit the game cache behind the release callback may already be gone
    // (globals of other files end in any order): only the default callback,
    // which owns nothing outside, is still called. Shutdown proper runs Clear first.
    for (auto& [key, texture] : textures) {
        (void)key;
        if (!texture)
            continue;
        texture->Release();
        if (releaseCallback == ReleaseTextureRef)
            ReleaseTextureRef(texture, releaseUser); // the loader's reference, held by nobody else
    }
    for (auto& [key, mask] : masks) {
        (void)key;
        if (mask)
            mask->Release();
    }
}

void kxTextureManagerDX::SetLoadCallback(kxTextureLoadCallback callback, void* user)
{
    loadCallback = callback ? callback : LoadTextureFile;
    loadUser = user;
}

void kxTextureManagerDX::SetReleaseCallback(kxTextureReleaseCallback callback, void* user)
{
    releaseCallback = callback ? callback : ReleaseTextureRef;
    releaseUser = user;
}

std::string kxTextureManagerDX::Key(const char* name, const kxFrameGrid* grid)
{
    std::string key = ToLowerCase(name ? name : "");
    if (grid) {
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, "_%i_%i", grid->columns, grid->rows);
        key += suffix;
    }
    return key;
}

bool kxTextureManagerDX::HasMaskFolder() const { return maskFolder.GetBase()[0] != '\0'; }

IDirect3DTexture8* kxTextureManagerDX::LoadTexture(const char* name, bool managed)
{
    if (!device || !name || !*name)
        return nullptr;
    const std::string text = name;
    const std::size_t cut = text.find_last_of("/\\");
    const char* found = nullptr;
    std::string path;
    if (cut != std::string::npos && cut + 1 < text.size()) {
        if (!textureFolder.ChangeDir(text.substr(0, cut).c_str())) {
            textureFolder.GoToBase();
            return nullptr;
        }
        if (textureFolder.FindOne(&found, text.substr(cut + 1).c_str(), true) && found)
            path = found;
        textureFolder.GoToBase();
    } else if (textureFolder.FindOne(&found, name, true) && found) {
        path = found;
    }
    if (path.empty())
        path = text;
    return loadCallback(path.c_str(), device, mipLevels, managed, loadUser);
}

IDirect3DTexture8* kxTextureManagerDX::GetTexture(const char* name)
{
    if (!name)
        return nullptr;
    const std::string key = Key(name, nullptr);
    auto found = textures.find(key);
    if (found != textures.end() && found->second)
        return found->second;
    IDirect3DTexture8* texture = LoadTexture(name, GetFlag(Managed));
    if (!texture)
        return nullptr;
    texture->AddRef(); // the cache's own reference
    textures[key] = texture;
    return texture;
}

void kxTextureManagerDX::ReleaseTexture(IDirect3DTexture8*& texture)
{
    if (!texture)
        return;
    for (auto it = textures.begin(); it != textures.end(); ++it) {
        if (it->second != texture)
            continue;
        if (RefCount(texture) > 2)
            return; // someone else still draws with it
        IDirect3DTexture8* held = it->second;
        held->Release();
        releaseCallback(held, releaseUser);
        textures.erase(it);
        texture = nullptr;
        return;
    }
}

HRESULT kxTextureManagerDX::ReleaseTextures(bool forced)
{
    if (!device)
        return S_OK;
    if (GetFlag(Managed) && !forced)
        return S_OK;
    for (auto& [key, texture] : textures) {
        (void)key;
        if (!texture)
            continue;
        texture->Release();
        releaseCallback(texture, releaseUser);
        texture = nullptr;
    }
    if (forced)
        device = nullptr;
    return S_OK;
}

kxTextureDXMask* kxTextureManagerDX::BuildMask(const char* name, const kxTextureRect* rect, const kxFrameGrid* grid)
{
    IDirect3DTexture8* texture = LoadTexture(name, true);
    if (!texture)
        return nullptr;
    auto* mask = new kxTextureDXMask(texture, name, rect, grid, alphaThreshold, GetFlag(NoDilation));
    releaseCallback(texture, releaseUser);
    if (!mask->IsValid()) {
        delete mask;
        return nullptr;
    }
    return mask;
}

void kxTextureManagerDX::SetDevice(IDirect3DDevice8* newDevice)
{
    const bool changed = newDevice != device;
    ReleaseTextures(changed);
    device = newDevice;
    if (!device)
        return;
    if (!GetFlag(Managed) || changed) {
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second) {
                ++it;
                continue;
            }
            IDirect3DTexture8* texture = LoadTexture(it->first.c_str(), GetFlag(Managed));
            if (!texture) {
                it = textures.erase(it);
                continue;
            }
            texture->AddRef();
            it->second = texture;
            ++it;
        }
    }
    for (auto it = masks.begin(); it != masks.end();) {
        const std::string& textureName = m_maskNames[it->first];
        const auto gridFound = m_maskGrids.find(it->first);
        const kxFrameGrid* grid = gridFound != m_maskGrids.end() ? &gridFound->second : nullptr;
        if (HasMaskFolder()) {
            auto* fromFile = new kxTextureDXMask(maskFolder.GetCurrent(), textureName.c_str(), grid);
            if (fromFile->IsValid()) {
                if (it->second)
                    it->second->Release();
                fromFile->AddRef();
                it->second = fromFile;
                ++it;
                continue;
            }
            delete fromFile;
        }
        kxTextureDXMask* mask = it->second;
        IDirect3DTexture8* texture = LoadTexture(textureName.c_str(), true);
        const bool rebuilt = texture && mask && mask->Build(texture, alphaThreshold, GetFlag(NoDilation));
        if (texture)
            releaseCallback(texture, releaseUser);
        if (!rebuilt) {
            if (mask)
                mask->Release();
            m_maskNames.erase(it->first);
            m_maskGrids.erase(it->first);
            it = masks.erase(it);
            continue;
        }
        ++it;
    }
}

void kxTextureManagerDX::Clear(bool forced)
{
    const bool managed = GetFlag(Managed);
    SetFlag(Managed, false);
    IDirect3DDevice8* keep = device;
    ReleaseTextures(forced);
    if (!forced)
        device = keep;
    SetFlag(Managed, managed);
    // Entries left by a release without a device still hold their texture.
    for (auto& [key, texture] : textures) {
        (void)key;
        if (texture) {
            texture->Release();
            releaseCallback(texture, releaseUser);
        }
    }
    textures.clear();
    for (auto& [key, mask] : masks) {
        (void)key;
        if (mask)
            mask->Release();
    }
    masks.clear();
    m_maskNames.clear();
    m_maskGrids.clear();
}

kxTextureDXMask* kxTextureManagerDX::GetMask(const char* name, const kxTextureRect* rect, const kxFrameGrid* grid)
{
    if (!name)
        return nullptr;
    const std::string key = Key(name, grid);
    auto found = masks.find(key);
    if (found != masks.end() && found->second)
        return found->second;
    kxTextureDXMask* mask = nullptr;
    if (found != masks.end() && HasMaskFolder()) {
        mask = new kxTextureDXMask(maskFolder.GetCurrent(), name, grid);
        if (!mask->IsValid()) {
            delete mask;
            mask = nullptr;
        }
    }
    if (!mask)
        mask = BuildMask(name, rect, grid);
    if (!mask)
        return nullptr;
    mask->AddRef();
    masks[key] = mask;
    m_maskNames[key] = name;
    if (grid)
        m_maskGrids[key] = *grid;
    return mask;
}
