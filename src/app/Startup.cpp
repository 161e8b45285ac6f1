/*
 * Brings the game up in a fixed order, runs its main loop and takes it down again. StartUp goes
 * from the per-user folder and the instance lock through paths, log, languages, window, device and
 * physics to the intro, then loads the rest and shows the main menu. Its result tells WinMain
 * whether to return at once, to skip the loop or to run it. The steps hand values on through
 * globals such as g_userFolder, g_settingsPath, g_mainWindow and videoMode, so a step must not
 * move ahead of the one that fills what it reads.
 */
#include "app/Startup.h"

#include <cstdio>
#include <string>

#include "foundation/AppFlags.h"
#include "app/WorldStartup.h"
#include "app/Globals.h"
#include "app/LocalizedStrings.h"
#include "app/LogFile.h"
#include "app/MainLoop.h"
#include "app/MainWindow.h"
#include "app/MouseInput.h"
#include "app/ScoreKey.h"
#include "app/GraphicsDevice.h"
#include "app/KeyboardText.h"
#include "app/Settings.h"
#include "app/TrackConnection.h"
#include "flow/LevelFlow.h"
#include "flow/LoadingBar.h"
#include "flow/OnFormEvent.h"
#include "flow/ProfileDialogs.h"
#include "app/FlowWiring.h"
#include "flow/Screens.h"
#include "foundation/DiagnosticLog.h"
#include "foundation/kxTimer.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/Random.h"
#include "platform/win32/ShellFolders.h"
#include "platform/win32/SingleInstance.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessageQueue.h"
#include "scores/CScoreLibrary.h"
#include "scores/CScoreTable.h"
#include "sound/CSoundManager.h"
#include "tracks/kxTrackEditor.h"
#include "tracks/kxTrackManager.h"
#include "ui/fonts/kxFontManager.h"
#include "ui/fonts/kxTextEffectManager.h"
#include "ui/forms/kxFormDX.h"
#include "ui/forms/kxFormDXManager.h"
#include "ui/text/CTextTable.h"
#include "ui/text/kxLanguageManager.h"
#include "world/levels/CMaterialManager.h"
#include "world/levels/LevelList.h"
#include "world/objects/ObjectHooks.h"
#include "world/objects/SceneObjects.h"
#include "world/physics/ActorHelpers.h"
#include "world/physics/PhysicsScene.h"
#include "world/physics/kxDebrisManager.h"
#include "console/CGameConsole.h"

namespace {

// The instance lock, settings, scores and log all live under this folder, so another name would
// make the game miss the files it has already saved.
const char kUserFolderName[] = "Quorvexallin";

// Taken in StartUp and released at the end of ShutDown; it sits at file scope so that the
// captureless pump hook can reach it.
qvx::SingleInstance g_instance;

// Writes the text as it is, without a line break, so callers supply their own. It also serves as
// the sink for diagnostic messages.
void Log(std::string_view text)
{
    g_log.Write(text);
}

// A start-up step failed: the reason goes to the log and to standard error,
// and the program ends with a failure status.
int StartupFailed(const char* why)
{
    Log(why);
    Log("\n");
    std::fprintf(stderr, "quorvexallin: %s\n", why);
    return 1;
}

// Runs from the message pump, so a second start can be answered during the intro and the loading
// as well as in the main loop.
void PollSecondStart()
{
    g_instance.Poll();
}

// The per-user folder, created when missing; false when the system has no
// application-data folder to give.
bool MakeUserFolder()
{
    std::string appData;
    if (!qvx::GetAppDataFolder(appData, true))
        return false;
    g_userFolder = appData + "/" + kUserFolderName;
    return qvx::CreateFolders(g_userFolder);
}

// Does nothing in windowed mode. StartUp calls it once the window exists and again after the
// intro, when the window has just been shown maximized.
void BringForwardInFullScreen()
{
    if (!HasAppFlag(AppFlag::Fullscreen))
        return;
    SetForegroundWindow(g_mainWindow);
    SetActiveWindow(g_mainWindow);
    SetFocus(g_mainWindow);
}

void ClearScreen()
{
    // The colour is opaque black in ARGB order. The stencil flag is the same one that
    // CreateDirect3D was given, so the clear matches the buffers asked for.
    gfx::Clear(HasAppFlag(AppFlag::Stencil), 0xFF000000);
}

// Width over height, taken from the desktop in full screen and from the back buffer in a window:
// 1280 by 1024 gives 1.25. When the query fails or reports a zero height, the present
// g_screenAspect is returned, so the division never meets zero.
float ScreenAspect()
{
    if (HasAppFlag(AppFlag::Fullscreen)) {
        RECT desktop;
        // The desktop window starts at 0,0, so right and bottom are its width and height.
        if (GetWindowRect(GetDesktopWindow(), &desktop) && desktop.right > 0 && desktop.bottom > 0)
            return static_cast<float>(desktop.right) / static_cast<float>(desktop.bottom);
        return g_screenAspect;
    }
    UINT width = 0, height = 0;
    if (gfx::GetBackBufferSize(width, height) && height > 0)
        return static_cast<float>(width) / static_cast<float>(height);
    return g_screenAspect;
}

// The part of loading that waits until the intro is over. Progress runs on a scale that ends at 4
// here, and the fractions only mark how far the steps have come.
void LoadEverything()
{
    SetLoadingProgress(0.0f);
    gfx::HideDeviceCursor();
    g_formManager.SetKeepSystemCursor(false);
    g_formManager.SetCursor("Cursors\\Default");
    InitMenuForms();
    Log("load forms\n");
    // Needs the physics SDK, which CreateGraphicsAndPhysics has made long before this point.
    StartGameWorld();
    Log("init physics\n");
    SetLoadingProgress(1.0f);
    g_soundManager.LoadFile("Data/xml/sounds.xml");
    Log("load sounds\n");
    SetLoadingProgress(2.0f);
    g_mouse.Create(g_mainWindow);
    g_mouse.InitMouse(g_mainWindow, false);
    Log("init mouse\n");
    g_materialManager.LoadFile("Data/Materials/materials.xml");
    GetFrameDelta();
    Log("materials loaded\n");
    SetLoadingProgress(2.9f);
    gfx::PreloadModels();
    SetLoadingProgress(4.0f);
}

} // namespace

