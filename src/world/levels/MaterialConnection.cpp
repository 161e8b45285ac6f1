/*
 * Fills two tables of hooks so that model and material code can reach the material manager, the
 * texture cache and the physics scene without including them. Calling it again merely sets the
 * same hooks.
 */
#include "world/levels/MaterialConnection.h"

#include "render/CTextureManager.h"
#include "render/models/ModelMaterials.h"
#include "world/levels/CMaterialManager.h"
#include "world/levels/MaterialHooks.h"
#include "world/physics/PhysicsScene.h"

void ConnectMaterials()
{
    ModelMaterialHooks& m = g_modelMaterialHooks;
    m.find = [](const char* name) { return g_materialManager.Find(name); };
    m.createFromD3DMaterial = [](const char* textureName, IDirect3DTexture8* texture, const D3DMATERIAL8& material) {
        return g_materialManager.CreateFromD3DMaterial(textureName, texture, material);
    };
    // The material is used unchecked, so the caller must not pass the null that a failed find
    // returns.
    m.apply = [](const CMaterial* material, IDirect3DDevice8* device, int frame) { material->Apply(device, frame); };
    m.reset = [](const CMaterial* material, IDirect3DDevice8* device) { material->Reset(device); };
    // Model textures: default mip levels, no reference of the caller's.
    m.loadTexture = [](IDirect3DDevice8*, const char* name, bool managed) {
        return GetTexture(name, managed, 0, false);
    };
    // Reads the global at each call, so a new scene is seen without connecting again.
    g_materialHooks.currentScene = [] { return g_NxScene; };
    // Material textures: the managed pool, one mip level.
    g_materialHooks.loadTexture = [](const char* name) { return GetTexture(name, true, 1, false); };
}

HRESULT LoadGameMaterials(const char* path)
{
    // Must come first: reading the file already loads textures and creates physics materials
    // through these hooks.
    ConnectMaterials();
    return g_materialManager.LoadFile(path);
}
