#pragma once
// A model read from an X file: the frame tree with its meshes and the
// animation sets. Models are read from the "Models.dat" archive when it holds
// the name, else from the disk; the file is checked as it is read, and a bad
// file fails the whole model.
#include "render/models/CAnimationNode.h"
#include "render/models/CFrameNode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace xfile {
struct XFileData;
}

class CSkinMesh {
public:
    CSkinMesh();
    virtual ~CSkinMesh();
    CSkinMesh(const CSkinMesh&) = delete;
    CSkinMesh& operator=(const CSkinMesh&) = delete;

    HRESULT Load(IDirect3DDevice8* device, const char* path);
    // Reads a model from bytes already in memory.
    HRESULT LoadFromMemory(IDirect3DDevice8* device, const void* data, std::size_t size);

    // Each first sets the root's combined matrix to its local times world and
    // updates the tree, then runs the root frame's operation of the same name.
    void Draw(IDirect3DDevice8* device, const D3DXMATRIX& world);
    HRESULT DrawFrameTree(IDirect3DDevice8* device, const D3DXMATRIX& world, const char* name);
    HRESULT DrawFrame(IDirect3DDevice8* device, const D3DXMATRIX& world, const char* name);
    HRESULT DrawFrameAlpha(IDirect3DDevice8* device, const D3DXMATRIX& world, const char* name, float alpha);
    void DrawGeometry(IDirect3DDevice8* device, const D3DXMATRIX& world);
    HRESULT DrawFrameGeometry(IDirect3DDevice8* device, const D3DXMATRIX& world, const char* name);

    // Every animation set at time.
    void Animate(std::uint32_t time);
    CAnimationNode* FirstAnimationSet() const { return static_cast<CAnimationNode*>(animations.FirstChild()); }

    CFrameNode root;
    CObject animations; // its children are the animation sets
    std::string fileName;

private:
    void UpdateTree(const D3DXMATRIX& world);
    bool LoadObject(CFrameNode& parent, const xfile::XFileData& object, IDirect3DDevice8* device);
    bool ReadAnimation(const xfile::XFileData& object, CAnimationNode& set);
    void Unload();
};
