#include "world/levels/CMaterialManager.h"
#include "foundation/GlobalOrder.h"

#include "foundation/CXmlCache.h"
#include "foundation/StringUtils.h"
#include "world/levels/MaterialFileReader.h"
#include "world/levels/MaterialHooks.h"

#include <tinyxml.h>

CMaterialManager g_materialManager QVX_GLOBAL_ORDER(MaterialManager);

CMaterialManager::CMaterialManager() = default;

CMaterialManager::~CMaterialManager() { Clear(); }

HRESULT CMaterialManager::LoadFile(const char* path)
{
    CXmlCache& cache = m_xmlCache ? *m_xmlCache : m_ownCache;
    TiXmlDocument* doc = path ? cache.Get(path) : nullptr;
    if (!doc)
        return E_FAIL;
    // The file's physics materials first, in file order, so that each scene
    // gives them the indices the registered materials (and the level files)
    // hold from the first reading.
    const HRESULT result = ReadMaterials(doc->FirstChildElement("Materials"));
    // A new scene holds only the file's physics materials: give the model
    // materials theirs again, so their indices name a material of this scene.
    if (NxScene* scene = g_materialHooks.currentScene ? g_materialHooks.currentScene() : nullptr) {
        for (auto& entry : m_materials)
            if (entry.second->fromModel)
                entry.second->physicsIndex = CreateDefaultPhysicsMaterial(scene);
    }
    return result;
}

HRESULT CMaterialManager::ReadMaterials(const TiXmlElement* element)
{
    if (!element)
        return 0;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string tag = child->ValueStr();
        if (tag == "TexturePreload") {
            if (const char* name = child->Attribute("name"))
                if (g_materialHooks.loadTexture)
                    g_materialHooks.loadTexture(name);
        } else if (tag == "Material") {
            auto material = std::make_unique<CMaterial>();
            ReadMaterialElement(child, *material);
            Register(std::move(material));
        } else {
            ReadMaterials(child);
        }
    }
    return 0;
}

CMaterial* CMaterialManager::Register(std::unique_ptr<CMaterial> material)
{
    auto it = m_materials.find(material->name);
    if (it != m_materials.end())
        return it->second.get();
    CMaterial* kept = material.get();
    m_materials.emplace(kept->name, std::move(material));
    return kept;
}

CMaterial* CMaterialManager::Find(const char* name) const
{
    if (!name)
        return nullptr;
    std::string key = ToLowerCase(name);
    auto it = m_materials.find(key);
    if (it != m_materials.end())
        return it->second.get();
    if (key.size() > 4 && key.compare(key.size() - 3, 3, "dds") == 0) {
        key.replace(key.size() - 3, 3, "jpg");
        it = m_materials.find(key);
        if (it != m_materials.end())
            return it->second.get();
    }
    return nullptr;
}

CMaterial* CMaterialManager::CreateFromD3DMaterial(const char* textureName, IDirect3DTexture8* texture,
                                                   const D3DMATERIAL8& d3dMaterial)
{
    if (!texture || !textureName)
        return nullptr;
    auto material = std::make_unique<CMaterial>();
    material->name = ToLowerCase(textureName);
    if (NxScene* scene = g_materialHooks.currentScene ? g_materialHooks.currentScene() : nullptr)
        material->physicsIndex = CreateDefaultPhysicsMaterial(scene);
    material->textureNames.push_back(textureName);
    material->textures.push_back(texture);
    material->d3dMaterial = d3dMaterial;
    material->fromModel = true;
    return Register(std::move(material));
}

HRESULT CMaterialManager::ReloadTextures()
{
    // A texture that cannot be loaded keeps its place as null, so that frame
    // numbers still name the same textures after a device reset.
    for (auto& entry : m_materials) {
        CMaterial& m = *entry.second;
        m.textures.clear();
        for (const std::string& name : m.textureNames)
            m.textures.push_back(g_materialHooks.loadTexture ? g_materialHooks.loadTexture(name.c_str()) : nullptr);
    }
    return 0;
}

void CMaterialManager::Clear() { m_materials.clear(); }
