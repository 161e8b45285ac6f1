/*
 * Turns window messages into game actions. MainWndProc refuses input while a level loads, offers
 * keys to a shown console, handles activation, key presses and destruction itself, then passes the
 * message to the shown forms or, with none shown, to the track editor. Its calls into the forms,
 * the editor, the sound output and the pause go through the g_targets table, which can be replaced
 * entry by entry. RegisterMainWindowClass has to run before CreateMainWindow, which names that
 * class.
 */
#include "app/MainWindow.h"

#include "console/CGameConsole.h"

#include "foundation/AppFlags.h"
#include "app/Globals.h"
#include "app/MainLoop.h"
#include "app/GraphicsDevice.h"
#include "console/CGameConsole.h"
#include "flow/LevelFlow.h"
#include "flow/Screens.h"
#include "platform/audio/Bass.h"
#include "platform/runtime/WideText.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinIcon.h"
#include "platform/win32/WinMessageQueue.h"
#include "scores/CScoreLibrary.h"
#include "sound/CSoundManager.h"
#include "tracks/kxTrackEditor.h"
#include "ui/fonts/kxTextEffectManager.h"
#include "ui/forms/kxFormDXManager.h"
#include "ui/text/CTextTable.h"
#include "world/physics/ActorHelpers.h"
#include "world/physics/kxDebrisManager.h"

namespace {

// The target table holds plain function pointers, which cannot point at member functions; the form
// and track editor wrappers here bind those calls to the global objects.
int ShownFormCount()
{
    return g_formManager.GetShownFormCount();
}

LRESULT FormMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return g_formManager.HandleWindowMessage(window, message, wParam, lParam);
}

bool TrackEditorOn()
{
    return g_trackEditor.IsOn();
}

LRESULT TrackEditorMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return g_trackEditor.HandleMessage(window, message, wParam, lParam);
}

BOOL OutputStart()
{
    return BASS_Start();
}

BOOL OutputPause()
{
    return BASS_Pause();
}

MainWindowTargets g_targets = DefaultMainWindowTargets();

bool Playing()
{
    return g_gameMode == GameMode::Playing;
}

// Coming back restarts the sound output but leaves a paused game paused: play is not resumed from
// here.
void OnActivate(WPARAM wParam)
{
    const bool active = LOWORD(wParam) != WA_INACTIVE;
    SetAppFlag(AppFlag::Active, active);
    // Reset on gaining and on losing focus, so the time spent away does not arrive as one long
    // step.
    ResetFrameClock();
    if (active) {
        g_targets.outputStart();
        return;
    }
    g_targets.outputPause();
    if (Playing() && !HasAppFlag(AppFlag::Paused))
        g_targets.pauseGame(true);
}

void OnKeyDown(WPARAM key, LPARAM lParam)
{
    // The high bit of GetKeyState tells that the key is down.
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    // A held key repeats its press; pausing, resuming and ending a level
    // happen once per press, not at the repeat rate.
    const bool repeat = IsKeyRepeat(lParam);
    // Shift+F11 is not used up here. It goes on to the checks below, where it pauses nothing but,
    // with play already paused, counts as a key that resumes.
    if (g_targets.useCheats() && key == VK_F11 && shift) {
        if (!Playing())
            return;
        if (!repeat)
            g_targets.endLevel(1000, true);
    }
    if (!Playing() || repeat)
        return;
    const bool paused = HasAppFlag(AppFlag::Paused);
    if (key == VK_ESCAPE && paused) {
        g_targets.leaveToMenu();
        return;
    }
    if (!paused) {
        // Letter keys arrive as virtual key codes equal to the capital letter, so 'P' matches with
        // or without Shift.
        if (key == VK_ESCAPE || key == 'P' || key == VK_SPACE)
            g_targets.pauseGame(true);
        return;
    }
    // Escape has already left for the menu, so another key resumes, unless the statistics are
    // shown.
    if (!HasAppFlag(AppFlag::StatisticsShown))
        ResumeGame();
}

} // namespace

MainWindowTargets DefaultMainWindowTargets()
{
    return MainWindowTargets{&PauseGame, &EndLevel, &CScoreLibrary::UseCheats, &LeaveGameForMenu,
                             &OutputStart, &OutputPause, &ShownFormCount, &FormMessage,
                             &TrackEditorOn, &TrackEditorMessage};
}

MainWindowTargets& GetMainWindowTargets()
{
    return g_targets;
}

