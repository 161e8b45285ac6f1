#pragma once
// The materials of the game by lower-case name: read from the materials file
// and registered by the model loader for textured mesh subsets. The first
// definition of a name stays.
#include "world/levels/CMaterial.h"

#include <map>
#include <memory>
#include <string>

#include "foundation/CXmlCache.h"

class TiXmlElement;

class CMaterialManager {
public:
    CMaterialManager();
    ~CMaterialManager();
    CMaterialManager(const CMaterialManager&) = delete;
    CMaterialManager& operator=(const CMaterialManager&) = delete;

    // The cache documents are taken from (the game's XML cache, set at
    // start-up); without one the manager keeps its own.
    void SetXmlCache(CXmlCache* cache) { m_xmlCache = cache; }

    // 0, or E_FAIL when the cache has no such document.
    HRESULT LoadFile(const char* path);
    // Reads every Material (and TexturePreload) under element, descending into
    // elements of any other name. 0.
    HRESULT ReadMaterials(const TiXmlElement* element);
    // Lower-cases the name; a miss on a name ending in "dds" (longer than 4)
    // tries the same name ending in "jpg".
    CMaterial* Find(const char* name) const;
    // A material named after a model's texture, with a fresh physics material,
    // the texture and the model's Direct3D material; null without a texture.
    CMaterial* CreateFromD3DMaterial(const char* textureName, IDirect3DTexture8* texture,
                                     const D3DMATERIAL8& d3dMaterial);
    // Every material's textures loaded again by name (after a device reset).
    HRESULT ReloadTextures();
    void Clear();

    std::size_t GetCount() const { return m_materials.size(); }

private:
    // The registered material of that name, or the new one (which is then kept).
    CMaterial* Register(std::unique_ptr<CMaterial> material);

    std::map<std::string, std::unique_ptr<CMaterial>> m_materials;
    CXmlCache* m_xmlCache = nullptr;
    CXmlCache m_ownCache;
};

extern CMaterialManager g_materialManager;
