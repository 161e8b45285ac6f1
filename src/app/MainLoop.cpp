/*
 * Runs the intro and the game on one millisecond clock. Both loops empty the message queue first,
 * block while the application is inactive, and otherwise measure the time since the last pass. The
 * intro draws a frame per pass, while the main loop gathers time until more than kStepUnit has
 * built up and then runs one step of drawing, input, physics, objects and interface. The
 * application flags decide which parts of a step run, and the clock globals are shared with the
 * rest of the game through hooks.
 */
#include "app/MainLoop.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "foundation/AppFlags.h"
#include "app/Globals.h"
#include "app/GraphicsDevice.h"
#include "app/RenderFrame.h"
#include "app/Settings.h"
#include "flow/LevelFlow.h"
#include "foundation/kxTimer.h"
#include "platform/d3d8/D3D8Types.h"
#include "platform/runtime/Clock.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessageQueue.h"
#include "platform/win32/WinWindow.h"
#include "tracks/kxTrackManager.h"
#include "world/objects/CBat.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/CGrObject.h"
#include "world/objects/GameRules.h"
#include "world/objects/SceneGlobals.h"
#include "world/physics/PhysicsScene.h"
#include "world/physics/kxDebrisManager.h"
#include "ui/fonts/kxTextEffectManager.h"
#include "ui/forms/kxFormDX.h"
#include "ui/forms/kxFormDXManager.h"

DWORD g_frameTime = 0;
DWORD g_lastFrameTime = 0;
DWORD g_frameStep = 0;
// Milliseconds not yet handed out as a step; the remainder carries over, so no time is lost to
// rounding.
DWORD g_stepAccumulator = 0;
MouseState g_mouseState;

