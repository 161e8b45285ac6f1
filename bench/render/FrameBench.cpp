// One game-like frame on the software renderer: 300 lit, textured boxes and
// 2000 blended screen quads through the batcher, at two back-buffer sizes,
// presented into a window of the window layer as the game's frames are.
// Reported per frame: real time (frames per second as "fps"), CPU time, the
// median frame and its ratio to the same frame drawn with plain GL just
// before, in the same run ("plain_ratio").
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "FrameScene.h"
#include "FrameTimes.h"
#include "PlainGLFrame.h"
#include "platform/d3d8/D3D8Testing.h"
#include "platform/d3d8/D3D8Window.h"
#include "platform/d3d8/D3DX8Texture.h"
#include "platform/d3dx/D3DXMath.h"
#include "render/CDirect3D.h"
#include "platform/win32/SdlWindow.h"
#include "platform/win32/WinMessageQueue.h"
#include "platform/win32/WinWindow.h"
#include "render/kxVertexBatchDX.h"

namespace {

using framebench::BoxVertex;
// One corner of a screen quad, already in pixels. The order and sizes of the fields must match the
// vertex format given to batch.CreateBuffer: position with rhw, colour, then one pair of texture
// coordinates.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};

// A window class needs a procedure; this one leaves every message to the default handling.
LRESULT WindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    return DefWindowProcA(window, message, w, l);
}

// A window of the window layer with a client area of the back buffer's size.
class GameWindow {
public:
    // The resolver is set before the window is made, and so before Frame creates a device on that
    // window. If creation fails, handle stays null, which Frame checks.
    GameWindow(UINT width, UINT height)
    {
        d3d8::SetWindowResolver(qvx::GetSdlWindow);
        WNDCLASSEXA cls{};
        cls.lpfnWndProc = WindowProcedure;
        cls.lpszClassName = "QvxFrameBench";
        RegisterClassExA(&cls);
        handle = CreateWindowExA(0, "QvxFrameBench", "frame", 0, 0, 0, int(width), int(height), nullptr, nullptr,
                                 nullptr, nullptr);
    }
    // The window goes before its class, because a class can't be unregistered while a window of it
    // exists. Unregistering lets the next run register the same name again.
    ~GameWindow()
    {
        if (handle)
            DestroyWindow(handle);
        UnregisterClassA("QvxFrameBench", nullptr);
        d3d8::SetWindowResolver(nullptr);
    }
    // Copying is ruled out because two owners would destroy the same window twice.
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
    HWND handle = nullptr;
};

