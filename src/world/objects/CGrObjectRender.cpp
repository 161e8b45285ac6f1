// Drawing of the game objects: the object pass, the board stencil and the
// planar shadow. Without a device nothing is drawn, but the clock and the
// animation still advance.
#include "platform/d3d8/D3D8.h"
#include "platform/physics/NxActor.h"
#include "render/models/CSkinMesh.h"
#include "world/levels/CMaterial.h"
#include "world/objects/CGrObject.h"
#include "world/objects/ObjectHooks.h"

namespace {

IDirect3DDevice8* Device() { return g_objectHooks.device ? g_objectHooks.device() : nullptr; }

// world scaled uniformly by scale about the point c: translated by -c, scaled,
// translated back.
void ScaleAbout(D3DXMATRIX& world, float scale, const NxVec3& c)
{
    D3DXMATRIX toOrigin, scaling, back, m;
    D3DXMatrixTranslation(&toOrigin, -c.x, -c.y, -c.z);
    D3DXMatrixScaling(&scaling, scale, scale, scale);
    D3DXMatrixTranslation(&back, c.x, c.y, c.z);
    D3DXMatrixMultiply(&m, &world, &toOrigin);
    D3DXMatrixMultiply(&m, &m, &scaling);
    D3DXMatrixMultiply(&world, &m, &back);
}

} // namespace

void CGrObject::DrawFrame(DWORD, float, const char* frameName)
{
    if (!mesh)
        return;
    WorldFromPose();
    if (!material)
        mesh->DrawFrame(Device(), world, frameName);
}

void CGrObject::DrawFrameTree(DWORD, float, const char* frameName, const D3DXMATRIX& matrix)
{
    if (!mesh)
        return;
    world = matrix;
    if (!material)
        mesh->DrawFrameTree(Device(), world, frameName);
}

void CGrObject::DrawGeometryAt(const D3DXMATRIX& at)
{
    IDirect3DDevice8* device = Device();
    if (frame) {
        frame->UpdateCombined(at);
        frame->DrawGeometry(device);
    } else {
        mesh->DrawGeometry(device, at);
    }
}

void CGrObject::Render(DWORD ms, float)
{
    IDirect3DDevice8* device = Device();
    if (device)
        device->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    if (!mesh)
        return;
    clock += ms;
    mesh->Animate(clock * 4);
    WorldFromPose();
    const bool shrinking = (flags & GOF_SHRINKING) != 0;
    if (shrinking) {
        ScaleAbout(world, scale, GetCMassPosition());
        if (device)
            device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    }
    if ((flags & GOF_HAS_MATERIAL) && material) {
        material->Apply(device, textureFrame);
        DrawGeometryAt(world);
        material->Reset(device);
    } else if (frame) {
        frame->UpdateCombined(world);
        frame->Draw(device);
    } else {
        mesh->Draw(device, world);
    }
    if (shrinking && device)
        device->SetRenderState(D3DRS_NORMALIZENORMALS, FALSE);
}

void CGrObject::RenderStencil(DWORD, float)
{
    IDirect3DDevice8* device = Device();
    if (!device)
        return;
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    device->SetRenderState(D3DRS_STENCILREF, 1);
    device->SetRenderState(D3DRS_STENCILMASK, 0xFFFFFFFF);
    device->SetRenderState(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
    device->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    device->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // The all-zero material is invisible only when its alpha weighs the
    // colour: set the factors here, not left to whatever pass came before
    // (on the first frame none did, and the floor drew black).
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTexture(0, nullptr);
    const D3DMATERIAL8 none{};
    device->SetMaterial(&none);
    if (mesh) {
        WorldFromPose();
        mesh->DrawFrame(device, world, "Stencil");
    }
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
}

void CGrObject::RenderShadow(DWORD, float)
{
    if (!mesh)
        return;
    WorldFromPose();
    if (flags & GOF_SHRINKING)
        ScaleAbout(world, scale, GetCMassPosition());
    float shadow[16];
    if (g_objectHooks.shadowMatrix && g_objectHooks.shadowMatrix(shadow)) {
        const D3DXMATRIX planar(shadow);
        D3DXMatrixMultiply(&world, &world, &planar);
    }
    DrawGeometryAt(world);
}
