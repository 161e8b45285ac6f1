/*
 * Keeps one model per lower-case name, so different spellings share a copy. Get answers from the
 * cache and passes a miss to Load, which reads and stores; Preload just calls Get for each name
 * found, so cached models are not read again.
 */
#include "render/models/CSkinMeshManager.h"
#include "foundation/GlobalOrder.h"

#include "foundation/CZIPFile.h"
#include "foundation/StringUtils.h"
#include "platform/runtime/FileSystem.h"

CSkinMeshManager g_skinMeshManager QVX_GLOBAL_ORDER(SkinMeshManager);

CSkinMesh* CSkinMeshManager::Get(const char* name, IDirect3DDevice8* device)
{
    if (!name)
        return nullptr;
    const std::string lower = ToLowerCase(name);
    auto it = m_models.find(lower);
    if (it != m_models.end())
        return it->second.get();
    return Load(lower, device);
}

CSkinMesh* CSkinMeshManager::Load(const std::string& lowerName, IDirect3DDevice8* device)
{
    auto model = std::make_unique<CSkinMesh>();
    // Retrying on the same object works because loading begins by unloading it.
    if (FAILED(model->Load(device, lowerName.c_str())) &&
        FAILED(model->Load(device, ("Data/SkinMeshes/" + lowerName).c_str())))
        return nullptr;
    // Saved under the name it is cached by, so that a level file's model name
    // finds this model again rather than loading a second copy.
    model->fileName = lowerName;
    CSkinMesh* kept = model.get();
    // Replaces and destroys any model already under this name, so pointers to that one end here.
    // Otherwise a returned pointer lasts until Clear, even when the map grows.
    m_models[lowerName] = std::move(model);
    return kept;
}

HRESULT CSkinMeshManager::Preload(IDirect3DDevice8* device)
{
    CZIPFile archive;
    if (SUCCEEDED(archive.ForEachEntry("Models.dat", [&](const char* entry) { Get(entry, device); })))
        return S_OK;
    bool found = false;
    for (const qvx::FoundFile& file : qvx::FindFiles("Data/SkinMeshes/*.x")) {
        if (file.isFolder)
            continue;
        // Counts names, not successes: a file that fails to load still makes the result S_OK.
        found = true;
        Get(file.name.c_str(), device);
    }
    return found ? S_OK : E_FAIL;
}
