#pragma once
// A named frame of a model: its meshes, its local and initial matrices (from
// the file), and the combined matrix (local times the parent's combined) that
// the draws use. Child frames are the node's children.
#include "platform/d3dx/D3DXMath.h"
#include "render/models/CMeshNode.h"
#include "render/models/CObject.h"

#include <string>

class CFrameNode : public CObject {
public:
    CFrameNode();
    ~CFrameNode() override;

    void UpdateCombined(const D3DXMATRIX& parent);
    // The meshes with their materials, then every child frame.
    void Draw(IDirect3DDevice8* device);
    // The same without materials.
    void DrawGeometry(IDirect3DDevice8* device);
    // Each frame of that name (the whole tree is searched): its meshes and all
    // its descendants with materials / only its own meshes / only its own
    // meshes at the given alpha / its sub-tree without materials. S_OK when
    // some frame had the name, else E_FAIL with nothing drawn.
    HRESULT DrawFrameTree(IDirect3DDevice8* device, const char* name);
    HRESULT DrawFrame(IDirect3DDevice8* device, const char* name);
    HRESULT DrawFrameAlpha(IDirect3DDevice8* device, const char* name, float alpha);
    HRESULT DrawFrameGeometry(IDirect3DDevice8* device, const char* name);
    // Depth first, this frame first; names compare exactly.
    CFrameNode* Find(const char* name);
    // Every mesh of the sub-tree takes the texture (bat skins).
    void SetTexture(const char* name);
    void SetName(const char* text) { name = text ? text : ""; }

    void AddMesh(CMeshNode* mesh) { meshes.AddChild(mesh); }
    bool HasMeshes() const { return meshes.FirstChild() != nullptr; }

    CObject meshes; // its children are this frame's CMeshNodes
    std::string name;
    D3DXMATRIX local;
    D3DXMATRIX initial;
    D3DXMATRIX combined;

private:
    enum class Part { Tree, Own, OwnAlpha, TreeGeometry };
    bool DrawNamed(IDirect3DDevice8* device, const char* name, Part part, float alpha);
    template <class Visit>
    void ForEachMesh(Visit visit);
    template <class Visit>
    void ForEachChildFrame(Visit visit);
};
