/*
 * Loads one mesh from parsed file data and draws it subset by subset. Load fills textureNames and
 * materials in step, one entry per subset, and the draws use the same index for all three.
 * Materials and textures are reached through g_modelMaterialHooks, whose entries may be null and
 * are tested before each call. The material pointers are not deleted here.
 */
#include "render/models/CMeshNode.h"

#include "render/models/ModelMaterials.h"

void CMeshNode::DrawSubsets(IDirect3DDevice8* device, const float* alpha)
{
    // materials is empty until Load succeeds, so an unloaded node draws nothing.
    if (!device || skinData || !mesh || materials.empty())
        return;
    for (DWORD i = 0; i < subsetCount; ++i) {
        CMaterial* material = i < materials.size() ? materials[i] : nullptr;
        if (material && g_modelMaterialHooks.apply) {
            g_modelMaterialHooks.apply(material, device, -1);
        } else {
            // Cleared so that the reset hook below runs only for a material that was really
            // applied.
            material = nullptr;
            IDirect3DTexture8* texture = nullptr;
            if (g_modelMaterialHooks.loadTexture && i < textureNames.size())
                texture = g_modelMaterialHooks.loadTexture(device, textureNames[i].c_str(), false);
            // Set even when null, so the subset does not pick up the texture of the one before.
            device->SetTexture(0, texture);
        }
        // Must follow the apply step, which may set the device material; only its alphas are then
        // replaced.
        if (alpha) {
            D3DMATERIAL8 m{};
            device->GetMaterial(&m);
            m.Diffuse.a = m.Ambient.a = m.Specular.a = m.Emissive.a = *alpha;
            device->SetMaterial(&m);
        }
        mesh->DrawSubset(device, i);
        if (material && g_modelMaterialHooks.reset)
            g_modelMaterialHooks.reset(material, device);
    }
}

void CMeshNode::Draw(IDirect3DDevice8* device) { DrawSubsets(device, nullptr); }

void CMeshNode::DrawAlpha(IDirect3DDevice8* device, float alpha) { DrawSubsets(device, &alpha); }

void CMeshNode::DrawGeometry(IDirect3DDevice8* device)
{
    if (!device || skinData || !mesh)
        return;
    for (DWORD i = 0; i < subsetCount; ++i)
        mesh->DrawSubset(device, i);
}

void CMeshNode::SetTexture(const char* textureName)
{
    if (!textureName)
        return;
    CMaterial* material = g_modelMaterialHooks.find ? g_modelMaterialHooks.find(textureName) : nullptr;
    for (std::size_t i = 0; i < textureNames.size(); ++i) {
        textureNames[i] = textureName;
        // Safe to index by the name count because Load grows both lists together. A null material
        // makes the draws load the texture by name instead.
        materials[i] = material;
    }
}

HRESULT CMeshNode::Load(const xfile::XFileData& data, IDirect3DDevice8* device)
{
    name = data.name;
    xfile::XMeshData built;
    if (!xfile::BuildMesh(data, built))
        return E_INVALIDARG;
    if (built.materials.empty())
        return E_FAIL;
    // Copied because built is moved into the mesh on the next line, while the loop below still
    // needs the materials.
    const std::vector<xfile::XMaterial> fileMaterials = built.materials;
    mesh = std::make_unique<CXMesh>(std::move(built));
    subsetCount = static_cast<DWORD>(fileMaterials.size());
    // Appends without clearing, so Load is meant for a fresh node.
    for (const xfile::XMaterial& m : fileMaterials) {
        if (m.textureFilename.empty()) {
            textureNames.emplace_back("Default");
            materials.push_back(g_modelMaterialHooks.find ? g_modelMaterialHooks.find("Default") : nullptr);
            continue;
        }
        const std::string& texture = m.textureFilename;
        textureNames.push_back(texture);
        CMaterial* material = g_modelMaterialHooks.find ? g_modelMaterialHooks.find(texture.c_str()) : nullptr;
        // A material already known by the texture's name wins, and the file's colours are used
        // only to create a missing one. The face colour serves as both diffuse and ambient.
        // Without a device the texture passed is null.
        if (!material && g_modelMaterialHooks.createFromD3DMaterial) {
            D3DMATERIAL8 d3d{};
            d3d.Diffuse = m.faceColor;
            d3d.Ambient = m.faceColor;
            d3d.Specular = m.specular;
            d3d.Emissive = m.emissive;
            d3d.Power = m.power;
            IDirect3DTexture8* tex = (device && g_modelMaterialHooks.loadTexture)
                                         ? g_modelMaterialHooks.loadTexture(device, texture.c_str(), true)
                                         : nullptr;
            material = g_modelMaterialHooks.createFromD3DMaterial(texture.c_str(), tex, d3d);
        }
        materials.push_back(material);
    }
    return S_OK;
}
