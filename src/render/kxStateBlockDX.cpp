/*
 * Each setter reads the state's current value and pushes it to the front of a list before writing
 * the new one. Restore walks both lists from the front, so repeated changes are undone in reverse:
 * a state going 1, 2, 3 leaves the entries 2, 1 and ends on 1.
 */
#include "render/kxStateBlockDX.h"

// The device is kept without a reference and the destructor may still write to it, so it must
// outlive this object.
kxStateBlockDX::kxStateBlockDX(IDirect3DDevice8* dev) : device(dev) {}

kxStateBlockDX::~kxStateBlockDX() { Restore(); }

HRESULT kxStateBlockDX::SaveTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    DWORD value = 0;
    const HRESULT hr = device->GetTextureStageState(stage, type, &value);
    // A failed read adds no entry, so Restore writes back only values that were really read.
    if (FAILED(hr))
        return hr;
    savedStageStates.push_front({stage, type, value});
    return hr;
}

HRESULT kxStateBlockDX::SaveRenderState(D3DRENDERSTATETYPE state)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    DWORD value = 0;
    const HRESULT hr = device->GetRenderState(state, &value);
    if (FAILED(hr))
        return hr;
    savedRenderStates.push_front({state, value});
    return hr;
}

HRESULT kxStateBlockDX::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    SaveTextureStageState(stage, type);
    return device->SetTextureStageState(stage, type, value);
}

HRESULT kxStateBlockDX::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    SaveRenderState(state);
    return device->SetRenderState(state, value);
}

void kxStateBlockDX::Restore()
{
    if (!device)
        return;
    for (const SavedStageState& saved : savedStageStates)
        device->SetTextureStageState(saved.stage, saved.type, saved.value);
    // Emptying the list makes a second Restore, such as the destructor's, write nothing.
    savedStageStates.clear();
    for (const SavedRenderState& saved : savedRenderStates)
        device->SetRenderState(saved.state, saved.value);
    savedRenderStates.clear();
}
