/*
 * Fills the global hook table through which the game flow reaches the application's managers,
 * settings, display and scene. Data goes in as pointers to the application's globals, so the flow
 * works on the live values and not on copies; actions go in as plain functions or lambdas that
 * capture nothing and look up their globals when called. The helpers before it draw a frame of
 * forms alone and set the texture states the flow asks for. ConnectGameFlow has to run before the
 * flow uses any hook it sets.
 */
#include "app/FlowWiring.h"

#include "app/GraphicsDevice.h"
#include "app/Globals.h"
#include "app/MainLoop.h"
#include "app/Settings.h"
#include "flow/FlowHooks.h"
#include "flow/Hud.h"
#include "foundation/AppFlags.h"
#include "platform/d3dx/D3DXMath.h"
#include "platform/win32/WinMessageQueue.h"
#include "render/CDirect3D.h"
#include "render/particles/kxParticleManagerDX.h"
#include "tracks/kxTrackManager.h"
#include "ui/forms/kxFormDXManager.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/LevelFile.h"
#include "flow/LevelFlow.h"
#include "world/physics/PhysicsScene.h"
#include "world/physics/kxDebrisManager.h"
#include "world/physics/ActorHelpers.h"
#include "world/objects/PhysicsConnection.h"
#include "ui/fonts/kxFontManager.h"
#include "ui/fonts/kxTextEffectManager.h"
#include "ui/text/CTextTable.h"
#include "scores/CScoreTable.h"
#include "sound/CSoundManager.h"

namespace {

// Gives the bits per pixel of a display format, for the mode list. A format not listed gives 0,
// including 27 and 28, which lie between the 16-bit values.
UINT ModeBits(D3DFORMAT format)
{
    switch (static_cast<int>(format)) {
    case 21: case 22: case 31: case 32: case 33: case 34: case 35: return 32;
    case 23: case 24: case 25: case 26: case 29: case 30: return 16;
    default: return 0;
    }
}

// Draws and presents one complete frame of the forms by itself, without the world, and does
// nothing when there is no device.
void DrawFormsFrame()
{
    if (!gfx::HasDevice())
        return;
    gfx::Clear(HasAppFlag(AppFlag::Stencil), 0xFF000000);
    // EndScene may only follow a BeginScene that succeeded, so it stays inside this branch. The
    // font flush comes after the forms and before EndScene, so that text handed over by the forms
    // is still drawn in this scene. Present runs either way.
    if (SUCCEEDED(gfx::BeginScene())) {
        g_formManager.Render();
        g_fontManager.Flush();
        gfx::EndScene();
    }
    gfx::Present();
}

// Affects texture stage 0 only and does not restore the earlier filters. With the mip filter at
// none, only the base level of a texture is sampled.
void SetPointFiltering()
{
    if (IDirect3DDevice8* device = gfx::GetDevice()) {
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
        device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    }
}

// Turns blending off and takes the alpha of stage 0 from the texture alone, without the vertex
// colour. The states stay set after the call, so later drawing that needs blending must switch it
// on again.
void HudRenderStates()
{
    if (IDirect3DDevice8* device = gfx::GetDevice()) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    }
}

} // namespace

