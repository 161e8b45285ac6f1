// The game commands' and the prizes' hooks: the captions in the game's font on
// the back buffer, the text table, the lives, the level end, the camera's
// quake, the step, the loading flag and the display mode.
#include "foundation/AppFlags.h"
#include "app/GameWiring.h"
#include "app/Globals.h"
#include "app/GraphicsDevice.h"
#include "app/MainLoop.h"
#include "flow/LevelFlow.h"
#include "render/CCamera.h"
#include "render/CDirect3D.h"
#include "scores/CScoreLibrary.h"
#include "ui/fonts/kxTextEffectManager.h"
#include "ui/text/CTextTable.h"
#include "world/objects/GameEffectHooks.h"

namespace {

CaptionId AddCaption(const CaptionRequest& c)
{
    UINT width = 0, height = 0;
    gfx::GetBackBufferSize(width, height);
    const kxTextEffectHandle handle = g_textEffectManager.AddCaption(
        g_fontName.c_str(), c.fontSize, c.text, c.duration, c.speed, c.effect, static_cast<float>(width) * c.centreX,
        static_cast<float>(height) * c.centreY, c.depth, c.lineSpacing, c.colour, c.shadowColour, c.shadowX, c.shadowY);
    return handle.id;
}

} // namespace

void ConnectGameEffects()
{
    GameEffectHooks& h = g_gameEffectHooks;
    h.addCaption = &AddCaption;
    h.fadeOutCaption = [](CaptionId caption) {
        kxTextEffectHandle handle{caption};
        g_textEffectManager.FadeOut(handle);
    };
    h.lookupText = [](const char* key) { return std::u16string(g_textTable.LookupTextW(key)); };
    h.addLives = &CScoreLibrary::AddLives;
    h.endLevel = [](DWORD delayMs, bool won) { EndLevel(delayMs, won); };
    h.quakeCamera = [] { g_camera.Quake(); };
    h.frameStep = [] { return g_frameStep; };
    h.levelTransition = [] { return HasAppFlag(AppFlag::LevelTransition); };
    h.setLoading = [](bool on) { SetAppFlag(AppFlag::Loading, on); };
    h.resetDevice = [](std::int32_t modeIndex, bool fullScreen) {
        int mode = modeIndex;
        bool full = fullScreen;
        ResetDevice(&mode, &full);
    };
}