namespace {

bool Playing()
{
    return g_gameMode == GameMode::Playing;
}

bool Held(int virtualKey)
{
    // The high bit of the key state means the key is down; the low bit is only its toggle state.
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

bool PlayBlockRuns()
{
    return Playing() && !HasAppFlag(AppFlag::Paused) && !HasAppFlag(AppFlag::LevelTransition);
}

// The bat follows raw movement while play runs, as the system mouse read
// beside the pointer does, so the bat still moves when the pointer would
// stand at the window's edge. The HUD stays shown through play and takes no
// pointer; every screen that does (pause, statistics, menus) stops play first.
void UpdatePointerMode()
{
    const bool relative = PlayBlockRuns();
    qvx::SetRelativeMouseMode(g_mainWindow, relative);
}

// Drawing comes first, so a frame shows the world as the previous step left it. While loading, the
// scene, mouse and physics are skipped, but forms, captions and queued commands still advance.
void RunStep(DWORD step)
{
    CountFrame(step);
    g_uiTimer.Tick(true);
    g_gameTimer.Tick(true);
    if (!HasAppFlag(AppFlag::Loading)) {
        RenderFrame(step);
        UpdatePointerMode();
        g_mouse.ReadMouse(g_mouseState);
        if (PlayBlockRuns()) {
            // Physics takes seconds: a step of 20 ms becomes 0.02.
            StepPhysics(static_cast<float>(step) * 0.001f);
            UpdateObjects(step);
            UpdateGameRules();
            ApplyBatInput(g_mouseState);
            g_debrisManager.Update(step);
            g_trackManager.Update(step);
        }
        UpdateMouseCamera(g_mouseState);
    }
    // A paused game gives the forms zero time but still calls them.
    g_formManager.Update((Playing() && HasAppFlag(AppFlag::Paused)) ? 0 : step);
    g_textEffectManager.Update(step);
    g_commandQueue.Process();
    // The next level waits for two things: the end delay must have run out and the statistics form
    // must no longer be shown.
    if (HasAppFlag(AppFlag::LevelTransition) && g_frameTime > g_levelEndTime) {
        kxFormDX* statistics = g_formManager.GetForm("statistics");
        if (statistics && !statistics->IsShown()) {
            LoadNextLevel();
            SetAppFlag(AppFlag::LevelTransition | AppFlag::Loading, false);
        }
    }
}

} // namespace

DWORD GetFrameDelta()
{
    const DWORD now = timeGetTime();
    // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFFFE to 3 is
    // 5.
    const DWORD delta = now - g_lastFrameTime;
    g_frameTime = now;
    if (delta != 0)
        g_lastFrameTime = now;
    return delta;
}

// Drops the time gone by so far, so that it does not arrive as one long delta in the next frame.
void ResetFrameClock()
{
    GetFrameDelta();
}

// Yields whole multiples of kStepUnit in a single step and leaves step untouched on false. With a
// unit of 10, for example, 27 ms gathered gives a step of 20 and carries 7, while exactly 10 still
// waits.
bool AccumulateStep(DWORD delta, DWORD& step)
{
    g_frameStep = delta;
    g_stepAccumulator += delta;
    if (g_stepAccumulator <= kStepUnit)
        return false;
    step = g_stepAccumulator - g_stepAccumulator % kStepUnit;
    g_stepAccumulator %= kStepUnit;
    g_frameStep = step;
    return true;
}

void CountFrame(DWORD step)
{
    if (!Playing() || HasAppFlag(AppFlag::Paused))
        return;
    totalFC += 1;
    totalGT += step;
    if (HasAppFlag(AppFlag::AutoQuality) && totalGT > kQualityDropAfter) {
        // Average frames per second over all counted play, not the latest moment: 300 frames in
        // 10000 ms is 30. Clearing AutoQuality with the two effects makes the drop happen once.
        const double rate = static_cast<double>(totalFC) / (static_cast<double>(totalGT) * 0.001);
        if (rate < kQualityDropRate)
            SetAppFlag(AppFlag::Mirror | AppFlag::Shadows | AppFlag::AutoQuality, false);
    }
}

bool CheckDevice()
{
    // No device counts as ready, so the game steps on without one.
    if (!gfx::HasDevice())
        return true;
    const HRESULT state = gfx::TestCooperativeLevel();
    if (state == D3DERR_DEVICELOST) {
        // A lost device cannot be reset until it reports D3DERR_DEVICENOTRESET, so the pass is
        // given up and tried again later.
        Sleep(500);
        return false;
    }
    if (state == D3DERR_DEVICENOTRESET)
        gfx::ResetDevice();
    return true;
}

HRESULT UpdateObjects(DWORD step)
{
    NxScene* scene = g_NxScene;
    if (!scene)
        return S_OK;
    // Objects get the time twice, in milliseconds and in tenths of that: 20 ms gives a dt of 2.
    const float dt = static_cast<float>(step) * 0.1f;
    // An update may create actors (shots) or destroy them (a new bat replaces
    // the old one): the pass walks a copy of the list and skips what is gone.
    const std::vector<NxActor*> snapshot(scene->getActors(), scene->getActors() + scene->getNbActors());
    std::vector<NxActor*> seen = snapshot;
    std::unordered_set<NxActor*> live(snapshot.begin(), snapshot.end());
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        // An update may replace the scene, and the remaining pointers would then belong to the old
        // one.
        if (g_NxScene != scene)
            break;
        // This test must precede any use of the pointer, as an earlier update may have destroyed
        // the actor.
        if (!live.count(*it))
            continue;
        if (CGrObject* object = CGrObject::FromUserData((*it)->userData))
            object->Update(step, dt);
        NxActor** now = scene->getActors();
        const std::size_t count = scene->getNbActors();
        // The live set is rebuilt only when the scene's list has changed. Actors added during the
        // pass are not in the snapshot and get their first update in the next one.
        if (count != seen.size() || !std::equal(seen.begin(), seen.end(), now)) {
            seen.assign(now, now + count);
            live = std::unordered_set<NxActor*>(seen.begin(), seen.end());
        }
    }
    return S_OK;
}

void ApplyBatInput(const MouseState& mouse)
{
    if (!g_bat)
        return;
    g_bat->MoveByMouse(static_cast<float>(mouse.x) * kBatSensitivity);
    // Fire is called on every step while the button is held, not just on the press.
    if (mouse.buttons[0])
        g_bat->Fire();
}

void ResumeGame()
{
    g_textEffectManager.FadeOutAll();
    SetAppFlag(AppFlag::Paused, false);
    g_gameTimer.Resume();
}