void ConnectGameFlow()
{
    FlowHooks& h = g_flowHooks;
    h.forms = &g_formManager;
    h.fonts = &g_fontManager;
    h.captions = &g_textEffectManager;
    h.texts = &g_textTable;
    h.sound = &g_soundManager;
    h.scores = &g_scoreTable;
    h.frameTime = &g_frameTime;
    h.maxLN = &maxLN;
    h.lastGS = &lastGS;
    h.lastGLe = &lastGLe;
    h.lastGLi = &lastGLi;
    h.levelPT = &levelPT;
    h.totalGT = &totalGT;
    h.totalFC = &totalFC;
    h.currentProfile = &currentProfile;
    h.batPicture = &g_batPicture;
    h.settingsPath = &g_settingsPath;
    h.scoresPath = &g_scoresPath;
    h.fontName = &g_fontName;
    h.fontNameCommon = &g_fontNameCommon;

    // The settings hooks read g_settingsPath at each call, not here, so a path set or changed
    // after this function has run is the one they use.
    h.saveSettings = [] { return CSettings::Save(g_settingsPath.c_str()); };
    h.loadSettings = [](const char* profile) { return CSettings::Load(g_settingsPath.c_str(), profile); };
    h.fillProfileList = [](kxFormDXElement* list) { return CSettings::FillProfileList(g_settingsPath.c_str(), list); };
    h.addProfile = [](const char* name) { return CSettings::AddProfile(g_settingsPath.c_str(), name); };
    h.deleteProfile = [](const char* name) { return CSettings::DeleteProfile(g_settingsPath.c_str(), name); };
    h.renameProfile = [](const char* from, const char* to) {
        return CSettings::RenameProfile(g_settingsPath.c_str(), from, to);
    };
    h.checkNewProfileName = [](const char* name) {
        return CSettings::CheckNewProfileName(g_settingsPath.c_str(), name);
    };

    h.backBufferSize = [](UINT& w, UINT& hgt) { return gfx::GetBackBufferSize(w, hgt); };
    h.drawFormsFrame = &DrawFormsFrame;
    // Copies the modes in their own order and skips none, even those with 0 bits, so entry i of
    // the result is mode i of g_direct3D. Without g_direct3D the list is empty.
    h.displayModes = [] {
        std::vector<FlowDisplayMode> modes;
        if (g_direct3D)
            for (UINT i = 0; i < g_direct3D->modeCount; ++i) {
                const CVideoMode& m = g_direct3D->modes[i];
                modes.push_back(FlowDisplayMode{m.width, m.height, ModeBits(m.format)});
            }
        return modes;
    };
    // Without g_direct3D this gives 0, which a caller can't tell from mode 0 being current.
    h.currentMode = [] { return g_direct3D ? g_direct3D->currentMode : 0; };
    h.findMode = [](UINT w, UINT hgt, UINT bits) { return gfx::FindMode(w, hgt, bits); };
    // The chosen mode is remembered in every case, but a change is posted only if it differs from
    // the current one. The switch goes through the command queue, so it happens when the queue is
    // processed and not inside this call.
    h.setVideoMode = [](int mode) {
        videoMode = mode;
        if (g_direct3D && mode != g_direct3D->currentMode)
            g_commandQueue.PostVideoModeChange(mode, HasAppFlag(AppFlag::Fullscreen) ? 1 : 0, 0);
    };
    h.setPointFiltering = &SetPointFiltering;
    h.hudRenderStates = &HudRenderStates;

    h.clearScene = [] { ClearSceneAndCommands(); };
    // Gravity is 9.8 along negative y, so y is up, as in the weather's starting position 10 above
    // the origin.
    h.newEmptyScene = [] { CreateScene(NxVec3(0.0f, -9.8f, 0.0f)); };
    h.loadLevel = &LoadLevelFile;
    h.levelStartTime = [] { return g_levelStartTime; };
    h.diamondsCollected = [] { return static_cast<int>(g_diamondsCollected); };
    h.startWeather = [](const char* name) {
        const D3DXVECTOR3 position(0.0f, 10.0f, 10.0f);
        g_particleManager.Start(name, &position);
    };
    h.clearParticles = [] { gfx::ClearParticles(); };
    h.releaseDebris = [] { g_debrisManager.ReleaseAll(); };
    h.resetCommands = [] { g_commandQueue.Reset(); };
    // Both track switches are set together, so the flow can't leave tracks running without
    // simulating or the reverse.
    h.runTracks = [](bool on) {
        g_trackManager.SetSimulating(on);
        g_trackManager.SetRunning(on);
    };
    // This only posts the quit message and returns, so code after the hook call still runs until
    // the message loop picks it up.
    h.quit = [](int code) { PostQuitMessage(code); };

    ConnectBarHooks();
}
