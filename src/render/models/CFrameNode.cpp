/*
 * Keeps a tree of named frames and draws the meshes hung on them. UpdateCombined must run from the
 * root after any local matrix changes, because the draws read only combined. Child frames are the
 * node's own children, while meshes sit under a separate CObject, so the two lists are walked and
 * deleted apart. The named draws share DrawNamed, which finds the frames and picks what to draw.
 */
#include "render/models/CFrameNode.h"

CFrameNode::CFrameNode()
{
    D3DXMatrixIdentity(&local);
    D3DXMatrixIdentity(&initial);
    D3DXMatrixIdentity(&combined);
}

CFrameNode::~CFrameNode()
{
    // Both lists need an explicit delete, since the CObject destructor merely detaches what is
    // left.
    meshes.DeleteChildren();
    DeleteChildren();
}

template <class Visit>
void CFrameNode::ForEachMesh(Visit visit)
{
    // The next link is read after the visit, so visit must not remove or delete the mesh it is
    // given.
    for (CObject* m = meshes.FirstChild(); m; m = m->NextSibling())
        visit(*static_cast<CMeshNode*>(m));
}

template <class Visit>
void CFrameNode::ForEachChildFrame(Visit visit)
{
    for (CObject* c = FirstChild(); c; c = c->NextSibling())
        visit(*static_cast<CFrameNode*>(c));
}

void CFrameNode::UpdateCombined(const D3DXMATRIX& parent)
{
    // Local comes first, as row vectors need. With pure translations, 2 along x under a parent at
    // 10 gives 12. The children use this result, so it must be ready before they are visited.
    D3DXMatrixMultiply(&combined, &local, &parent);
    ForEachChildFrame([&](CFrameNode& child) { child.UpdateCombined(combined); });
}

void CFrameNode::Draw(IDirect3DDevice8* device)
{
    if (!device)
        return;
    if (HasMeshes()) {
        device->SetTransform(D3DTS_WORLD, &combined);
        ForEachMesh([&](CMeshNode& mesh) { mesh.Draw(device); });
    }
    ForEachChildFrame([&](CFrameNode& child) { child.Draw(device); });
}

void CFrameNode::DrawGeometry(IDirect3DDevice8* device)
{
    if (!device)
        return;
    if (HasMeshes()) {
        device->SetTransform(D3DTS_WORLD, &combined);
        ForEachMesh([&](CMeshNode& mesh) { mesh.DrawGeometry(device); });
    }
    ForEachChildFrame([&](CFrameNode& child) { child.DrawGeometry(device); });
}

bool CFrameNode::DrawNamed(IDirect3DDevice8* device, const char* frameName, Part part, float alpha)
{
    if (name != frameName) {
        bool any = false;
        // The |= does not short-circuit, so every branch is searched even after a hit. Below a
        // match the search ends: a deeper frame of the same name is drawn only as part of a tree
        // draw.
        ForEachChildFrame([&](CFrameNode& child) { any |= child.DrawNamed(device, frameName, part, alpha); });
        return any;
    }
    // The Own parts draw meshes directly and rely on this transform; Draw and DrawGeometry set it
    // themselves.
    device->SetTransform(D3DTS_WORLD, &combined);
    switch (part) {
    case Part::Tree:
        Draw(device);
        break;
    case Part::Own:
        ForEachMesh([&](CMeshNode& mesh) { mesh.Draw(device); });
        break;
    case Part::OwnAlpha:
        ForEachMesh([&](CMeshNode& mesh) { mesh.DrawAlpha(device, alpha); });
        break;
    case Part::TreeGeometry:
        DrawGeometry(device);
        break;
    }
    return true;
}

HRESULT CFrameNode::DrawFrameTree(IDirect3DDevice8* device, const char* frameName)
{
    // The null tests must come first, because DrawNamed checks neither pointer. The alpha passed
    // here is unused, as only OwnAlpha reads it.
    return device && frameName && DrawNamed(device, frameName, Part::Tree, 1.0f) ? S_OK : E_FAIL;
}

HRESULT CFrameNode::DrawFrame(IDirect3DDevice8* device, const char* frameName)
{
    return device && frameName && DrawNamed(device, frameName, Part::Own, 1.0f) ? S_OK : E_FAIL;
}

HRESULT CFrameNode::DrawFrameAlpha(IDirect3DDevice8* device, const char* frameName, float alpha)
{
    return device && frameName && DrawNamed(device, frameName, Part::OwnAlpha, alpha) ? S_OK : E_FAIL;
}

HRESULT CFrameNode::DrawFrameGeometry(IDirect3DDevice8* device, const char* frameName)
{
    return device && frameName && DrawNamed(device, frameName, Part::TreeGeometry, 1.0f) ? S_OK : E_FAIL;
}

CFrameNode* CFrameNode::Find(const char* frameName)
{
    if (!frameName)
        return nullptr;
    if (name == frameName)
        return this;
    // With duplicate names the first match in depth-first order wins.
    for (CObject* c = FirstChild(); c; c = c->NextSibling())
        if (CFrameNode* found = static_cast<CFrameNode*>(c)->Find(frameName))
            return found;
    return nullptr;
}

void CFrameNode::SetTexture(const char* textureName)
{
    ForEachMesh([&](CMeshNode& mesh) { mesh.SetTexture(textureName); });
    ForEachChildFrame([&](CFrameNode& child) { child.SetTexture(textureName); });
}
