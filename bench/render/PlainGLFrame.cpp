// The frame benchmark's frame drawn with plain fixed-function OpenGL on the
// same driver: the floor the device can reach. It draws the same picture:
// 300 lit, textured boxes (one draw each, with its own world matrix) and
// 2000 blended 24-pixel screen quads (one draw), then swaps and waits for
// the renderer. The matrices come from the same math as the device's
// callers; a Direct3D matrix in memory is the GL matrix of the same
// transform, and its depth range [0, 1] sits inside GL's.
#include "PlainGLFrame.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "FrameScene.h"
#include "FrameTimes.h"
#include "platform/d3dx/D3DXMath.h"

namespace framebench {

namespace {

struct QuadVertex {
    float x, y, u, v;
    unsigned colour; // B, G, R, A bytes, as Direct3D's colours sit in memory
};

// The entry points past GL 1.1 that the frame needs.
struct BufferApi {
    PFNGLGENBUFFERSPROC GenBuffers = nullptr;
    PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
    PFNGLBINDBUFFERPROC BindBuffer = nullptr;
    PFNGLBUFFERDATAPROC BufferData = nullptr;
    bool Load()
    {
        GenBuffers = reinterpret_cast<PFNGLGENBUFFERSPROC>(SDL_GL_GetProcAddress("glGenBuffers"));
        DeleteBuffers = reinterpret_cast<PFNGLDELETEBUFFERSPROC>(SDL_GL_GetProcAddress("glDeleteBuffers"));
        BindBuffer = reinterpret_cast<PFNGLBINDBUFFERPROC>(SDL_GL_GetProcAddress("glBindBuffer"));
        BufferData = reinterpret_cast<PFNGLBUFFERDATAPROC>(SDL_GL_GetProcAddress("glBufferData"));
        return GenBuffers && DeleteBuffers && BindBuffer && BufferData;
    }
};

// A hidden window with a context, for the length of one benchmark.
class PlainWindow {
public:
    PlainWindow(int width, int height)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return;
        m_video = true;
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        m_window = SDL_CreateWindow("plain", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (m_window)
            m_context = SDL_GL_CreateContext(m_window);
        if (m_context)
            SDL_GL_SetSwapInterval(0);
    }
    ~PlainWindow()
    {
        if (m_context)
            SDL_GL_DeleteContext(m_context);
        if (m_window)
            SDL_DestroyWindow(m_window);
        if (m_video)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    PlainWindow(const PlainWindow&) = delete;
    PlainWindow& operator=(const PlainWindow&) = delete;

    bool Ok() const { return m_context != nullptr; }
    SDL_Window* Window() const { return m_window; }

private:
    bool m_video = false;
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
};

} // namespace

void PlainGLFrame(benchmark::State& state)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    PlainWindow window(width, height);
    BufferApi gl;
    if (!window.Ok() || !gl.Load()) {
        state.SkipWithError("no GL context");
        return;
    }

