#pragma once
// What tests and benchmarks may ask of the device beyond Direct3D itself:
// a given adapter mode list, forced loss, back-buffer read-back and counters.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/d3d8/D3D8.h"

namespace d3d8test {

// The adapter reports these modes in place of the display's own (Xvfb and the
// offscreen driver offer one mode at most). An empty list goes back to the display.
void SetAdapterModes(const std::vector<D3DDISPLAYMODE>& modes);
// The depth-stencil formats the adapter accepts (ResetAdapter restores the real set).
void SetDepthFormats(const std::vector<D3DFORMAT>& formats);
// Back-buffer formats the adapter refuses in CheckDeviceType.
void SetRejectedDisplayFormats(const std::vector<D3DFORMAT>& formats);
// Whether GetDeviceCaps reports hardware transform and lighting (default true).
void SetHardwareVertexProcessing(bool hardware);
// The largest texture side the device reports and creates (default 8192).
void SetMaxTextureSize(UINT size);
// Back to the real adapter in every respect.
void ResetAdapter();

// Loses the device (lost = true: calls fail softly, TestCooperativeLevel says
// DEVICELOST) or ends the loss (TestCooperativeLevel says DEVICENOTRESET until Reset).
void SetDeviceLost(IDirect3DDevice8* device, bool lost);

// The back buffer as top-down rows of R, G, B, A bytes.
struct Image {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* Pixel(unsigned x, unsigned y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
};
bool ReadBackBuffer(IDirect3DDevice8* device, Image& image);
// Depth (0..1) and stencil at one back-buffer pixel, top-down coordinates.
float ReadDepth(IDirect3DDevice8* device, unsigned x, unsigned y);
unsigned ReadStencil(IDirect3DDevice8* device, unsigned x, unsigned y);

// Whether the device draws straight into its window (Present swaps, with no
// copy), rather than into a framebuffer object that Present scales into it.
bool DrawsIntoWindow(IDirect3DDevice8* device);

// Waits until every draw so far has reached the back buffer (benchmarks).
void Finish(IDirect3DDevice8* device);

// The GL calls the device makes while work() runs: how many, and by entry
// point ("Enable x2, DrawArrays x1").
struct GLCallCount {
    unsigned calls = 0;
    std::string byEntry;
};
GLCallCount CountGLCalls(const std::function<void()>& work);

// Default-pool objects still alive on the device (Reset refuses while any are).
unsigned LiveDefaultPoolObjects(IDirect3DDevice8* device);

// The flags of a buffer's most recent Lock.
DWORD LastLockFlags(IDirect3DVertexBuffer8* buffer);
DWORD LastLockFlags(IDirect3DIndexBuffer8* buffer);

struct DrawCounters {
    unsigned drawCalls = 0;
    unsigned primitives = 0;
    unsigned textureBinds = 0; // SetTexture calls that changed a stage
};
DrawCounters GetDrawCounters(IDirect3DDevice8* device);
void ResetDrawCounters(IDirect3DDevice8* device);

} // namespace d3d8test