HRESULT CreateGraphicsAndPhysics()
{
    // Loaded first because videoMode comes from the settings. The result is ignored: without a
    // file videoMode keeps its value, and -1 is dealt with below.
    CSettings::Load(g_settingsPath.c_str(), nullptr);
    if (FAILED(gfx::CreateDirect3D(HasAppFlag(AppFlag::Stencil))))
        return E_FAIL;
    Log(" display created\n");
    gfx::ListModes();
    // No mode has been chosen yet, so the index of 1024 by 768 at 32 bits is looked up and kept in
    // the global for the device creation below.
    if (videoMode == -1)
        videoMode = gfx::FindMode(1024, 768, 32);
    const bool fullscreen = HasAppFlag(AppFlag::Fullscreen);
    // A stored mode may not suit the present display, so a refusal is followed by one retry with
    // mode 0. The second call runs only when the first failed, and videoMode keeps its old value
    // either way.
    if (FAILED(gfx::CreateDevice(g_mainWindow, fullscreen, videoMode)) &&
        FAILED(gfx::CreateDevice(g_mainWindow, fullscreen, 0))) {
        Log(" fail create videomode\n");
        return E_FAIL;
    }
    Log(" create graphics\n");
    if (FAILED(gfx::CreateSharedBuffers())) {
        Log(" error create graphics\n");
        return E_FAIL;
    }
    if (FAILED(CreatePhysicsSDK())) {
        Log(" error create physics\n");
        return E_FAIL;
    }
    Log(" All created OK.\n");
    return S_OK;
}

// Passes the finished device to the managers that draw, and wires up forms, tracks and particles.
// It has to follow CreateGraphicsAndPhysics, and the log line after each step shows how far a
// broken start got.
void InitGraphics()
{
    UINT width = 0, height = 0;
    // HasDevice is asked first, so the size is not queried without a device; width and height then
    // stay 0.
    const bool device = gfx::HasDevice() && gfx::GetBackBufferSize(width, height);
    Log(device ? " get device OK\n" : " get device FAILED\n");
    // Room to spare: the largest 32-bit value prints as 4294967295.000000, 17 characters, so two
    // of them with a space, a line break and the terminator take 37.
    char size[96];
    std::snprintf(size, sizeof size, "%f %f\n", static_cast<double>(width), static_cast<double>(height));
    Log(size);
    gfx::SetUpTransformsAndLight(width, height);
    Log(" set up aspect\n");
    gfx::GiveDeviceToGameTextures();
    Log(" texture man init\n");
    gfx::GiveDeviceToEngineTextures();
    Log(" texture manager init\n");
    g_fontManager.SetDevice(gfx::GetDevice());
    Log(" font manager init\n");
    g_console.SetDevice(gfx::GetDevice());
    Log(" console init\n");
    g_formManager.SetFontManager(&g_fontManager);
    Log(" set font manager\n");
    g_formManager.SetDevice(gfx::GetDevice());
    Log(" form manager init\n");
    ConnectGameFlow();
    g_formManager.SetEventCallback(&OnFormEvent, &g_formManager);
    Log(" set event handler\n");
    g_trackEditor.SetDevice(gfx::GetDevice());
    Log(" track editor init\n");
    // The line break after the folder comes with the next message, since Log adds none.
    Log(g_dataFolder);
    gfx::SetParticleFolder(g_dataFolder);
    Log("\n set path for particle manager\n");
    gfx::GiveDeviceToParticles();
    Log(" particle manager init\n");
    g_textEffectManager.SetFontManager(&g_fontManager);
    Log(" set font manager\n");
    g_textEffectManager.SetDevice(gfx::GetDevice());
    Log(" effect manager init\n");
    ConnectTracks();
    Log(" set track manager callback\n");
}