void UpdateMouseCamera(const MouseState& mouse)
{
    const float x = static_cast<float>(mouse.x) * kCameraSensitivity;
    const float y = static_cast<float>(mouse.y) * kCameraSensitivity;
    const float z = static_cast<float>(mouse.z) * kCameraSensitivity;
    const bool turning = mouse.buttons[1] || Held('M');
    if (g_gameMode == GameMode::Menu && turning)
        gfx::CameraOrbit(x, y, z);
    // A click ends the pause unless the statistics are shown, in which case only the captions
    // fade. The play block has already been passed, so physics resumes with the next step.
    if ((mouse.buttons[0] || mouse.buttons[1]) && HasAppFlag(AppFlag::Paused)) {
        if (!HasAppFlag(AppFlag::StatisticsShown))
            ResumeGame();
        g_textEffectManager.FadeOutAll();
    }
    if (Playing() && turning)
        gfx::CameraTurn(x, y, z);
}

// Zero asks for another frame; S_FALSE and E_FAIL both end the intro. A lost device returns zero,
// so the intro waits for it.
HRESULT RunIntroFrame(DWORD elapsed)
{
    if (gfx::HasDevice()) {
        const HRESULT state = gfx::TestCooperativeLevel();
        if (state == D3DERR_DEVICELOST) {
            Sleep(500);
            return 0;
        }
        if (state == D3DERR_DEVICENOTRESET)
            gfx::ResetDevice();
    }
    g_formManager.Update(elapsed);
    const bool stencil = HasAppFlag(AppFlag::Stencil);
    if (FAILED(gfx::Clear(stencil, 0x00000000)))
        return E_FAIL;
    if (FAILED(gfx::Clear(stencil, 0xFF000000)))
        return E_FAIL;
    if (SUCCEEDED(gfx::BeginScene())) {
        g_formManager.Render();
        g_formManager.RenderCursor();
        if (FAILED(gfx::EndScene()))
            return E_FAIL;
    }
    gfx::Present();
    // The intro loop goes on while a slide is queued.
    return g_formManager.IntroPlaying() ? S_OK : S_FALSE;
}

bool RunLoopPass()
{
    if (!CheckDevice()) {
        Sleep(0);
        return false;
    }
    DWORD step = 0;
    if (!AccumulateStep(GetFrameDelta(), step))
        return false;
    RunStep(step);
    return true;
}

// True means a message was taken, WM_QUIT included, so callers must test quit before going on. The
// exit code is written only then.
bool PumpMessage(bool& quit, int& exitCode)
{
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        return false;
    if (msg.message == WM_QUIT) {
        quit = true;
        exitCode = static_cast<int>(msg.wParam);
        return true;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}

int RunMainLoop()
{
    bool quit = false;
    int exitCode = 0;
    for (;;) {
        if (PumpMessage(quit, exitCode)) {
            if (quit)
                return exitCode;
            continue;
        }
        if (!HasAppFlag(AppFlag::Active)) {
            WaitMessage();
            continue;
        }
        // The loop spins between steps on the clock; a millisecond's rest
        // while a step is still far off keeps it from holding a whole core.
        if (!RunLoopPass() && g_stepAccumulator + 2 < kStepUnit)
            Sleep(1);
    }
}

// False means the program is to quit with exitCode; true means the intro ended, whether finished
// or stopped by a drawing failure.
bool RunIntroLoop(int& exitCode)
{
    // The intro runs on the game's frame clock, so that everything reading
    // the frame time (sounds' repeat delays, timed events) sees it move.
    ResetFrameClock();
    bool quit = false;
    for (;;) {
        if (PumpMessage(quit, exitCode)) {
            if (quit)
                return false;
            continue;
        }
        if (!HasAppFlag(AppFlag::Active)) {
            WaitMessage();
            continue;
        }
        const DWORD started = timeGetTime();
        if (RunIntroFrame(GetFrameDelta()) != 0)
            return true;
        // Intro frames come at the main loop's pace: unthrottled, a software
        // renderer queues frames far faster than it draws them.
        const DWORD spent = timeGetTime() - started;
        // The test also keeps the unsigned difference from wrapping into a huge sleep after a slow
        // frame.
        if (spent < kStepUnit)
            Sleep(kStepUnit - spent);
    }
}
