/*
 * Finds textures by name on disk or in the archive and caches them in two maps, one per Direct3D
 * pool. GetTexture looks in the map and falls back to Load, which stores what it finds or
 * remembers the name as missing. The cache owns one reference to each texture; callers that ask
 * for addRef own another and return it through ReleaseTexture. The engine functions at the end
 * turn full paths into cache names and use the same cache. A device has to be set before anything
 * loads.
 */
#include "render/CTextureManager.h"
#include "foundation/GlobalOrder.h"

#include <vector>

#include "foundation/CZIPFile.h"
#include "foundation/StringUtils.h"
#include "platform/d3d8/D3DX8Texture.h"
#include "platform/runtime/FileSystem.h"

CTextureManager g_textureManager QVX_GLOBAL_ORDER(TextureManager);

namespace {

IDirect3DTexture8* FromFile(IDirect3DDevice8* device, const std::string& path, bool managed, UINT mipLevels)
{
    if (!qvx::FileExists(path))
        return nullptr;
    IDirect3DTexture8* texture = nullptr;
    // The result code is not needed: the pointer starts as null and a null return tells the caller
    // to try the next place.
    D3DXCreateTextureFromFileEx(device, qvx::ResolvePath(path).c_str(), D3DX_DEFAULT, D3DX_DEFAULT, mipLevels, 0,
                                D3DFMT_UNKNOWN, managed ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT, D3DX_DEFAULT,
                                D3DX_DEFAULT, 0, nullptr, nullptr, &texture);
    return texture;
}

IDirect3DTexture8* FromArchive(IDirect3DDevice8* device, const std::string& archive, const std::string& entry,
                               bool managed, UINT mipLevels)
{
    CZIPFile zip;
    if (FAILED(zip.Open(archive.c_str())))
        return nullptr;
    std::vector<std::uint8_t> data;
    const bool read = SUCCEEDED(zip.ReadEntry(entry.c_str(), data)) && !data.empty();
    zip.Close();
    if (!read)
        return nullptr;
    IDirect3DTexture8* texture = nullptr;
    D3DXCreateTextureFromFileInMemoryEx(device, data.data(), UINT(data.size()), D3DX_DEFAULT, D3DX_DEFAULT, mipLevels,
                                        0, D3DFMT_UNKNOWN, managed ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT, D3DX_DEFAULT,
                                        D3DX_DEFAULT, 0, nullptr, nullptr, &texture);
    return texture;
}

} // namespace

CTextureManager::CTextureManager() = default;

CTextureManager::~CTextureManager() { ReleaseTextures(true); }

IDirect3DTexture8* CTextureManager::Load(const char* name, bool managed, UINT mipLevels)
{
    if (!device || !name || !*name)
        return nullptr;
    // Names are cached in lower case, so "Ship" and "ship" share one texture.
    const std::string lower = ToLowerCase(name);
    // Texture names come from data files: none may reach outside the data.
    if (!qvx::IsSafeRelativePath(lower))
        return nullptr;
    // Missing names are remembered so a mesh asking every frame does not
    // search the disk and the archive every frame.
    const std::string missingKey = lower + (managed ? "|m" : "|d");
    if (m_missing.count(missingKey))
        return nullptr;
    // The exact name comes first, on disk and then in the archive. After that "ship" is tried as
    // ship.png, ship.jpg and ship.dds in the archive, and last under root, where the empty
    // extension serves names that already carry one. The first hit skips the rest. Root is joined
    // as it is, so it must end with its separator.
    IDirect3DTexture8* texture = FromFile(device, lower, managed, mipLevels);
    if (!texture)
        texture = FromArchive(device, archivePath, lower, managed, mipLevels);
    for (const char* ext : {".png", ".jpg", ".dds"})
        if (!texture)
            texture = FromArchive(device, archivePath, lower + ext, managed, mipLevels);
    for (const char* ext : {".png", ".dds", ".jpg", ".bmp", ""})
        if (!texture)
            texture = FromFile(device, root + lower + ext, managed, mipLevels);
    if (!texture) {
        m_missing[missingKey] = true;
        return nullptr;
    }
    (managed ? managedTextures : defaultTextures)[lower] = texture;
    return texture;
}