// Builds the window, device and resources, draws three untimed frames, then times drawFrame in the
// benchmark loop. Afterwards it reports the counters, saves the last frame if asked and releases
// everything. The benchmark library may call it several times per size to settle the iteration
// count, so each call sets up and tears down its own device.
void Frame(benchmark::State& state)
{
    const UINT width = UINT(state.range(0)), height = UINT(state.range(1));
    // The adapter is given this one mode before the Direct3D object is created and its modes are
    // listed.
    d3d8test::SetAdapterModes({{width, height, 60, D3DFMT_X8R8G8B8}});
    GameWindow window(width, height);
    CDirect3D direct3D;
    // The checks run left to right and stop at the first failure, so the device is only created
    // once there is a window and the modes are known.
    if (!window.handle || FAILED(direct3D.Create(true)) || FAILED(direct3D.EnumerateModes(0)) ||
        FAILED(direct3D.CreateDevice(window.handle, false, 0))) {
        state.SkipWithError("no device");
        return;
    }
    IDirect3DDevice8* device = direct3D.device;

    std::vector<BoxVertex> boxVertices;
    std::vector<std::uint16_t> boxIndices;
    framebench::BuildBox(boxVertices, boxIndices);
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;
    // The format number here is the one passed to SetVertexShader in drawFrame; both must describe
    // BoxVertex.
    device->CreateVertexBuffer(UINT(boxVertices.size() * sizeof(BoxVertex)), D3DUSAGE_WRITEONLY, 0x112,
                               D3DPOOL_MANAGED, &vb);
    device->CreateIndexBuffer(UINT(boxIndices.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib);
    BYTE* p = nullptr;
    // Offset and size 0 lock the whole buffer.
    vb->Lock(0, 0, &p, 0);
    std::memcpy(p, boxVertices.data(), boxVertices.size() * sizeof(BoxVertex));
    vb->Unlock();
    ib->Lock(0, 0, &p, 0);
    std::memcpy(p, boxIndices.data(), boxIndices.size() * 2);
    ib->Unlock();

    IDirect3DTexture8* texture = nullptr;
    device->CreateTexture(64, 64, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    // Rows are stepped by Pitch in bytes, since a locked row may be longer than its 64 texels of 4
    // bytes.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] =
                framebench::CheckerTexel(x, y);
    texture->UnlockRect(0);

    kxVertexBatchDX batch;
    // 2000 quads of 6 vertices need 12000 places; the extra 100 are spare room.
    batch.CreateBuffer(device, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, sizeof(ScreenVertex), framebench::kQuads * 6 + 100);

    D3DXMATRIX projection, view;
    D3DXMatrixPerspectiveFovLH(&projection, 0.58177644f, float(width) / float(height), 1.0f, 1000.0f);
    D3DXVECTOR3 eye(0, 40, -50), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DLIGHT8 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Ambient = {0.2f, 0.2f, 0.2f, 1};
    light.Direction = {0.3f, -1.0f, 0.5f};
    D3DMATERIAL8 material;
    material.Diffuse = material.Ambient = {1, 1, 1, 1};

    // Counts timed frames only, and also sets the turn of the boxes, so the warm-up frames all
    // draw the same picture.
    unsigned frames = 0;
    auto drawFrame = [&] {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF7F7F7F, 1.0f, 0);
        device->BeginScene();
        device->SetTransform(D3DTS_PROJECTION, &projection);
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetLight(0, &light);
        device->LightEnable(0, TRUE);
        device->SetMaterial(&material);
        // Lighting and blending are set again in every frame because the quads further down leave
        // them the other way round.
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetTexture(0, texture);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        device->SetVertexShader(0x112);
        device->SetStreamSource(0, vb, sizeof(BoxVertex));
        device->SetIndices(ib, 0);
        for (int i = 0; i < 300; ++i) {
            D3DXMATRIX world, spin;
            // The boxes stand in a grid of 20 columns and 15 rows, 3 units apart. Box 45 is in
            // column 5 and row 2, which puts it at x = -15, z = -15.
            D3DXMatrixTranslation(&world, float(i % 20 - 10) * 3.0f, 0.0f, float(i / 20 - 7) * 3.0f);
            D3DXMatrixRotationY(&spin, float(i) * 0.1f + float(frames) * 0.01f);
            // Spin comes first so that each box turns about its own centre; the other order would
            // swing it around the origin.
            D3DXMatrixMultiply(&world, &spin, &world);
            device->SetTransform(D3DTS_WORLD, &world);
            // The 12 triangles use all 36 indices over the 24 vertices of the box.
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 24, 0, 12);
        }
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        // The quads lie at depth 0 and are blended in drawing order over the boxes, with no depth
        // test between them.
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        batch.Begin(false);
        for (int q = 0; q < framebench::kQuads; ++q) {
            // Reserve hands out room for one quad, to be filled in place. A null result ends the
            // quads for this frame.
            auto* v = static_cast<ScreenVertex*>(batch.Reserve(6, D3DPT_TRIANGLELIST, texture, nullptr, nullptr));
            if (!v)
                break;
            framebench::QuadCorner corners[6];
            framebench::QuadCorners(q, int(width), int(height), corners);
            // The alpha of 0x80 is 128 of 255, so a quad covers about half of what lies behind it.
            for (const framebench::QuadCorner& c : corners)
                *v++ = {c.x, c.y, 0, 1, 0x80FFFFFF, c.u, c.v};
        }
        // Flush comes before the depth test returns and the scene ends, so that what the batch
        // still holds is drawn under the quads' state.
        batch.Flush(false);
        // The box part never sets the depth test itself, so without this the next frame's boxes
        // would be drawn without it.
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        // Wait for the rasteriser so each frame is measured whole.
        d3d8test::Finish(device);
    };
    // The first frames build the renderer's shader variants: not part of a frame's cost.
    for (int i = 0; i < 3; ++i)
        drawFrame();
    // Keeps its own time for each frame, because the benchmark library reports an average and the
    // median is wanted here.
    framebench::FrameTimer timer;
    for (auto _ : state) {
        timer.Start();
        drawFrame();
        timer.Stop();
        ++frames;
    }
    // A rate counter is divided by the elapsed time, which turns the frame count into frames per
    // second.
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["into_window"] = d3d8test::DrawsIntoWindow(device) ? 1 : 0;
    const double median = timer.Median();
    state.counters["median_ms"] = median;
    // Looked up by size. If no plain median above zero is stored for this size, the ratio is left
    // out; 6 ms against 4 ms would give 1.5.
    const auto plain = framebench::PlainMedians().find({int(width), int(height)});
    if (plain != framebench::PlainMedians().end() && plain->second > 0)
        state.counters["plain_ratio"] = median / plain->second;
    // QVX_BENCH_FRAME=<path.png> keeps the last frame, to see what was measured.
    if (const char* path = std::getenv("QVX_BENCH_FRAME")) {
        IDirect3DSurface8* frame = nullptr;
        if (SUCCEEDED(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &frame))) {
            D3DXSaveSurfaceToFile(path, D3DXIFF_PNG, frame, nullptr, nullptr);
            // GetBackBuffer adds a reference, which has to be given back here.
            frame->Release();
        }
    }

    batch.ReleaseBuffer(true);
    // The device lets go of the texture and buffers before their own references are released, and
    // the device itself follows last.
    device->SetTexture(0, nullptr);
    device->SetStreamSource(0, nullptr, 0);
    device->SetIndices(nullptr, 0);
    texture->Release();
    vb->Release();
    ib->Release();
    direct3D.Release();
    d3d8test::ResetAdapter();
}

// Each size: the plain-GL frame, then the device's, one right after the other.
void Register()
{
    // For each size the plain frame is registered first, since benchmarks run in order of
    // registration by default and Frame needs its median.
    for (const auto& [w, h] : {std::pair<int, int>{800, 600}, std::pair<int, int>{1024, 768}}) {
        benchmark::RegisterBenchmark("PlainGLFrame", framebench::PlainGLFrame)
            ->Args({w, h})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(2.0);
        benchmark::RegisterBenchmark("Frame", Frame)->Args({w, h})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
    }
}
// The comma expression runs Register while globals are initialised, so both benchmarks are known
// before main starts running them.
const bool kRegistered = (Register(), true);

} // namespace
