/*
 * Caches textures and hit masks by name for one device. A miss resolves the name in the texture
 * folder, calls the load callback and keeps the result in a hold that remembers how to release it.
 * A forced release empties the holds but keeps their names, and SetDevice uses those names to load
 * the textures again and then refreshes the masks. Nothing loads until a device has been set.
 */
#include "render/kxTextureManagerDX.h"
#include "foundation/GlobalOrder.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "foundation/StringUtils.h"
#include "platform/d3d8/D3DX8Texture.h"

kxTextureManagerDX g_textureManagerDX QVX_GLOBAL_ORDER(TextureManagerDX);

// A mipLevels of -1 becomes D3DX_DEFAULT in the cast, which asks for a full mip chain. Managed
// textures survive a device reset, while default-pool ones must be released before it.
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

// COM offers no direct way to read the count, but Release returns what is left after undoing the
// AddRef.
ULONG RefCount(IDirect3DTexture8* texture)
{
    texture->AddRef();
    return texture->Release();
}

} // namespace

// The base count is taken after the loader's references are in place; it is 2, for instance, when
// another cache holds the texture as well.
kxTextureHold::kxTextureHold(IDirect3DTexture8* texture, kxTextureReleaseCallback release, void* user)
    : m_texture(texture), m_release(release), m_user(user), m_baseCount(texture ? RefCount(texture) : 0)
{
}

// The source is left empty, so its destructor does not give the same reference back again.
kxTextureHold::kxTextureHold(kxTextureHold&& other) noexcept
    : m_texture(std::exchange(other.m_texture, nullptr)), m_release(other.m_release), m_user(other.m_user),
      m_baseCount(other.m_baseCount)
{
}

kxTextureHold& kxTextureHold::operator=(kxTextureHold&& other) noexcept
{
    // Without this test, moving a hold onto itself would release its texture and leave it empty.
    if (this != &other) {
        Reset();
        m_texture = std::exchange(other.m_texture, nullptr);
        m_release = other.m_release;
        m_user = other.m_user;
        m_baseCount = other.m_baseCount;
    }
    return *this;
}

void kxTextureHold::Reset()
{
    // The member is cleared first: the callback gets a local pointer it may null, and a second
    // Reset does nothing.
    IDirect3DTexture8* texture = std::exchange(m_texture, nullptr);
    if (!texture)
        return;
    if (m_release)
        m_release(texture, m_user);
    else
        texture->Release();
}

void kxTextureHold::ReleaseDirectly()
{
    if (IDirect3DTexture8* texture = std::exchange(m_texture, nullptr))
        texture->Release();
}

kxTextureManagerDX::kxTextureManagerDX()
{
    flags.Resize(2, false);
    flags.SetBit(Managed, true);
}

kxTextureManagerDX::~kxTextureManagerDX()
{
    // At exit the game cache behind the release callback may already be gone
    // (it is built after this cache, so it ends first): each held reference
    // is dropped on the texture itself. Shutdown proper runs Clear first.
    for (auto& entry : textures)
        entry.second.ReleaseDirectly();
}

void kxTextureManagerDX::SetLoadCallback(kxTextureLoadCallback callback, void* user)
{
    loadCallback = callback ? callback : LoadTextureFile;
    loadUser = user;
}

// Each hold copies the callback and user pointer when it is made, so a change here affects only
// textures loaded later. Null selects the default.
void kxTextureManagerDX::SetReleaseCallback(kxTextureReleaseCallback callback, void* user)
{
    releaseCallback = callback ? callback : ReleaseTextureRef;
    releaseUser = user;
}

// "UI/Button.tga" with a 4 x 2 grid becomes "ui/button.tga_4_2", so masks of one texture with
// different grids have separate entries.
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

// A name with a folder part is searched for in that subfolder, and a missing subfolder ends the
// load. When only the file is not found, the name goes to the callback as given, which may have
// other places to look.
kxTextureHold kxTextureManagerDX::LoadTexture(const char* name, bool managed)
{
    if (!device || !name || !*name)
        return kxTextureHold();
    const std::string text = name;
    const std::size_t cut = text.find_last_of("/\\");
    const char* found = nullptr;
    std::string path;
    if (cut != std::string::npos && cut + 1 < text.size()) {
        if (!textureFolder.ChangeDir(text.substr(0, cut).c_str())) {
            // The folder's current directory is shared by later searches, so it returns to the
            // base on failure as well as on success.
            textureFolder.GoToBase();
            return kxTextureHold();
        }
        if (textureFolder.FindOne(&found, text.substr(cut + 1).c_str(), true) && found)
            path = found;
        textureFolder.GoToBase();
    } else if (textureFolder.FindOne(&found, name, true) && found) {
        path = found;
    }
    if (path.empty())
        path = text;
    return kxTextureHold(loadCallback(path.c_str(), device, mipLevels, managed, loadUser), releaseCallback,
                         releaseUser);
}

// An entry emptied by a device release is filled again in place. Failures are not stored, so the
// next call for that name tries again. The caller borrows the pointer and must not release it as
// its own.
IDirect3DTexture8* kxTextureManagerDX::GetTexture(const char* name)
{
    if (!name)
        return nullptr;
    const std::string key = Key(name, nullptr);
    auto found = textures.find(key);
    if (found != textures.end() && found->second)
        return found->second.Get();
    kxTextureHold texture = LoadTexture(name, GetFlag(Managed));
    if (!texture)
        return nullptr;
    // The entry is created only after a successful load, so a failed name leaves no new empty one
    // behind.
    kxTextureHold& stored = textures[key];
    stored = std::move(texture);
    return stored.Get();
}

