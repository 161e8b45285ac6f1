#pragma once
// One mesh of a frame: the drawable mesh and, per subset, its texture name and
// the world's material.
#include "render/models/CObject.h"
#include "render/models/CXMesh.h"

#include <memory>
#include <string>
#include <vector>

class CMaterial;

namespace xfile {
struct XFileData;
}

class CMeshNode : public CObject {
public:
    // Each subset with its material applied (or its texture on stage 0).
    void Draw(IDirect3DDevice8* device);
    // As Draw, with the four colour alphas of the device material set to alpha.
    void DrawAlpha(IDirect3DDevice8* device, float alpha);
    // The subsets as they are, touching no material or texture.
    void DrawGeometry(IDirect3DDevice8* device);
    // Every subset takes this texture name and the material of that name.
    void SetTexture(const char* name);
    // Builds the mesh from the file's Mesh object. E_INVALIDARG for bad mesh
    // data (counts or indices that disagree with it), E_FAIL for a mesh
    // without materials.
    HRESULT Load(const xfile::XFileData& data, IDirect3DDevice8* device);

    std::string name;
    DWORD subsetCount = 0;
    void* skinData = nullptr; // never filled: skinned meshes draw as static ones
    std::unique_ptr<CXMesh> mesh;
    std::vector<std::string> textureNames;
    std::vector<CMaterial*> materials;

private:
    void DrawSubsets(IDirect3DDevice8* device, const float* alpha);
};