void LeaveGameForMenu()
{
    g_debrisManager.ReleaseAll();
    ClearScene();
    g_textEffectManager.FadeOutAll();
    gfx::ClearParticles();
    ShowScreen("None");
    ShowScreen("MainMenu");
    g_soundManager.PlayMusic("Menu");
    g_formManager.SetCursor("Cursors\\Default");
    // A level end still pending would otherwise load the next level behind
    // the main menu.
    SetAppFlag(AppFlag::Paused | AppFlag::LevelTransition, false);
    g_gameMode = GameMode::Menu;
}

// A 1920 x 1080 desktop and an 800 x 600 window give 960 - 400 = 560 and 540 - 300 = 240. A
// desktop smaller than the window gives a negative corner: 640 x 480 gives -80 and -60.
POINT CentredWindowOrigin(LONG desktopRight, LONG desktopBottom, int width, int height)
{
    // Integer division drops the fraction toward zero, so negative values take their own branch:
    // -3 gives -2, not -1.
    auto floorHalf = [](LONG v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
    POINT origin;
    origin.x = floorHalf(desktopRight) - width / 2;
    origin.y = floorHalf(desktopBottom) - height / 2;
    return origin;
}

void RegisterMainWindowClass(HINSTANCE instance)
{
    WNDCLASSEXA cls;
    // Without CS_DBLCLKS Windows sends no double-click messages to the window.
    cls.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    cls.lpfnWndProc = &MainWndProc;
    cls.hInstance = instance;
    cls.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kLargeIconResource));
    cls.hIconSm = LoadIconA(instance, MAKEINTRESOURCEA(kSmallIconResource));
    cls.lpszClassName = kMainWindowClass;
    RegisterClassExA(&cls);
}

bool CreateMainWindow(HINSTANCE instance, int showCommand)
{
    RECT desktop;
    // If the desktop cannot be measured, the window's own size stands in for it, which puts the
    // corner at 0, 0.
    if (!GetWindowRect(GetDesktopWindow(), &desktop))
        desktop = RECT{0, 0, kMainWindowWidth, kMainWindowHeight};
    const POINT origin = CentredWindowOrigin(desktop.right, desktop.bottom, kMainWindowWidth, kMainWindowHeight);
    // The title is the localized text of the game's name.
    std::string title = kMainWindowClass;
    std::string narrow;
    // If the conversion fails, the class name set above stays as the title.
    if (qvx::WideToMultiByte(CP_ACP, g_textTable.LookupTextW(kMainWindowClass), narrow))
        title = narrow;
    // Windows already calls MainWndProc during this call, before g_mainWindow is assigned, so the
    // handlers must cope with the old value.
    g_mainWindow = CreateWindowExA(0, kMainWindowClass, title.c_str(), WS_POPUP, origin.x, origin.y,
                                   kMainWindowWidth, kMainWindowHeight, nullptr, nullptr, instance, nullptr);
    if (!g_mainWindow)
        return false;
    ShowWindow(g_mainWindow, showCommand);
    UpdateWindow(g_mainWindow);
    return true;
}

LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // While a level loads, input is refused; activation and destruction are
    // still taken, so a focus change or a close is never lost.
    if (HasAppFlag(AppFlag::Loading) && message != WM_ACTIVATE && message != WM_DESTROY && message != WM_CLOSE)
        return E_FAIL;
    // The shown console takes the keys before the game and the forms see them.
    if (HasAppFlag(AppFlag::ConsoleShown) && (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR) &&
        g_console.HandleMessage(message, wParam, lParam))
        return 0;
    switch (message) {
    case WM_DESTROY:
        SetAppFlag(AppFlag::Active, true);
        if (window == g_mainWindow)
            g_mainWindow = nullptr;
        PostQuitMessage(0);
        return 0;
    case WM_ACTIVATE:
        OnActivate(wParam);
        break;
    case WM_KEYDOWN:
        OnKeyDown(wParam, lParam);
        break;
    default:
        break;
    }
    // Checked again because activation and close get this far during a load; they skip the forms
    // and the editor. The form count is read after OnKeyDown, so it reflects what the key has just
    // changed.
    if (!HasAppFlag(AppFlag::Loading)) {
        if (g_targets.shownFormCount() > 0)
            g_targets.formMessage(window, message, wParam, lParam);
        else if (g_targets.trackEditorOn())
            g_targets.trackEditorMessage(window, message, wParam, lParam);
    }
    // For WM_CLOSE the default handling destroys the window, which brings WM_DESTROY and with it
    // the quit message.
    return DefWindowProcA(window, message, wParam, lParam);
}
