#pragma once
// Start-up up to the main loop and shutdown after it.
#include "platform/base/WinTypes.h"
#include "platform/win32/WinWindow.h"

// Runs the game; returns the exit status: the quit message's code, 0 after a
// second start handed over to the running game, non-zero when start-up failed.
int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int showCommand);

// WinMain in its two halves, for what starts the game without its main loop.
enum class StartUpEnd {
    Ended,       // a step failed or another game runs: exitCode holds the status, nothing to tear down
    IntroClosed, // the window closed during the intro: exitCode holds its code; ShutDown follows
    Ready,       // the main menu is up: the main loop may run; ShutDown follows
};
StartUpEnd StartUp(HINSTANCE instance, int showCommand, int& exitCode);
// Everything after the main loop: the device, the physics and the settings.
void ShutDown();

HRESULT CreateGraphicsAndPhysics();
void InitGraphics();
HRESULT DestroyGraphicsAndPhysics();

// The version text the score library sends and the settings file keeps.
constexpr char kGameVersion[] = "ver 4.12";