IDirect3DTexture8* CTextureManager::GetTexture(const char* name, bool managed, UINT mipLevels, bool addRef)
{
    if (!name)
        return nullptr;
    auto& map = managed ? managedTextures : defaultTextures;
    // The mip count is not part of the key: the first load decides it, and later requests get that
    // texture whatever they ask for.
    const auto found = map.find(ToLowerCase(name));
    IDirect3DTexture8* texture = found != map.end() ? found->second : Load(name, managed, mipLevels);
    // The caller's reference is added on a load as on a hit, so every
    // reference handed out can be given back the same way.
    if (texture && addRef)
        texture->AddRef();
    return texture;
}

// Searches by pointer, since callers keep the texture and not its name. Giving back an added
// reference takes the count from 2 to 1, and the entry stays along with the caller's pointer. Only
// at 0 is the entry removed and the pointer cleared. A texture in neither map is left untouched
// and returns 0.
ULONG CTextureManager::ReleaseTexture(IDirect3DTexture8*& texture)
{
    if (!texture)
        return 0;
    for (auto* map : {&managedTextures, &defaultTextures}) {
        for (auto it = map->begin(); it != map->end(); ++it) {
            if (it->second != texture)
                continue;
            const ULONG left = texture->Release();
            if (left == 0) {
                map->erase(it);
                texture = nullptr;
            }
            return left;
        }
    }
    return 0;
}

// Default-pool textures go in either case, because a device reset cannot happen while they exist;
// managed ones survive a reset and are dropped only on request. This gives up just the cache's own
// reference.
void CTextureManager::ReleaseTextures(bool all)
{
    if (all) {
        for (auto& [name, texture] : managedTextures) {
            (void)name;
            texture->Release();
        }
        managedTextures.clear();
    }
    for (auto& [name, texture] : defaultTextures) {
        (void)name;
        texture->Release();
    }
    defaultTextures.clear();
}

void CTextureManager::ReleaseDevice()
{
    if (!device)
        return;
    ReleaseTextures(false);
    device = nullptr;
}

void CTextureManager::SetDevice(IDirect3DDevice8* newDevice)
{
    ReleaseDevice();
    device = newDevice;
    // Names that failed before get another try with the new device.
    ForgetMissing();
}

void CTextureManager::ForgetMissing() { m_missing.clear(); }

IDirect3DTexture8* GetTexture(const char* name, bool managed, UINT mipLevels, bool addRef)
{
    return g_textureManager.GetTexture(name, managed, mipLevels, addRef);
}

IDirect3DTexture8* GetTexture(const std::string& name, bool managed, UINT mipLevels, bool addRef)
{
    return g_textureManager.GetTexture(name.c_str(), managed, mipLevels, addRef);
}

// Turns "C:\Game\Data\Textures\Ship.PNG" into "ship.png". A path without the marker, or with
// nothing after it, comes back exactly as given, with its case and backslashes.
std::string EngineTextureKey(const char* path)
{
    if (!path)
        return std::string();
    std::string lower = ToLowerCase(path);
    for (char& c : lower)
        if (c == '\\')
            c = '/';
    // Cut after the last "data/textures/" only: a folder such as "metadata"
    // or "mytextures" elsewhere in an install path must not move the cut.
    const std::string marker = "data/textures/";
    const std::size_t at = lower.rfind(marker);
    // The marker must start the path or follow a slash, so "mydata/textures/a.png" is not cut.
    if (at == std::string::npos || (at > 0 && lower[at - 1] != '/'))
        return std::string(path);
    const std::string rest = lower.substr(at + marker.size());
    return rest.empty() ? std::string(path) : rest;
}

IDirect3DTexture8* LoadEngineTexture(const char* path, IDirect3DDevice8*, INT mipLevels, bool managed, void*)
{
    // The device passed in is ignored in favour of the manager's own, and without a root nothing
    // is loaded.
    if (!path || g_textureManager.root.empty())
        return nullptr;
    // The engine cache holds the reference added here and gives it back
    // through ReleaseEngineTexture; the game cache keeps its own.
    return g_textureManager.GetTexture(EngineTextureKey(path).c_str(), managed, UINT(mipLevels), true);
}

void ReleaseEngineTexture(IDirect3DTexture8*& texture, void*) { g_textureManager.ReleaseTexture(texture); }