// Empties the scene, the debris and the detached objects while the device and the physics SDK
// still exist, then takes down the physics, the device objects and Direct3D in that order.
HRESULT DestroyGraphicsAndPhysics()
{
    ClearScene();
    g_debrisManager.ReleaseAll();
    DestroyDetachedSceneObjects();
    // The scene, debris, both mesh caches (their meshes belong to the SDK),
    // then the SDK.
    DestroyPhysics();
    // The session's settings and progress are kept even when the device
    // refuses to let its objects go.
    const HRESULT released = gfx::ReleaseDeviceObjects();
    // When device objects are still held, Direct3D is left in place rather than deleted beneath
    // them, and the caller gets E_FAIL.
    if (SUCCEEDED(released))
        gfx::DeleteDirect3D();
    CSettings::Save(g_settingsPath.c_str());
    return FAILED(released) ? E_FAIL : S_OK;
}

StartUpEnd StartUp(HINSTANCE instance, int showCommand, int& exitCode)
{
    // Stays 0 when this start hands over to a running game, so that counts as success;
    // StartupFailed turns it into 1.
    exitCode = 0;
    // Also reads the game's localized texts into the text table.
    CScoreLibrary::Init(0, &g_textTable, &g_charset, "");

    // The running game is found through a lock in the per-user folder, so the
    // folder is made before the check.
    if (!MakeUserFolder()) {
        exitCode = StartupFailed("no application data folder");
        return StartUpEnd::Ended;
    }
    // Only a running game ends this start. A lock that cannot be taken is reported on standard
    // error, as the log is opened further down, and the game goes on without it.
    switch (g_instance.Acquire(g_userFolder)) {
    case qvx::SingleInstance::Result::AnotherRunning:
        qvx::SingleInstance::AskRunningInstanceForward(g_userFolder);
        return StartUpEnd::Ended;
    case qvx::SingleInstance::Result::Failed:
        std::fprintf(stderr, "quorvexallin: cannot take the instance lock in %s\n", g_userFolder.c_str());
        break;
    case qvx::SingleInstance::Result::First:
        break;
    }
    // Set before the window exists, and the pump may poll from here on, hence the null check.
    g_instance.SetForwardHandler([] {
        if (g_mainWindow)
            qvx::BringWindowForward(g_mainWindow);
    });
    qvx::SetPumpHook(&PollSecondStart);

    g_dataFolder = qvx::WorkingDirectory();
    // File names are appended directly, so the folder must end in a slash. The empty test comes
    // first because back() on an empty string is undefined.
    if (g_dataFolder.empty() || g_dataFolder.back() != '/')
        g_dataFolder += '/';
    g_scoresPath = g_userFolder + "/qvxscores.hst";
    g_settingsPath = g_userFolder + "/qvxsettings.xml";
    g_logPath = g_userFolder + "/qvxlog.txt";

    g_log.Open(g_logPath);
    // What the world's readers refuse goes to the same log.
    SetDiagnosticLogSink(&Log);
    Log("--- *** LOG CREATED *** ---\n");
    Log(g_logPath);

    g_languageManager.SetFolderBase(g_dataFolder);
    g_languageManager.Load("languages_utf8.xml");
    g_languageManager.SelectLanguage("");
    Log("\nlanguages loaded\n");

    LoadLevelList("Data/Levels/levels.xml");

    RegisterMainWindowClass(instance);
    // Must precede the first HasAppFlag test of this sequence, in BringForwardInFullScreen.
    g_appFlags = AppFlag::StartValue;
    CScoreLibrary::SetVersion(kGameVersion);
    Log(kGameVersion);
    CScoreLibrary::SetKey(kScoreCipherKey);
    // A destroyed brick's material score goes to the score counter.
    g_objectHooks.addScore = &CScoreLibrary::AddScore;
    g_scoreTable.LoadFile(g_scoresPath.c_str());
    Log("\nscore table loaded\n");

    g_fontManager.SetFolder(g_dataFolder + "Data/Fonts");
    g_trackManager.SetFolderBase(g_dataFolder);
    g_formManager.SetFolder(g_dataFolder);
    g_formManager.SetTextureManager(gfx::EngineTextures());
    // A form file that is refused says why in the log.
    g_formManager.SetLog([](const char* line) { g_log.Write(line); });
    g_formManager.SetTextureFilters(2, 2, 2);
    Log("pass set 1\n");
    gfx::SetEngineTextureFolder(g_dataFolder);
    Log("pass set 2\n");
    gfx::SetMaskFolder(g_userFolder);
    Log("pass set 3\n");
    gfx::ShareGameTextures();
    Log("pass set 4\n");

    // Creating a window already delivers messages to its procedure, so the device layer and the
    // keyboard text are connected beforehand.
    gfx::ConnectDeviceLayer();
    ConnectKeyboardText();
    if (!CreateMainWindow(instance, showCommand)) {
        exitCode = StartupFailed("cannot create the window");
        return StartUpEnd::Ended;
    }
    Log("init instance\n");
    BringForwardInFullScreen();

    if (FAILED(CreateGraphicsAndPhysics())) {
        exitCode = StartupFailed("cannot create the graphics device or the physics");
        return StartUpEnd::Ended;
    }
    Log("create\n");

    FillLocalizedStrings();
    Log("set localized strings\n");
    // Seeded from the millisecond clock so that runs differ in their random sequence.
    qvx_srand(timeGetTime());
    Log("srand\n");

    InitGraphics();
    Log("init graphics\n");

    if (gfx::HasDevice()) {
        // The first clear is presented so that the window turns black before the loading starts;
        // the second one covers the buffer drawn to next.
        ClearScreen();
        gfx::Present();
        ClearScreen();
        Log("clear\n");
    }

    // Replaces the plain data folder set earlier, ahead of the intro and of the menu forms in
    // LoadEverything.
    g_formManager.SetFolder(g_dataFolder + "Data/Menu");
    Log("start loading\n");

    g_screenAspect = ScreenAspect();
    Log("set ratio\n");
    // The factor is relative to a 4:3 screen: 4:3 gives 1, and 16:9 gives 1.7778 / 1.3333, about
    // 1.33.
    g_formManager.SetScreenAspectFactor(g_screenAspect / 1.3333333f);

    g_formManager.PlayIntro("intro");
    // The lambda reads g_frameTime at the moment of the call, so the sound code sees the current
    // frame's time and not the value at start-up.
    g_soundHooks.frameTime = [] { return g_frameTime; };
    g_soundManager.Init(g_mainWindow);
    // Only the music list is read here, enough for the intro; sounds.xml waits for LoadEverything.
    g_soundManager.LoadFile("Data/xml/musics.xml");
    g_soundManager.PlayMusic("Intro");
    g_uiTimer.Resume();
    Log("start intro\n");

    // On false the loop has filled exitCode from the closed window, and WinMain goes on to
    // ShutDown without loading anything more.
    if (!RunIntroLoop(exitCode))
        return StartUpEnd::IntroClosed;
    g_soundManager.StopMusic();
    Log("end intro\n");
    if (HasAppFlag(AppFlag::Fullscreen)) {
        ShowWindow(g_mainWindow, SW_SHOWMAXIMIZED);
        BringForwardInFullScreen();
    }

    LoadEverything();
    ShowScreen("MainMenu");
    UpdateMainMenuPlayerName();
    g_soundManager.PlayMusic("Menu");
    Log("update profile name\n");

    // The earlier load served the video mode and ignored its result. Here a failure means that the
    // file, its settings element or the current profile is missing, so the player is asked for a
    // name.
    if (FAILED(CSettings::Load(g_settingsPath.c_str(), nullptr)))
    {
        AskForProfileName();
        Log("first start - enter player name\n");
    }
    return StartUpEnd::Ready;
}

void ShutDown()
{
    // The history is written while the platform still stands, not from the
    // console's static destructor.
    g_console.SaveHistoryAtShutdown();
    DestroyGraphicsAndPhysics();
    CScoreLibrary::Init(1);
    // No audio callback may run into the static destructors.
    g_soundManager.Shutdown();
    // Unhooked before the lock is released, so the pump cannot poll an instance that has been
    // given up.
    qvx::SetPumpHook(nullptr);
    g_instance.Release();
}

// Ended returns without ShutDown. IntroClosed keeps the code StartUp stored, while after Ready the
// main loop's code replaces it.
int WinMain(HINSTANCE instance, HINSTANCE, char*, int showCommand)
{
    int exitCode = 0;
    switch (StartUp(instance, showCommand, exitCode)) {
    case StartUpEnd::Ended:
        return exitCode;
    case StartUpEnd::IntroClosed:
        break;
    case StartUpEnd::Ready:
        Log("main loop\n");
        exitCode = RunMainLoop();
        break;
    }
    ShutDown();
    return exitCode;
}