// Drops the entry only when nobody beyond the loader and the hold has a reference. With a base
// count of 2, a count of 3 keeps it. The caller's pointer is cleared only when the entry goes, and
// a texture not found here is left alone.
void kxTextureManagerDX::ReleaseTexture(IDirect3DTexture8*& texture)
{
    if (!texture)
        return;
    for (auto it = textures.begin(); it != textures.end(); ++it) {
        if (it->second.Get() != texture)
            continue;
        if (RefCount(texture) > it->second.BaseCount())
            return; // someone else still draws with it
        textures.erase(it);
        texture = nullptr;
        return;
    }
}

// Managed textures need no release for a reset, so without force they stay. Emptied entries keep
// their keys, which is how SetDevice knows what to reload. Force also forgets the device, so loads
// give empty holds until the next SetDevice.
HRESULT kxTextureManagerDX::ReleaseTextures(bool forced)
{
    if (!device)
        return S_OK;
    if (GetFlag(Managed) && !forced)
        return S_OK;
    for (auto& entry : textures)
        entry.second.Reset();
    if (forced)
        device = nullptr;
    return S_OK;
}

kxTextureDXMask* kxTextureManagerDX::ReadMask(const char* name, const kxFrameGrid* grid) const
{
    if (!HasMaskFolder())
        return nullptr;
    auto* mask = new kxTextureDXMask(maskFolder.GetCurrent(), name, grid);
    if (mask->IsValid())
        return mask;
    delete mask;
    return nullptr;
}

kxTextureDXMask* kxTextureManagerDX::BuildMask(const char* name, const kxTextureRect* rect, const kxFrameGrid* grid)
{
    // Always loaded as managed, whatever the flag says, because default-pool textures cannot
    // normally be locked to read their alpha.
    const kxTextureHold texture = LoadTexture(name, true);
    if (!texture)
        return nullptr;
    auto* mask = new kxTextureDXMask(texture.Get(), name, rect, grid, alphaThreshold, GetFlag(NoDilation));
    if (mask->IsValid())
        return mask;
    delete mask;
    return nullptr;
}

// Builds into the existing object, so its address stays the same and its own grid and rectangle
// are used again.
bool kxTextureManagerDX::RebuildMask(kxTextureDXMask& mask, const char* name)
{
    const kxTextureHold texture = LoadTexture(name, true);
    return texture && mask.Build(texture.Get(), alphaThreshold, GetFlag(NoDilation));
}

void kxTextureManagerDX::SetDevice(IDirect3DDevice8* newDevice)
{
    // Compared before the release below, which clears the old pointer when forced.
    const bool changed = newDevice != device;
    ReleaseTextures(changed);
    device = newDevice;
    if (!device)
        return;
    if (!GetFlag(Managed) || changed) {
        for (auto it = textures.begin(); it != textures.end();) {
            // The key serves as the name here, so reloads ask for the lower-cased form.
            if (!it->second)
                it->second = LoadTexture(it->first.c_str(), GetFlag(Managed));
            // Textures that no longer load lose their entry, and erase supplies the next valid
            // iterator.
            it = it->second ? std::next(it) : textures.erase(it);
        }
    }
    // Masks are refreshed even when the device is unchanged: a mask file wins, then a rebuild from
    // the texture, and an entry with neither is dropped.
    for (auto it = masks.begin(); it != masks.end();) {
        MaskEntry& entry = it->second;
        const char* name = entry.textureName.c_str();
        if (kxTextureDXMask* fromFile = ReadMask(name, entry.grid ? &*entry.grid : nullptr)) {
            entry.mask.Reset(fromFile);
            ++it;
            continue;
        }
        it = entry.mask && RebuildMask(*entry.mask, name) ? std::next(it) : masks.erase(it);
    }
}

// Works without a device and whatever the Managed flag says. Unlike ReleaseTextures it forgets the
// names too, so a later SetDevice has nothing to reload.
void kxTextureManagerDX::Clear(bool forced)
{
    for (auto& entry : textures)
        entry.second.Reset();
    textures.clear();
    masks.clear();
    if (forced)
        device = nullptr;
}

// The key covers name and grid but not rect, so a cached mask keeps the rectangle it was first
// built with. The entry owns the mask, and the caller gets a borrowed pointer.
kxTextureDXMask* kxTextureManagerDX::GetMask(const char* name, const kxTextureRect* rect, const kxFrameGrid* grid)
{
    if (!name)
        return nullptr;
    const std::string key = Key(name, grid);
    auto found = masks.find(key);
    if (found != masks.end() && found->second.mask)
        return found->second.mask.Get();
    kxTextureDXMask* mask = BuildMask(name, rect, grid);
    if (!mask)
        return nullptr;
    // The name as given and the grid are stored with the mask because SetDevice needs both to find
    // its file again.
    MaskEntry& entry = masks[key];
    entry.mask.Reset(mask);
    entry.textureName = name;
    if (grid)
        entry.grid = *grid;
    return mask;
}
