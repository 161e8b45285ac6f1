/*
 * Lets tests look inside the device: functions that take an interface pointer cast it down to the
 * concrete class and forward the call. A null device or buffer is accepted and gives a neutral
 * answer such as false, 0 or empty counters. GL call counting needs no device, as it works on the
 * shared GL function table.
 */
#include "platform/d3d8/D3D8Testing.h"

#include "platform/d3d8/Buffers8.h"
#include "platform/d3d8/Device8.h"

namespace d3d8test {

void SetDeviceLost(IDirect3DDevice8* device, bool lost)
{
    if (device)
        d3d8::AsDevice8(device)->SetForcedLost(lost);
}

bool ReadBackBuffer(IDirect3DDevice8* device, Image& image)
{
    return device && d3d8::AsDevice8(device)->ReadPixels(image);
}

float ReadDepth(IDirect3DDevice8* device, unsigned x, unsigned y)
{
    // Real depths lie in 0..1, so -1 can stand for "no device".
    return device ? d3d8::AsDevice8(device)->ReadDepth(x, y) : -1.0f;
}

unsigned ReadStencil(IDirect3DDevice8* device, unsigned x, unsigned y)
{
    return device ? d3d8::AsDevice8(device)->ReadStencil(x, y) : 0;
}

bool DrawsIntoWindow(IDirect3DDevice8* device)
{
    // Name 0 is GL's own name for the window's framebuffer.
    return device && d3d8::AsDevice8(device)->FramebufferObject() == 0;
}

void Finish(IDirect3DDevice8* device)
{
    // glFinish acts on whichever context is current, so this device's must be made current first.
    if (device && d3d8::AsDevice8(device)->MakeCurrent())
        d3d8::gl.Finish();
}

unsigned LiveDefaultPoolObjects(IDirect3DDevice8* device)
{
    return device ? d3d8::AsDevice8(device)->LiveDefaultPoolObjects() : 0;
}

GLCallCount CountGLCalls(const std::function<void()>& work)
{
    d3d8::StartCountingGLCalls();
    work();
    d3d8::StopCountingGLCalls();
    return {d3d8::CountedGLCalls(), d3d8::DescribeCountedGLCalls()};
}

DWORD LastLockFlags(IDirect3DVertexBuffer8* buffer)
{
    return buffer ? static_cast<d3d8::VertexBuffer8*>(buffer)->LastLockFlags() : 0;
}

DWORD LastLockFlags(IDirect3DIndexBuffer8* buffer)
{
    return buffer ? static_cast<d3d8::IndexBuffer8*>(buffer)->LastLockFlags() : 0;
}

DrawCounters GetDrawCounters(IDirect3DDevice8* device)
{
    return device ? d3d8::AsDevice8(device)->Counters() : DrawCounters{};
}

void ResetDrawCounters(IDirect3DDevice8* device)
{
    if (device)
        d3d8::AsDevice8(device)->Counters() = DrawCounters{};
}

} // namespace d3d8test