    std::vector<BoxVertex> boxVertices;
    std::vector<std::uint16_t> boxIndices;
    BuildBox(boxVertices, boxIndices);
    GLuint buffers[3] = {};
    gl.GenBuffers(3, buffers);
    const GLuint boxVb = buffers[0], boxIb = buffers[1], quadVb = buffers[2];
    gl.BindBuffer(GL_ARRAY_BUFFER, boxVb);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(boxVertices.size() * sizeof(BoxVertex)), boxVertices.data(),
                  GL_STATIC_DRAW);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, boxIb);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(boxIndices.size() * sizeof(GLushort)), boxIndices.data(),
                  GL_STATIC_DRAW);

    std::vector<unsigned> texels(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            texels[std::size_t(y * 64 + x)] = CheckerTexel(x, y);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 64, 64, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    D3DXMATRIX projection, view;
    D3DXMatrixPerspectiveFovLH(&projection, 0.58177644f, float(width) / float(height), 1.0f, 1000.0f);
    D3DXVECTOR3 eye(0, 40, -50), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    std::vector<QuadVertex> quads(kQuads * 6);

    unsigned frames = 0;
    auto drawFrame = [&] {
        glViewport(0, 0, width, height);
        glClearColor(127 / 255.0f, 127 / 255.0f, 127 / 255.0f, 1.0f);
        glClearDepth(1.0);
        glClearStencil(0);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

        // The boxes: lit by one directional light, textured, depth-tested,
        // faces that turn away culled (the box's front faces are clockwise as seen).
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&projection.m[0][0]);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&view.m[0][0]);
        const GLfloat toLight[4] = {-0.3f, 1.0f, -0.5f, 0.0f}, white[4] = {1, 1, 1, 1},
                      ambient[4] = {0.2f, 0.2f, 0.2f, 1}, none[4] = {0, 0, 0, 1};
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
        glLightfv(GL_LIGHT0, GL_POSITION, toLight);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, white);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glDisable(GL_BLEND);
        gl.BindBuffer(GL_ARRAY_BUFFER, boxVb);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, boxIb);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(BoxVertex), nullptr);
        glNormalPointer(GL_FLOAT, sizeof(BoxVertex), reinterpret_cast<const void*>(12));
        glTexCoordPointer(2, GL_FLOAT, sizeof(BoxVertex), reinterpret_cast<const void*>(24));
        for (int i = 0; i < 300; ++i) {
            D3DXMATRIX world, spin, worldView;
            D3DXMatrixTranslation(&world, float(i % 20 - 10) * 3.0f, 0.0f, float(i / 20 - 7) * 3.0f);
            D3DXMatrixRotationY(&spin, float(i) * 0.1f + float(frames) * 0.01f);
            D3DXMatrixMultiply(&world, &spin, &world);
            D3DXMatrixMultiply(&worldView, &world, &view);
            glLoadMatrixf(&worldView.m[0][0]);
            glDrawElements(GL_TRIANGLES, GLsizei(boxIndices.size()), GL_UNSIGNED_SHORT, nullptr);
        }
        glDisableClientState(GL_NORMAL_ARRAY);

        // The quads: screen pixels with Direct3D's pixel centres, y down;
        // colour from texture times vertex, alpha from the opaque texture.
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-0.5, width - 0.5, height - 0.5, -0.5, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        std::size_t k = 0;
        for (int q = 0; q < kQuads; ++q) {
            QuadCorner corners[6];
            QuadCorners(q, width, height, corners);
            for (const QuadCorner& c : corners)
                quads[k++] = {c.x, c.y, c.u, c.v, 0x80FFFFFFu};
        }
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        gl.BindBuffer(GL_ARRAY_BUFFER, quadVb);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(k * sizeof(QuadVertex)), quads.data(), GL_STREAM_DRAW);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(2, GL_FLOAT, sizeof(QuadVertex), nullptr);
        glTexCoordPointer(2, GL_FLOAT, sizeof(QuadVertex), reinterpret_cast<const void*>(8));
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(QuadVertex), reinterpret_cast<const void*>(16));
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(k));
        glDisableClientState(GL_COLOR_ARRAY);
        SDL_GL_SwapWindow(window.Window());
        glFinish();
    };
    // The first frames build the renderer's shader variants: not part of a frame's cost.
    for (int i = 0; i < 3; ++i)
        drawFrame();
    FrameTimer timer;
    for (auto _ : state) {
        timer.Start();
        drawFrame();
        timer.Stop();
        ++frames;
    }
    const double median = timer.Median();
    PlainMedians()[{width, height}] = median;
    state.counters["median_ms"] = median;
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    // QVX_BENCH_PLAIN_FRAME=<path.ppm> keeps the last frame, to compare with the device's.
    if (const char* path = std::getenv("QVX_BENCH_PLAIN_FRAME")) {
        std::vector<unsigned char> rgb(std::size_t(width) * std::size_t(height) * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        if (FILE* file = std::fopen(path, "wb")) {
            std::fprintf(file, "P6 %d %d 255\n", width, height);
            for (int y = height - 1; y >= 0; --y)
                std::fwrite(&rgb[std::size_t(y) * std::size_t(width) * 3], 1, std::size_t(width) * 3, file);
            std::fclose(file);
        }
    }
    glDeleteTextures(1, &texture);
    gl.DeleteBuffers(3, buffers);
}

} // namespace framebench
