#pragma once
// How models reach the world's materials and the game texture cache, which
// live above or beside this layer: the materials register their side at
// start-up. Without hooks, meshes draw with their textures only and find no
// materials (the model tests set their own).
#include "platform/d3d8/D3D8.h"

class CMaterial; // the world's material record (Part of the materials manager)

struct ModelMaterialHooks {
    CMaterial* (*find)(const char* name) = nullptr;
    CMaterial* (*createFromD3DMaterial)(const char* textureName, IDirect3DTexture8* texture,
                                        const D3DMATERIAL8& material) = nullptr;
    void (*apply)(const CMaterial* material, IDirect3DDevice8* device, int frame) = nullptr;
    void (*reset)(const CMaterial* material, IDirect3DDevice8* device) = nullptr;
    // The game texture cache; managed selects the managed pool (model
    // materials) over the default pool (textures of subsets without a material).
    IDirect3DTexture8* (*loadTexture)(IDirect3DDevice8* device, const char* name, bool managed) = nullptr;
};

extern ModelMaterialHooks g_modelMaterialHooks;
