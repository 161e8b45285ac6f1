/*
 * Draws one frame in a fixed order of passes and reports the end of each to an optional observer.
 * RenderFrame clears, draws the scene unless the intro plays, draws the interface and presents.
 * The passes share the device's render states, so each relies on what the ones before it left set;
 * moving a pass means checking those states. The app flags choose which optional passes draw.
 */
#include "app/RenderFrame.h"

#include "app/AppFlags.h"
#include "app/Globals.h"
#include "app/GraphicsDevice.h"
#include "console/CGameConsole.h"
#include "flow/Hud.h"
#include "platform/d3d8/D3D8.h"
#include "platform/d3dx/D3DXMath.h"
#include "render/CCamera.h"
#include "render/CFrameRenderQueue.h"
#include "render/particles/kxParticleManagerDX.h"
#include "ui/fonts/kxFontManager.h"
#include "ui/fonts/kxTextEffectManager.h"
#include "ui/forms/kxFormDXManager.h"
#include "world/levels/CMaterialManager.h"
#include "world/objects/ScenePasses.h"
#include "world/objects/SceneGlobals.h"
#include "world/objects/SceneObjects.h"

namespace {

FramePassObserver g_passObserver = nullptr;

void PassDone(const char* pass)
{
    if (g_passObserver)
        g_passObserver(pass);
}

// The floor plane the mirror clips by, through three points of the floor a
// little above the board.
constexpr DWORD kMirrorClipPlane = 1;

// Nearest-texel sampling without mipmaps, set before the object passes and again after the
// particles have changed the stage.
void StageZeroPointFiltering(IDirect3DDevice8* device)
{
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
}

// Without a light one is created here, but it is drawn only once its material can be found.
void RenderSceneLight(DWORD ms, float dt)
{
    if (g_light) {
        g_light->Render(ms, dt);
        return;
    }
    CLight* light = CLight::Create();
    CMaterial* material = g_materialManager.Find("lightMaterial");
    if (light && material) {
        light->SetMaterial(material);
        light->Render(ms, dt);
    }
}

// All three points lie at height 0.1, so the plane is y = 0.1. Their order decides the side: (b -
// a) x (c - a) points up, giving the normal (0, 1, 0) and d = -0.1, and geometry with y >= 0.1 is
// kept. Swapping two points would keep the part below. The plane has no effect until its bit is
// set in D3DRS_CLIPPLANEENABLE.
void SetMirrorClipPlane(IDirect3DDevice8* device)
{
    const D3DXVECTOR3 a(0.0f, 0.1f, 10.0f), b(1.5f, 0.1f, 3.0f), c(-1.5f, 0.1f, 3.0f);
    D3DXPLANE plane;
    D3DXPlaneFromPoints(&plane, &a, &b, &c);
    device->SetClipPlane(kMirrorClipPlane, &plane.a);
}

// The particles draw with the vertex colours and their own stage set-up;
// the stage states the rest of the frame relies on are put back after.
void RenderParticles(IDirect3DDevice8* device, DWORD ms)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Particle vertices are taken as world coordinates; without this the last object's matrix
    // would move them.
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    static const D3DTEXTURESTAGESTATETYPE kKept[] = {D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2, D3DTSS_ALPHAOP,
                                                      D3DTSS_COLORARG1, D3DTSS_COLOROP};
    DWORD kept[5] = {};
    for (int i = 0; i < 5; ++i)
        device->GetTextureStageState(0, kKept[i], &kept[i]);
    g_particleManager.UpdateAndRender(ms);
    // The filters are not among the kept states; they go back to the frame's fixed choice.
    StageZeroPointFiltering(device);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    for (int i = 0; i < 5; ++i)
        device->SetTextureStageState(0, kKept[i], kept[i]);
    // Zero disables all user clip planes, so debris, the queue and the interface are not cut by
    // the mirror's plane.
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
}

