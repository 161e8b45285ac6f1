#pragma once
// Changes render and texture-stage states while remembering what they were,
// and puts each back on Restore or destruction, so an interface pass leaves
// the device as it found it.
#include <list>

#include "platform/d3d8/D3D8.h"

class kxStateBlockDX {
public:
    explicit kxStateBlockDX(IDirect3DDevice8* device);
    ~kxStateBlockDX();
    kxStateBlockDX(const kxStateBlockDX&) = delete;
    kxStateBlockDX& operator=(const kxStateBlockDX&) = delete;

    HRESULT SaveTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type);
    HRESULT SaveRenderState(D3DRENDERSTATETYPE state);
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    // Most recently saved first, so each state ends on its oldest saved value.
    void Restore();

    struct SavedStageState {
        DWORD stage;
        D3DTEXTURESTAGESTATETYPE type;
        DWORD value;
    };
    struct SavedRenderState {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    std::list<SavedStageState> savedStageStates;
    std::list<SavedRenderState> savedRenderStates;
    IDirect3DDevice8* device = nullptr;
};
