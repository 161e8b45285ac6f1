/*
 * Builds the console's rectangle and its outline into a single vertex buffer, then draws both from
 * it. Positions and colours are baked in, so SetDevice must run again after the viewport, insets,
 * fill or border change. The buffer is owned and replaced on each rebuild, while the device is
 * stored without taking a reference.
 */
#include "console/kxConsolePanel.h"

#include "render/kxStateBlockDX.h"

void kxConsolePanel::ReleaseDevice()
{
    SafeRelease(buffer);
    device = nullptr;
}

void kxConsolePanel::SetDevice(IDirect3DDevice8* newDevice)
{
    SafeRelease(buffer);
    device = newDevice;
    if (!device)
        return;
    D3DVIEWPORT8 vp{};
    if (FAILED(device->GetViewport(&vp)))
        return;
    const float x0 = float(left), y0 = float(top);
    const float x1 = float(int(vp.Width) - left), y1 = float(int(vp.Height) - top);
    // The inset applies on both sides: a viewport 800 wide with left 30 gives 740.
    width = int(vp.Width) - 2 * left;
    height = int(vp.Height) - 2 * top;
    if (FAILED(device->CreateVertexBuffer(9 * sizeof(kxConsolePanelVertex), D3DUSAGE_WRITEONLY, kxConsolePanelFormat,
                                          D3DPOOL_DEFAULT, &buffer))) {
        buffer = nullptr;
        return;
    }
    BYTE* data = nullptr;
    if (FAILED(buffer->Lock(0, 0, &data, 0)) || !data) {
        SafeRelease(buffer);
        return;
    }
    // With fill 0xA0808080 the inverse is 0x5F7F7F7F, and the OR makes it opaque: 0xFF7F7F7F.
    const DWORD edge = (flags & 2) ? ((~fill) | 0xFF000000) : border;
    // Vertices 0-3 are the fill's triangle strip; 4-8 walk the outline and repeat the first corner
    // to close it.
    const kxConsolePanelVertex v[9] = {
        {x0, y1, z, 1.0f, fill},  {x0, y0, z, 1.0f, fill},  {x1, y1, z, 1.0f, fill},
        {x1, y0, z, 1.0f, fill},  {x0, y0, z, 1.0f, edge},  {x1, y0, z, 1.0f, edge},
        {x1, y1, z, 1.0f, edge},  {x0, y1, z, 1.0f, edge},  {x0, y0, z, 1.0f, edge},
    };
    auto* out = reinterpret_cast<kxConsolePanelVertex*>(data);
    for (int i = 0; i < 9; ++i)
        out[i] = v[i];
    buffer->Unlock();
}

void kxConsolePanel::Draw()
{
    if (!device || !buffer)
        return;
    kxStateBlockDX states(device);
    states.SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetVertexShader(kxConsolePanelFormat);
    device->SetStreamSource(0, buffer, sizeof(kxConsolePanelVertex));
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    if (flags != 0) {
        states.SetRenderState(D3DRS_ZENABLE, FALSE);
        states.SetRenderState(D3DRS_LIGHTING, FALSE);
        device->DrawPrimitive(D3DPT_LINESTRIP, 4, 4);
    }
    states.Restore();
}
