#pragma once
// The model cache: models by lower-case name, read on first use or all at once
// during loading.
#include "render/models/CSkinMesh.h"

#include <memory>
#include <string>
#include <unordered_map>

class CSkinMeshManager {
public:
    CSkinMeshManager() = default;
    ~CSkinMeshManager() { Clear(); }
    CSkinMeshManager(const CSkinMeshManager&) = delete;
    CSkinMeshManager& operator=(const CSkinMeshManager&) = delete;

    // The cached model under the lower-cased name, else Load. Null for a null
    // name or a model that cannot be read (tried again on the next Get).
    CSkinMesh* Get(const char* name, IDirect3DDevice8* device);
    // Reads lowerName, then "Data/SkinMeshes/" + lowerName.
    CSkinMesh* Load(const std::string& lowerName, IDirect3DDevice8* device);
    // Every entry of "Models.dat", or without the archive every "Data/SkinMeshes/*.x";
    // E_FAIL when neither names a model.
    HRESULT Preload(IDirect3DDevice8* device);
    void Clear() { m_models.clear(); }

    std::size_t GetCount() const { return m_models.size(); }

private:
    std::unordered_map<std::string, std::unique_ptr<CSkinMesh>> m_models;
};

extern CSkinMeshManager g_skinMeshManager;
