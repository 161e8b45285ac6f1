/*
 * Sets a surface's Direct3D state before a mesh is drawn and undoes it afterwards. Apply and Reset
 * are meant as a pair around the draw call, since textures and render states stay on the device
 * until changed. Both leave the material itself untouched.
 */
#include "world/levels/CMaterial.h"

#include "platform/d3d8/D3D8.h"
#include "world/levels/MaterialHooks.h"

int CMaterial::StageZeroTexture(int frame, DWORD frameTime) const
{
    const auto n = static_cast<std::uint32_t>(textures.size());
    if (n == 0)
        return -1;
    if (frame >= 0)
        return static_cast<int>(static_cast<std::uint32_t>(frame) % n);
    // With animTime 100 and 4 textures, time 1350 gives step 13 and so texture 1.
    if (animated && animTime > 0)
        return static_cast<int>((frameTime / static_cast<std::uint32_t>(animTime)) % n);
    return 0;
}

void CMaterial::Apply(IDirect3DDevice8* device, int frame) const
{
    if (!device)
        return;
    device->SetMaterial(&d3dMaterial);
    const DWORD now = g_materialHooks.frameTime ? g_materialHooks.frameTime() : 0;
    if (frame < 0 && !(animated && !textures.empty())) {
        for (std::size_t i = 0; i < textures.size(); ++i)
            device->SetTexture(static_cast<DWORD>(i), textures[i]);
    } else if (!textures.empty()) {
        // The list is not empty here, so the index cannot be -1.
        device->SetTexture(0, textures[static_cast<std::size_t>(StageZeroTexture(frame, now))]);
    }
    for (const StatePair& s : beforeStates)
        device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(s.first), static_cast<DWORD>(s.second));
    // Set after the before-states, so it overrides a specular state among them.
    if (d3dMaterial.Power > 0 && g_materialHooks.isMainPass && g_materialHooks.isMainPass())
        device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
}

void CMaterial::Reset(IDirect3DDevice8* device) const
{
    if (!device)
        return;
    device->SetMaterial(&d3dMaterial);
    if (animated && !textures.empty()) {
        device->SetTexture(0, nullptr);
    } else {
        // Reset is not told which frame was applied, so it clears every stage the material could
        // have filled.
        for (std::size_t i = 0; i < textures.size(); ++i)
            device->SetTexture(static_cast<DWORD>(i), nullptr);
    }
    for (const StatePair& s : afterStates)
        device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(s.first), static_cast<DWORD>(s.second));
    if (d3dMaterial.Power > 0)
        device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
}