void RenderScene(IDirect3DDevice8* device, DWORD ms)
{
    // Step length in units of 10 ms: 17 ms gives 1.7.
    const float dt = static_cast<float>(ms) * 0.1f;
    RenderSceneLight(ms, dt);
    PassDone("light");

    StageZeroPointFiltering(device);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);

    g_camera.Update(device, ms);
    PassDone("camera");

    // The flags are copied once, so the stencil, object, mirror and shadow passes of one frame
    // work from the same values.
    ScenePassSwitches switches;
    switches.stencil = HasAppFlag(AppFlag::Stencil);
    switches.drawObjects = HasAppFlag(AppFlag::DrawObjects);
    switches.mirror = HasAppFlag(AppFlag::Mirror);
    switches.shadows = HasAppFlag(AppFlag::Shadows);

    if (switches.stencil && g_board)
        g_board->RenderStencil(ms, dt);
    PassDone("stencil");
    // While play is paused the objects' clocks stand, so nothing animates
    // or runs out behind the pause.
    const bool paused = g_gameMode == GameMode::Playing && HasAppFlag(AppFlag::Paused);
    // Only the objects get the zero step. The light, camera, board and particles still receive the
    // full ms during a pause.
    RenderObjects(paused ? 0 : ms, switches.drawObjects);
    PassDone("objects");
    if (g_board)
        g_board->DrawBorder(ms, dt);
    PassDone("border");

    SetMirrorClipPlane(device);
    // MainPass stays off through the mirror, the stencil frame and the shadows, so code that draws
    // there can tell it from the normal pass. It must be on again before the next frame's objects.
    SetAppFlag(AppFlag::MainPass, false);
    RenderMirror(switches);
    PassDone("mirror");
    if (g_board)
        g_board->DrawStencilFrame(ms, dt);
    PassDone("stencilframe");
    RenderShadows(switches);
    SetAppFlag(AppFlag::MainPass, true);
    PassDone("shadows");

    RenderParticles(device, ms);
    PassDone("particles");
    RenderDebris();
    PassDone("debris");
    DrawFrameRenderQueue(device);
    PassDone("queue");
}

void RenderInterface(IDirect3DDevice8* device)
{
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    if (g_formManager.GetShownFormCount() > 0) {
        g_formManager.Render();
        if (HasAppFlag(AppFlag::HighScoresShown)) {
            if (HasAppFlag(AppFlag::OnlineScoresPending))
                PollOnlineScores();
            else
                DrawHighScoreTable();
        }
    }
    // Text goes out after the forms so that it lies over them; the console then covers the text,
    // and the cursor comes last to stay on top of everything.
    g_fontManager.Flush();
    if (HasAppFlag(AppFlag::ConsoleShown))
        g_console.Draw();
    g_formManager.RenderCursor();
    PassDone("interface");
}

} // namespace

HRESULT RenderFrame(DWORD ms)
{
    // These checks come before any drawing. From BeginScene on there is no early return until
    // EndScene, which keeps the two paired.
    IDirect3DDevice8* device = gfx::GetDevice();
    if (HasAppFlag(AppFlag::Loading) || !device)
        return E_FAIL;
    if (FAILED(gfx::Clear(HasAppFlag(AppFlag::Stencil), kFrameClearColour)))
        return E_FAIL;
    if (FAILED(gfx::BeginScene()))
        return E_FAIL;
    PassDone("clear");
    // During the intro the observer sees only "clear", "interface" and "present".
    if (!g_formManager.IntroPlaying()) {
        RenderScene(device, ms);
        g_textEffectManager.Render();
        DrawHud();
        PassDone("captions");
    }
    RenderInterface(device);
    if (FAILED(gfx::EndScene()))
        return E_FAIL;
    gfx::Present();
    PassDone("present");
    return S_OK;
}

// Replaces the previous observer; null turns the reports off.
void SetFramePassObserver(FramePassObserver observer) { g_passObserver = observer; }
